/*
 * Builds reward tiles and fills them according to the kind of reward. createOneGift goes through
 * the class registry to init, which lays out the tile but draws no reward; a mode method such as
 * initLevelGift then calls drawIcon, which picks the sheet, the icon and the count. For sign-in
 * tiles setIsGetGift has to run before addGetGiftListener, which reads the day and claim state it
 * stores; tapClaim and restoreClaim later flip that state. The tooltip opener is held once in
 * module state, not per tile.
 */
#include "scripts/ui/component/CreateOneGift.hpp"

#include <exception>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "kilnplugins/Font.hpp"
#include "kilnplugins/animation.hpp"
#include "kilnplugins/bestfit.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/lang_ex.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/actions/timelines.hpp"
#include "scripts/aniCacher.hpp"
#include "scripts/ui/component/popupLayout.hpp"

namespace velmora::component {

using engine::Value;

namespace {

struct State {
    TipsOpener tips;
};
State& state() { return engine::moduleState<State>(); }

// The kinds whose value is one amount, and the frame of each in the reward sheet.
const char* rewardFrame(const std::string& kind) {
    if (kind == "gold") return "icon_reward_012.png";
    if (kind == "exp") return "icon_reward_002.png";
    if (kind == "crystal") return "icon_reward_001.png";
    if (kind == "energy") return "icon_reward_010.png";
    // Null sends drawIcon on to the kinds that carry a list or a map.
    return nullptr;
}

// Gives the quality held in an equipment id's leading digit: 30512 is divided down to 3, and
// -30512 gives 3 too. An id of 0 gives 0, which qualityColor turns down.
int firstDigit(long long n) {
    // The magnitude unsigned, since the most negative id has no positive twin.
    unsigned long long m = n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    while (m >= 10) m /= 10;
    return static_cast<int>(m);
}

// A value that is not a number gives empty text, so the count stays blank instead of showing a
// table's text.
std::string amountText(const Value& v) { return v.isNumber() ? numberText(v) : std::string(); }

std::string kindText(const Value& kind) { return kind.isString() ? kind.asString() : kind.toString(); }

Value initGift(CreateOneGift& self, std::span<const Value> a) {
    // Positions past the end read as an empty Value, so a short argument list never runs over the
    // span.
    auto at = [&](std::size_t i) { return i < a.size() ? a[i] : Value(); };
    auto agent = at(0).as<engine::Agent>();
    auto parent = at(1).as<gameui::UIBase>();
    self.init(agent, parent, at(2), at(3).asNumber(0), at(4).asNumber(0), at(5));
    return {};
}

ClassModule giftClass(kGiftClass, "", [] {
    return ClassSpec{.make = makeObject<CreateOneGift>, .initialisers = {{"", initialiser<CreateOneGift>(initGift)}}};
});

}  // namespace

void bindToModule(const gameui::Selector& sel, const engine::Agent::Ptr& own, std::function<void()> fn) {
    engine::ListenerId id = sel.add(std::move(fn));
    auto module = director::currentRuntimeAgent();
    // A module already removed cannot serve as the owner, so `own` takes its place. With neither,
    // the listener is still added, but nothing here unbinds it.
    if (!module || module->removed()) module = own;
    if (!module) return;
    // Copies of unbind can sit on two agents. They share this flag, so whichever agent goes first
    // removes the listener and the other copy does nothing.
    auto bound = std::make_shared<bool>(true);
    auto unbind = [sel, id, bound] {
        if (!*bound) return;
        *bound = false;
        sel.remove(id);
    };
    engine::ListenerId onModule = module->destroyed.add(unbind);
    if (!own || own == module) return;
    // The widget may go first: then nothing of it stays on the module.
    std::weak_ptr<engine::Agent> weakModule = module;
    // The module is held weakly, so this entry on the widget's agent does not keep it alive.
    own->destroyed.add([unbind, weakModule, onModule] {
        unbind();
        if (auto m = weakModule.lock()) m->destroyed.remove(onModule);
    });
}

std::pair<double, double> gridPosition(int i, int n) {
    // Column and line count from 0: tile 7 of 8 gives c = 1, l = 1 and rows = 2.
    int c = (i - 1) % 5, l = (i - 1) / 5, rows = (n - 1) / 5 + 1;
    int m = rows == 1 ? n : 5;
    // An even width has no middle tile, so it shifts by half a step: four tiles sit at -120, -40,
    // 40 and 120. For an odd width the integer division finds the middle column, so three tiles
    // sit at -80, 0 and 80.
    double x = m % 2 == 0 ? (c - m / 2.0) * 80 + 40 : (c - m / 2) * 80.0;
    // With several rows the first lies at -80, the second at 0 and the third at 80.
    double y = rows == 1 ? 0 : 80.0 * (l - 1);
    return {x, y};
}

std::optional<engine::Color> qualityColor(long long quality) {
    static const unsigned char rgb[6][3] = {{255, 255, 255}, {109, 216, 75}, {70, 139, 242},
                                            {214, 111, 246}, {249, 177, 60}, {238, 91, 100}};
    // Keeps the table index within 0 to 5. Callers may pass a raw leading digit, which can be 0 or
    // 7 to 9.
    if (quality < 1 || quality > 6) return std::nullopt;
    const auto* c = rgb[quality - 1];
    return engine::Color{c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1};
}

engine::Node::Ptr sheetIcon(const engine::Node::Ptr& holder, const std::string& sheet, const std::string& frame,
                            const std::string& who) {
    if (!holder) return nullptr;
    try {
        auto ani = aniCacher::getAni(sheet, 24, 1);
        // The frame is looked up first, so a missing one is logged by name instead of being drawn.
        if (ani && ani->frameMap().count(frame)) return animation::newImageRectWithAni(holder, ani, frame);
        engine::log::print(who + ": no icon " + frame + " in " + sheet);
    } catch (const std::exception& e) {
        engine::log::print(who + ": " + e.what());
    }
    return nullptr;
}

// tapTips looks the opener up at the moment of the tap, so a change here also reaches tiles built
// earlier.
void setTipsOpener(TipsOpener opener) { state().tips = std::move(opener); }

void CreateOneGift::init(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, Value value, double x,
                         double y, Value kind) {
    check(agent != nullptr, "CreateOneGift needs an agent");
    check(parent != nullptr && parent->getNode() != nullptr, "CreateOneGift needs a built parent widget");
    // A child agent ties the tile's timers and animations to the tile itself rather than to the
    // caller's whole agent.
    rtAgent = agent->newAgent();
    data = std::move(value);
    index = std::move(kind);
    auto built = gameui::newCCB(rtAgent, parent, kGiftLayout, &symbols, &selectors);
    rootNode = built.root->getNode();
    rootNode->setPosition(x, y);
    // The listener holds the tile weakly, so the button does not keep it alive, and a tap after it
    // has gone does nothing. shared_from_this needs the tile to be owned by a shared_ptr already.
    std::weak_ptr<CreateOneGift> self = std::static_pointer_cast<CreateOneGift>(shared_from_this());
    if (auto it = selectors.find("bt_framesignin_tips"); it != selectors.end() && it->second)
        it->second.add([self] {
            if (auto p = self.lock()) p->tapTips();
        });
}

gameui::WidgetPtr CreateOneGift::member(const std::string& name) const {
    auto it = symbols.find(name);
    return it == symbols.end() ? nullptr : it->second;
}

void CreateOneGift::showMember(const char* name, bool shown) {
    // A name the layout lacks is passed over, so callers need not test for it.
    if (auto w = member(name)) shown ? w->show() : w->hide();
}

void CreateOneGift::setCount(const std::string& text) {
    // Kept apart from the label, so countText answers even when the layout has no count label.
    count_ = text;
    setSysText(member("font_framesignin_count"), sysfonts::sysfont16(), text);
}

void CreateOneGift::addIcon(const std::string& sheet, int fps, int flag, const std::string& frame) {
    auto holder = member("frame_framesignin_signingift");
    if (!holder || !holder->getNode()) return;
    try {
        auto ani = aniCacher::getAni(sheet, fps, flag);
        if (!ani || !ani->frameMap().count(frame)) {
            engine::log::print("CreateOneGift: no icon " + frame + " in " + sheet);
            return;
        }
        // The node and its frame name are recorded together and only after the draw, so a missing
        // frame or an exception adds to neither list.
        shake = animation::newImageRectWithAni(holder->getNode(), ani, frame);
        icons_.push_back(shake);
        frames_.push_back(frame);
    } catch (const std::exception& e) {
        engine::log::print("CreateOneGift: " + sheet + ": " + e.what());
    }
}

void CreateOneGift::drawIcon() {
    std::string kind = kindText(index);
    // Single-amount kinds. A value that is not a number still gets its icon, with a blank count
    // and a log line.
    if (const char* frame = rewardFrame(kind)) {
        addIcon(kRewardSheet, 12, 0, frame);
        if (!data.isNumber()) engine::log::print("CreateOneGift: " + kind + " is not an amount: " + data.toString());
        setCount(amountText(data));
    } else if (kind == "equips") {
        showMember("bg_framelottery_blackbar", false);
        // Script lists count from 1. The first entry is either a table with an "id" or the bare id
        // itself, and just that entry is drawn.
        Value first = data.isTable() ? data.get(Value(1)) : Value();
        Value id = first.isTable() ? first.get("id") : first;
        if (id.isNumber() || id.isString()) {
            std::string text = id.isNumber() ? std::to_string(id.asInt()) : id.asString();
            addIcon(kEquipSheet, 24, 1, text);
            // strtoll, unlike atoll, is defined for digits beyond the range (it stops at the end).
            long long n = id.isNumber() ? id.asInt() : std::strtoll(text.c_str(), nullptr, 10);
            auto bg = member("bg_framelottery_icon");
            if (auto colour = qualityColor(firstDigit(n)); colour && bg && bg->getNode()) {
                // The mask colour replaces the whole colour, alpha included, so the plate's
                // present alpha is copied in first to keep its transparency.
                colour->a = static_cast<float>(bg->getNode()->alpha());
                bg->getNode()->setMaskColor(*colour);
            }
        } else {
            engine::log::print("CreateOneGift: equips without an equipment id: " + data.toString());
        }
        setCount("");
    } else if (kind == "cards") {
        addIcon(kRewardSheet, 12, 0, "icon_reward_011.png");
        std::size_t n = data.isTable() ? data.length() : 0;
        if (!data.isTable()) engine::log::print("CreateOneGift: cards is not a list: " + data.toString());
        // A single card shows no number, so its dark bar goes as well. Other counts are written
        // out, "0" included, which is also what a value that is no list gives.
        if (n == 1) {
            showMember("bg_framelottery_blackbar", false);
            setCount("");
        } else {
            setCount(std::to_string(n));
        }
    } else if (kind == "items") {
        if (!data.isTable()) {
            engine::log::print("CreateOneGift: items is not a map: " + data.toString());
            return;
        }
        // Icons add up over the entries while the count is overwritten, so it ends as the amount
        // of the last entry visited.
        for (const auto& [id, amount] : data.asTable()->entries()) {
            addIcon(kItemSheet, 12, 1, id.isString() ? id.asString() : id.toString());
            setCount(amountText(amount));
        }
    }
}

void CreateOneGift::initOneSignInGift() {
    showMember("bg_framelottery_signin", true);
    showMember("frame_framelottery_day", true);
    drawIcon();
}

void CreateOneGift::setIsGetGift(long long day, long long today, int claimed) {
    nIndex = day, signInTime = today, isGet = claimed;
    // Today's tile gets the claimed or the today mark, and a past day gets a mark only if it was
    // claimed. Day 3 with today 5 and claimed 0 changes nothing, nor does a future day. Marks are
    // only shown here, never hidden.
    if (day == today)
        showMember(claimed == 1 ? "bg_framelottery_get" : "bg_framelottery_today", true);
    else if (day < today && claimed == 1)
        showMember("bg_framelottery_get", true);
}

void CreateOneGift::setSignDays(long long day) {
    setSysText(member("font_framelottery_day"), sysfonts::sysfont16(), std::to_string(day));
}

void CreateOneGift::setDoubleAward() {
    showMember("bg_framelottery_double", true);
    // Call this after the tile is drawn, because drawIcon ends an equips tile with an empty count
    // and would wipe the "2".
    if (kindText(index) == "equips") setCount("2");
}

void CreateOneGift::initLevelGift() { drawIcon(); }
void CreateOneGift::initOneMailGift() { drawIcon(); }
void CreateOneGift::showDailyQuestGift() { drawIcon(); }

void CreateOneGift::initOneTipsGift() {
    showMember("bt_framesignin_tips", false);
    drawIcon();
}

void CreateOneGift::initGetGiftInfo() {
    showMember("frame_framesignin", false);
    drawIcon();
}

void CreateOneGift::playGiftAction(std::function<void()> callback) {
    if (!callback) callback = nop;
    // On a removed agent nothing plays and the callback is not run either.
    if (rtAgent->removed()) return;
    auto nodes = gameui::symbolNodes(symbols);
    bestfit::bestFit(nodes);
    // Stops an entrance still running, so two players never move the same nodes.
    if (stopPlayer_) stopPlayer_();
    std::weak_ptr<CreateOneGift> self = std::static_pointer_cast<CreateOneGift>(shared_from_this());
    // The callback runs even if the tile has gone by then; the weak pointer guards only the tile's
    // own field.
    stopPlayer_ = timelines::playOnce(rtAgent, nullptr, kGiftTimeline, "bg", nodes, [self, callback] {
        if (auto p = self.lock()) p->stopPlayer_ = nullptr;
        callback();
    });
    if (!stopPlayer_) {
        // Without its effect the tile still shows, and the caller goes on.
        showMember("frame_framesignin", true);
        // The callback goes through the agent's timer, not straight from this call.
        rtAgent->timeout(0, callback);
    }
    // The old burst goes before `obj` is overwritten, since afterwards nothing here could reach
    // it.
    eightStarAction::removestarsAction(obj);
    obj = eightStarAction::starsActionStart(rtAgent, member("frame_framesignin_stars"));
}

void CreateOneGift::removeAction() {
    eightStarAction::removestarsAction(obj);
    obj.reset();
}

void CreateOneGift::addGetGiftListener(std::function<void()> callback) {
    // Only an unclaimed tile of today takes a claim. Without an earlier setIsGetGift nIndex is
    // empty and the call does nothing.
    if (!nIndex || nIndex != signInTime || isGet != 0) return;
    showMember("frame_framesignin_reward", true);
    onClaim_ = std::move(callback);
    auto it = selectors.find("bt_framesignin");
    if (it == selectors.end() || !it->second) return;
    std::weak_ptr<CreateOneGift> self = std::static_pointer_cast<CreateOneGift>(shared_from_this());
    bindToModule(it->second, rtAgent, [self] {
        if (auto p = self.lock()) p->tapClaim();
    });
}

void CreateOneGift::tapClaim() {
    if (isGet == 1 || !onClaim_) return;  // claimed once only
    // The state changes before the callback runs, so a second tap from within it is already turned
    // away.
    isGet = 1;
    showMember("bg_framelottery_today", false);
    showMember("bg_framelottery_get", true);
    showMember("frame_framesignin_reward", false);
    // Called through a copy, so the callback may replace onClaim_ while it runs. onClaim_ itself
    // is kept, which lets restoreClaim offer the claim again.
    auto cb = onClaim_;
    cb();
}

void CreateOneGift::restoreClaim() {
    // Acts only on a claimed tile that has a claim callback. The button listener was never
    // removed, so resetting isGet is enough to make it answer again.
    if (isGet != 1 || !onClaim_) return;
    isGet = 0;
    showMember("bg_framelottery_get", false);
    showMember("bg_framelottery_today", true);
    showMember("frame_framesignin_reward", true);
}

void CreateOneGift::tapTips() {
    if (rtAgent->removed()) return;
    if (auto& tips = state().tips) return tips(rtAgent, data, index);
    engine::log::print("CreateOneGift: no reward tooltip for " + kindText(index));
}

void CreateOneGift::removeReward() {
    for (auto& n : icons_)
        if (n) n->remove();
    // The three fields are cleared together, so iconFrames matches what is on screen. The count
    // text stays until the next draw.
    icons_.clear();
    frames_.clear();
    shake.reset();
}

void CreateOneGift::remvoe() {
    // The star burst and the entrance player stop before the nodes they work on are removed.
    removeAction();
    if (stopPlayer_) stopPlayer_(), stopPlayer_ = nullptr;
    if (auto root = member("activity_giftsignin_selection")) root->remove();
    if (rootNode) rootNode->remove();
}

void CreateOneGift::changeReward(Value value) {
    // The old icons must go first, as drawIcon adds to what is there. The kind in `index` stays,
    // so the new value has to be of the same kind.
    removeReward();
    data = std::move(value);
    drawIcon();
}

void CreateOneGift::getOneGift() {
    // Unlike tapClaim, this does not run the claim callback.
    isGet = 1;  // claimed: a claim button still offered no longer answers
    showMember("bg_framelottery_today", false);
    showMember("bg_framelottery_get", true);
}

GiftPtr createOneGift(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, Value value, double x, double y,
                      Value kind) {
    // The order must match the positions initGift reads: agent, parent, value, x, y, kind.
    Value args[] = {Value(agent),   parent ? Value(parent) : Value(), std::move(value), Value(x), Value(y),
                    std::move(kind)};
    return construct<CreateOneGift>(requireClass(kGiftClass), "new", args);
}

}  // namespace velmora::component
