/*
 * Holds one player's campaign state and answers questions about it from two sources: index files
 * loaded through moduleState, and replies to the server commands at the end. Stage ids are the
 * common currency: buildStageId packs degree, country and index into one number, readStageId
 * unpacks and checks it, and the unlock rules compare ids as plain numbers. A reply is read
 * completely before it replaces the held state, so a reader that throws leaves the old values in
 * place. Until reqProgress has succeeded there is no progress, and the getters built on it return
 * nothing.
 */
#include "scripts/logic/level.hpp"

#include <algorithm>

#include "engine/DataTables.hpp"
#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/NumberText.hpp"
#include "scripts/logic/netHelper.hpp"
#include "scripts/logic/userInfo.hpp"

namespace velmora::level {

using engine::Value;
using engine::record::Field;

namespace {

// The stage indexes, read once: by continent, country and degree, and each degree's campaign order.
struct Indexes {
    // Continent text, then country text, then degree text, down to a list of stage ids;
    // getCountryLevelIds walks these three levels.
    Value world = Value::table();
    std::array<std::vector<StageId>, 3> order;
    Value boxRewards = Value::table();
};

std::vector<StageId> readIds(const Field& f) {
    return f.list([](const Field& e) { return static_cast<StageId>(e.whole()); });
}

// Runs one read and turns an exception into a log line. The readers passed in assign their target
// as the last step, so a file that fails leaves that target at its empty default.
template <class Read>
void readTable(const std::string& uri, Read read) {
    try {
        engine::tables::readUri(uri, read);
    } catch (const std::exception& e) {
        engine::log::print(std::string("level: ") + e.what());
    }
}

// Each file has its own readTable call, so one damaged file costs only its own index and the
// others still load.
Indexes loadIndexes() {
    Indexes x;
    readTable(kStageIndexFile, [&](const Field& t) { x.world = t.table(); });
    for (int d = 1; d <= 3; ++d)
        readTable(engine::tables::idUri(kOrderFile, d), [&](const Field& t) { x.order[d - 1] = readIds(t); });
    readTable(kRewardFile, [&](const Field& t) { x.boxRewards = t["lvProgressAward"].table(); });
    return x;
}

// The const member is filled when moduleState constructs the object. It is a separate type from
// State, so clear() does not touch the loaded indexes.
struct Tables {
    const Indexes data = loadIndexes();
};
const Indexes& indexes() { return engine::moduleState<Tables>().data; }

// Everything clear() resets. Arrays by degree are indexed with degree - 1, so a degree must pass
// degreeOk before it is used here.
struct State {
    std::array<std::optional<Progress>, 3> progress;
    Value nation = Value::table();
    Boxes boxes;
    Choice choice;
    Counts counts;
    MatchRecord record;
};
State& state() { return engine::moduleState<State>(); }

bool degreeOk(int degree) { return degree >= 1 && degree <= 3; }

// Rows are continents 1 to 5, columns degrees 1 to 3, each cell the opening account level and the
// first stage. Continent 2 in degree 3 is {20, 13208001}: level 20 and stage 1 of country 208, the
// lowest country number of that continent. openContinent compares firstStage with the progress id,
// so each cell must hold an id of its own column's degree.
const std::array<std::array<ContinentStart, 3>, 5> kStarts{{
    {{{0, 11101001}, {5, 12101001}, {10, 13101001}}},
    {{{5, 11208001}, {15, 12208001}, {20, 13208001}}},
    {{{10, 11315001}, {25, 12315001}, {30, 13315001}}},
    {{{15, 11422001}, {35, 12422001}, {40, 13422001}}},
    {{{20, 11529001}, {45, 12529001}, {50, 13529001}}},
}};

// A key of a reply record that should be a number; nothing (logged) when it is not.
std::optional<std::int64_t> numericKey(const Value& key, const char* what) {
    auto n = engine::record::wholeOrDigits(key);
    if (!n) engine::log::print(std::string("level: skipped the ") + what + " " + engine::record::describe(key));
    return n;
}

Progress readProgress(const Field& f) {
    // Accepts a number or a text of digits, since the ids may arrive either way. The dereference
    // at the end relies on fail() not returning.
    auto whole = [](const Field& v) {
        auto n = engine::record::wholeOrDigits(v.value());
        if (!n) v.fail("expected a whole number or its digits, got " + engine::record::describe(v.value()));
        return *n;
    };
    // A missing continent reads as 0, but a missing or unreadable nation or id fails the record.
    return Progress{f["continent"].optWhole().value_or(0), whole(f["nation"]), whole(f["id"])};
}

Value noArgs() { return Value::table(); }

}  // namespace

// ---- stage ids ----

StageId buildStageId(int degree, int country, int index) {
    // Degree 1, country 208, index 11 gives 10000000 + 1000000 + 208000 + 11 = 11208011. Nothing
    // is checked: an index above 999 would carry into the country digits, so pass values in range.
    return 10000000LL + degree * 1000000LL + country * 1000LL + index;
}

bool isCountryId(long long country) {
    // For 208, c is 2 and n is 8, inside 8 to 14, so it passes; 215 fails because 15 belongs to
    // continent 3's range. Country numbers run on across continents instead of restarting at 1.
    long long c = country / 100, n = country % 100;
    return c >= 1 && c <= 5 && n >= (c - 1) * 7 + 1 && n <= c * 7;
}

// Splits the id by division, then checks the parts by kind. 11208011 gives kind 1, degree 1,
// country 208, continent 2 and index 11. `error` is written only on refusal, so a caller must not
// read it after a success.
std::optional<StageParts> readStageId(StageId id, std::string* error) {
    auto refuse = [&](const char* why) -> std::optional<StageParts> {
        if (error) *error = "stage id " + std::to_string(id) + " " + why;
        return std::nullopt;
    };
    if (id < 10000000 || id > 99999999) return refuse("is not eight digits");
    StageParts p;
    p.kind = static_cast<int>(id / 10000000);
    p.degree = static_cast<int>(id / 1000000 % 10);
    p.country = static_cast<int>(id / 1000 % 1000);
    p.continent = p.country / 100;
    p.index = static_cast<int>(id % 100);
    if (p.kind == 1) {
        if (!degreeOk(p.degree)) return refuse("has no degree 1 to 3");
        if (!isCountryId(p.country)) return refuse("names no country");
        // The index takes only the last two digits, so the hundreds digit is tested apart; without
        // that, 11208111 would pass as index 11.
        if (id / 100 % 10 != 0 || p.index < 1 || p.index > kNationIndex) return refuse("has no stage index 1 to 11");
        return p;
    }
    // Activity ids reuse the fields with other limits: degree may go up to 5 and the first country
    // digit must be 1 or 2. The rest of the country number and the index are not checked.
    if (p.kind == 2) {
        int club = p.country / 100;
        if (p.degree < 1 || p.degree > 5 || (club != 1 && club != 2)) return refuse("is no activity stage");
        return p;
    }
    return refuse("is neither a campaign nor an activity stage");
}

namespace {
std::optional<StageParts> partsOrLog(StageId id) {
    std::string why;
    auto p = readStageId(id, &why);
    if (!p) engine::log::print("level: " + why);
    return p;
}
}  // namespace

std::optional<int> getCountryId(StageId id) {
    auto p = partsOrLog(id);
    return p ? std::optional<int>(p->country) : std::nullopt;
}

std::optional<int> getStageIndex(StageId id) {
    auto p = partsOrLog(id);
    return p ? std::optional<int>(p->index) : std::nullopt;
}

// Asks readStageId without an error text, so an unreadable id is simply false and nothing is
// logged. The kind test matters because an activity id such as 21101011 also ends in 11.
bool isNationStage(StageId id) {
    auto p = readStageId(id);
    return p && p->kind == 1 && p->index == kNationIndex;
}

// ---- continents ----

std::optional<ContinentStart> continentsLevelStart(int continent, int degree) {
    // The range check must come before the lookup, which subtracts 1 from both numbers.
    if (continent < 1 || continent > 5 || !degreeOk(degree)) return std::nullopt;
    return kStarts[continent - 1][degree - 1];
}

const std::array<std::string, 5>& continentsInfo() {
    static const std::string text = "       掉落\n C级陪练球员\n皇家国足战靴";
    static const std::array<std::string, 5> info{text, text, text, text, text};
    return info;
}

// With no normal progress held, continent 1 stands in, so continents 2 to 5 show as locked.
bool isContinentLocked(int continent) { return continent > getAreaId(1).value_or(1); }

// Tests the stage before the account level, so a player short of both gets the Locked refusal.
// With neither a passed progress nor a held one the stage counts as 0, which lies below every
// firstStage and therefore locks.
std::optional<Refusal> openContinent(int continent, int degree, std::optional<StageId> progress) {
    auto start = continentsLevelStart(continent, degree);
    if (!start) return Refusal{Refusal::Locked, kLockedText};
    if (start->firstStage > progress.value_or(getLevelId(degree).value_or(0)))
        return Refusal{Refusal::Locked, kLockedText};
    if (userInfo::getLV() < start->openLv)
        return Refusal{Refusal::LevelTooLow, std::to_string(start->openLv) + kOpensAtText};
    // An area not chosen yet also differs from the continent and clears the choice. The new area
    // is not stored here; that takes setChallAreaId, and calling it first would make this test
    // equal and keep the old country and stage.
    if (getChallAreaId() != continent) clearChallLevel();
    return std::nullopt;
}

// ---- progress ----

std::optional<Progress> progress(int degree) {
    if (!degreeOk(degree)) return std::nullopt;
    return state().progress[degree - 1];
}
std::optional<StageId> getLevelId(int degree) {
    auto p = progress(degree);
    return p ? std::optional<StageId>(p->id) : std::nullopt;
}
std::optional<long long> getInitCountryId(int degree) {
    auto p = progress(degree);
    return p ? std::optional<long long>(p->nation) : std::nullopt;
}
std::optional<long long> getAreaId(int degree) {
    auto p = progress(degree);
    return p ? std::optional<long long>(p->continent) : std::nullopt;
}
Value getLevelNation() { return state().nation; }

bool isNationCleared(int degree, int country) {
    // Only the presence of the key counts, not its value. Degree 2 and country 208 look up "2208".
    return !state().nation.get(std::to_string(degree * 1000 + country)).isNil();
}

bool isNationOpen(int degree, int country) {
    auto p = getLevelId(degree);
    // For degree 1 and country 101 the limit is 11101010, so progress 11101011 opens the stage,
    // and so does 11102001 in the next country. The comparison works because ids of one degree
    // grow with country and index.
    return p && *p > buildStageId(degree, country, 10);
}

// Counts up while the next id is still reached. With progress 11101004, country 101 shows 4, any
// later country 0; a country already passed shows the full 10.
int shownStageCount(int degree, int country) {
    auto p = getLevelId(degree);
    int n = 0;
    while (p && n < 10 && buildStageId(degree, country, n + 1) <= *p) ++n;
    return n;
}

const Boxes& getcLeveLIndex() { return state().boxes; }

// Nothing can mean a country absent from the boxes, a degree out of range, or an entry that
// readBoxes could not read.
std::optional<int> getLevelProgress(long long country, int degree) {
    auto it = state().boxes.find(country);
    if (it == state().boxes.end() || !degreeOk(degree)) return std::nullopt;
    return it->second[degree - 1];
}

Value getboxInfo() { return indexes().boxRewards; }

// ---- stage data ----

Value getLevelData(StageId id) {
    try {
        return engine::tables::parseJson(engine::tables::idUri(kStageFile, id));
    } catch (const std::exception& e) {
        engine::log::print(std::string("level: ") + e.what());
        return {};
    }
}

Value getWorldMapIds(int continent) { return indexes().world.get(std::to_string(continent)); }

// Anything other than a table at the end of the lookup gives an empty list without a log line. An
// unreadable id in the list is logged and also gives an empty list, never a partial one.
std::vector<StageId> getCountryLevelIds(int continent, int country, int degree) {
    Value ids = getWorldMapIds(continent).get(std::to_string(country)).get(std::to_string(degree));
    std::vector<StageId> out;
    if (!ids.isTable()) return out;
    try {
        out = readIds(Field(ids, kStageIndexFile));
    } catch (const std::exception& e) {
        engine::log::print(std::string("level: ") + e.what());
    }
    return out;
}

// `n` counts from 1 within the country's list.
std::optional<StageId> getCountryLevelId(int continent, int country, int degree, int n) {
    auto ids = getCountryLevelIds(continent, country, degree);
    if (n < 1 || n > static_cast<int>(ids.size())) return std::nullopt;
    return ids[static_cast<std::size_t>(n - 1)];
}

const std::vector<StageId>& campaignOrder(int degree) {
    // Gives the returned reference something lasting to point at when the degree is out of range.
    static const std::vector<StageId> none;
    return degreeOk(degree) ? indexes().order[degree - 1] : none;
}

// With the chosen stage at place 3, an `id` at place 5 gives true, while place 4 or any earlier
// place gives false. A national choice, or a stage missing from the order, is also false.
bool isChangeLevel(int degree, std::optional<StageId> chosen, StageId id) {
    if (!chosen || isNationStage(*chosen)) return false;
    const auto& order = campaignOrder(degree);
    auto a = std::find(order.begin(), order.end(), *chosen), b = std::find(order.begin(), order.end(), id);
    if (a == order.end() || b == order.end()) return false;
    return b - a >= 2;
}

// ---- the choice ----

void setChallAreaId(int area) { state().choice.area = area; }
void setChallMode(int mode) { state().choice.mode = mode; }
void setChallCountryId(long long country) { state().choice.country = country; }
void setChallLevelId(StageId id) { state().choice.stage = id; }
std::optional<int> getChallAreaId() { return state().choice.area; }
std::optional<int> getChallMode() { return state().choice.mode; }
std::optional<long long> getChallCountryId() { return state().choice.country; }
std::optional<StageId> getChallLevelId() { return state().choice.stage; }
Choice getChallLevel() { return state().choice; }
// Area and mode stay, which lets openContinent drop the old target without losing them.
void clearChallLevel() {
    state().choice.country.reset();
    state().choice.stage.reset();
}
void forgetChallLevel() { state().choice = Choice{}; }

std::optional<StageId> getPresentId(int degree) { return getLevelId(degree); }
void evCountryChange(StageId id, StageId normalId, int degree) {
    engine::log::print("level: evCountryChange " + std::to_string(id) + " " + std::to_string(normalId) + " " +
                       std::to_string(degree));
}

// ---- activity stages ----

const Counts& activityCounts() { return state().counts; }

long long getActCount(StageId id) {
    auto it = state().counts.find(id);
    return it == state().counts.end() ? 0 : it->second;
}

// Adds to the count already held, starting from 0 for a new stage, so it raises the tally locally
// between two replies of getTheTrebleTimes. An id that is not digits is logged and skipped.
void setTheTrebleTimes(const std::string& stageId, long long n) {
    auto id = numericKey(Value(stageId), "activity stage");
    if (id) state().counts[*id] += n;
}

std::optional<std::string> actStageRefusal(StageId id) {
    // With a limit of 3, a count of 2 still passes and a count of 3 is refused.
    if (getActCount(id) >= kActivityTries) return std::string(kNoTriesText);
    return std::nullopt;
}

std::string actCountText(StageId id) { return std::to_string(getActCount(id)) + "/" + std::to_string(kActivityTries); }

// ---- the match input record ----

void setPVData(MatchRecord record) { state().record = std::move(record); }
// Hands out the shared pointer, so the caller sees the same MatchInput that is held here; it is
// null before a record has been set.
MatchRecord getSerLeveData() { return state().record; }

// ---- readers ----

MatchRecord readRecord(const Field& reply) {
    return std::make_shared<match::MatchInput>(match::readMatchInput(reply["retval"]));
}

Boxes readBoxes(const Field& retval) {
    Boxes out;
    retval.each([&](const Value& key, const Field& f) {
        auto country = numericKey(key, "country");
        if (!country) return;
        // An entry that is not three whole numbers keeps its country with no state at all, which
        // shows nothing; the other countries of the reply stand.
        std::array<std::optional<int>, 3> states;
        try {
            // The range keeps the cast to int from losing anything.
            auto got = f.list([](const Field& s) { return static_cast<int>(s.whole(-1000000, 1000000)); });
            if (got.size() != 3) f.fail("expected three states, got " + std::to_string(got.size()));
            // Copied only after the size is known to be 3, so a country has either a full set of
            // states or none.
            for (std::size_t d = 0; d < 3; ++d) states[d] = got[d];
        } catch (const engine::record::Error& e) {
            engine::log::print(std::string("level: a box state is unreadable: ") + e.what());
        }
        out[*country] = states;
    });
    return out;
}

// Stricter than readBoxes: a bad key is skipped, but an error from reading a count is not caught
// here and ends the whole read.
Counts readCounts(const Field& retval) {
    Counts out;
    retval.each([&](const Value& key, const Field& f) {
        auto id = numericKey(key, "activity stage");
        if (id) out[*id] = f.whole(0, engine::record::kMaxWhole);
    });
    return out;
}

// ---- server commands ----

void reqProgress(std::function<void(const Error&)> cb) {
    netHelper::request(
        "level.getprogress", noArgs(),
        [](const Field& r) {
            Field rv = r["retval"];
            // Called for its check alone, so that a retval that is not a table fails before any
            // key is read.
            rv.table();
            std::array<std::optional<Progress>, 3> got;
            // Must stay in degree order, because position d becomes degree d + 1. A degree missing
            // from the reply is stored as no progress.
            const char* names[] = {"normal", "hard", "nightMare"};
            for (int d = 0; d < 3; ++d) got[d] = rv[names[d]].optRecord(readProgress);
            Value nation = rv["nation"].optTable().value_or(Value::table());
            // Assigned after all the reads that can throw, so progress and nation change together
            // or not at all.
            state().progress = got;
            state().nation = nation;
        },
        std::move(cb));
}

void reqProgressState(std::function<void(const Error&, const Boxes&)> cb) {
    netHelper::request(
        "level.getLvProgressState", noArgs(),
        [](const Field& r) {
            state().boxes = readBoxes(r["retval"]);
            // Returns a copy, so the callback's boxes do not depend on later changes to the state.
            return state().boxes;
        },
        std::move(cb));
}

void reqPrepare(int continent, long long nation, int degree, StageId id,
                std::function<void(const Error&, const MatchRecord&)> cb) {
    Value args = Value::table();
    args.set("continent", continent);
    args.set("nation", nation);
    args.set("degree", degree);
    args.set("id", id);
    netHelper::request(
        "level.prepare", args, [](const Field& r) { return state().record = readRecord(r); }, std::move(cb));
}

void reqStart(std::function<void(const Error&)> cb) {
    // Sends a nil Value where the other commands without arguments send an empty table. Nothing in
    // the reply is read.
    netHelper::request(
        "level.start", Value(), [](const Field&) {}, std::move(cb));
}

// "index" carries the country and "award" the degree. The held boxes are not changed here; they
// keep their old state until reqProgressState reads them again.
void reqProgressAward(int degree, long long country, std::function<void(const Error&, const Value&)> cb) {
    Value args = Value::table();
    args.set("index", country);
    args.set("award", degree);
    netHelper::request("level.getLvProgressAward", args, netHelper::retval, std::move(cb));
}

void getTheTrebleTimes(std::function<void(const Error&, const Counts&)> cb) {
    netHelper::request(
        "level.getAllActLevelInfo", noArgs(),
        [](const Field& r) {
            // Replaces the whole map, so counts added by setTheTrebleTimes give way to the
            // server's.
            state().counts = readCounts(r["retval"]);
            return state().counts;
        },
        std::move(cb));
}

void isNation() {}

// Assigns in place, so references from getcLeveLIndex and activityCounts stay valid and now see
// empty maps.
void clear() { state() = State{}; }

}  // namespace velmora::level
