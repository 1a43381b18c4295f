/*
 * Builds reward tooltips with their texts and tiles, and small tiles that show one equipment
 * picture. Both kinds are constructed by class name: the create functions pack their arguments
 * into script values, and the registered initialiser unpacks them and calls init. A tooltip is
 * then filled by initAwardTipsInfo for one reward or initBoxAwardTips for a box, and both need
 * init to have run because they write to widgets under rootNode. Open tooltips are held in a
 * module-wide list, and hidden ones are dropped when that list is next used. Ids arrive as loose
 * values, so they go through idIn before a table lookup.
 */
#include "scripts/ui/component/CreateTopTips.hpp"

#include <exception>
#include <map>

#include "engine/DataTables.hpp"
#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/NumberText.hpp"
#include "kilnplugins/animation.hpp"
#include "kilnplugins/gameui/ScreenMask.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/aniCacher.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/logic/item.hpp"

namespace velmora::component {

using engine::numberText;
using engine::Value;

namespace {

// The label stands before the number in the title line, and the explanation is the wrapped text
// under it. Both point at string literals, so nothing here owns memory.
struct Amount {
    const char *label, *explanation;
};
// The table is built on the first call and returned by reference. The find and end calls in
// initAwardTipsInfo therefore work on the same map, which comparing their iterators requires.
const std::map<std::string, Amount>& amounts() {
    static const std::map<std::string, Amount> table = {
        {"gold", {"金币增加：", "金币可以用来做好多事情哦~阵型升级，战术升级等等..."}},
        {"exp", {"经验增加：", "去世界巅峰挑战赛可以获得大量经验哦~"}},
        {"crystal", {"钻石增加：", "钻石可以用来摇奖机的，可以购买钻石，也可以通过等级升级，任务，活动等等获得~"}},
        {"energy", {"体力增加：", "每次打比赛会消耗体力，可以购买体力，也可以通过等级升级，任务，活动等等获得~"}},
    };
    return table;
}
constexpr const char* kCardsExplanation = "球员卡牌宝箱，在奖励中可以获得~有可能会出现不同级别的卡牌哦~";
// Colour marks are joined straight into the text: labels follow the amber one and amounts the
// white one.
constexpr const char* kAmber = "|cffffb700";
constexpr const char* kWhite = "|cffffffff";

// A kind that is not a string becomes text too, so it can be compared with the kind names and
// logged without a type check first.
std::string kindText(const Value& kind) { return kind.isString() ? kind.asString() : kind.toString(); }

// Reads an id from a whole number or a string of digits. 7000003 and "7000003" give the same id,
// while 12.5, "-4", "" and a table give none.
std::optional<std::int64_t> idIn(const Value& v) {
    if (v.isNumber() && v.asNumber() == static_cast<double>(v.asInt())) return v.asInt();
    if (v.isString()) {
        const std::string& s = v.asString();
        // At most 18 digits pass, which always fits in 64 bits, so stoll cannot throw for range;
        // the digit test rules out its other exception.
        if (!s.empty() && s.size() < 19 && s.find_first_not_of("0123456789") == std::string::npos) return std::stoll(s);
    }
    return std::nullopt;
}

// Divides by ten until one digit is left: 1203 goes to 120, 12 and then 1. Zero stays 0.
int firstDigit(std::int64_t n) {
    // The sign is removed in unsigned arithmetic because negating the smallest signed value would
    // overflow.
    unsigned long long m = n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    while (m >= 10) m /= 10;
    return static_cast<int>(m);
}

Value initTips(CreateTopTips& self, std::span<const Value> a) {
    self.init(a.empty() ? nullptr : a[0].as<engine::Agent>());
    return {};
}
ClassModule tipsClass(kTipsClass, "", [] {
    return ClassSpec{.make = makeObject<CreateTopTips>, .initialisers = {{"", initialiser<CreateTopTips>(initTips)}}};
});

struct State {
    std::vector<TopTipsPtr> shown;  // held while on screen
};
State& state() { return engine::moduleState<State>(); }

}  // namespace

// Boxes count from 1, so "daily" with box 3 reads daily[2], "活跃度70奖励". The range tests keep a box
// of 0 or one past the end from indexing outside the arrays.
std::string boxCaption(const std::string& family, long long box) {
    static const char* const level[] = {"普通宝箱通关奖励", "困难宝箱通关奖励", "精锐宝箱通关奖励"};
    static const char* const daily[] = {"活跃度20奖励", "活跃度40奖励", "活跃度70奖励", "活跃度120奖励"};
    if (family == "level" && box >= 1 && box <= 3) return level[box - 1];
    if (family == "daily" && box >= 1 && box <= 4) return daily[box - 1];
    return "";
}

// Works in two passes: the first sorts entries into numbered groups, the second writes one line
// per group in key order. The ids 8000001, 7000002, 7000002 fill group 6 with count 1 and group 2
// with count 2, so the training card's " X 2" line comes first.
std::string cardListText(const Value& list) {
    struct Group {
        Value entry;
        long long count = 0;
    };
    std::map<int, Group> groups;  // 1 to 5 the training cards, 6 on the others in the order met
    int next = 6;
    if (!list.isTable()) {
        engine::log::print("CreateTopTips: cards is not a list: " + list.toString());
        // A bare colour mark is also what an empty list gives.
        return kAmber;
    }
    for (const Value& e : list.asTable()->listPart()) {
        Value entry = e;
        // A bare id is wrapped in a table, so the code below reads "id" and "lv" the same way for
        // both shapes.
        if (!e.isTable()) {
            entry = Value::table();
            entry.set("id", e);
        }
        auto id = idIn(entry.get("id"));
        if (!id) {
            engine::log::print("CreateTopTips: skipped a card entry without an id: " + e.toString());
            continue;
        }
        // 7000003 falls in group 3 and shares it with its repeats. Any other id takes a fresh
        // number, so two equal ones stay two lines of one card each.
        int g = *id >= 7000001 && *id <= 7000005 ? static_cast<int>(*id - 7000000) : next++;
        // The last entry met replaces the one before, so a training group's level comes from its
        // last card.
        groups[g].entry = entry;
        ++groups[g].count;
    }
    std::string out = kAmber;
    for (const auto& [g, group] : groups) {
        // The id cannot be missing here, since the first pass only grouped entries whose id could
        // be read.
        auto id = idIn(group.entry.get("id"));
        auto proto = cards::getPrototype(*id);
        if (!proto) {
            engine::log::print("CreateTopTips: no card " + std::to_string(*id));
            continue;
        }
        Value lv = group.entry.get("lv");
        if (lv.isNumber() || lv.isString()) out += (lv.isNumber() ? numberText(lv) : lv.asString()) + "级";
        // Each line ends by switching back to amber, so the next level and name start in that
        // colour.
        out += proto->name + kWhite + " X " + std::to_string(group.count) + "\n" + kAmber;
    }
    return out;
}

void CreateTopTips::init(const engine::Agent::Ptr& agent) {
    rootNode = ownStagePopup(
        agent, kTipsLayout,
        {"font_itemtips_1", "font_itemtips_2", "frame_itemtips_item", "frame_itemtips_box", "bt_itemtips_close"});
    gameui::coverBeneath(rootNode->stageccb);
    rtAgent = rootNode->rtAgent;
    symbols = rootNode->symbols;
    selectors = rootNode->selectors;
    shown_ = true;
    if (auto root = rootNode->stageccb; root && root->getNode()) {
        // The node is made fully transparent before the fade starts, so the popup does not flash
        // at full strength.
        root->getNode()->setAlpha(0);
        showHandler = gameui::trailer::fadeIn(rtAgent, root->getNode(), 0.3);
    }
    // The button's handler holds only a weak pointer. A strong one would let the tooltip keep
    // itself alive through its own button.
    std::weak_ptr<CreateTopTips> self = std::static_pointer_cast<CreateTopTips>(shared_from_this());
    if (auto it = selectors.find("bt_itemtips_close"); it != selectors.end() && it->second)
        bindToModule(it->second, rtAgent, [self] {
            if (auto p = self.lock()) p->close();
        });
}

// shown_ turns false only when the fade ends, so isShown and shownTips still count a tooltip that
// is fading out.
void CreateTopTips::close() {
    if (!isShown()) return;
    // Hidden at once, so a second tap during the fade finds no button.
    if (auto bt = rootNode->member("bt_itemtips_close")) bt->hide();
    auto root = rootNode->stageccb;
    std::weak_ptr<CreateTopTips> self = std::static_pointer_cast<CreateTopTips>(shared_from_this());
    // Serves both as the end of the fade and as the direct path when there is no node to fade. The
    // stage is looked up again at that moment, so one that has gone by then is passed over.
    auto hide = [self] {
        auto p = self.lock();
        if (!p) return;
        p->shown_ = false;
        if (p->rootNode->stageccb && p->rootNode->stageccb->stage) p->rootNode->stageccb->stage->hide();
    };
    if (root && root->getNode())
        hideHandler = gameui::trailer::fadeOut(rtAgent, root->getNode(), 0.3, hide);
    else
        hide();
}

// An empty result can mean an empty text or a member that yields no text, and the caller cannot
// tell which.
std::string CreateTopTips::text(const char* member) const {
    auto t = textOf(rootNode ? rootNode->member(member) : nullptr);
    return t ? t->text() : std::string();
}

// Size 18 selects the larger font and any other size gets the 16 one. A wrap of 0 leaves the
// maximum width alone.
void CreateTopTips::write(const char* member, int size, const std::string& text, double wrap) {
    auto w = rootNode->member(member);
    setSysText(w, size == 18 ? sysfonts::sysfont18() : sysfonts::sysfont16(), text);
    if (auto t = textOf(w); t && wrap > 0) t->setMaxWidth(wrap);
}

GiftPtr CreateTopTips::addTile(const char* holder, const Value& value, const Value& kind, double x, double y) {
    auto gift = createOneGift(rtAgent, rootNode->member(holder), value, x, y, kind);
    gift->initOneTipsGift();
    gifts_.push_back(gift);
    return gift;
}

// Both texts are blanked first, so an unknown kind or an early return leaves an empty tooltip and
// not the layout's own wording. In each branch the value is checked before addTile, so a rejected
// value gets no tile.
void CreateTopTips::initAwardTipsInfo(Value value, Value kind) {
    data = value.isNil() ? Value::table() : std::move(value);
    index = std::move(kind);
    write("font_itemtips_1", 18, "");
    write("font_itemtips_2", 16, "");
    std::string k = kindText(index);
    if (auto it = amounts().find(k); it != amounts().end()) {
        if (!data.isNumber()) {
            engine::log::print("CreateTopTips: " + k + " is not an amount: " + data.toString());
            return;
        }
        addTile("frame_itemtips_item", data, index, 0, 0);
        write("font_itemtips_1", 18, std::string(kAmber) + it->second.label + kWhite + numberText(data));
        write("font_itemtips_2", 16, it->second.explanation, 250);
    } else if (k == "cards") {
        addTile("frame_itemtips_item", data, index, 0, 0);
        write("font_itemtips_1", 18, cardListText(data));
        write("font_itemtips_2", 16, kCardsExplanation, 250);
    } else if (k == "equips") {
        // The value may be a record with its own "id", a list of ids or a list of records. {id=5},
        // {5} and {{id=5}} all lead to 5, and only the first element of a list is used.
        Value first = data.isTable() ? data.get(Value(1)) : Value();
        Value idv = data.isTable() && !data.get("id").isNil() ? data.get("id")
                    : first.isTable()                         ? first.get("id")
                                                              : first;
        auto id = idIn(idv);
        auto proto = id ? equip::getEquipBaseData(*id) : std::nullopt;
        if (!proto) {
            // An unknown equipment leaves the tooltip empty.
            engine::log::print("CreateTopTips: no equipment " + idv.toString());
            return;
        }
        addTile("frame_itemtips_item", data, index, 0, 0);
        // The cast drops the fraction of the property value, so 12.7 is shown as 12.
        write("font_itemtips_1", 18,
              std::string(kAmber) + "属性数量：" + kWhite + std::to_string(proto->propertyNum) + "\n" + kAmber +
                  "属性增加：" + kWhite + std::to_string(static_cast<long long>(proto->propertyValue)));
        write("font_itemtips_2", 16, proto->desc, 250);
    } else if (k == "items") {
        if (!data.isTable()) {
            engine::log::print("CreateTopTips: items is not a map: " + data.toString());
            return;
        }
        addTile("frame_itemtips_item", data, index, 0, 0);
        for (const auto& [key, amount] : data.asTable()->entries()) {
            auto id = idIn(key);
            auto info = id ? item::getItemProInfo(*id) : std::nullopt;
            // Only an unreadable id or an amount that is not a number skips the entry. An item
            // without info still shows its amount, with an empty name and description.
            if (!id || !amount.isNumber()) {
                engine::log::print("CreateTopTips: skipped an item entry: " + key.toString());
                continue;
            }
            // Contracts (first digit 1) have their label; other items say their own name.
            std::string label = firstDigit(*id) == 1 ? "扭蛋币增加：" : (info ? info->name : std::string()) + "增加：";
            write("font_itemtips_1", 18, std::string(kAmber) + label + kWhite + numberText(amount));
            write("font_itemtips_2", 16, info ? info->desc : std::string(), 250);
        }
    }
}

// Each key of the record is a reward kind and its value the reward, so one tile is made per entry.
// A record that is not a table counts as empty: the caption is still written, but no tile appears.
void CreateTopTips::initBoxAwardTips(Value record, const std::string& family, long long box) {
    data = record.isTable() ? std::move(record) : Value::table();
    bName = family;
    index = Value(static_cast<double>(box));
    auto entries = data.asTable()->entries();
    int n = static_cast<int>(entries.size()), i = 0;
    for (const auto& [k, v] : entries) {
        // Grid places count from 1, hence the increment before the call: of three entries, the
        // first asks for place 1 of 3.
        auto [x, y] = gridPosition(++i, n);
        addTile("frame_itemtips_box", v, k, x, y);
    }
    write("font_itemtips_2", 16, boxCaption(family, box));
}

// A null agent is passed on as nil, not as a wrapped null pointer. The list is touched only after
// construction, so a throw there leaves it unchanged.
TopTipsPtr createTopTips(const engine::Agent::Ptr& agent) {
    Value a[] = {agent ? Value(agent) : Value()};
    auto p = construct<CreateTopTips>(requireClass(kTipsClass), "new", a);
    auto& v = state().shown;
    std::erase_if(v, [](const TopTipsPtr& q) { return !q->isShown(); });
    v.push_back(p);
    return p;
}

// The result is a copy, so opening another tooltip while walking it does not disturb the loop.
std::vector<TopTipsPtr> shownTips() {
    auto& v = state().shown;
    std::erase_if(v, [](const TopTipsPtr& q) { return !q->isShown(); });
    return v;
}

void installRewardTips() {
    setTipsOpener([](const engine::Agent::Ptr& agent, const Value& value, const Value& kind) {
        // Exceptions end here and do not unwind into the code that called the opener. A tooltip
        // created before the throw stays in the list with whatever was written so far.
        try {
            createTopTips(agent)->initAwardTipsInfo(value, kind);
        } catch (const std::exception& e) {
            engine::log::print(std::string("reward tooltip: ") + e.what());
        }
    });
}

// ---- the equipment icon ----

std::optional<equip::Prototype> equipRecordOf(const Value& record) {
    // A readable id decides the result alone: if its lookup finds nothing, resId is not tried.
    if (auto id = idIn(record.isTable() ? record.get("id") : record)) return equip::getEquipBaseData(*id);
    if (!record.isTable()) return std::nullopt;
    auto resId = idIn(record.get("resId"));
    if (!resId) return std::nullopt;
    // Only the picture id is filled in, and that is the one field drawIcon reads.
    equip::Prototype bare;
    bare.resId = *resId;
    return bare;
}

namespace {
// Arguments that were not passed read as nil, so the position falls back to 0, 0. The layout
// cannot be given this way and is the default one.
Value initEquipIcon(CreateLotterySelector& self, std::span<const Value> a) {
    auto at = [&](std::size_t i) { return i < a.size() ? a[i] : Value(); };
    self.init(at(0).as<engine::Agent>(), at(1).as<gameui::UIBase>(), equipRecordOf(at(2)), at(3).asNumber(0),
              at(4).asNumber(0));
    return {};
}
ClassModule equipIconClass(kEquipIconClass, "", [] {
    return ClassSpec{.make = makeObject<CreateLotterySelector>,
                     .initialisers = {{"", initialiser<CreateLotterySelector>(initEquipIcon)}}};
});
}  // namespace

void CreateLotterySelector::init(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent,
                                 std::optional<equip::Prototype> record, double x, double y,
                                 const std::string& layoutUri) {
    check(agent != nullptr && parent != nullptr, "CreateLotterySelector needs an agent and a parent");
    rtAgent = agent;
    // Loading the layout fills symbols, which drawIcon searches, so it has to come before the draw
    // below.
    rootNode = gameui::newCCB(rtAgent, parent, layoutUri, &symbols, &Selectors).root->getNode();
    rootNode->setPosition(x, y);
    if (!record) {
        // The draw stays within the index as it is, however short.
        Value index = Value();
        try {
            index = engine::tables::parseJson(equip::kIndex);
        } catch (const std::exception& e) {
            engine::log::print(std::string("CreateLotterySelector: ") + e.what());
        }
        std::size_t n = index.isTable() ? index.length() : 0;
        if (n > 0) {
            // Index places count from 1. Ten entries give a pick from 1 to 10, and forty give 1 to
            // 24.
            auto pick =
                engine::Engine::get().random().range(1, static_cast<std::int64_t>(std::min<std::size_t>(n, 24)));
            if (auto id = idIn(index.get(Value(static_cast<double>(pick))))) record = equip::getEquipBaseData(*id);
        }
    }
    data = std::move(record);
    drawIcon();
}

// The frame name is the picture id in decimal, so resId 12 looks for frame "12". frame_ is set
// only once the image exists, so an empty frame() means that nothing was drawn.
void CreateLotterySelector::drawIcon() {
    if (!data) return;
    auto it = symbols.find("frame_framelottery_equip");
    if (it == symbols.end() || !it->second->getNode()) return;
    std::string name = std::to_string(data->resId);
    try {
        auto ani = aniCacher::getAni(kEquipSheet, 24, 1);
        if (!ani || !ani->frameMap().count(name)) {
            engine::log::print("CreateLotterySelector: no icon " + name);
            return;
        }
        shake = animation::newImageRectWithAni(it->second->getNode(), ani, name);
        frame_ = name;
    } catch (const std::exception& e) {
        engine::log::print(std::string("CreateLotterySelector: ") + e.what());
    }
}

// Takes away the picture but keeps data, which still names the last equipment.
void CreateLotterySelector::removeReward() {
    if (shake) shake->remove();
    shake.reset();
    frame_.clear();
}

void CreateLotterySelector::remvoe() {
    removeReward();
    if (rootNode) rootNode->remove();
}

// The old icon has to go first, because drawIcon overwrites shake without removing the node it
// held. If the new record has no frame, the tile ends up empty.
void CreateLotterySelector::changeReward(const equip::Prototype& record) {
    removeReward();
    data = record;
    drawIcon();
}

namespace createEquip {
EquipIconPtr create(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent,
                    std::optional<equip::Prototype> record, double x, double y) {
    // The record is reduced to a value that equipRecordOf reads back. With an id, the prototype is
    // looked up afresh and other fields of the given record are not carried over. No record at all
    // stays nil, which makes init draw one at random.
    Value given;
    if (record && record->id != 0) {
        given = Value(static_cast<double>(record->id));
    } else if (record) {
        // A bare icon: only its picture id is known.
        given = Value::table();
        given.set("resId", Value(static_cast<double>(record->resId)));
    }
    Value a[] = {Value(agent), Value(parent), given, Value(x), Value(y)};
    return construct<CreateLotterySelector>(requireClass(kEquipIconClass), "new", a);
}
}  // namespace createEquip

}  // namespace velmora::component
