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
#include "scripts/ui/clubGames/gameScreen.hpp"
#include "scripts/ui/clubGames/sceneManager.hpp"
#include "scripts/ui/component/popupLayout.hpp"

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

class SprintGame : public GameScreen {
public:
    explicit SprintGame(const engine::Agent::Ptr& parent);
    ~SprintGame() override;
    void press(bool down);
    void startRun();

    engine::Agent::Ptr sceneAgent;
    engine::Stage2D::Ptr pitchLayer, roleLayer;
    SceneManager::Ptr scene;
    component::PopupLayout layout;
    engine::Node::Ptr runner, bar;
    double value = kStartValue;
    bool held = false;
    std::optional<double> startTime;
    std::optional<double> score;  // once the run has ended
    bool fell = false;

protected:
    void onShow() override;
    void close() override;

private:
    void step(double dt);
    void arrive();
    void fall();
    void endPlay(double score);
    GameButton button_;
    std::optional<engine::ListenerId> step_;
};

}  // namespace velmora::clubGames::speedtrain
