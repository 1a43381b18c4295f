#pragma once
// The sprint game, screen "speedtrain" (game id 10008): the footballer runs
// 1600 units as fast as the speed bar shows; holding the button raises the
// bar by a rate drawn anew every frame (150 to 300 a second), letting go
// lowers it by 120 a second. Over 400 or down to 0 he falls and the score is
// 10; else the whole seconds from the countdown's end to his arrival. It has
// no close button: when its report brings no result it closes itself after
// the request layer's message, so the player is back on the stadium.

#include <memory>
#include <optional>

#include "engine/Agent.hpp"
#include "engine/Stage.hpp"
#include "scripts/actions/games/gamesActionEnd.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/ui/clubGames/gameButton.hpp"
#include "scripts/ui/clubGames/sceneManager.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/uiManager.hpp"

namespace velmora::clubGames::speedtrain {

inline constexpr const char* kModule = "ui.clubGames.speedtrain";
inline constexpr const char* kLayout = "res://res/ui/Resources/stadium_games_2.ccb";
inline constexpr const char* kBar = "res://res/ui/Resources/userinterface/bg_ballgame_color.png";
inline constexpr int kGameId = 10008;
inline constexpr double kStartValue = 150, kMax = 400, kFall = 120, kRiseMin = 150, kRiseMax = 300;
inline constexpr double kStartX = -800, kEndX = 800, kFallScore = 10;

class SprintGame;
// The instance built last, while it is open.
std::shared_ptr<SprintGame> current();

class SprintGame : public uiManager::Screen {
public:
    explicit SprintGame(const engine::Agent::Ptr& parent);
    void show(const engine::Values& args) override;
    void tryShow() override;
    void press(bool down);

    engine::Agent::Ptr parentAgent, sceneAgent;
    engine::Stage2D::Ptr pitchLayer, roleLayer;
    SceneManager::Ptr scene;
    component::PopupLayout layout;
    engine::Node::Ptr runner, bar;
    cards::CardPtr card;
    double value = kStartValue;
    bool held = false;
    std::optional<double> startTime;
    std::optional<double> score;  // once the run has ended
    bool fell = false;
    gamesActionEnd::GameEndPtr panel;
    bool shown() const { return shown_; }
    bool closed() const { return closed_; }
    std::weak_ptr<SprintGame> self;
    void startRun();

protected:
    void onHide(const engine::Values& args) override;

private:
    void step(double dt);
    void arrive();
    void fall();
    void endPlay(double score);
    GameButton button_;
    std::optional<engine::ListenerId> step_;
    bool shown_ = false, closed_ = false;
};

}  // namespace velmora::clubGames::speedtrain
