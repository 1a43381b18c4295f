#pragma once
// The campaign module: the player's progress in the three degrees, the
// progress boxes, the stage chosen to play, the activity stages' counts of
// the day and the match input record of the match being prepared. It builds
// and reads stage ids, reads the stage data files and the stage indexes, and
// sends the commands of the level group.
//
// Stage ids are eight digits: "1", the degree (1 normal, 2 hard, 3
// nightmare), a three-digit country id (continent 1 to 5 times 100 plus its
// number) and a three-digit index (1 to 10 club stages, 11 the national
// team); activity stages begin with "2".
//
// The match input record is checked when its reply arrives
// (match::readMatchInput), so what is held is always a whole record.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Record.hpp"
#include "engine/Value.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "scripts/core/matchInput.hpp"

namespace velmora::level {

using MatchRecord = std::shared_ptr<match::MatchInput>;
using StageId = std::int64_t;

inline constexpr int kNationIndex = 11;
inline constexpr int kActivityArea = 6;
inline constexpr int kActivityTries = 3;
inline constexpr const char* kStageFile = "res://settings/stage/stage_%lld.json";
inline constexpr const char* kStageIndexFile = "res://settings/stage/stageIndex.json";
inline constexpr const char* kOrderFile = "res://settings/stage/stageIndex_%lld.json";
inline constexpr const char* kRewardFile = "res://settings/levelDropAndRewardInfo.json";
inline constexpr const char* kLockedText = "关卡难度未解锁!";
inline constexpr const char* kOpensAtText = "级开启！";
inline constexpr const char* kNoTriesText = "您的挑战次数已用完，请明天再来挑战!";

// ---- stage ids ----

struct StageParts {
    int kind = 1;       // 1 campaign, 2 activity
    int degree = 0;     // campaign: 1 to 3; activity: the tier 1 to 5
    int country = 0;    // digits 3 to 5
    int continent = 0;  // digit 3
    int index = 0;      // digits 7 and 8
};
// "1%d%d%03d" of (degree, country id, index).
StageId buildStageId(int degree, int country, int index);
// The parts of an id of a known form; nothing (and the reason in `error`) for
// any other number.
std::optional<StageParts> readStageId(StageId id, std::string* error = nullptr);
// Digits 3 to 5 and digits 7 and 8; nothing, with a log line, for an id of no known form.
std::optional<int> getCountryId(StageId id);
std::optional<int> getStageIndex(StageId id);
bool isNationStage(StageId id);
// A country id of the 35: continent c holds (c - 1) * 7 + 1 to c * 7.
bool isCountryId(long long country);

// ---- continents ----

struct ContinentStart {
    int openLv;
    StageId firstStage;
};
// By continent 1 to 5 and degree 1 to 3; nothing outside them.
std::optional<ContinentStart> continentsLevelStart(int continent, int degree);
// The five continents' texts, continent 1 first.
const std::array<std::string, 5>& continentsInfo();

// Why the world tour cannot open a continent in a degree: a locked degree
// (confirm dialog mode 6) or an account level below the opening level (the
// level-start popup).
struct Refusal {
    enum Kind { Locked, LevelTooLow } kind;
    std::string text;
    int mode = 6;  // the confirm dialog's mode for Locked
};
// Continents after the normal degree's progress continent show a lock on the world tour.
bool isContinentLocked(int continent);
// Checks the rule; when it lets the continent open and the chosen area is
// another, forgets the chosen country and stage. The world tour shows a refusal.
// `progress` stands for the degree's progress stage when the caller has one of
// its own (the screens' stand-in before "level.getprogress" has answered).
std::optional<Refusal> openContinent(int continent, int degree, std::optional<StageId> progress = std::nullopt);

// ---- progress ----

struct Progress {
    long long continent = 0;
    long long nation = 0;  // country id
    StageId id = 0;        // the furthest stage open for play
};
std::optional<Progress> progress(int degree);
std::optional<StageId> getLevelId(int degree);
std::optional<long long> getInitCountryId(int degree);
std::optional<long long> getAreaId(int degree = 1);
// The reply's `nation` record: keys degree * 1000 + country of cleared national stages.
engine::Value getLevelNation();
bool isNationCleared(int degree, int country);
// The national stage of a country opens once the progress is past its tenth club stage.
bool isNationOpen(int degree, int country);

// Progress boxes: country id -> state per degree (-1 not earned, 1 claimable, 0 claimed).
using Boxes = std::map<long long, std::array<std::optional<int>, 3>>;
const Boxes& getcLeveLIndex();
std::optional<int> getLevelProgress(long long country, int degree);
// What a country's box of each degree holds (reward records, degree 1 first).
engine::Value getboxInfo();

// Club stage buttons a country's map shows in a degree: indexes 1 to 10 while their id is at most the progress stage.
int shownStageCount(int degree, int country);

// ---- stage data ----

engine::Value getLevelData(StageId id);       // nil, logged, for a missing or damaged file
engine::Value getWorldMapIds(int continent);  // country id text -> degree text -> stage ids
std::vector<StageId> getCountryLevelIds(int continent, int country, int degree);
std::optional<StageId> getCountryLevelId(int continent, int country, int degree, int n);
// Club stages of a degree in campaign order.
const std::vector<StageId>& campaignOrder(int degree);
// The chosen stage stays selected when `id` stands two or more places after it in the campaign order.
bool isChangeLevel(int degree, std::optional<StageId> chosen, StageId id);

// ---- the stage chosen to play ----

void setChallAreaId(int area);
void setChallMode(int mode);
void setChallCountryId(long long country);
void setChallLevelId(StageId id);
std::optional<int> getChallAreaId();
std::optional<int> getChallMode();
std::optional<long long> getChallCountryId();
std::optional<StageId> getChallLevelId();
struct Choice {
    std::optional<int> area;
    std::optional<long long> country;
    std::optional<int> mode;
    std::optional<StageId> stage;
};
Choice getChallLevel();
void clearChallLevel();   // forgets country and stage
void forgetChallLevel();  // forgets all four
// For the older country map: the stage up to which its buttons show (the
// degree's progress stage), and its stage-change report, which only logs.
std::optional<StageId> getPresentId(int degree);
void evCountryChange(StageId id, StageId normalId, int degree);

// ---- activity stages ----

using Counts = std::map<StageId, long long>;
const Counts& activityCounts();
long long getActCount(StageId id);  // 0 without an entry
void setTheTrebleTimes(const std::string& stageId, long long n);
// The menus' refusal of a stage played kActivityTries times today, and its "n/3".
std::optional<std::string> actStageRefusal(StageId id);
std::string actCountText(StageId id);

// ---- the match input record ----

void setPVData(MatchRecord record);
MatchRecord getSerLeveData();

// ---- server commands ----
// Errors reach the callbacks (netHelper::kShown when the player has seen the
// message); the held state stays as it was on any error.

void reqProgress(std::function<void(const Error&)> callback = nullptr);
void reqProgressState(std::function<void(const Error&, const Boxes&)> callback = nullptr);
void reqPrepare(int continent, long long nation, int degree, StageId id,
                std::function<void(const Error&, const MatchRecord&)> callback);
void reqStart(std::function<void(const Error&)> callback);
void reqProgressAward(int degree, long long country, std::function<void(const Error&, const engine::Value&)> callback);
void getTheTrebleTimes(std::function<void(const Error&, const Counts&)> callback);
void isNation();

// The match input record of a match command's reply ("level.prepare", "arena.challenge", "friend.battle"),
// checked; a record that fails throws the reader's error, naming the field.
MatchRecord readRecord(const engine::record::Field& reply);
// Readers shared with the second campaign module: the box record and the activity counts of a reply's retval.
Boxes readBoxes(const engine::record::Field& retval);
Counts readCounts(const engine::record::Field& retval);

// Forgets everything held: progress, boxes, choice, counts and record.
void clear();

}  // namespace velmora::level
