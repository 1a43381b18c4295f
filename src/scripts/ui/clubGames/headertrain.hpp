#pragma once
// The two crossing games no route opens: a team-mate crosses, and the
// player's footballer meets the ball with a header ("headertrain") or a
// bicycle kick ("bicycletrain") if the player touches while the upright
// bar's marker, which follows the ball toward the hit box, is in its
// window; eight crosses from the set-ups of "headertraindata.js" in turn.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Stage.hpp"
#include "engine/Value.hpp"
#include "scripts/ui/clubGames/TimingBar.hpp"
#include "scripts/ui/clubGames/gameScreen.hpp"
#include "scripts/ui/clubGames/sceneManager.hpp"
#include "scripts/ui/component/popupLayout.hpp"

namespace velmora::clubGames {

inline constexpr const char* kCrossSetups = "res://settings/headertraindata.js";
inline constexpr const char* kCrossLayout = "res://res/ui/Resources/stadium_games_3.ccb";

struct CrossSetup {
    double rectLeft, rectRight, rectTop, rectButtom;
    double shooterX, shooterY;
    std::string shooterFace;
    double passerX, passerY;
    std::string passerFace;
    double passerMoveX, passerMoveY;
    double keeperX, keeperY;
    std::string keeperFace;
    double ballX, ballY, ballZ;
    double ballPassX, ballPassY, ballPassZ;
    double ballShootX, ballShootY, ballShootZ;
    struct Dive {
        std::string face;
        double x, y;
    } dives[3];  // left, right, front
    // The middle of the hit box, on the ground.
    double hitX() const { return shooterX + rectLeft + (rectRight - rectLeft) / 2; }
    double hitY() const { return shooterY + rectTop + (rectButtom - rectTop) / 2; }
};
// The first four set-ups of the file; fewer, or a bad field, throws.
std::vector<CrossSetup> crossSetups();

// What sets one game apart from the other.
struct CrossGame {
    const char* screen;
    int gameId;
    const char* strike;  // the shooter's action stem
    double travel;       // the marker's travel while the ball reaches the hit box
};
inline constexpr CrossGame kHeaderGame{"headertrain", 10004, "Header_", 430};
inline constexpr CrossGame kBicycleGame{"bicycletrain", 10005, "Bicycle_", 390};

// A first touch at marker height y: in the open window (330, 430) a sure
// hit from 360 up, below it a hit when the draw of 1 or 2 gives 1.
enum class Touch { Outside, Chance, Sure };
Touch touchAt(double y);

class CrossTrain : public GameScreen {
public:
    static constexpr double kWindowLow = 330, kWindowHigh = 430, kSure = 360, kHide = 390;
    static constexpr int kCrosses = 8;
    static constexpr double kPasserSpeed = 200, kKeeperSpeed = 100, kDiveDelay = 0.2, kNextDelay = 1;
    static constexpr double kFade = 2;

    CrossTrain(const CrossGame& game, const engine::Agent::Ptr& agent);
    ~CrossTrain() override;

    const CrossGame game;
    engine::Agent::Ptr barAgent, sceneAgent;
    engine::Stage2D::Ptr stage;
    SceneManager::Ptr scene;
    TimingBar::Ptr bar;
    component::PopupLayout layout;
    std::vector<CrossSetup> setups;

    int spot = 1, cross = 1, score = 0;
    bool firstTouch = true, flying = false, over = false;
    double base = 0;
    engine::Node::Ptr keeper, shooter, passer, ball;
    std::vector<engine::Node::Ptr> rings;
    gameui::WidgetPtr scoreText() const { return layout.member("font_games_3_time"); }

    // Builds the set-up of `spot` (the keeper, the shooter, the passer and the ball).
    void start();
    void touched();
    void pass();
    void markerStep(double dt);

protected:
    void onShow() override;
    void close() override;

private:
    const CrossSetup& setup() const { return setups[static_cast<std::size_t>(spot - 1)]; }
    void shotLanded();
    void clearSpot();
    void overGame();
};
using CrossTrainPtr = std::shared_ptr<CrossTrain>;

// Runs one of the two games afresh on the agent: the countdown starts at once.
CrossTrainPtr runCrossGame(const CrossGame& game, const engine::Agent::Ptr& agent);

}  // namespace velmora::clubGames
