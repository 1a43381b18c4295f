/*
 * Loads the stage lists of two challenges and turns stage values into the text and icon names that
 * cards show. Each `stages()` passes its own id list and its own slot in the module state to
 * `readOnce`, which calls `readStages` on first use and afterwards returns a reference to the held
 * list. The two slots are independent, so a failure in one list does not touch the other. The text
 * helpers depend on their argument and fixed tables alone.
 */
#include "scripts/ui/match/activityStages.hpp"

#include <cstdio>
#include <optional>

#include "engine/DataTables.hpp"
#include "engine/Engine.hpp"
#include "engine/Log.hpp"

namespace velmora::activityStages {

namespace {

struct State {
    std::optional<Stages> treble, worldChampion;
};
State& state() { return engine::moduleState<State>(); }

const Stages& readOnce(std::optional<Stages>& held, const std::array<std::int64_t, kCount>& ids) {
    // An empty list from a failed read counts as held too, so the files are not tried again while
    // this state lasts.
    if (!held) held = readStages(ids);
    return *held;
}

std::string stageUri(std::int64_t id) { return "res://settings/stage/stage_" + std::to_string(id) + ".json"; }

}  // namespace

long long unlockLevel(int position) {
    // Positions start at 1 and the table at 0: position 2 reads index 1 and gives 20. Any position
    // outside 1 to 5 gives 0.
    return position >= 1 && position <= kCount ? kUnlockLevels[static_cast<std::size_t>(position - 1)] : 0;
}

std::string lockedText(int position) { return std::to_string(unlockLevel(position)) + "级开启！"; }

std::string formationLabel(long long formation) {
    std::string digits = std::to_string(formation), out;
    for (char c : digits) {
        // The dash goes in before every digit but the first, so 433 becomes "4-3-3" with none at
        // either end.
        if (!out.empty()) out += '-';
        out += c;
    }
    return out;
}

std::string lineIcon(const std::string& p) {
    static const std::pair<const char*, const char*> kLines[] = {
        {"LW", "cf"}, {"CF", "cf"}, {"ST", "cf"}, {"RW", "cf"},  {"CAM", "mf"},
        {"LM", "mf"}, {"CM", "mf"}, {"RM", "mf"}, {"CDM", "mf"}, {"LWB", "df"},
        {"LB", "df"}, {"CB", "df"}, {"RB", "df"}, {"RWB", "df"}, {"GK", "gk"}};
    // The match is exact, case included: "CAM" gives "frame_framerolename_mf".
    for (auto [name, line] : kLines)
        if (p == name) return std::string("frame_framerolename_") + line;
    return "";
}

Stage readStage(const engine::record::Field& f) {
    Stage s;
    s.stageId = f["stageId"].whole(1, engine::record::kMaxWhole);
    s.power = f["power"].whole(0, engine::record::kMaxWhole);
    s.formation = f["formation"].whole(100, 999);
    s.gs = f["gs"].whole(0, engine::record::kMaxWhole);
    for (int i = 1; i <= 11; ++i) {
        char key[24];
        std::snprintf(key, sizeof key, "enemy_%02d", i);
        auto e = f[key];
        e.table();
        s.enemies[static_cast<std::size_t>(i - 1)] = {e[1].text(), e[3].text()};
    }
    return s;
}

Stages readStages(const std::array<std::int64_t, kCount>& ids) {
    Stages out;
    try {
        for (auto id : ids) {
            auto uri = stageUri(id);
            out.push_back(engine::tables::readUri(uri, [](const engine::record::Field& f) { return readStage(f); }));
        }
    } catch (const std::exception& e) {
        engine::log::print(std::string("activity stages: ") + e.what());
        // Stages read before the failure are dropped as well, so a caller gets either all five or
        // none and never a shifted stack.
        out.clear();
    }
    return out;
}

}  // namespace velmora::activityStages

namespace velmora::theTrebleData {
const activityStages::Stages& stages() {
    return activityStages::readOnce(activityStages::state().treble, activityStages::kTrebleIds);
}
}  // namespace velmora::theTrebleData

namespace velmora::theWorldChampionData {
const activityStages::Stages& stages() {
    return activityStages::readOnce(activityStages::state().worldChampion, activityStages::kWorldChampionIds);
}
}  // namespace velmora::theWorldChampionData
