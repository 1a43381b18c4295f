#pragma once
// A second campaign module beside `level`, which no screen loads: it
// addresses stages by their position in the campaign order lists (n for the
// club stage at position n of a degree, 1000 + n for the national stage at
// position n), preloads every stage data file those lists name, checks the
// account level before preparing a stage and sends "level.startActLevel".
// Callbacks take the error first; a missing callback does nothing.

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "engine/Dispatcher.hpp"
#include "engine/Value.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "scripts/logic/level.hpp"

namespace velmora::level1 {

using level::StageId;

inline constexpr int kNationBase = 1000;
inline constexpr const char* kNationOrderFile = "res://settings/stage/countryIndex_%lld.json";
inline constexpr const char* kOpensAtText = "级开启";

// "level.getprogress": `normal` read as the three degrees' positions.
void reqProgress(std::function<void(const Error&)> callback = nullptr);
void reqProgressState(std::function<void(const Error&)> callback = nullptr);
// Refused with the confirm dialog (mode 6, the stage's level and kOpensAtText)
// and netHelper::kShown, sending nothing, while the account is below the
// stage's `level`; else "level.prepare" {id: position, degree}, whose record is held.
void reqPrepare(long long position, int degree, std::function<void(const Error&, const level::MatchRecord&)> callback);
// "level.start" {id: the stage's position, degree}.
void reqStart(StageId stageId, int degree, std::function<void(const Error&)> callback = nullptr);
// "level.getLvProgressAward" {index: country, award: degree}; on success that
// box reads 1 (claimed) in this module's box record.
void reqProgressAward(int degree, long long country, std::function<void(const Error&, const engine::Value&)> callback);
// "level.startActLevel" {id}: the callback gets `retval`.
void startActLevel(const engine::Value& id, std::function<void(const Error&, const engine::Value&)> callback);
void getTheTrebleTimes(std::function<void(const Error&, const level::Counts&)> callback);
void setTheTrebleTimes(const std::string& stageId, long long n);

// A stage's position: 1000 + n for a national stage; nothing for a stage the lists lack.
std::optional<long long> positionOf(int degree, StageId stageId);
std::optional<StageId> stageAt(int degree, long long position);
engine::Value getLevelData(int degree, StageId stageId);  // the preloaded file; nil when none
std::optional<long long> getLevelIndex(int degree, StageId stageId);
std::optional<long long> getCountryLevelIndex(int degree, StageId stageId);

std::optional<StageId> getNormalLevelId();
std::optional<long long> getNormalLevelIndex();
const std::vector<StageId>& getNormalLevelIndexList();
const std::array<std::optional<long long>, 3>& getLevelIndexNormal();
std::optional<int> getArea();
std::optional<int> getCountryId();
// The stage at the hard degree's progress position in the normal degree's order.
struct DailyStage {
    int continent = 0;
    StageId stage = 0;
    long long position = 0;
    int country = 0;
};
std::optional<DailyStage> getDailDifficultyLevel();
engine::Value getcLeveLIndex();  // the `nation` record
const level::Boxes& getLevelProgress();
level::MatchRecord getSerLeveData();
engine::Value getboxInfo();
const level::Counts& activityCounts();

void setChallCountryId(long long country);
void setChallLeveIndex(long long position);
void setDegreeId(int degree);
void setChallLevelId(StageId id);
void setChallAreaNume(int area);
std::optional<long long> getChallCountryId();
std::optional<long long> getChallLeveIndex();
std::optional<int> getDegreeId();
std::optional<StageId> getChallLevelId();
std::optional<int> getChallAreaNume();
struct Choice {
    std::optional<long long> position;
    std::optional<int> degree;
    std::optional<StageId> stage;
};
Choice getChallLevel();

// A stage tapped on the older country map, with its index 1 to 11; the
// earlier stage map fires and hears it.
engine::Dispatcher<int>& evClubChange();
void clear();       // everything held, the activity counts included
void clearLevel();  // the selection

}  // namespace velmora::level1
