#pragma once
// The arena "ui.match.arena" (screen "arena"): the ladder of matches between
// players. The player's side (logo, level, power, team name, energy, rank,
// tries left today), the opponents from the server's list on cards 190
// apart, five news lines made up on the client, and a refresh with a 600 s
// cool-down whose start lives in the account record, so it survives closing.
//
// A tap on an opponent is refused when no tries are left (0 or fewer), then
// when the opponent ranks below the player; before the own rank has arrived
// it sends nothing. Otherwise "arena.challenge" answers with the match input
// record, and the versus screen opens with (no stage, no degree, record, 1),
// so the match starts by itself and reports nothing; the try is settled at
// once, and a won match's new rank shown. A reply without a record opens
// nothing and spends nothing.
//
// Switches the music to the arena's while open and back to the hub's when
// closed; closing fires evRefreshDailyQuest.

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/Agent.hpp"
#include "kilnplugins/gameui/ScrollView.hpp"
#include "kilnplugins/transition.hpp"
#include "scripts/guide/tutorialContract.hpp"
#include "scripts/ui/component/dailyWidgets.hpp"
#include "scripts/ui/match/arenaWidgets.hpp"

namespace velmora::arenaScreen {

inline constexpr const char* kModule = "ui.match.arena";
inline constexpr const char* kName = "arena";
inline constexpr const char* kLayout = "res://res/ui/Resources/match_arena.ccb";
inline constexpr const char* kMusic = "res://res/sound/music/music_battle_pvp.ogg";
inline constexpr const char* kMainMusic = "res://res/sound/music/music_main_mainui.ogg";
inline constexpr std::string_view kGuideHook = tutorial::hook::arena;
inline constexpr long long kCoolDown = 600;
inline constexpr double kCardSpacing = 190, kCardScale = 0.95;
inline constexpr int kNewsRows = 5;
inline constexpr double kNewsRowHeight = 35, kNewsWidth = 630, kNewsHeight = 100;
inline constexpr double kUpdateRise = 30, kUpdateSeconds = 0.2;
inline constexpr int kRankTab = 2;
inline constexpr const char* kNoTriesText = "您的挑战次数已经用完，\n请购买挑战次数，\n或者等待明天再次挑战！";
inline constexpr const char* kLowerRankText = "您不能挑战比您排行低的玩家！";
inline constexpr const char* kTimePrefix = "剩余时间\n";

class ArenaScreen : public component::StageScreen {
public:
    std::optional<long long> rank;  // the player's, once "arena.getrank" has answered
    engine::Node::Ptr holder;
    std::vector<arenaWidgets::CardPtr> cards;  // in creation order
    std::vector<arenaWidgets::NewsPtr> news;
    gameui::ScrollView::Ptr newsView;
    long long left = 0;  // seconds of the cool-down
    engine::TimerId countdown = 0;
    transition::TransitionPtr tween;

    static std::shared_ptr<ArenaScreen> make(const engine::Agent::Ptr& agent);
    void refresh();
    void challenge(const engine::Value& entry);
    void buyTries();
    // The refresh button takes taps.
    bool updateEnabled() const;

protected:
    void onHide(const engine::Values& args) override;
    void onClose() override;

private:
    void fillOwn();
    void askRank();
    void buildOpponents();
    void buildNews();
    void startCountdown(long long seconds);
    void tick();
    void endCountdown();
    void showTries();
    void showRank();
    bool live() const;
    std::weak_ptr<ArenaScreen> self_;
    double moveRestY_ = 0;
};

std::shared_ptr<ArenaScreen> current();

}  // namespace velmora::arenaScreen
