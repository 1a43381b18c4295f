/*
 * Holds the owned cards in a map by uuid and runs the commands that add, change or consume them.
 * Cards from a reply are built by readCards or createCard, then stored by keep or keepAll, which
 * also note first sightings and work out the equipment bonus. The four training commands share
 * train: on success, consumed asks for the target's new record and removes the materials. The
 * three draws share draw in the same way. Listeners learn of changes through the two dispatchers
 * in module state and through noticePort.
 */
#include "scripts/logic/cards.hpp"

#include <exception>
#include <set>

#include "engine/DataTables.hpp"
#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/NumberText.hpp"
#include "kilnplugins/async.hpp"
#include "launcher/base.hpp"
#include "options.hpp"
#include "scripts/analysismanager.hpp"
#include "scripts/logic/equip.hpp"
#include "scripts/logic/getNewApplyMsg.hpp"
#include "scripts/logic/netHelper.hpp"
#include "scripts/logic/noticePort.hpp"
#include "scripts/logic/userInfo.hpp"

namespace velmora::cards {

using engine::numberText;
using engine::Value;
using engine::record::Field;

namespace {

// Read when the module state is created; getAllWares serves copies of the result.
constexpr const char* kWarehouse = "res://settings/warehouse.js";
constexpr const char* kBagFull = "卡牌数量已达上限，请消耗卡牌！";
// batchLottery passes this number itself, since its request carries no machine; draw also uses it
// to pick the report format.
constexpr int kTenDrawMachine = 4;

// What asked for a refresh, for its report.
enum class Command { none, eat, breakth, intsy, awake };

Value readWarehouse() {
    try {
        return engine::tables::parseJson(kWarehouse);
    } catch (const std::exception& e) {
        // A file that cannot be read must not stop the module state from being created, so the
        // wares stay nil and getAllWares returns nil.
        engine::log::print(std::string("cards: ") + e.what());
        return {};
    }
}

struct State {
    // Ordered by uuid, so getMyCards and getMyExpCards list cards by ascending uuid.
    std::map<std::int64_t, CardPtr> store;  // by uuid
    Value wares = readWarehouse();
    engine::Dispatcher<const CardPtr&> evRefreshCardInfo;
    engine::Dispatcher<> evChangCardList;
};
State& state() { return engine::moduleState<State>(); }

void report(const char* eventId, const std::string& label, const Value& key, const std::string& value) {
    Value data = Value::table();
    data.set("key", key);
    data.set("value", Value(value));
    analysismanager::onCustomEvent(eventId, label, data);
}

std::string text(std::int64_t n) { return numberText(n); }

bool holds(const Value& list, std::int64_t id) {
    // Anything that is not a table counts as an empty list.
    for (const Value& v : list.isTable() ? list.asTable()->listPart() : engine::ListPart{})
        if (v == Value(id)) return true;
    return false;
}

void append(const Value& record, const char* field, std::int64_t id) {
    Value list = record.get(field);
    if (!list.isTable()) {
        list = Value::table();
        // The new table is put into the record before the push below; both handles refer to the
        // same table, so the push shows up in the record.
        record.set(field, list);
    }
    list.push(Value(id));
}

// The cards of a reply list; an entry that makes no card is reported and left out.
std::vector<CardPtr> readCards(const Field& list) {
    std::vector<CardPtr> out;
    // Outside the try on purpose of scope: a value that is no list throws out of this function,
    // while a single bad entry is only skipped.
    std::size_t n = list.table().length();
    out.reserve(n);
    // Reply lists count from 1. With three entries of which the second is bad, the result holds
    // the first and third.
    for (std::size_t i = 1; i <= n; ++i) {
        try {
            out.push_back(CardClass::createCard(list[i]));
        } catch (const std::exception& e) {
            engine::log::print(std::string("cards: ") + e.what());
        }
    }
    return out;
}

// Notes a first sighting without saving the cards file; true when it was one.
bool sighted(std::int64_t typeId);

void keep(const CardPtr& card) {
    // Replaces an earlier object for the same uuid; a caller still holding the old pointer keeps
    // the old values.
    state().store[card->uuid()] = card;
    if (sighted(card->id())) options::saveHavedCard();
    addEquipAtt(*card);
}

// The same for the cards of one reply, with the cards file saved once for all of them.
void keepAll(const std::vector<CardPtr>& got) {
    bool seen = false;
    for (const auto& card : got) {
        state().store[card->uuid()] = card;
        // sighted must stand on the left of the ||. The other way round, the first new card would
        // short-circuit the test and later new cards in the reply would go unrecorded.
        seen = sighted(card->id()) || seen;
        addEquipAtt(*card);
    }
    if (seen) options::saveHavedCard();
}

Value idList(const std::vector<std::int64_t>& ids) {
    Value list = Value::table();
    for (std::int64_t id : ids) list.push(Value(id));
    return list;
}

// "card.getInfo": the refreshed card joins the store and is reported for the command that asked.
void refresh(std::int64_t uuid, Command by, std::function<void(const Error&, const CardPtr&)> done) {
    Value args = Value::table();
    args.set("idx", Value(uuid));
    netHelper::request(
        "card.getInfo", args,
        [](const Field& r) {
            // The record becomes a card and enters the store here, before the callback below sends
            // its report and event.
            CardPtr card = CardClass::createCard(r["retval"]);
            keep(card);
            return card;
        },
        [by, uuid, done = std::move(done)](const Error& err, const CardPtr& card) {
            if (!err) {
                std::string base = "id:" + text(card->id()) + ",LV:" + text(card->lv());
                // Command::none matches none of these tests, so a plain refresh sends no report
                // but still fires the event.
                if (by == Command::eat) report("event_4", "卡牌吞噬", Value(uuid), base);
                if (by == Command::breakth)
                    report("event_5", "卡牌突破", Value(uuid), base + ",num" + text(card->breakthlv()));
                if (by == Command::intsy)
                    report("event_6", "球员特训", Value(uuid), base + ",num" + text(card->intsylv()));
                if (by == Command::awake)
                    report("event_7", "球员觉醒", Value(uuid), base + ",num" + numberText(card->number("isAwake")));
                state().evRefreshCardInfo(card);
            }
            // Runs on failure too, where card is not to be used.
            done(err, card);
        });
}

// What a successful training command does before its refresh answers.
void consumed(Command by, std::int64_t target, const std::vector<std::int64_t>& materials, TargetCallback cb) {
    int code = static_cast<int>(by);  // 1 feeding, 2 breakthrough, 3 special training, 4 awakening
    // A breakthrough's one material leaves before the refresh goes out.
    if (by == Command::breakth)
        for (std::int64_t m : materials) deleterConsumeCard(m, code);
    // The refresh's error is dropped because the server has already accepted the command. If the
    // refresh fails, the store keeps the target's old card and the callback still reports success.
    refresh(target, by, [cb, target](const Error&, const CardPtr&) { cb(Error(), target); });
    if (by != Command::breakth)
        for (std::int64_t m : materials) deleterConsumeCard(m, code);
    // The target's new values may not have arrived yet; evRefreshCardInfo announces them when they
    // do.
    state().evChangCardList();
    equip::refreshList();
}

void train(const char* cmd, Command by, Value args, std::int64_t target, std::vector<std::int64_t> materials,
           TargetCallback callback) {
    if (!callback) callback = nop;
    // Nothing is read from the reply itself; the target's new values come from the refresh that
    // consumed sends.
    netHelper::request(
        cmd, args, [](const Field&) {},
        [by, target, materials = std::move(materials), callback](const Error& err) {
            // Nothing has been removed at this point, and the target is passed as 0 beside the
            // error.
            if (err) return callback(err, 0);
            consumed(by, target, materials, callback);
        });
}

Value trainArgs(std::int64_t target, const std::vector<std::int64_t>& materials) {
    Value args = Value::table();
    args.set("idx1", Value(target));
    args.set("idx2s", idList(materials));
    return args;
}

struct Draw {
    Value retval;
    std::vector<CardPtr> cards;
};

void draw(const char* cmd, Value args, int machine, bool reported, DrawCallback callback) {
    if (!callback) callback = nop;
    netHelper::request(
        cmd, args,
        [](const Field& r) {
            Field rv = r["retval"];
            rv.table();
            // A reply without cards is accepted and gives an empty list, so the callback still
            // gets its retval.
            Draw d{rv.value(), rv["cards"].present() ? readCards(rv["cards"]) : std::vector<CardPtr>{}};
            // Storing happens in the reader, so the cards can be found with getCards by the time
            // the callback runs.
            keepAll(d.cards);
            return d;
        },
        [machine, reported, callback](const Error& err, const Draw& d) {
            if (err) return callback(err, Value());
            if (reported)
                for (const auto& card : d.cards) {
                    // The two formats differ in the colon and the level. For a card of type
                    // 4000001 at level 1, machine 4 sends "id4000001,LV1" and the others
                    // "id:4000001".
                    std::string value = machine == kTenDrawMachine ? "id" + text(card->id()) + ",LV" + text(card->lv())
                                                                   : "id:" + text(card->id());
                    report("event_8", "摇奖机获得" + std::to_string(machine), Value(text(card->uuid())), value);
                }
            callback(Error(), d.retval);
        });
}

Value deepCopy(const Value& v) {
    if (!v.isTable()) return v;
    Value out = Value::table();
    // Nested tables are copied as well, so a caller's edits at any depth stay out of the held
    // wares.
    v.asTable()->forEach([&](const Value& k, const Value& x) { out.set(k, deepCopy(x)); });
    return out;
}

}  // namespace

// ---- events ----

engine::Dispatcher<const CardPtr&>& evRefreshCardInfo() { return state().evRefreshCardInfo; }
engine::Dispatcher<>& evChangCardList() { return state().evChangCardList; }

// ---- seen cards ----

bool noteFirstSighting(std::int64_t typeId) {
    // sighted changes the record only in memory; this function adds the save that keepAll puts off
    // until its last card.
    if (!sighted(typeId)) return false;
    options::saveHavedCard();
    return true;
}

namespace {
bool sighted(std::int64_t typeId) {
    // Tested first, because the digit rule below holds for footballer types only.
    if (isTrainingCard(typeId)) return false;
    // A footballer type's first digit is its quality; the prototype says it where there is one.
    auto proto = initCardPrototype::find(typeId);
    // Without a prototype the division gives the digit: 4000001 / 1000000 is 4 and passes, while
    // 3999999 gives 3 and is turned away.
    int quality = proto ? proto->quality : static_cast<int>(typeId / 1000000);
    if (quality < 4) return false;
    Value record = options::cards();
    Value haved = record.get("havedCards");
    // Leaving before any write keeps a type from being listed or counted twice.
    if (haved.isTable() && holds(haved, typeId)) return false;
    // The first card ever seen starts both lists afresh.
    if (!haved.isTable()) record.set("newCards", Value());
    // With newCards set to nil, append builds it anew, so after the first sighting both lists hold
    // just this type.
    append(record, "havedCards", typeId);
    append(record, "newCards", typeId);
    getNewApplyMsg::setNewCardCount(1);
    return true;
}
}  // namespace

// ---- the store ----

void updateCardList(Callback callback) {
    if (!callback) callback = nop;
    netHelper::request(
        "card.getlist", Value(), [](const Field& r) { replaceAll(r["retval"]); }, std::move(callback));
}

void replaceAll(const Field& list) {
    // Reading comes before the clear, so a value that is no list throws while the old store is
    // still whole. An empty list is valid and leaves the store empty.
    auto got = readCards(list);
    state().store.clear();
    keepAll(got);
}

CardPtr getCardFromHeaders(const Value& record) {
    try {
        return CardClass::createCard(record);
    } catch (const std::exception& e) {
        // Passes the reader's message on through raise, so callers meet one kind of failure
        // whatever createCard threw.
        raise(e.what());
    }
}

CardPtr insertMyCard(const Value& record) {
    CardPtr card = getCardFromHeaders(record);
    keep(card);
    return card;
}

bool isCardRecord(const Value& record) {
    try {
        // Builds a card and throws it away; the store, the seen cards and the equipment bonus are
        // not touched.
        CardClass::createCard(record);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

CardPtr getCards(std::int64_t uuid) {
    auto& s = state().store;
    auto it = s.find(uuid);
    return it == s.end() ? nullptr : it->second;
}

Value getCardsLeader(std::int64_t uuid) {
    CardPtr card = getCards(uuid);
    // Nil can mean that the card is absent, so it does not prove that the card is held.
    return card ? card->get("leadernum") : Value();
}

std::vector<CardPtr> getMyCards() {
    std::vector<CardPtr> out;
    for (const auto& [uuid, card] : state().store)
        if (!card->isTrainingCard()) out.push_back(card);
    return out;
}

std::vector<CardPtr> getMyExpCards() {
    std::vector<CardPtr> out;
    for (const auto& [uuid, card] : state().store)
        if (card->isTrainingCard()) out.push_back(card);
    return out;
}

std::size_t getMyCardsNum() { return getMyCards().size(); }
std::size_t getMyExpCardsNum() { return getMyExpCards().size(); }
std::size_t count() { return state().store.size(); }

bool isCardsIsFull() {
    // Holding exactly the maximum counts as full: with room for 100, 99 cards pass and 100 open
    // the dialog. The cast keeps the comparison signed.
    if (static_cast<long long>(count()) < userInfo::getMyCardsMax()) return false;
    noticePort::port()->confirm(base::rtAgent(), noticePort::Dialog::BagFull, Value(kBagFull), nullptr);
    return true;
}

initCardPrototype::Ptr getPrototype(std::int64_t id) { return initCardPrototype::find(id); }

std::vector<initCardPrototype::Ptr> getCardIdList() {
    std::vector<initCardPrototype::Ptr> out;
    for (const auto& [id, proto] : initCardPrototype::store()) out.push_back(proto);
    return out;
}

void deleterConsumeCard(std::int64_t uuid, int code) {
    static const std::map<int, std::string> kLabels = {
        {1, "球员吞噬"}, {2, "卡牌突破"}, {3, "球员特训"}, {4, "球员觉醒"}, {5, "球员出售"}};
    // The report reads the card's type and level, so it has to come before the erase. Code 0 has
    // no label and removes silently. An absent uuid sends no report and erases nothing, but the
    // count still goes out, once for each call.
    auto& s = state().store;
    auto it = s.find(uuid);
    if (auto label = kLabels.find(code); label != kLabels.end() && it != s.end())
        report("event_3", label->second, Value(uuid), "id:" + text(it->second->id()) + ",LV:" + text(it->second->lv()));
    if (it != s.end()) s.erase(it);
    noticePort::port()->count(noticePort::Count::CardsLeft, static_cast<int>(s.size()));
}

void addEquipAtt(Card& card) {
    // Starts from zero each time, so working it out again does not add the same equipment on top
    // of an earlier result.
    std::array<double, skillMaxTable::kNumbered> bonus{};
    std::set<std::int64_t> counted;
    for (std::int64_t uuid : card.equips()) {
        if (uuid == 0 || !counted.insert(uuid).second) continue;  // an empty slot; a piece listed twice counts once
        auto item = equip::getEquipData(uuid);
        // A piece not in the equipment store adds nothing for now; refreshEquipAtt works the bonus
        // out again once that store has changed.
        if (!item) continue;
        // Attribute numbers start at 1 and array slots at 0. A piece with attributes 1 and 3 and a
        // propertyValue of 20 adds 20 to slots 0 and 2.
        for (int a : item->attrs) bonus[static_cast<std::size_t>(a - 1)] += item->prototype->propertyValue;
    }
    card.setBonus(bonus);
}

void refreshEquipAtt() {
    for (auto& [uuid, card] : state().store) addEquipAtt(*card);
}

void refreshCardListInfo(const std::vector<std::int64_t>& ids, CardsCallback callback) {
    if (!callback) callback = nop;
    async::map<std::int64_t, CardPtr>(
        ids,
        [](const std::int64_t& uuid, async::ResultDone<CardPtr> done) {
            // Each refresh also replaces the stored card and fires evRefreshCardInfo, so a failure
            // elsewhere in the batch does not undo the ones that succeeded.
            refresh(uuid, Command::none, [done](const Error& err, const CardPtr& card) { done(err, card); });
        },
        [callback](const Error& err, const async::Results<CardPtr>& results) {
            std::vector<CardPtr> got;
            for (const auto& r : results)
                if (r && *r) got.push_back(*r);
            callback(err, got);
        });
}

// Neither dispatcher fires and no count is sent; the wares and the listeners stay.
void clear() { state().store.clear(); }

// ---- card commands ----

void eatCard(std::int64_t target, const std::vector<std::int64_t>& materials, TargetCallback callback) {
    train("card.eat", Command::eat, trainArgs(target, materials), target, materials, std::move(callback));
}

void breakth(std::int64_t target, std::int64_t material, TargetCallback callback) {
    // This command takes one material under "idx2" and the target under "idx", so trainArgs, which
    // writes "idx1" and "idx2s", does not fit.
    Value args = Value::table();
    args.set("idx", Value(target));
    args.set("idx2", Value(material));
    train("card.breakth", Command::breakth, args, target, {material}, std::move(callback));
}

void intsy(std::int64_t target, const std::vector<std::int64_t>& materials, TargetCallback callback) {
    train("card.intsy", Command::intsy, trainArgs(target, materials), target, materials, std::move(callback));
}

void awake(std::int64_t target, const std::vector<std::int64_t>& materials, TargetCallback callback) {
    train("card.awake", Command::awake, trainArgs(target, materials), target, materials, std::move(callback));
}

void sell(Callback callback, const std::vector<std::int64_t>& ids) {
    if (!callback) callback = nop;
    Value args = Value::table();
    args.set("ids", idList(ids));
    netHelper::request(
        "card.sell", args, [](const Field& r) { return r["retval"]["gold"].real(); },
        [callback, ids](const Error& err, const double& gold) {
            if (err) return callback(err);
            // Code 5 labels each report as a sale. The cards go only after the server's success,
            // so a refused sale leaves them all in the store.
            for (std::int64_t uuid : ids) deleterConsumeCard(uuid, 5);
            userInfo::setGold(gold, 2);
            callback(Error());
            noticePort::port()->cardsSold();
            equip::refreshList();
        });
}

void lottery(DrawCallback callback, int machine) {
    Value args = Value::table();
    args.set("flag", Value(machine));
    draw("card.lottery", args, machine, true, std::move(callback));
}

void batchLottery(DrawCallback callback) {
    // The request has no flag; the machine number serves only the reports.
    draw("card.batchLottery", Value(), kTenDrawMachine, true, std::move(callback));
}

void guidelottery(DrawCallback callback, int machine) {
    Value args = Value::table();
    args.set("flag", Value(machine));
    // The false turns off the reports; the cards are stored as in any other draw.
    draw("card.guideLottery", args, machine, false, std::move(callback));
}

// ---- labels ----

const std::map<int, std::string>& locationNames() {
    static const std::map<int, std::string> names = {{1, "前锋"}, {2, "中锋"}, {3, "后卫"}, {4, "门将"}};
    return names;
}

const std::map<int, std::string>& visibilityTable() {
    static const std::map<int, std::string> names = {{1, "球星"}, {2, "巨星"}, {3, "大师"}, {4, "传奇"}};
    return names;
}

const std::map<int, std::string>& skillInfoList() {
    // The key -1 stands for having no skill; there is no entry for 0, so a lookup must allow for a
    // missing key.
    static const std::map<int, std::string> names = {{-1, "暂无技能"}, {1, "弧线球"}, {2, "轰门球"}, {3, "电梯球"}};
    return names;
}

// ---- kept for callers to come ----

CardPtr newWithId(std::int64_t id) {
    Value record = Value::table();
    record.set("id", Value(id));
    record.set("lv", Value(1));
    record.set("exp", Value(0));
    record.set("skillLevel", Value(1));
    record.set("awakeLevel", Value(0));
    try {
        // A card no server made has no uuid of its own.
        record.set("uuid", Value(0));
        // Built directly rather than through insertMyCard: the store is keyed by uuid, and cards
        // made here would all land on key 0 and replace one another.
        return CardClass::createCard(record);
    } catch (const std::exception& e) {
        raise(e.what());
    }
}

Value getAllEquipments() { return {}; }
Value getTenDealCards() { return {}; }
Value getAllWares() { return deepCopy(state().wares); }

}  // namespace velmora::cards
