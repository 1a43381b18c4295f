/*
 * Holds the last tactic reply in module state and derives a list of details from it, joining each
 * level with the coefficients of the tactic's data file. A fetch stores the reply first and then
 * rebuilds the list, because the rebuild reads the stored reply. The two commands send only a
 * tactic id and leave state and details as they are, so a caller fetches again to see their
 * effect.
 */
#include "scripts/logic/tactics.hpp"

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "scripts/logic/formation.hpp"
#include "scripts/logic/netHelper.hpp"

namespace velmora::tactics {

using engine::Value;
using engine::record::Field;

namespace {

struct Data {
    int tacticalId = 0;
    std::int64_t resId = 0;
    std::array<double, 3> exp{};
    double propertyBase = 0, propertyRise = 0;
    std::array<std::vector<int>, 3> property;  // forwards, midfielders, defenders
};

Data readData(const Field& f) {
    Data d;
    d.tacticalId = static_cast<int>(f["tacticalId"].whole(0, 9999));
    // The fallback uses tacticalId, so that field has to be read first.
    d.resId = f["resId"].optWhole().value_or(d.tacticalId);
    d.exp = formation::readCoefficients(f["exp"]);
    d.propertyBase = f["propertyBase"].real();
    d.propertyRise = f["propertyRise"].real();
    // The order of these names fixes what index 0, 1 and 2 mean in property and, through detailOf,
    // in propertyTable.
    const char* lines[] = {"property_cf", "property_mf", "property_df"};
    for (std::size_t i = 0; i < 3; ++i) d.property[i] = formation::readAttributeCodes(f[lines[i]]);
    return d;
}

// The last "form.gettactics" reply.
struct TacticState {
    int tid = 0;
    std::map<int, formation::Level> lvs;  // by tactic id
};

// Builds a separate state instead of editing the held one, so a reply that fails half way through
// leaves the former state intact.
TacticState readState(const Field& reply) {
    Field retval = reply["retval"];
    retval.table();
    TacticState t;
    t.tid = static_cast<int>(retval["tid"].whole(0, 9999));
    retval["lvs"].each([&](const Value& key, const Field& entry) {
        auto tid = engine::record::wholeOrDigits(key);
        // The range is tested before the cast to int below, so the cast cannot cut a large key
        // down to another tactic's id.
        if (!tid || *tid < 0 || *tid > 9999) entry.fail("is no tactic");
        t.lvs[static_cast<int>(*tid)] = formation::readLevel(entry);
    });
    return t;
}

// held stays empty until a fetch or setNowTactic; data is filled when the state is first made and
// outlives clear.
struct State {
    std::optional<TacticState> held;
    Details details;
    formation::DataFiles<Data> data = formation::readDataFiles<Data>(kDataFormat, kIds, readData, "tactics");
};
State& state() { return engine::moduleState<State>(); }

Detail detailOf(int tid, const formation::Level& level) {
    Detail d;
    d.tacticalId = tid;
    d.lv = level.lv;
    d.exp = level.exp;
    auto it = state().data.find(tid);
    if (it == state().data.end()) return d;  // its file was refused and reported
    const Data& data = *it->second;
    d.resId = data.resId;
    double lv = static_cast<double>(level.lv);
    // With coefficients 2, 3 and 5, level 10 needs 200 + 30 + 5 = 235 experience.
    d.mexp = data.exp[0] * lv * lv + data.exp[1] * lv + data.exp[2];
    double p = formation::bonusPercent(data.propertyBase, data.propertyRise, level.lv);
    for (std::size_t i = 0; i < 3; ++i) d.propertyTable[i] = formation::bonusText(data.property[i], p);
    return d;
}

// Needs held to be set. Position i belongs to kIds[i], and levels the reply gives for other ids
// get no detail.
void rebuild() {
    auto& s = state();
    s.details.resize(kIds.size());
    for (std::size_t i = 0; i < kIds.size(); ++i) {
        auto it = s.held->lvs.find(kIds[i]);
        s.details[i] = detailOf(kIds[i], it == s.held->lvs.end() ? formation::Level{} : it->second);
    }
}

Value tidArgs(int tid) {
    Value args = Value::table();
    args.set("tid", Value(tid));
    return args;
}

}  // namespace

void getTacticData(DetailsCallback callback) {
    if (!callback) callback = nop;
    netHelper::request("form.gettactics", Value::table(), readState,
                       [callback = std::move(callback)](const Error& err, const TacticState& got) {
                           // On failure the caller still receives the details of the last
                           // successful fetch, or an empty list if there was none.
                           if (err) return callback(err, state().details);
                           state().held = got;
                           rebuild();
                           callback(Error(), state().details);
                       });
}

void changeTactic(int tid, Callback callback) {
    if (!callback) callback = nop;
    netHelper::request(
        "form.settactics", tidArgs(tid), [](const Field&) {}, std::move(callback));
}

void updataTactic(int tid, Callback callback) {
    if (!callback) callback = nop;
    netHelper::request(
        "form.addtacticsexp", tidArgs(tid),
        [](const Field& r) {
            // Printed before retval is read, so a reply whose level cannot be read is still in the
            // log.
            engine::log::print("form.addtacticsexp: " + r.value().toString());
            return formation::readLevel(r["retval"]).lv;
        },
        [callback = std::move(callback)](const Error& err, const std::int64_t& lv) {
            if (err) return callback(err);
            // Runs only on success and before the caller's callback.
            formation::spendUpgradeGold(lv, kUpgradeSink);
            callback(Error());
        });
}

std::optional<int> getNowTactic() {
    if (!state().held) return std::nullopt;
    return state().held->tid;
}

void setNowTactic(int tid) {
    auto& s = state();
    // Without a fetch this makes a state with no levels, so getNowTactic answers while the details
    // stay empty.
    if (!s.held) s.held.emplace();
    s.held->tid = tid;
}

std::optional<std::int64_t> getTacticLv(int index) {
    const auto& d = state().details;
    // Index 1 reads position 0, tactic 1001; with an empty list every index gives none.
    if (index < 1 || index > static_cast<int>(d.size())) return std::nullopt;
    return d[static_cast<std::size_t>(index - 1)].lv;
}

void clear() {
    auto& s = state();
    s.held.reset();
    s.details.clear();
}

}  // namespace velmora::tactics
