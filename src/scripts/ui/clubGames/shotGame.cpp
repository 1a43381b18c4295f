/*
 * Plays a kicking game of up to ten successes, with the player as shooter or as keeper according
 * to Rules. After the countdown a tap passes through tap, shoot and kick, each movement's end
 * starting the next step. The outcome is settled in tap, so what follows only acts it out. A
 * success goes through afterSuccess to a fresh shot; a failure or the tenth success goes to
 * endPlay. The flags playing, shotAllowed and ended decide whether a tap counts, and delayed
 * callbacks hold the game weakly so that they can't keep it alive.
 */
#include "scripts/ui/clubGames/shotGame.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/ttffont.hpp"
#include "kilnplugins/ui/ui.hpp"
#include "scripts/global.hpp"
#include "scripts/ui/component/FootballerCard.hpp"

namespace velmora::clubGames {

using engine::Value;

namespace shotGame {

std::shared_ptr<ShotGame> current() { return currentOf<ShotGame>(); }

// The sign is dropped and both limits belong to the better zone: -42 is Sure, 43 and 126 are Even,
// 126.5 is Miss.
Zone zoneOf(double x) {
    double d = std::abs(x);
    return d <= kSure ? Zone::Sure : d <= kEven ? Zone::Even : Zone::Miss;
}

// Offsets are relative to where the keeper stands. A draw outside 1 to 3 is clamped, so 0 gives
// the first dive and 5 the third.
Dive diveOf(int draw) {
    static constexpr Dive kDives[] = {{"Catching_LD", 0, 30}, {"Catching_LU", -50, -30}, {"Catching_LL", -40, 0}};
    return kDives[std::clamp(draw, 1, 3) - 1];
}

engine::Vec2 goalTarget(int draw, double y) {
    static constexpr engine::Vec2 kGoal[] = {{1008, -30}, {1066, 30}, {1066, 30}};
    auto t = kGoal[std::clamp(draw, 1, 3) - 1];
    return {t.x, y + t.y};
}

// These targets match diveOf row by row: with keeper and ball at y 0, draw 2 takes the keeper from
// 998 to 948 and the ball to 930, and all three draws end 18 short of the keeper's x. Change the
// two tables together.
engine::Vec2 missTarget(int draw, double y) {
    static constexpr engine::Vec2 kMiss[] = {{980, 30}, {930, -35}, {940, 0}};
    auto t = kMiss[std::clamp(draw, 1, 3) - 1];
    return {t.x, y + t.y};
}

// Called here because a virtual call made from the base destructor would no longer reach
// ShotGame::close.
ShotGame::~ShotGame() { closeOnce(); }

ShotGame::ShotGame(const engine::Agent::Ptr& parent, Rules r) : GameScreen(parent), rules(r) {
    widgetAgent = parent->newAgent();
    sceneAgent = parent->newAgent();
    layer = display_ex::newStage2D();
    pitch = layer->newNode();
    footballers = layer->newNode();
    scene = SceneManager::newWithRta(sceneAgent, footballers);
    scene->createField(pitch);
    scene->getCamera()->attach(layer);
    scene->setCameraPosition(kCameraX, 0);
    // The pitch takes every touch the game's own controls leave: nothing of the stadium beneath answers.
    ui::registerNode(sceneAgent, pitch)->withShape(std::make_shared<ui::ScreenMask>())->withCover();
    cursor = CreateCorsor::newWithRta(widgetAgent);
    if (cursor->layout.root) cursor->layout.root->getNode()->hide();
    debugSelectors(cursor->layout.selectors);
    placeShot();
    component::setSysText(cursor->layout.member("font_games_1_time"), sysfonts::sysfont20(), scoreText());
}

std::string ShotGame::scoreText() const { return twoDigits(score); }

void ShotGame::placeShot() {
    bool keeperOurs = rules.keeperTrained;
    auto k = scene->createKepper(keeperOurs ? 1 : 2, SpriteAction{std::string("Wait_LL")});
    keeper = k.sprite;
    scene->setPosition(keeper, kKeeperX, 0);
    auto s = scene->createRole(keeperOurs ? 2 : 1, SpriteAction{std::string(keeperOurs ? "Wait_LL" : "Wait")});
    shooter = s.sprite;
    if (keeperOurs) SceneManager::changeAction(shooter, SpriteAction{std::string("Wait_LL")}, true);
    scene->setPosition(shooter, kShooterX, 0);
    // The ring kept is the one of the player's own footballer, whichever side that is.
    ring = keeperOurs ? k.ring : s.ring;
    ball = scene->createBall();
    scene->setPosition(ball, kBallX, 0);
    scene->pauseBall(ball);
}

// Has to run before placeShot is called again, since placeShot overwrites these pointers and the
// old figures would stay on the pitch. Empty pointers are skipped.
void ShotGame::clearShot() {
    scene->stopCircleMoving();
    for (auto* n : {&keeper, &shooter, &ring, &ball}) {
        if (*n) (*n)->remove();
        n->reset();
    }
}

void ShotGame::tap(double x) {
    if (!playing || !shotAllowed || ended || closed()) return;
    Zone z = zoneOf(x);
    // The random draw happens only in the Even zone; Sure and Miss never reach it.
    bool success = z == Zone::Sure || (z == Zone::Even && engine::Engine::get().random().range(0, 1) == 1);
    // Cleared before the run starts, so a second tap can't launch another shot while this one is
    // under way.
    shotAllowed = false;
    shoot(success);
    if (success) cursor->setMovingSpeed(kSpeedRise);
}

void ShotGame::shoot(bool success) {
    SceneManager::changeAction(shooter, SpriteAction{std::string("Run_LL")}, true);
    // The speed is set on the scene, not on one footballer, and the last dive left it at 500. From
    // 624 to 768 the run takes 144 / 300, about half a second.
    scene->setRoleMoveSpeed(kRunSpeed);
    auto w = weak();
    scene->moveToPos(shooter, kKickX, scene->getPosition(ball).y, [w, success] {
        if (auto g = w.lock()) g->kick(success);
    });
}

void ShotGame::kick(bool success) {
    std::weak_ptr<engine::Node> s = shooter;
    SceneManager::playAction(shooter, SpriteAction{std::string("PostKick")}, false, [s] {
        if (auto n = s.lock()) SceneManager::changeAction(n, SpriteAction{std::string("Wait")});
    });
    // One draw picks both the dive and the ball's target, which keeps the two in step.
    int draw = static_cast<int>(engine::Engine::get().random().range(1, 3));
    lastDraw = draw;
    Dive dive = diveOf(draw);
    auto kp = scene->getPosition(keeper);
    SceneManager::changeAction(keeper, SpriteAction{std::string(dive.action)});
    scene->setRoleMoveSpeed(kDiveSpeed);
    scene->moveToPos(keeper, kp.x + dive.dx, kp.y + dive.dy);
    double y = scene->getPosition(ball).y;
    // A goal flies past the dive, a shot the keeper reaches into it.
    bool pastKeeper = rules.keeperTrained ? !success : success;
    // When the player keeps goal, success means the ball must not pass: a save with draw 1 sends
    // it to (980, y + 30), right where the keeper dives.
    lastTarget = pastKeeper ? goalTarget(draw, y) : missTarget(draw, y);
    if (success) ++score;
    scene->resumeBall(ball);
    auto w = weak();
    scene->ballMove(ball, lastTarget.x, lastTarget.y, [w, success] {
        auto g = w.lock();
        if (!g) return;
        g->scene->pauseBall(g->ball);
        if (success) return g->afterSuccess();
        // Only a trained shooter shows dismay; in the goalkeeping game the shooter has just
        // scored.
        if (!g->rules.keeperTrained) SceneManager::changeAction(g->shooter, SpriteAction{std::string("Dismay_DD")});
        g->endPlay();
    });
}

void ShotGame::afterSuccess() {
    component::setSysText(cursor->layout.member("font_games_1_time"), sysfonts::sysfont20(), scoreText());
    if (score >= kMaxScore) {
        if (!rules.keeperTrained) SceneManager::changeAction(shooter, SpriteAction{std::string("Cheer_DD")});
        return endPlay();
    }
    auto w = weak();
    // shotAllowed stays false through these two seconds and is set again only once the new figures
    // stand in place.
    sceneAgent->timeout(kPause, [w] {
        auto g = w.lock();
        if (!g) return;
        g->clearShot();
        g->placeShot();
        g->shotAllowed = true;
        g->cursor->startRotate();
    });
}

void ShotGame::endPlay() {
    ended = true;
    cursor->stopRotate();
    reportScore(rules.gameId, score, rules.screen);
}

void ShotGame::onShow() {
    if (cursor->layout.root) cursor->layout.root->getNode()->show();
}

void ShotGame::close() {
    if (cursor->layout.root) cursor->layout.root->getNode()->hide();
    cursor->removeOneButtom();
    widgetAgent->remove();
    sceneAgent->remove();
    cursor->layout.remove();
    layer->remove();
}

uiManager::ScreenPtr build(const engine::Agent::Ptr& parent, Rules rules) {
    auto g = makeGame<ShotGame>(parent, rules);
    std::weak_ptr<ShotGame> w = g;
    registerSelectors(g->cursor->layout.selectors, {{"bt_games_1_close", [w] {
                                                         if (auto s = w.lock()) s->hide();
                                                     }}});
    auto start = gamesActionStart::run(g->sceneAgent);
    // The button is created only when the countdown ends, and playing is set before it, so its
    // first tap already counts.
    start->onGameStartAni([w] {
        auto s = w.lock();
        if (!s) return;
        s->playing = true;
        s->cursor->startRotate();
        s->cursor->createOneButtom([w](double x) {
            if (auto s = w.lock()) s->tap(x);
        });
    });
    return g;
}

}  // namespace shotGame
}  // namespace velmora::clubGames
