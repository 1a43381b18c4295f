#pragma once
// The match result screen "ui.balance": the full-screen module the director
// loads after every match with both sides' match records (the player's
// first) and the reward of the result report (nothing after an arena or
// friend match, whose rewards the held match input record carries). It
// shows both clubs, the score, five statistic bars a side, the scorers, the
// experience and gold won with the account's level bar and the cards or
// equipment won, applies the rewards to the local caches, plays the win or
// loss presentation and leads back into the game by its buttons.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Value.hpp"
#include "kilnplugins/barProgress.hpp"
#include "scripts/actions/balanceaction.hpp"
#include "scripts/guide/tutorialContract.hpp"
#include "scripts/ui/component/popupLayout.hpp"

namespace velmora::balance {

inline constexpr const char* kModule = "ui.balance";
inline constexpr const char* kLayout = "res://res/ui/Resources/battle_finish.ccb";
inline constexpr std::string_view kGuideKey = tutorial::layout::battleFinish;
inline constexpr const char* kExpBar = "res://res/ui/Resources/userinterface/bar_mainui_exp_M.png";
inline constexpr const char* kRedBar = "res://res/ui/Resources/battle/bg_balance_red.png";
inline constexpr const char* kBlueBar = "res://res/ui/Resources/battle/bg_balance_blue.png";
inline constexpr const char* kMainMusic = "res://res/sound/music/music_main_mainui.ogg";
inline constexpr const char* kFailText1 =
    "|cff10415d失败了不要气馁,去|cffff4800增加球队实力|cff10415d,或者研究一下\n新的|cffff4800阵型|cff10415d、|"
    "cffff4800战术|cff10415d再战吧！";
inline constexpr const char* kFailText2 = "|cffff4800那么接下来去哪里呢?";
inline constexpr const char* kBagFull = "您的卡牌已满，请到培养中心，消耗卡牌";
inline constexpr std::size_t kBagSize = 80;
inline constexpr double kBarFull = 25;  // a statistic bar is full at this value
inline constexpr double kStatSeconds = 2, kExpSeconds = 1, kItemsAfter = 0.05;
inline constexpr double kCardSpacing = 155, kEquipSpacing = 134, kRowShift = 40;

// One side's match record as the screen reads it.
struct Side {
    struct Goal {
        std::string name, time;
    };
    int score = 0;
    std::vector<Goal> goals;
    int shoot = 0, steal = 0, foul = 0, corner = 0;
};
// Reads a record leniently: a field of the wrong kind reads as 0 or none, logged.
Side readSide(const engine::Value& record, int which);

// Activity rewards by group: 7000001 to 7000004 each a group, every other
// type a fifth, in that order; each group shown once, from its last card,
// with the group's size.
struct Group {
    engine::Value card;  // the last card of the group
    long long count = 0;
};
std::vector<Group> groupActivityCards(const std::vector<engine::Value>& cards);

class BalanceScreen : public std::enable_shared_from_this<BalanceScreen> {
public:
    // Builds and opens the screen on the module's agent; it lives as long as the agent.
    static std::shared_ptr<BalanceScreen> open(const engine::Agent::Ptr& agent, const engine::Value& records,
                                               const engine::Value& reward);

    const component::PopupLayout& layout() const { return layout_; }
    const balanceaction::BalanceActionPtr& presenter() const { return presenter_; }
    const engine::Agent::Ptr& agent() const { return agent_; }
    // The data the rewards were taken from (the reward, else the match input record's).
    const engine::Value& data() const { return data_; }
    // Each statistic as shown: [side 0 left, 1 right][row 0..4].
    const std::array<std::array<int, 5>, 2>& stats() const { return stats_; }
    // The bars: statistic bars [side][row] and the experience bar.
    BarProgress* statBar(int side, int row) const;
    BarProgress* expBar() const;
    // The card tiles and equipment tiles laid out, as (x, what) in order.
    struct Item {
        double x = 0;
        engine::Value entry;
        long long count = 0;  // the badge of an activity group; 0 for none
    };
    const std::vector<Item>& items() const { return items_; }
    bool itemsLaidOut() const { return laidOut_; }
    // The text a member shows ("" for none).
    std::string textOf(const std::string& member) const;
    bool shown(const std::string& member) const;
    // Fires a button's selector as a tap does.
    void press(const std::string& selector) const;

private:
    void build(const engine::Value& records, const engine::Value& reward);
    void drawTeams();
    void applyExperience();
    void layOutItems();
    void drawStatistics();
    void attachButtons();
    void playAgain();
    void continueRoad();
    void stageMapRoad();
    void setText(const std::string& member, int size, const std::string& text);
    void show(const std::string& member, bool on);

    engine::Agent::Ptr agent_;
    component::PopupLayout layout_;
    balanceaction::BalanceActionPtr presenter_;
    std::array<Side, 2> sides_;
    engine::Value data_;
    std::optional<std::string> flag_;  // the held match input record's
    std::array<std::array<int, 5>, 2> stats_{};
    std::array<std::array<engine::Node::Ptr, 5>, 2> statBars_{};
    engine::Node::Ptr expBar_;
    std::vector<Item> items_;
    std::vector<std::shared_ptr<void>> tiles_;
    bool laidOut_ = false;
};
using BalanceScreenPtr = std::shared_ptr<BalanceScreen>;

// The screen open now, if any.
BalanceScreenPtr current();

// Lets go of what the match loaded: the screen manager's instances, the
// animation and layout caches, the small card pictures, and the preloaded
// batch (an empty one takes its place).
void releaseMatchCaches();

}  // namespace velmora::balance
