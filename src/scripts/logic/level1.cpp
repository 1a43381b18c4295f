/*
 * Runs the campaign by position in each degree's stage lists, where the level module's commands
 * send stage ids. Club and national stages have separate lists but share one number line, with
 * national positions starting above kNationBase; stageAt turns a position into an id and
 * positionOf turns it back. The lists and the stage files they name are loaded together, so later
 * lookups read no files. Progress replies bring positions, which are stored with the ids derived
 * from them. The state is separate from the level module's, though the reply readers are shared.
 */
#include "scripts/logic/level1.hpp"

#include <algorithm>
#include <map>

#include "engine/DataTables.hpp"
#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "scripts/logic/netHelper.hpp"
#include "scripts/logic/noticePort.hpp"
#include "scripts/logic/userInfo.hpp"

namespace velmora::level1 {

using engine::Value;
using engine::record::Field;

namespace {

// The lists give the order and the maps the parsed stage files. An id can stand in a list without
// an entry in its map when its file could not be read.
struct Degree {
    std::vector<StageId> clubs, nations;
    std::map<StageId, Value> clubData, nationData;
};

struct Data {
    std::array<Degree, 3> degrees;
    Value boxRewards = Value::table();
};

// Turns an exception into a log line, so one failed read does not stop the loading that follows.
void logged(const std::function<void()>& read) {
    try {
        read();
    } catch (const std::exception& e) {
        engine::log::print(std::string("level1: ") + e.what());
    }
}

// A list that fails to read stays empty, and stageAt then finds no stage in it.
std::vector<StageId> readOrder(const char* format, int degree) {
    std::vector<StageId> ids;
    logged([&] {
        ids = engine::tables::readUri(engine::tables::idUri(format, degree), [](const Field& t) {
            return t.list([](const Field& e) { return static_cast<StageId>(e.whole()); });
        });
    });
    return ids;
}

// The file is parsed before the map entry is made, so a file that fails leaves no entry and
// getLevelData answers nil for that id.
std::map<StageId, Value> preload(const std::vector<StageId>& ids) {
    std::map<StageId, Value> out;
    for (StageId id : ids)
        logged([&] { out[id] = engine::tables::parseJson(engine::tables::idUri(level::kStageFile, id)); });
    return out;
}

Data loadData() {
    Data d;
    for (int g = 1; g <= 3; ++g) {
        Degree& x = d.degrees[g - 1];
        x.clubs = readOrder(level::kOrderFile, g);
        x.nations = readOrder(kNationOrderFile, g);
        // Needs the lists read just above, since preload opens one file for each id in them.
        x.clubData = preload(x.clubs);
        x.nationData = preload(x.nations);
    }
    logged([&] {
        engine::tables::readUri(level::kRewardFile,
                                [&](const Field& t) { d.boxRewards = t["lvProgressAward"].table(); });
    });
    return d;
}

struct Tables {
    const Data data = loadData();
};
const Data& data() { return engine::moduleState<Tables>().data; }

// `positions` and `stages` are parallel by degree - 1: each stage is derived from the position
// beside it, so set both together as reqProgress does.
struct State {
    std::array<std::optional<long long>, 3> positions;
    std::array<std::optional<StageId>, 3> stages;
    Value nation = Value::table();
    level::Boxes boxes;
    level::MatchRecord record;
    level::Counts counts;
    std::optional<long long> country, position;
    std::optional<int> degree, area;
    std::optional<StageId> stage;
    engine::Dispatcher<int> clubChange;
};
State& state() { return engine::moduleState<State>(); }

// Null for a degree outside 1 to 3; callers must test it before use.
const Degree* degreeOf(int degree) { return degree >= 1 && degree <= 3 ? &data().degrees[degree - 1] : nullptr; }

std::optional<long long> find(const std::vector<StageId>& list, StageId id) {
    auto it = std::find(list.begin(), list.end(), id);
    if (it == list.end()) return std::nullopt;
    // Positions count from 1, so the first entry gives 1 and stageAt subtracts it again.
    return static_cast<long long>(it - list.begin()) + 1;
}

// Takes a plain function pointer, so the lambdas passed in cannot capture. Gives nothing until a
// normal stage is known.
std::optional<int> digitsOfNormal(int (*pick)(const level::StageParts&)) {
    if (!state().stages[0]) return std::nullopt;
    auto p = level::readStageId(*state().stages[0]);
    return p ? std::optional<int>(pick(*p)) : std::nullopt;
}

}  // namespace

// ---- positions ----

std::optional<StageId> stageAt(int degree, long long position) {
    const Degree* d = degreeOf(degree);
    if (!d) return std::nullopt;
    // Position 2 picks the second club stage, kNationBase + 2 the second national one; kNationBase
    // itself still looks in the club list. A club list longer than kNationBase would have its
    // later stages read as national.
    const auto& list = position > kNationBase ? d->nations : d->clubs;
    long long n = position > kNationBase ? position - kNationBase : position;
    if (n < 1 || n > static_cast<long long>(list.size())) return std::nullopt;
    return list[static_cast<std::size_t>(n - 1)];
}

std::optional<long long> getLevelIndex(int degree, StageId id) {
    const Degree* d = degreeOf(degree);
    return d ? find(d->clubs, id) : std::nullopt;
}

std::optional<long long> getCountryLevelIndex(int degree, StageId id) {
    const Degree* d = degreeOf(degree);
    return d ? find(d->nations, id) : std::nullopt;
}

// The reverse of stageAt: a national id gets kNationBase added to its place. An id missing from
// this degree's list gives nothing, even if another degree has it.
std::optional<long long> positionOf(int degree, StageId id) {
    if (level::isNationStage(id)) {
        auto n = getCountryLevelIndex(degree, id);
        return n ? std::optional<long long>(*n + kNationBase) : std::nullopt;
    }
    return getLevelIndex(degree, id);
}

// Answers from the preloaded maps. Nil covers a bad degree, an id in no list and a file that
// failed to load.
Value getLevelData(int degree, StageId id) {
    const Degree* d = degreeOf(degree);
    if (!d) return {};
    const auto& table = level::isNationStage(id) ? d->nationData : d->clubData;
    auto it = table.find(id);
    return it == table.end() ? Value() : it->second;
}

// ---- server commands ----

void reqProgress(std::function<void(const Error&)> cb) {
    netHelper::request(
        "level.getprogress", Value::table(),
        [](const Field& r) {
            Field rv = r["retval"];
            // Here "normal" is a list with one position per degree, normal first, not a record of
            // one degree as the level module reads it.
            auto positions = rv["normal"].list([](const Field& f) { return static_cast<long long>(f.whole(1, 9999)); });
            Value nation = rv["nation"].optTable().value_or(Value::table());
            // The reads that can fail are done by now, so a damaged reply leaves the state
            // untouched.
            State& s = state();
            for (int g = 0; g < 3; ++g) {
                // A shorter list clears the degrees it does not reach, and entries after the third
                // are ignored. A position with no stage in the lists is kept, with an empty stage
                // beside it.
                s.positions[g] = g < static_cast<int>(positions.size()) ? std::optional(positions[g]) : std::nullopt;
                s.stages[g] = s.positions[g] ? stageAt(g + 1, *s.positions[g]) : std::nullopt;
            }
            s.nation = nation;
        },
        std::move(cb));
}

void reqProgressState(std::function<void(const Error&)> cb) {
    netHelper::request(
        "level.getLvProgressState", Value::table(),
        [](const Field& r) { state().boxes = level::readBoxes(r["retval"]); }, std::move(cb));
}

// Looks the stage up and checks the account level before anything is sent. With a stage level of
// 12 and an account level of 11, the player sees the notice, the callback gets kShown and no
// request goes out.
void reqPrepare(long long position, int degree, std::function<void(const Error&, const level::MatchRecord&)> cb) {
    // The early returns below call cb directly, so an empty function must be replaced first.
    if (!cb) cb = nop;
    auto id = stageAt(degree, position);
    Value stage = id ? getLevelData(degree, *id) : Value();
    // Also taken when the position has an id but its stage file did not load.
    if (stage.isNil()) return cb(Error("level1: no stage at position " + std::to_string(position)), nullptr);
    long long need = stage.get("level").asInt(0);
    if (userInfo::getLV() < need) {
        noticePort::notice(nullptr, std::to_string(need) + kOpensAtText);
        return cb(Error(netHelper::kShown), nullptr);
    }
    Value args = Value::table();
    args.set("id", position);
    args.set("degree", degree);
    netHelper::request(
        "level.prepare", args, [](const Field& r) { return state().record = level::readRecord(r); }, std::move(cb));
}

// Takes a stage id, unlike reqPrepare, and converts it to the position the command sends. A stage
// outside the degree's lists ends in an error callback without a request.
void reqStart(StageId stageId, int degree, std::function<void(const Error&)> cb) {
    if (!cb) cb = [](const Error&) {};
    auto position = positionOf(degree, stageId);
    if (!position) return cb(Error("level1: stage " + std::to_string(stageId) + " is in no campaign list"));
    Value args = Value::table();
    args.set("id", *position);
    args.set("degree", degree);
    netHelper::request(
        "level.start", args, [](const Field&) {}, std::move(cb));
}

void reqProgressAward(int degree, long long country, std::function<void(const Error&, const Value&)> cb) {
    Value args = Value::table();
    args.set("index", country);
    args.set("award", degree);
    netHelper::request(
        "level.getLvProgressAward", args,
        [degree, country](const Field& r) {
            Value reward = netHelper::retval(r);
            if (degree >= 1 && degree <= 3) state().boxes[country][degree - 1] = 1;
            return reward;
        },
        std::move(cb));
}

// Passes the id on just as it is given. The held counts do not change here; setTheTrebleTimes adds
// to them.
void startActLevel(const Value& id, std::function<void(const Error&, const Value&)> cb) {
    Value args = Value::table();
    args.set("id", id);
    netHelper::request("level.startActLevel", args, netHelper::retval, std::move(cb));
}

void getTheTrebleTimes(std::function<void(const Error&, const level::Counts&)> cb) {
    netHelper::request(
        "level.getAllActLevelInfo", Value::table(),
        [](const Field& r) {
            state().counts = level::readCounts(r["retval"]);
            return state().counts;
        },
        std::move(cb));
}

// Adds to the held count, starting from 0 for a new stage, until getTheTrebleTimes replaces the
// whole map. A text that is no whole number is logged and skipped.
void setTheTrebleTimes(const std::string& stageId, long long n) {
    auto id = engine::record::wholeOfText(stageId);
    if (!id) return engine::log::print("level1: skipped the activity stage " + stageId);
    state().counts[*id] += n;
}

// ---- getters ----

std::optional<StageId> getNormalLevelId() { return state().stages[0]; }
std::optional<long long> getNormalLevelIndex() { return state().positions[0]; }
const std::vector<StageId>& getNormalLevelIndexList() { return data().degrees[0].clubs; }
const std::array<std::optional<long long>, 3>& getLevelIndexNormal() { return state().positions; }
// Read from the digits of the normal progress stage, not from the reply or the selection;
// getChallAreaNume gives the chosen area instead.
std::optional<int> getArea() {
    return digitsOfNormal([](const level::StageParts& p) { return p.continent; });
}
std::optional<int> getCountryId() {
    return digitsOfNormal([](const level::StageParts& p) { return p.country; });
}
std::optional<DailyStage> getDailDifficultyLevel() {
    auto position = state().positions[1];
    auto stage = position ? stageAt(1, *position) : std::nullopt;
    auto parts = stage ? level::readStageId(*stage) : std::nullopt;
    if (!parts) return std::nullopt;
    return DailyStage{parts->continent, *stage, *position, parts->country};
}
// Returns the reply's nation table, whereas level::getcLeveLIndex returns the boxes; here those
// come from getLevelProgress.
Value getcLeveLIndex() { return state().nation; }
const level::Boxes& getLevelProgress() { return state().boxes; }
level::MatchRecord getSerLeveData() { return state().record; }
Value getboxInfo() { return data().boxRewards; }
const level::Counts& activityCounts() { return state().counts; }

// ---- the selection ----

void setChallCountryId(long long country) { state().country = country; }
void setChallLeveIndex(long long position) { state().position = position; }
void setDegreeId(int degree) { state().degree = degree; }
void setChallLevelId(StageId id) { state().stage = id; }
void setChallAreaNume(int area) { state().area = area; }
std::optional<long long> getChallCountryId() { return state().country; }
std::optional<long long> getChallLeveIndex() { return state().position; }
std::optional<int> getDegreeId() { return state().degree; }
std::optional<StageId> getChallLevelId() { return state().stage; }
std::optional<int> getChallAreaNume() { return state().area; }
// Filled by order, so it must match the order of Choice's members. The chosen country and area are
// not part of it.
Choice getChallLevel() { return {state().position, state().degree, state().stage}; }

// Returned by reference, so listeners attach to the dispatcher held in the state itself.
engine::Dispatcher<int>& evClubChange() { return state().clubChange; }

// Resets field by field and leaves clubChange alone, so its listeners survive; assigning a fresh
// State would drop them. The loaded stage data also stays.
void clear() {
    State& s = state();
    s.positions = {};
    s.stages = {};
    s.nation = Value::table();
    s.boxes.clear();
    s.record.reset();
    s.counts.clear();
    clearLevel();
}

// Drops only the five selection fields; progress, boxes, counts and the match record stay.
void clearLevel() {
    State& s = state();
    s.country.reset();
    s.position.reset();
    s.degree.reset();
    s.stage.reset();
    s.area.reset();
}

}  // namespace velmora::level1
