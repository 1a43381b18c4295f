#pragma once
// The timing bar of the dribbling and tackling games: a marker that runs
// once along a 405-unit bar from where it stands, and the round button that
// reads its place. Layout "stadium_games_touchball_selection.ccb" built
// inside the game's widget; every listener on the agent it is made with.

#include <functional>
#include <memory>
#include <optional>

#include "engine/Agent.hpp"
#include "kilnplugins/kiln_ex.hpp"
#include "scripts/ui/clubGames/gameButton.hpp"
#include "scripts/ui/component/dailyWidgets.hpp"

namespace velmora::clubGames {

inline constexpr const char* kTouchBallClass = "TouchBall";
inline constexpr const char* kTouchBallLayout = "res://res/ui/Resources/stadium_games_touchball_selection.ccb";
inline constexpr const char* kPerfectSheet = "res://res/effect/effect_perfect.plist";

class TouchBall : public KilnObject {
public:
    using Ptr = std::shared_ptr<TouchBall>;
    static constexpr double kBar = 405, kMissFade = 2;

    // Through the class registry ("newWith"): (agent, parent widget, speed); nothing runs yet.
    static Ptr newWith(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, double speed);
    void init(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, double speed);

    engine::Agent::Ptr rtAgent;
    component::LayoutRow layout;  // rootNode, symbols and selectors
    double ballSpeed = 0;
    std::function<void()> callback;  // the end callback of the last run
    double ballBeginPos = 0;
    std::optional<engine::ListenerId> rateX;

    // One run; once the marker is past its start + 405 it hides and the
    // callback runs, on every frame until stopRate.
    void startRateX(std::function<void()> endCallback);
    void stopRate();
    // Back to the last run's start, shown at alpha 1, and run again with its callback.
    void reSetRate();
    void setBallSpeed(double s) { ballSpeed = s; }
    // Fades the marker out at 2 per second.
    void setBallMiss();
    void setBallAlpha(double a);
    void setBallPosX(double x);
    void setBallPosY(double y);
    engine::Vec2 getBallPos() const;
    // The callback gets the marker's x at the touch; the run goes on.
    void createOneButtom(std::function<void(double x)> touched);
    void removeOneButtom();
    // Hides the bar picture while the perfect effect's "ball" plays.
    void showPerfect();

    const GameButton& button() const { return button_; }

private:
    engine::Node::Ptr marker() const { return layout.node("frame_touchball_top"); }
    GameButton button_;
    std::optional<engine::ListenerId> fade_;
};

}  // namespace velmora::clubGames
