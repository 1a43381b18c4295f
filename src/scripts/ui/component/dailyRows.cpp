/*
 * Draws quest rows, sign-in cells and bulbs, each on its own layout. A new... function makes the
 * object by its registered class name and runs init; the caller then fills in texts, icons and
 * state through the other methods. The state number given to a row or cell decides what is visible
 * and also whether a tap goes through, since the tap methods test it again before running the
 * caller's callback. Tap handlers hold weak pointers, so they do not keep a row or cell alive.
 */
#include "scripts/ui/component/dailyRows.hpp"

#include <exception>

#include "engine/Log.hpp"
#include "engine/NumberText.hpp"
#include "kilnplugins/animation.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/aniCacher.hpp"
#include "scripts/ui/component/CreateTopTips.hpp"

namespace velmora::component {

using engine::Value;

namespace {
ClassModule questClass(kQuestRowClass, "", [] { return rowSpec<CreateDailyQuestSelection>(); });
ClassModule signClass(kSignCellClass, "", [] { return rowSpec<CreateSignSelection>(); });
ClassModule lightClass(kLightClass, "", [] { return rowSpec<CreateOneLight>(); });

// Anything but a number gives empty text, which leaves the count label blank.
std::string amount(const Value& v) { return v.isNumber() ? engine::numberText(v.asNumber()) : std::string(); }
}  // namespace

// ---- quest rows ----

void CreateDailyQuestSelection::init(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& p, int pos) {
    build(agent, p, kQuestRowLayout);
    position = pos;
}

void CreateDailyQuestSelection::initInfo(const dailyQuest::QuestView& q) {
    // q.quest must not be null, as it is dereferenced on the next line. The copy kept here is also
    // where initComplete reads the required number of times, so this call belongs before that one.
    quest = q;
    const auto& def = *q.quest;
    setSysText(member("font_daily_selection_name"), sysfonts::sysfont18(), def.name);
    setSysText(member("font_daily_selection_activity"), sysfonts::sysfont18(),
               "活跃度+" + engine::numberText(def.activeness));
    setSysText(member("font_daily_selection_reward"), sysfonts::sysfont18(), engine::numberText(def.exp));
    auto holder = member("frame_daily_selection_icon");
    // The award maps a kind to its value, and each entry becomes one gift icon. An award that is
    // not a table adds none.
    if (holder && def.award.isTable())
        for (const auto& [kind, value] : def.award.asTable()->entries()) {
            auto icon = createOneGift(rtAgent, holder, value, 0, 0, kind);
            icon->showDailyQuestGift();
            icons.push_back(icon);
        }
}

void CreateDailyQuestSelection::initComplete(double count) {
    progress = count;
    // Two of five shows as "2/5". Before initInfo there is no quest, and the second number is 0.
    setSysText(member("font_daily_selection_complete"), sysfonts::sysfont18(),
               engine::numberText(count) + "/" + engine::numberText(quest.quest ? quest.quest->times : 0));
}

void CreateDailyQuestSelection::initBtInfo(int s) {
    state = s;
    // Exactly one of the three frames is visible: frame 1 for -1, frame 3 for 0 and frame 2 for
    // any other value. Those same cases let tapGo through, let neither tap through, and let
    // tapReceive through.
    showMember("frame_daily_selection_1", s == -1);
    showMember("frame_daily_selection_3", s == 0);
    showMember("frame_daily_selection_2", s != -1 && s != 0);
}

void CreateDailyQuestSelection::addBtListener(std::function<void(CreateDailyQuestSelection&)> go,
                                              std::function<void(CreateDailyQuestSelection&)> receive) {
    go_ = std::move(go), receive_ = std::move(receive);
    std::weak_ptr<CreateDailyQuestSelection> weak =
        std::static_pointer_cast<CreateDailyQuestSelection>(shared_from_this());
    onTap("bt_daily_selection_go", rtAgent, [weak] {
        if (auto p = weak.lock()) p->tapGo();
    });
    onTap("bt_daily_selection_receive", rtAgent, [weak] {
        if (auto p = weak.lock()) p->tapReceive();
    });
}

void CreateDailyQuestSelection::tapGo() {
    // The state is tested at the moment of the tap, so a later initBtInfo or changeShow takes
    // effect without registering the listeners again.
    if (go_ && state == -1) go_(*this);
}

void CreateDailyQuestSelection::tapReceive() {
    if (receive_ && state != -1 && state != 0) receive_(*this);
}

// Moves a receivable row to its finished look. State 0 also makes tapReceive ignore further taps.
// Frame 1 is not touched, since initBtInfo has already hidden it for a receivable row.
void CreateDailyQuestSelection::changeShow() {
    state = 0;
    showMember("frame_daily_selection_3", true);
    showMember("frame_daily_selection_2", false);
}

QuestRowPtr newQuestRow(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, int position) {
    auto row = makeRow<CreateDailyQuestSelection>(kQuestRowClass);
    row->init(agent, parent, position);
    return row;
}

// ---- sign-in cells ----

SignIcon signIconOf(const std::string& kind, const Value& value) {
    // An unknown kind falls through to an empty sheet and frame, which initOneSignInGift takes as
    // nothing to draw.
    if (kind == "gold") return {kRewardSheet, "icon_reward_012.png", amount(value)};
    if (kind == "exp") return {kRewardSheet, "icon_reward_002.png", amount(value)};
    if (kind == "crystal") return {kRewardSheet, "icon_reward_001.png", amount(value)};
    if (kind == "energy") return {kRewardSheet, "icon_reward_010.png", amount(value)};
    if (kind == "cards") {
        // The label counts the cards in the table and stays blank for exactly one: three cards
        // give "3". A value that is not a table counts as "0".
        std::size_t n = value.isTable() ? value.length() : 0;
        return {kRewardSheet, "icon_reward_011.png", n == 1 ? std::string() : std::to_string(n)};
    }
    if (kind == "equips") {
        // Only the first entry, at index 1, is pictured. It may be a table with an id or the bare
        // id itself, and the frame is named by the id alone: 3021 gives "3021".
        Value first = value.isTable() ? value.get(Value(1)) : Value();
        Value id = first.isTable() ? first.get("id") : first;
        std::string frame = id.isNumber() ? std::to_string(id.asInt()) : id.isString() ? id.asString() : "";
        return {kEquipSheet, frame, ""};
    }
    if (kind == "items") {
        SignIcon icon{kItemSheet, "", ""};
        // Of several items the last drawn stays.
        if (value.isTable())
            for (const auto& [id, count] : value.asTable()->entries()) {
                icon.frame = id.isString() ? id.asString() : id.toString();
                icon.count = amount(count);
            }
        return icon;
    }
    return {"", "", ""};
}

void CreateSignSelection::init(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& p, Value v, double x, double y,
                               Value k) {
    build(agent, p, kSignCellLayout);
    // The value and kind are kept as given because initOneSignInGift and tapTips both read them
    // later.
    value = std::move(v), kind = std::move(k);
    setPos(x, y);
    std::weak_ptr<CreateSignSelection> weak = std::static_pointer_cast<CreateSignSelection>(shared_from_this());
    onTap("bt_sign_selection_tips", agent, [weak] {
        if (auto p2 = weak.lock()) p2->tapTips();
    });
}

void CreateSignSelection::initOneSignInGift() {
    icon = signIconOf(kind.isString() ? kind.asString() : "", value);
    // The count is written before the picture is looked up, so a missing sheet or frame still
    // leaves the amount visible.
    setSysText(member("font_sign_selection_count"), sysfonts::sysfont16(), icon.count);
    auto holder = node("frame_sign_selection_signingift");
    if (!holder || icon.sheet.empty() || icon.frame.empty()) return;
    try {
        auto ani = aniCacher::getAni(icon.sheet, 12, 1);
        if (ani && ani->frameMap().count(icon.frame))
            animation::newImageRectWithAni(holder, ani, icon.frame);
        else
            engine::log::print("CreateSignSelection: no icon " + icon.frame + " in " + icon.sheet);
    } catch (const std::exception& e) {
        engine::log::print("CreateSignSelection: " + icon.sheet + ": " + e.what());
    }
}

void CreateSignSelection::setSignDay(int day) {
    setSysText(member("font_sign_selection_day"), sysfonts::sysfont18(), std::to_string(day));
}

void CreateSignSelection::setGetState(int f) {
    // tapClaim reads this flag, and only values other than -2, -1 and 0 can be claimed. Each
    // branch sets just the members it names and leaves the rest as they were, so going from one
    // state to another does not reset the whole cell.
    flag = f;
    if (f == -2) {
        showMember("frame_sign_selection_reward", false);
    } else if (f == -1) {
        setButtonEnabled(member("bt_sign_selection"), false);
    } else if (f == 0) {
        showMember("bg_sign_selection_get", true);
        showMember("frame_sign_selection_reward", false);
    } else {
        showMember("frame_sign_selection_reward", true);
        showMember("bg_sign_selection_today", true);
    }
}

void CreateSignSelection::addGetGiftListener(std::function<void(CreateSignSelection&)> callback) {
    onClaim_ = std::move(callback);
    std::weak_ptr<CreateSignSelection> weak = std::static_pointer_cast<CreateSignSelection>(shared_from_this());
    onTap("bt_sign_selection", rtAgent, [weak] {
        if (auto p = weak.lock()) p->tapClaim();
    });
}

void CreateSignSelection::tapClaim() {
    // Only a claimable day with its claim area shown answers.
    if (!onClaim_ || flag == -1 || flag == -2 || flag == 0 || !shown("frame_sign_selection_reward")) return;
    // The callback may set another listener on this cell while it runs; the copy keeps the running
    // function alive through that.
    auto cb = onClaim_;
    cb(*this);
}

// flag is left alone. After showClaimed(true) further taps are stopped by the hidden reward frame,
// which tapClaim tests as well.
void CreateSignSelection::showClaimed(bool claimed) {
    showMember("frame_sign_selection_reward", !claimed);
    showMember("bg_sign_selection_today", !claimed);
    showMember("bg_sign_selection_get", claimed);
}

void CreateSignSelection::tapTips() {
    auto tips = createTopTips(rtAgent);
    // The tips get the whole value, not the single icon, so with several items they are not
    // limited to the one drawn.
    tips->initAwardTipsInfo(value, kind);
}

SignCellPtr newSignCell(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, Value value, double x,
                        double y, Value kind) {
    auto cell = makeRow<CreateSignSelection>(kSignCellClass);
    cell->init(agent, parent, std::move(value), x, y, std::move(kind));
    return cell;
}

// ---- bulbs ----

void CreateOneLight::init(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& p, double x, double y) {
    // The layout is built under the parent first and then moved to x, y, in the same order as for
    // the sign-in cell.
    build(agent, p, kLightLayout);
    setPos(x, y);
}

LightPtr newLight(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, double x, double y) {
    auto light = makeRow<CreateOneLight>(kLightClass);
    light->init(agent, parent, x, y);
    return light;
}

}  // namespace velmora::component
