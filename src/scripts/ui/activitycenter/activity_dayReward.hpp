#pragma once
// The daily-reward tab "activity_dayReward" of the activity centre, which
// the centre does not run (the sign-in screen does this job): a grid of gift
// cells, one a day, over "dailyRewards.json" and the account's sign-in
// state. The state comes in either form the server gives it:
//   {curDay, record}  today's number and a claimed flag per day (1 claimed);
//   a list of flags   one per day, as the sign-in screen reads it: today is
//                     the first day whose flag is 1, a day with 0 is claimed.
// A claim marks today at the tap and puts the mark back when the server
// refuses it.

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Value.hpp"
#include "kilnplugins/gameui/ScrollView.hpp"
#include "scripts/ui/activitycenter/activity.hpp"
#include "scripts/ui/component/CreateOneGift.hpp"

namespace velmora::activity_dayReward {

inline constexpr const char* kRewardsFile = "res://settings/dailyRewards.json";
inline constexpr double kCellGap = 121;
inline constexpr int kPerRow = 5;

struct SignState {
    long long today = 0;  // 0: no day to claim
    std::map<long long, bool> claimed;
    bool listForm = false;
};
SignState readState(const engine::Value& reply);
// Where cell k (from 1) sits in the grid.
std::pair<double, double> cellPosition(int k);

struct Page : std::enable_shared_from_this<Page> {
    activity::PageContext ctx;
    std::vector<engine::Value> days;  // the tab's copies of the day entries, with `isGet`
    std::vector<component::GiftPtr> cells;
    gameui::ScrollView::Ptr scroll;
    SignState state;
    engine::Value stored;  // the account's cached state, marked in place
    bool inFlight = false;

    static std::shared_ptr<Page> run(const activity::PageContext& ctx);
    void build(const engine::Value& reply);
    void claim();

private:
    void mark(bool claimed);
};

}  // namespace velmora::activity_dayReward
