#pragma once
// The daily-quest data module: the day's progress from the server, the quest
// definitions and activeness boxes of "res://settings/dailyQuest.json", and
// claiming quest awards and activeness boxes. Callbacks take the error first;
// a missing callback does nothing.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Value.hpp"
#include "kilnplugins/kiln_error.hpp"

namespace velmora::dailyQuest {

using Callback = std::function<void(const Error& err, const engine::Value& reward)>;

inline constexpr const char* kQuestFile = "res://settings/dailyQuest.json";

struct Quest {
    std::string name;
    double times = 0;       // the count to reach
    double exp = 0;         // experience awarded
    engine::Value award;    // the reward shown
    double activeness = 0;  // activeness points awarded
};

// The day's progress as the server sends it: per quest and per box -1 not
// finished, 0 claimed, 1 claimable.
struct Progress {
    std::vector<int> questAward;
    std::vector<double> questProgress;
    std::vector<int> activenessAward;
    double activenessValue = 0;
};

// One quest as the daily screen lists it.
struct QuestView {
    std::shared_ptr<const Quest> quest;
    int flag = -1;  // the quest's award code; -1 before progress arrives
    double progress = 0;
    int uiIndex = 0;  // its position in the file, from 1: what a claim sends
};

// "quest.dailyQuestProgress": the reply becomes the kept progress.
void dailyQuestProgress(std::function<void(const Error&, const Progress&)> callback = nullptr);
// "quest.getQuestAward" {index} (the quest's position, from 1); on success
// the claimable-award count goes down by one and the callback gets the reward.
void getQuestAward(int index, Callback callback = nop);
// The same with "quest.getActivenessAward" {index} (box 1 to 4); the reply is
// printed to the console.
void getActivenessAward(int index, Callback callback = nop);

// A fresh list each call: claimable first, then unfinished, then claimed,
// each group in file order. The definitions stay as read.
std::vector<QuestView> getQuestInitInfo();
const std::vector<std::shared_ptr<const Quest>>& quests();
// The four boxes' awards.
const std::vector<engine::Value>& getActInitInfo();
std::optional<Progress> progress();

bool getIsCanRefresh();
void setIsCanRefresh(bool flag);
// The refresh flag goes down and the kept progress is forgotten.
void clear();

}  // namespace velmora::dailyQuest
