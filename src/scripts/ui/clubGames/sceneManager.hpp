#pragma once
// The small side view of the pitch every skill-training mini-game plays on:
// the pitch, the goal frames, footballers and keepers in the two team
// colours (the player's side with a star ring), the ball with a height, a
// camera, and the per-frame movements (run to a point, carry the ball, pass
// in a straight line, fly on a parabola). Every listener lives on the agent
// the scene was made with, so removing that agent stops all of it without
// callbacks.
//
// World: x to the right, y downward, the centre line at x = 0; the ball's
// height h is 0 on the ground and negative above it. Children of the
// footballers' layer draw by z ascending; footballers, keepers and goal
// frames get z = their ground y.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Node.hpp"
#include "engine/Stage.hpp"
#include "kilnplugins/kiln_ex.hpp"
#include "kilnplugins/sprite_ex.hpp"

namespace velmora::clubGames {

inline constexpr const char* kSceneClass = "sceneManager";
inline constexpr const char* kGamesMusic = "res://res/sound/music/music_stadium_games.ogg";
inline constexpr const char* kMainMusic = "res://res/sound/music/music_main_mainui.ogg";

// The ball's place, one for the whole program: every scene manager shares
// it, each new one puts it back to (0, 0, 0), and so does an engine reset.
struct BallRecord {
    double x = 0, y = 0, h = 0;
};
BallRecord& ballRecord();

// A 2D camera seen by the layers the games attach: a world point at the
// centre of the view and the world width and height it shows.
class SceneCamera {
public:
    SceneCamera();
    void attach(const engine::Stage2D::Ptr& stage);
    void setPosition(double x, double y);
    engine::Vec2 position() const { return {x_, y_}; }
    void setScale(double factor);
    double width() const { return w_; }
    double height() const { return h_; }

private:
    void apply();
    std::vector<std::weak_ptr<engine::Stage2D>> stages_;
    double x_ = 0, y_ = 0, w_ = 0, h_ = 0;
};

// The four goal-frame pictures of "battle_goal.plist" (1 frame per second)
// on the layer, z = their y.
void createGameScene(const engine::Agent::Ptr& agent, const engine::Node::Ptr& layer);

class SceneManager : public KilnObject {
public:
    using Ptr = std::shared_ptr<SceneManager>;
    using Done = std::function<void()>;
    static constexpr double kRoleSpeed = 300, kBallSpeed = 1000, kBallDis = 30;
    static constexpr double kArrive2 = 100, kBallArrive2 = 900;  // squared arrival distances
    static constexpr double kGravity = 625, kDrag = 31.25, kBounce = 0.01, kRest = 20;
    static constexpr double kBallScale = 0.6;

    // Through the class registry ("newWithRta"): resets the ball record.
    static Ptr newWithRta(const engine::Agent::Ptr& agent, const engine::Node::Ptr& stage);
    void init(const engine::Agent::Ptr& agent, const engine::Node::Ptr& stage);

    engine::Agent::Ptr Agent;
    engine::Node::Ptr Stage;   // footballers, keepers, ball, goal frames
    engine::Node::Ptr fStage;  // the pitch and the star rings
    std::shared_ptr<SceneCamera> Camera;
    double rolemovespeed = kRoleSpeed;
    double ballMovespeed = kBallSpeed;
    double dis = kBallDis;
    std::optional<engine::ListenerId> moving;        // the ball's running flight
    std::optional<engine::ListenerId> circleMoving;  // the latest ring's follow

    // The pitch on the layer (two halves overlapping 2 units on the centre
    // line), the goal frames on the footballers' layer, the games' music.
    engine::Node::Ptr createField(const engine::Node::Ptr& layer);
    struct Made {
        engine::Node::Ptr sprite;
        engine::Node::Ptr ring;  // team 1 only
    };
    Made createRole(int team, const SpriteAction& action);
    Made createKepper(int team, const SpriteAction& action);
    engine::Node::Ptr createBall();
    engine::Node::Ptr createRoleCircle();
    void roleCircleMoveWithRole(const engine::Node::Ptr& ring, const engine::Node::Ptr& role);
    // Stops the ring's follow listener (`circleMoving`), if any.
    void stopCircleMoving();

    void setPosition(const engine::Node::Ptr& sprite, double x, double y);
    engine::Vec2 getPosition(const engine::Node::Ptr& sprite) const;
    void setBallPosition(const engine::Node::Ptr& ball, double x, double y, double h);
    BallRecord getBallPosition(const engine::Node::Ptr& ball = nullptr) const;
    void setRoleMoveSpeed(double v) { rolemovespeed = v; }
    void setFootballMoveSpeed(double v) { ballMovespeed = v; }
    void setBallDis(double d) { dis = d; }
    const std::shared_ptr<SceneCamera>& getCamera() const { return Camera; }
    void setCameraPosition(double x, double y) { Camera->setPosition(x, y); }
    engine::Vec2 getCameraPosition() const { return Camera->position(); }
    void setCameraScale(double f) { Camera->setScale(f); }

    double getDistance(const engine::Node::Ptr& sprite, double x, double y) const;
    double getDistance2(const engine::Node::Ptr& sprite, double x, double y) const;
    bool findInRange(const engine::Node::Ptr& sprite, double x, double y, double r) const;
    bool findInRange2(const engine::Node::Ptr& sprite, double x, double y, double r) const;
    double getDirection(const engine::Node::Ptr& sprite, double x, double y) const;

    void moveForward(const engine::Node::Ptr& sprite, double angle, double dt);
    void moveToPos(const engine::Node::Ptr& sprite, double x, double y, Done callback = {});
    void roleStopMove(const engine::Node::Ptr& sprite);
    void ballMove(const engine::Node::Ptr& ball, double x, double y, Done callback = {});
    // vh > 0 launches upward.
    void moveParabola(const engine::Node::Ptr& ball, double vx, double vy, double vh, Done callback = {});
    void ballStopMoveParabola();
    void moveForwardWithBall(const engine::Node::Ptr& sprite, const engine::Node::Ptr& ball, double angle, double dt);
    void moveToPosWithBall(const engine::Node::Ptr& sprite, const engine::Node::Ptr& ball, double x, double y,
                           Done callback = {});

    // Whether the sprite has a running movement (its `roleMoving`).
    bool roleMoving(const engine::Node::Ptr& sprite) const;
    // The ball's spin stands while it lies still.
    void pauseBall(const engine::Node::Ptr& ball);
    void resumeBall(const engine::Node::Ptr& ball);
    bool ballPaused(const engine::Node::Ptr& ball) const;

    // The direction sprite a node shows (null for none); `mirror` faces it right after a full action name.
    static std::shared_ptr<DSprite> dsprite(const engine::Node::Ptr& sprite);
    static void changeAction(const engine::Node::Ptr& sprite, const SpriteAction& action, bool mirrored = false);
    // Plays once and calls back at its end (at once when the sprite has no sheet).
    static void playAction(const engine::Node::Ptr& sprite, const SpriteAction& action, bool mirrored,
                           std::function<void()> onover);

private:
    Made make(const char* sheet, bool ring, const SpriteAction& action);
    void moveWith(const engine::Node::Ptr& sprite, double x, double y, Done callback,
                  std::function<void(const engine::Node::Ptr&, double, double)> step);
    std::map<const engine::Node*, engine::ListenerId> roleMoving_;
    std::map<const engine::Node*, engine::Agent::Ptr> ballAgents_;
};

}  // namespace velmora::clubGames
