/*
 * Plays a tackling game in which two attackers take turns and a marker on a timing bar runs in
 * step with them. startCallback sets off the first attacker, the marker and the button; each tap
 * reaches intercept, which either ends play or scores and passes the turn on through runWithBall.
 * Movement is done by frame listeners: one in run_ for the current attacker, and two per won ball
 * in flights_. They sit on the opener's agent, which outlives the game, so stopAll has to take
 * them off by hand. Replay goes through resetGame and a new countdown.
 */
#include "scripts/ui/clubGames/stealtrain.hpp"

#include "engine/Screen.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/global.hpp"

namespace velmora::clubGames::stealtrain {

using engine::Value;

namespace {
// Fractions of the content width: at 960 wide the attackers start at about -236, off to the left,
// and the defender stands at 480.
constexpr double kAttackerStart = -0.246, kDefenderAt = 0.5;

uiManager::ScreenRegistrar reg(kModule, [](const engine::Agent::Ptr& agent, const Value&, const engine::Values&) {
    auto g = makeGame<TackleGame>(agent);
    std::weak_ptr<TackleGame> w = g;
    registerSelectors(g->layout.selectors, {{"bt_games_3_close", [w] {
                                                 if (auto s = w.lock()) s->hide();
                                             }}});
    return g;
});

}  // namespace

std::shared_ptr<TackleGame> current() { return currentOf<TackleGame>(); }

// The run is 0.746 of the width. At 960 wide that is about 716 units, so a run speed of 350 takes
// 2.05 seconds and gives a marker speed of about 205.
double markerSpeed(double runSpeed) {
    double w = engine::screen::contentSize().width;
    return kMarkerRun * runSpeed / ((kDefenderAt - kAttackerStart) * w);
}

TackleGame::~TackleGame() { closeOnce(); }

TackleGame::TackleGame(const engine::Agent::Ptr& parent) : GameScreen(parent) {
    auto content = engine::screen::contentSize();
    w_ = content.width, h_ = content.height;
    stage = display_ex::newStage2D();
    pitch = stage->newNode();
    footballers = stage->newNode();
    scene = SceneManager::newWithRta(agent, footballers);
    scene->createField(pitch);
    scene->getCamera()->attach(stage);
    scene->setCameraScale(1.2);
    scene->setCameraPosition(0.4 * w_, -50);
    layout = component::buildOnOwnStage(agent, kLayout, {"frame_games_3_content", "font_games_3_time"});
    rootNode = layout.root;
    if (rootNode) rootNode->getNode()->hide();
    debugSelectors(layout.selectors);
    bar = TouchBall::newWith(agent, layout.member("frame_games_3_content"), markerSpeed(kStartSpeed));
    start = gamesActionStart::run(agent);
    initRole();
}

void TackleGame::initRole() {
    auto red = scene->createRole(1, act("Wait_LL"));
    defender = red.sprite;
    ring = red.ring;
    scene->setPosition(defender, kDefenderAt * w_, 0);
    // Both attackers and both balls exist from the start and wait at the same place; the index
    // ties each ball to its attacker.
    for (std::size_t k = 0; k < 2; ++k) {
        attackers[k] = scene->createRole(2, act("Wait_LL")).sprite;
        SceneManager::changeAction(attackers[k], act("Wait_LL"), true);
        scene->setPosition(attackers[k], kAttackerStart * w_, 0);
        balls[k] = scene->createBall();
        scene->setPosition(balls[k], kAttackerStart * w_, 5);
        scene->pauseBall(balls[k]);
    }
}

void TackleGame::onShow() {
    if (rootNode) rootNode->getNode()->show();
    auto w = weakAs<TackleGame>();
    start->onGameStartAni([w] {
        if (auto s = w.lock()) s->startCallback();
    });
}

void TackleGame::startCallback() {
    // The countdown may end after the screen has been closed; nothing must be started then.
    if (closed()) return;
    over = false;
    auto w = weakAs<TackleGame>();
    runWithBall();
    bar->startRateX([w] {
        // The marker passing the end counts as a miss by the defender, unless play is already
        // over.
        if (auto s = w.lock(); s && !s->over) s->gameOver(s->runningIndex);
    });
    bar->createOneButtom([w](double p) {
        if (auto s = w.lock()) s->intercept(p);
    });
}

void TackleGame::stopRun() {
    if (run_) agent->enterFrame.remove(*run_);
    run_.reset();
}

void TackleGame::runWithBall() {
    auto i = static_cast<std::size_t>(runningIndex);
    SceneManager::changeAction(attackers[i], act("Run_LL"), true);
    scene->resumeBall(balls[i]);
    // The previous attacker's listener goes first, so that only one run moves at a time.
    stopRun();
    bar->reSetRate();
    // Raised before the first run too: play opens at 350 * 1.02 = 357, then 364.14. The marker's
    // speed is worked out afterwards so that it matches the new run.
    roleSpeed *= kSpeedRise;
    ++runs;
    bar->setBallSpeed(markerSpeed(roleSpeed));
    auto w = weakAs<TackleGame>();
    run_ = agent->enterFrame.add([w, i](double, double dt) {
        auto s = w.lock();
        if (!s) return;
        auto p = s->scene->getPosition(s->attackers[i]);
        s->scene->setPosition(s->attackers[i], p.x + s->roleSpeed * dt, p.y);
        // The ball is placed afresh from the attacker each frame, 25 ahead of him, which also
        // brings back a ball that an earlier tackle sent away.
        s->scene->setPosition(s->balls[i], p.x + s->roleSpeed * dt + 25, -5);
    });
}

void TackleGame::intercept(double p) {
    if (over) return;
    SceneManager::playAction(defender, act("Break_LL"), false, {});
    if (!wins(p)) return gameOver(runningIndex);
    ++score;
    component::setSysText(layout.member("font_games_3_time"), sysfonts::sysfont20(), twoDigits(score));
    auto i = static_cast<std::size_t>(runningIndex);
    auto w = weakAs<TackleGame>();
    // The beaten attacker runs off without the ball and comes back to the start.
    auto off = std::make_shared<engine::ListenerId>(0);
    // Copied because runWithBall raises roleSpeed further down, while the beaten attacker keeps
    // his own pace. The index i is copied for the same reason: the turn changes.
    double speed = roleSpeed;
    *off = agent->enterFrame.add([w, i, off, speed](double, double dt) {
        auto s = w.lock();
        if (!s) return;
        auto p = s->scene->getPosition(s->attackers[i]);
        if (p.x + speed * dt < s->w_ + 20) return s->scene->setPosition(s->attackers[i], p.x + speed * dt, p.y);
        s->scene->setPosition(s->attackers[i], kAttackerStart * s->w_, 0);
        SceneManager::changeAction(s->attackers[i], act("Wait_LL"), true);
        s->agent->enterFrame.remove(*off);
    });
    // Ids stay listed even after a flight has ended; stopAll empties the list.
    flights_.push_back(*off);
    // Its ball flies off to the left.
    auto vy = std::make_shared<double>(kBallVy);
    // The listener has to remove itself, but its id is known only once add returns, so it reads
    // the id from this shared cell.
    auto fly = std::make_shared<engine::ListenerId>(0);
    *fly = agent->enterFrame.add([w, i, fly, vy](double, double dt) {
        auto s = w.lock();
        if (!s) return;
        auto p = s->scene->getPosition(s->balls[i]);
        // Moves left at 950 a second while the vertical speed shrinks from 560 by 550 a second.
        // The flight ends when the next x falls below -200.
        s->scene->setPosition(s->balls[i], p.x + kBallVx * dt, p.y - *vy * dt);
        *vy -= kBallFall * dt;
        if (p.x + kBallVx * dt >= kBallGone) return;
        s->scene->pauseBall(s->balls[i]);
        s->agent->enterFrame.remove(*fly);
    });
    flights_.push_back(*fly);
    stopRun();
    runningIndex = 1 - runningIndex;
    runWithBall();
    // Checked after the turn has passed, so the index names the attacker just set off: on the
    // sixteenth win he is the seventeenth, and gameOver halts him.
    if (score >= kMaxScore) gameOver(runningIndex);
}

void TackleGame::gameOver(int index) {
    // Set first, since both intercept and the marker's callback test it to avoid ending play
    // twice.
    over = true;
    bar->stopRate();
    bar->removeOneButtom();
    stopRun();
    auto i = static_cast<std::size_t>(index);
    SceneManager::changeAction(attackers[i], act("Wait_LL"), true);
    scene->pauseBall(balls[i]);
    auto w = weakAs<TackleGame>();
    // Once more plays again in this screen.
    reportScore(kGameId, score, "stealtrain", {}, [w] {
        auto s = w.lock();
        if (!s || s->closed()) return;
        s->resetGame();
        s->start->onGameStartAni([w] {
            if (auto g = w.lock()) g->startCallback();
        });
    });
}

void TackleGame::stopAll() {
    stopRun();
    for (auto id : flights_) agent->enterFrame.remove(id);
    flights_.clear();
    scene->stopCircleMoving();
}

// Listeners are stopped before the figures go, as they read the attackers' and balls' positions
// each frame. over is left alone here; startCallback clears it after the new countdown.
void TackleGame::resetGame() {
    stopAll();
    for (auto* n : {&ring, &defender, &attackers[0], &attackers[1], &balls[0], &balls[1]}) {
        if (*n) (*n)->remove();
        n->reset();
    }
    score = 0;
    runs = 0;
    runningIndex = 0;
    component::setSysText(layout.member("font_games_3_time"), sysfonts::sysfont20(), "00");
    roleSpeed = kStartSpeed;
    panel.reset();
    initRole();
}

void TackleGame::close() {
    // The countdown gets its own removal because the opener's agent is not removed here.
    if (auto c = start->countdownAgent()) c->remove();
    hideRoot();
    bar->stopRate();
    bar->removeOneButtom();
    stopAll();
    stage->remove();
    layout.remove();
}

}  // namespace velmora::clubGames::stealtrain
