/*
 * Holds the player's line-up and formation levels, and works out ratings, bonus texts and upgrade
 * costs from these and the data files. `getFormationInfo` and `getFormationLv` answer from the
 * held copy when there is one and otherwise ask the server; changes reach the held copy only after
 * the server accepted them. The uuids in `Ids` are in slot order, with 0 for an empty slot, and
 * the slot lookups and team figures read them through `getFormIds`. Callers count slots from 1,
 * the list and the server from 0.
 */
#include "scripts/logic/formation.hpp"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/DataTables.hpp"
#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/NumberText.hpp"
#include "scripts/logic/initCardPrototype.hpp"
#include "scripts/logic/netHelper.hpp"
#include "scripts/logic/userInfo.hpp"
#include "settings/cards/skillMaxTable.hpp"

namespace velmora::formation {

using engine::Value;
using engine::record::Field;
using Attr = skillMaxTable::Attr;

namespace {

// One formation's data file.
struct Data {
    int formationId = 0;
    std::int64_t resId = 0;
    double propertyBase = 0, propertyRise = 0;
    match::Slots<std::vector<int>> property;  // attribute codes 1 to 9, by slot
    std::array<double, 3> exp{};
};

void report(const std::exception& e) { engine::log::print(std::string("formation: ") + e.what()); }

Data readData(const Field& f) {
    Data d;
    d.formationId = static_cast<int>(f["formationId"].whole(0, 999));
    d.resId = f["resId"].optWhole().value_or(d.formationId);
    d.propertyBase = f["propertyBase"].real();
    d.propertyRise = f["propertyRise"].real();
    for (std::size_t slot = 0; slot < 11; ++slot)
        d.property[slot] = readAttributeCodes(f["property_" + std::to_string(slot + 1)]);
    d.exp = readCoefficients(f["exp"]);
    return d;
}

// A list by level, counted from 1, under `key` of the file.
std::vector<double> readByLevel(const char* uri, const char* key) {
    try {
        return engine::tables::readUri(
            uri, [key](const Field& f) { return f[key].list([](const Field& n) { return n.real(); }); });
    } catch (const std::exception& e) {
        report(e);
        return {};
    }
}

// Level 1 is the first element: of three values, level 3 gives index 2, while levels 0 and 4 give
// none.
std::optional<double> entry(const std::vector<double>& byLevel, std::int64_t lv) {
    if (lv < 1 || lv > static_cast<std::int64_t>(byLevel.size())) return std::nullopt;
    return byLevel[static_cast<std::size_t>(lv - 1)];
}

// The files are read while this state is being built, so `readData`, `readByLevel` and `report`
// must not go through `state()`. The line-up, the levels and the card list belong to the account;
// the file data outlives `clear`.
struct State {
    std::shared_ptr<LineUp> lineUp;
    Levels levels;
    std::vector<cards::CardPtr> formationData;
    std::vector<std::int64_t> noIds;
    bool checkFetching = false;  // a fetch started by checkCardInFormation is out
    DataFiles<Data> data = readDataFiles<Data>(kDataFormat, kIds, readData, "formation");
    std::vector<double> forExp = readByLevel(kExpFile, "ForExp");
    std::vector<double> gold = readByLevel(kGoldFile, "Formation_Gold");
    engine::Dispatcher<int> evChangFormation;
};
State& state() { return engine::moduleState<State>(); }

const Data* dataOf(int fid) {
    auto& all = state().data;
    auto it = all.find(fid);
    return it == all.end() ? nullptr : it->second.get();
}

std::shared_ptr<LineUp> lineUpOf(int fid, std::vector<std::int64_t> ids) {
    auto l = std::make_shared<LineUp>();
    l->fid = fid;
    l->pos = match::tables::get()->formationOf(fid).ui_Role_Pos;
    l->Ids = std::move(ids);
    return l;
}

// A "form.getformroles" reply: the line-up as far as it can be used, and what was wrong with it.
struct Arrived {
    std::shared_ptr<LineUp> lineUp;  // none when nothing of it can be used
    std::string problem;
};

Arrived readLineUp(const Field& reply) {
    Field retval = reply["retval"];
    retval.table();
    Field fid = retval["fid"];
    auto id = engine::record::wholeOrDigits(fid.value());
    // The range is tested before the cast to int, so a huge id cannot be cut down to a valid one.
    // An unknown formation comes back as a problem without a line-up, and the held one then stays.
    if (!id || *id < 0 || *id > 999 || indexOf(static_cast<int>(*id)) == 0)
        return {nullptr, fid.path() + ": unknown formation " + engine::record::describe(fid.value())};
    Field ids = retval["Ids"];
    // Eleven slots whatever arrives, as later indexing by slot relies on that: ten uuids leave
    // slot 11 at 0, twelve lose the last, and an unreadable one leaves 0 in its slot. `problem`
    // keeps just the first fault found.
    std::vector<std::int64_t> slots(11, 0);
    std::string problem;
    std::size_t n = ids.table().length();
    if (n != 11) problem = ids.path() + ": expected eleven uuids, got " + std::to_string(n);
    for (std::size_t i = 1; i <= std::min<std::size_t>(n, 11); ++i) {
        auto uuid = engine::record::wholeOrDigits(ids[i].value());
        if (uuid) {
            slots[i - 1] = *uuid;
        } else if (problem.empty()) {
            problem = ids[i].path() + ": expected a uuid, got " + engine::record::describe(ids[i].value());
        }
    }
    return {lineUpOf(static_cast<int>(*id), std::move(slots)), problem};
}

// A failed request leaves the held line-up alone; a partly readable reply replaces it and still
// hands the callback an error; a good one replaces it without an error. In each case the callback
// gets the line-up held afterwards, null if there is none.
void gotLineUp(const Error& err, const Arrived& got, const LineUpCallback& callback) {
    if (err) return callback(err, state().lineUp);
    if (!got.problem.empty()) engine::log::print("formation: " + got.problem);
    if (got.lineUp) state().lineUp = got.lineUp;
    callback(got.problem.empty() ? Error() : Error(got.problem), state().lineUp);
}

void fetchLineUp(LineUpCallback callback) {
    netHelper::request(
        "form.getformroles", Value::table(), readLineUp,
        [callback = std::move(callback)](const Error& err, const Arrived& got) { gotLineUp(err, got, callback); });
}

Levels readLevels(const Field& reply) {
    Levels out;
    reply["retval"].each([&](const Value& key, const Field& entry) {
        auto fid = engine::record::wholeOrDigits(key);
        // One unknown formation fails the whole reply, so no half-read levels are kept.
        if (!fid || *fid < 0 || *fid > 999 || indexOf(static_cast<int>(*fid)) == 0) entry.fail("is no formation");
        out[static_cast<int>(*fid)] = readLevel(entry);
    });
    return out;
}

// What the ratings read of a footballer.
struct Rated {
    std::optional<std::int64_t> typeId;
    match::Attributes a;
};

// The third digit of the type id tells the line: 12403 gives 4, which `rate` takes as a keeper.
// Ids under three digits give 0, which `rate` leaves out.
int lineOf(std::optional<std::int64_t> typeId) {
    if (!typeId) return 0;
    std::string digits = std::to_string(*typeId);
    return digits.size() >= 3 ? digits[2] - '0' : 0;
}

// Outfield sums are divided by a fixed ten, so a gap in the team lowers the ratings. Defence takes
// in the keeper: ten outfield cards averaging 65 and a keeper's fig of 87 give (650 + 87) / 11 =
// 67. Rounding down comes last, on the quotients.
Ratings rate(const std::vector<Rated>& team) {
    double atk = 0, grd = 0, coop = 0, tech = 0, spd = 0, gk = 0;
    for (const Rated& r : team) {
        int line = lineOf(r.typeId);
        if (line >= 1 && line <= 3) {
            atk += (r.a.sho + r.a.str) / 2;
            grd += (r.a.ste + r.a.int_) / 2;
            coop += (r.a.awa + r.a.pas) / 2;
            tech += (r.a.dri + r.a.awa) / 2;
            spd += r.a.spe;
        } else if (line == 4) {
            gk = r.a.fig;  // the last keeper counts
        }
    }
    auto floored = [](double v) { return static_cast<long long>(std::floor(v)); };
    return {floored(atk / 10), floored((grd + gk) / 11), floored(spd / 10), floored(tech / 10), floored(coop / 10)};
}

// What the figures read of a card: a keeper's str and fig, an outfield card's other eight.
match::Attributes attributesOf(const Card& c, bool keeper) {
    match::Attributes a;
    a.str = c.attribute(Attr::str);
    if (keeper) {
        a.fig = c.attribute(Attr::fig);
        return a;
    }
    a.spe = c.attribute(Attr::spe);
    a.sho = c.attribute(Attr::sho);
    a.dri = c.attribute(Attr::dri);
    a.pas = c.attribute(Attr::pas);
    a.awa = c.attribute(Attr::awa);
    a.ste = c.attribute(Attr::ste);
    a.int_ = c.attribute(Attr::int_);
    return a;
}

// The owned card of a slot's uuid; none for an empty slot, and a warning for one that is not owned.
cards::CardPtr ownedCard(std::int64_t uuid, std::size_t slot) {
    if (uuid == 0) return nullptr;
    auto card = cards::getCards(uuid);
    if (!card)
        warning("formation: slot " + std::to_string(slot + 1) + " holds " + engine::numberText(uuid) +
                ", which is no owned card");
    return card;
}

}  // namespace

std::vector<int> readAttributeCodes(const Field& f) {
    return f.list([](const Field& c) { return static_cast<int>(c.whole(1, 9)); });
}

std::array<double, 3> readCoefficients(const Field& f) {
    auto list = f.list([](const Field& c) { return c.real(); });
    if (list.size() != 3) f.fail("expected the three coefficients a, b and c");
    return {list[0], list[1], list[2]};
}

Level readLevel(const Field& f) {
    f.table();
    return Level{f["lv"].whole(1, engine::record::kMaxWhole), f["exp"].optReal().value_or(0)};
}

// Position in `kIds` counted from 1, so 0 is free to mean that there is no such formation.
int indexOf(int fid) {
    auto it = std::find(kIds.begin(), kIds.end(), fid);
    return it == kIds.end() ? 0 : static_cast<int>(it - kIds.begin()) + 1;
}

engine::Dispatcher<int>& evChangFormation() { return state().evChangFormation; }

// ---- server commands ----

void getFormationInfo(LineUpCallback callback) {
    if (!callback) callback = nop;
    if (state().lineUp) return callback(Error(), state().lineUp);
    fetchLineUp(std::move(callback));
}

void setFormationInfo(LineUpCallback callback, int fid, const std::vector<std::int64_t>& ids) {
    if (!callback) callback = nop;
    check(indexOf(fid) != 0, "setFormationInfo: no formation " + std::to_string(fid));
    check(ids.size() == 11, "setFormationInfo: a line-up has eleven cards, not " + std::to_string(ids.size()));
    Value args = Value::table();
    args.set("fid", Value(fid));
    Value list = Value::table();
    for (std::int64_t id : ids) list.push(Value(id));
    args.set("ids", list);
    // The reply's content is not read: the new line-up is built from copies of the `fid` and `ids`
    // that were sent.
    netHelper::request(
        "form.setform", args, [fid, ids](const Field&) { return lineUpOf(fid, ids); },
        [callback = std::move(callback)](const Error& err, const std::shared_ptr<LineUp>& got) {
            if (err) return callback(err, state().lineUp);
            // Stored before the callback and the event, so both see the new line-up. The event
            // carries 2 for a whole line-up and 1 when `changePos` set a single slot.
            state().lineUp = got;
            callback(Error(), state().lineUp);
            state().evChangFormation(2);
        });
}

void changePos(Callback callback, std::int64_t uuid, int slot) {
    if (!callback) callback = nop;
    check(slot >= 1 && slot <= 11, "changePos: no slot " + std::to_string(slot));
    Value args = Value::table();
    args.set("pos", Value(slot - 1));
    args.set("cid", Value(uuid));
    netHelper::request(
        "form.changePos", args, [](const Field&) {},
        [callback = std::move(callback), uuid, slot](const Error& err) {
            if (err) return callback(err);
            // Changes the held object in place, where `setFormationInfo` puts in a new one.
            // Without a held line-up there is nothing to change, yet the callback and the event
            // still run.
            if (auto& held = state().lineUp) held->Ids[static_cast<std::size_t>(slot - 1)] = uuid;
            callback(Error());
            state().evChangFormation(1);
        });
}

void getFormationLv(LevelsCallback callback) {
    if (!callback) callback = nop;
    if (!state().levels.empty()) return callback(Error(), state().levels);
    netHelper::request("form.getformlv", Value::table(), readLevels,
                       [callback = std::move(callback)](const Error& err, const Levels& got) {
                           if (err) return callback(err, state().levels);
                           state().levels = got;
                           callback(Error(), state().levels);
                       });
}

void addformexp(int formid, Callback callback) {
    if (!callback) callback = nop;
    Value args = Value::table();
    args.set("formid", Value(formid));
    netHelper::request(
        "form.addformexp", args, [](const Field& r) { return readLevel(r["retval"]); },
        [callback = std::move(callback), formid](const Error& err, const Level& got) {
            if (err) return callback(err);
            // The level is stored and the gold spent before the callback runs, so it sees both.
            state().levels[formid] = got;
            spendUpgradeGold(got.lv, kUpgradeSink);
            callback(Error());
        });
}

// ---- the held line-up ----

bool checkCardInFormation(std::int64_t uuid) {
    auto& s = state();
    // Without a line-up the answer is true for any uuid, and stays so until a fetch brings one.
    if (s.lineUp) return std::find(s.lineUp->Ids.begin(), s.lineUp->Ids.end(), uuid) != s.lineUp->Ids.end();
    if (!s.checkFetching) {
        // Raised before the request, so repeated calls meanwhile send nothing more. The callback
        // lowers it on failure too, which lets a later call try again.
        s.checkFetching = true;
        fetchLineUp([](const Error&, const LineUpPtr&) { state().checkFetching = false; });
    }
    return true;
}

std::optional<int> getFormationPos(std::int64_t uuid) {
    const auto& ids = getFormIds();
    auto it = std::find(ids.begin(), ids.end(), uuid);
    // 0 marks an empty slot; without this test, asking for 0 would return the first empty slot.
    if (uuid == 0 || it == ids.end()) return std::nullopt;
    return static_cast<int>(it - ids.begin()) + 1;
}

// An empty slot of the line-up gives 0; no value means that the slot is out of range or no line-up
// is held.
std::optional<std::int64_t> getFormationUuid(int slot) {
    const auto& ids = getFormIds();
    if (slot < 1 || slot > static_cast<int>(ids.size())) return std::nullopt;
    return ids[static_cast<std::size_t>(slot - 1)];
}

// Index k belongs to slot k + 1, with null for an empty slot or a card not owned. The list is
// shared: the next call refills it and `clear` empties it, so a caller that wants to keep it has
// to copy it.
const std::vector<cards::CardPtr>& getFormationData() {
    auto& s = state();
    s.formationData.clear();
    const auto& ids = getFormIds();
    for (std::size_t slot = 0; slot < ids.size(); ++slot) s.formationData.push_back(ownedCard(ids[slot], slot));
    return s.formationData;
}

LineUpPtr lineUp() { return state().lineUp; }

int getFid() { return state().lineUp ? state().lineUp->fid : 0; }

// The reference points into the held line-up and can go stale once another one arrives or `clear`
// runs, so use it at once or copy the list.
const std::vector<std::int64_t>& getFormIds() {
    auto& s = state();
    return s.lineUp ? s.lineUp->Ids : s.noIds;
}

// Three attributes from each of ten outfield cards make the divisor 30. With all of those at 60
// and a keeper of str 70 and fig 81, `atk` and `com` give 60 each, the keeper floor(75.5) = 75,
// the defence floor((60 + 75) / 2) = 67, and the power is 187. The keeper's leadernum counts too;
// cards not owned add nothing.
FightAndLeader getFightAndLeader() {
    double atk = 0, gua = 0, com = 0, gk = 0, lead = 0;
    const auto& ids = getFormIds();
    for (std::size_t slot = 0; slot < ids.size(); ++slot) {
        auto card = ownedCard(ids[slot], slot);
        if (!card) continue;
        bool keeper = card->location() == 4;
        match::Attributes v = attributesOf(*card, keeper);
        if (!keeper) {
            atk += v.str + v.spe + v.sho;
            gua += v.awa + v.ste + v.int_;
            com += v.dri + v.pas + v.awa;
        } else {
            gk = std::floor((v.str + v.fig) / 2);  // the last keeper counts
        }
        lead += card->number("leadernum");
    }
    double power = std::floor(atk / 30) + std::floor((gua / 30 + gk) / 2) + std::floor(com / 30);
    return {static_cast<long long>(power), lead};
}

double diffLeader() { return userInfo::getLeaderShip() - getFightAndLeader().lead; }

// ---- figures of any side ----

Ratings combatAttribute(const std::vector<match::FootballerInput>& team) {
    std::vector<Rated> rated;
    rated.reserve(team.size());
    // The type id gives the line, with `resId` standing in when there is none; with neither, the
    // line is 0 and the footballer is left out.
    for (const auto& f : team) rated.push_back({f.id ? f.id : f.resId, f.attributes});
    return rate(rated);
}

Ratings combatAttribute(const std::vector<cards::CardPtr>& team) {
    std::vector<Rated> rated;
    rated.reserve(team.size());
    // Null entries are skipped, so the list from `getFormationData` can be passed as it is. The
    // keeper test is the one `rate` uses, so the attributes filled in are those it reads.
    for (const auto& card : team)
        if (card) rated.push_back({card->id(), attributesOf(*card, lineOf(card->id()) == 4)});
    return rate(rated);
}

std::vector<SmallMapEntry> createSmallMapData(const match::TeamInput& team) {
    const auto& layout = match::tables::get()->formationOf(team.formationID).ui_Role_Pos;
    std::vector<SmallMapEntry> out;
    for (std::size_t k = 0; k < team.roles.size() && k < layout.size(); ++k) {
        const auto& role = team.roles[k];
        SmallMapEntry e;
        e.pos = layout[k];
        auto proto = role.id ? initCardPrototype::find(*role.id) : nullptr;
        // The role's own name wins over the prototype's; for the picture id below, the prototype
        // comes first.
        e.name = role.name ? *role.name : proto ? proto->name : "";
        e.resId = proto ? std::optional<std::int64_t>(proto->resId) : role.id ? role.id : role.resId;
        // The samples' opponents carry a picture id in place of a type id; its digits read the same.
        auto typeId = role.id ? role.id : role.resId;
        std::string digits = typeId ? std::to_string(*typeId) : "";
        // The first digit is the quality, the third the location: 53217 gives "5" and "2". The
        // length test is needed because substr throws when it starts beyond the end.
        e.quality = digits.substr(0, 1);
        e.location = digits.size() >= 3 ? digits.substr(2, 1) : "";
        out.push_back(std::move(e));
    }
    return out;
}

// ---- formation levels and bonuses ----

std::string bonusText(const std::vector<int>& codes, double percent) {
    // Each known code adds its label and the percentage, so two codes at 7 read " X +7%  Y +7% "
    // with their labels for X and Y; without any the text is a single space.
    std::string text = " ";
    std::string p = engine::numberText(percent);
    for (int code : codes) {
        auto attr = skillMaxTable::ofNumber(code);
        if (!attr) continue;
        text += std::string(skillMaxTable::kLabels[static_cast<std::size_t>(skillMaxTable::index(*attr))]) + " +" + p +
                "% ";
    }
    return text;
}

// Base and rise are fractions, and level 1 gets the base alone: 0.05 and 0.01 at level 3 give
// (0.05 + 2 * 0.01) * 100 = 7.
double bonusPercent(double base, double rise, std::int64_t lv) {
    return (base + static_cast<double>(lv - 1) * rise) * 100;
}

// Takes the level from the caller and does not look at the held ones. `mexp` has no value for a
// level the experience list does not cover.
std::optional<Detail> detailAt(int fid, std::int64_t lv, double exp) {
    const Data* d = dataOf(fid);
    if (!d) return std::nullopt;
    Detail out;
    out.formationId = d->formationId;
    out.resId = d->resId;
    out.lv = lv;
    out.exp = exp;
    out.mexp = entry(state().forExp, lv);
    double p = bonusPercent(d->propertyBase, d->propertyRise, lv);
    for (std::size_t slot = 0; slot < 11; ++slot) out.propertyTable[slot] = bonusText(d->property[slot], p);
    return out;
}

void getFormData(int index, DetailCallback callback) {
    if (!callback) callback = nop;
    if (index < 1 || index > static_cast<int>(kIds.size()))
        return callback(Error("no formation of index " + std::to_string(index)), Detail{});
    int fid = kIds[static_cast<std::size_t>(index - 1)];
    // With levels already held, the callback runs inside this call. A formation the server did not
    // list is shown with the default Level.
    getFormationLv([fid, callback = std::move(callback)](const Error& err, const Levels& levels) {
        if (err) return callback(err, Detail{});
        auto it = levels.find(fid);
        Level level = it == levels.end() ? Level{} : it->second;
        auto detail = detailAt(fid, level.lv, level.exp);
        if (!detail) return callback(Error("no data of formation " + std::to_string(fid)), Detail{});
        callback(Error(), *detail);
    });
}

std::optional<std::int64_t> getFormLv(int fid) {
    auto it = state().levels.find(fid);
    if (it == state().levels.end()) return std::nullopt;
    return it->second.lv;
}

std::optional<double> upgradeGold(std::int64_t lv) { return entry(state().gold, lv); }

// `reached` is the level arrived at, and the price is that of the level before it: reaching 5
// takes the fourth value of the gold list. Where there is no price, as for `reached` 1, no gold is
// taken and a warning is given.
void spendUpgradeGold(std::int64_t reached, int sink) {
    if (auto price = upgradeGold(reached - 1))
        userInfo::setGold(-*price, sink);
    else
        warning("no upgrade price for level " + engine::numberText(reached - 1));
}

std::optional<std::array<double, 3>> expCoefficients(int fid) {
    const Data* d = dataOf(fid);
    if (!d) return std::nullopt;
    return d->exp;
}

// Emptied field by field, because a fresh State would read the data files again. `checkFetching`
// is left alone, as the callback of a fetch under way lowers it.
void clear() {
    auto& s = state();
    s.lineUp.reset();
    s.levels.clear();
    s.formationData.clear();
}

}  // namespace velmora::formation
