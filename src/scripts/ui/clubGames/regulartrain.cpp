/*
 * Runs a ball-juggling game on a physics world. runRegularTrain builds everything at rest; onShow
 * starts the countdown, whose end starts the world and hooks frame to the parent agent. Each frame
 * copies the body's position to the sprite and the bar's marker and keeps distance, the marker's
 * gap to the target, which touched reads to decide whether a tap scores and kicks the body up.
 * touchFlag, set by touched and cleared by frame, keeps one fall from scoring twice. frame ends
 * the game on a drop or on the last touch.
 */
#include "scripts/ui/clubGames/regulartrain.hpp"

#include <cmath>

#include "engine/DataTables.hpp"
#include "engine/Engine.hpp"
#include "engine/Record.hpp"
#include "engine/Screen.hpp"
#include "kilnplugins/animation.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "scripts/actions/games/gamesActionStart.hpp"
#include "scripts/scene/footballerNode.hpp"
#include "scripts/scene/stages.hpp"
#include "scripts/ui/clubGames/gameScreen.hpp"
#include "scripts/ui/clubGames/sceneManager.hpp"

namespace velmora::clubGames {

using engine::Value;
namespace physics = engine::physics;

namespace {
constexpr const char* kBallSheet = "res://res/ball/battle_football.plist";

uiManager::ScreenRegistrar reg("ui.clubGames.regulartrain",
                               [](const engine::Agent::Ptr& agent, const Value&, const engine::Values&) {
                                   return runRegularTrain(agent);
                               });
}  // namespace

JuggleSettings juggleSettings() {
    return engine::tables::readUri(kJuggleSettings, [](const engine::record::Field& f) {
        auto r = f[1];
        // Filled by position, so the order must match the members of JuggleSettings; all are
        // doubles, and a swap would compile unnoticed.
        return JuggleSettings{r["RoleCoordX"].real(), r["RoleCoordY"].real(), r["BallCoordX"].real(),
                              r["BallCoordY"].real(), r["offset"].real(),     r["gravity"].real(),
                              r["ballSpeed"].real(),  r["synCoef"].real(),    r["perfectDis"].real(),
                              r["touchDis"].real(),   r["failDis"].real()};
    });
}

RegularTrain::~RegularTrain() { closeOnce(); }

RegularTrainPtr runRegularTrain(const engine::Agent::Ptr& agent) {
    check(agent != nullptr && !agent->removed(), "regulartrain needs a run-time agent");
    auto g = makeGame<RegularTrain>(agent);
    const JuggleSettings& s = g->settings = juggleSettings();
    g->stage = display_ex::newStage2D();
    g->pitchNode = g->stage->newNode();
    if (auto pitch = scene::picture(g->pitchNode, kJugglePitch)) {
        pitch->setPosition(720, 340);
        pitch->setScale(-1, 0.85);
    }
    // Without the sheet role stays null and the game runs without the figure; the same goes for
    // the ball below, so later uses test for null.
    if (auto sheet = scene::sheetOrNone("regulartrain", kJuggler, 12)) {
        if (!sheet->directions()) sheet->WithDirections(scene::FootballerNode::directions());
        g->role = animation::newSpriteWith(g->pitchNode, agent, sheet, SpriteAction{std::string("Wait_LD")});
    }
    if (g->role) {
        SceneManager::changeAction(g->role, SpriteAction{std::string("Wait_LD")}, true);
        g->role->setPosition(s.RoleCoordX, s.RoleCoordY);
    }
    g->ballAgent = agent->newAgent();
    if (auto sheet = scene::sheetOrNone("regulartrain", kBallSheet, 12))
        g->ball = animation::newSpriteWith(g->pitchNode, g->ballAgent, sheet, SpriteAction{std::string("turn")});
    if (g->ball) {
        g->ball->setScale(0.85, 0.85);
        g->ball->setPosition(s.BallCoordX, s.BallCoordY);
    }
    g->ballAgent->pause();

    g->world = std::make_unique<physics::World>(physics::Vec{0, s.gravity});
    // The body starts 150 above the ball's set place and falls. The ground's middle lies 31 below
    // that place, so a ball of radius 30 comes to rest at about BallCoordY; with no restitution it
    // does not bounce by itself.
    g->ballBody = g->world->addCircle(physics::BodyType::Dynamic, {s.BallCoordX, s.BallCoordY - RegularTrain::kDrop},
                                      RegularTrain::kRadius, {.density = 10, .friction = 0.4, .restitution = 0});
    g->ground =
        g->world->addBox(physics::BodyType::Static, {s.BallCoordX, s.BallCoordY + RegularTrain::kGround},
                         {engine::screen::contentSize().width, 1}, {.density = 100, .friction = 0.6, .restitution = 0});

    g->layout = component::buildOnOwnStage(agent, kJuggleLayout, {"frame_games_4_content"}, false);
    g->rootNode = g->layout.root;
    g->layout.root->hide();
    std::weak_ptr<RegularTrain> weak = g;
    g->bar = TimingBar::newWith(agent, g->layout.member("frame_games_4_content"), true, [weak] {
        if (auto s = weak.lock()) s->touched();
    });
    double bottom = g->bar->getBottom() ? g->bar->getBottom()->position().y : 0;
    g->base = bottom + s.offset;
    g->target = bottom + RegularTrain::kTarget;
    return g;
}

void RegularTrain::onShow() {
    // A reopening has removed the root already.
    if (rootNode && rootNode->getNode()) rootNode->show();
    if (pitchNode) pitchNode->show();
    auto weak = weakAs<RegularTrain>();
    start = gamesActionStart::run(parentAgent);
    start->onGameStartAni([weak] {
        auto g = weak.lock();
        // Hidden during the countdown: the world never starts.
        if (!g || g->closed() || g->over || g->listener || !g->shown()) return;
        g->world->start(g->parentAgent);
        g->listener = g->parentAgent->enterFrame.add([weak](double, double) {
            if (auto g = weak.lock()) g->frame();
        });
    });
}

void RegularTrain::close() {
    if (auto c = start ? start->countdownAgent() : nullptr) c->remove();
    // The bar and the frame listener hang on the parent agent, which is not removed here, so each
    // is taken off by hand.
    if (bar) bar->remove();
    world->stop();
    if (listener) parentAgent->enterFrame.remove(*listener);
    listener.reset();
    ballAgent->remove();
    stage->remove();
    layout.remove();
}

void RegularTrain::frame() {
    physics::Vec p = ballBody->position();
    if (ball) ball->setPosition(std::floor(p.x), std::floor(p.y));
    auto m = bar->getFootball();
    double mx = m ? m->position().x : 0;
    // With synCoef 1, offset 380 and the body 30 above BallCoordY the marker is at bottom + 350,
    // and with the target at bottom + 390 the distance is 40; it shrinks as the ball falls.
    double my = settings.synCoef * (p.y - settings.BallCoordY) + base;
    bar->setBallPosition(mx, my);
    distance = target - std::floor(my);
    // Once the marker is more than 70 from the target the next fall may score again. At failDis
    // the flag is cleared as well, so the test below ends the game there even just after a touch.
    if (std::abs(distance) > kClearDis || distance <= settings.failDis) touchFlag = false;
    if (std::abs(distance) > kStillDis) {
        bar->changeAction(true);
        ballAgent->resume();
    }
    if ((distance <= settings.failDis && !touchFlag) || score >= kMaxNumber) {
        // Taken off before the report, so that frame cannot run again; the reset keeps close from
        // removing it twice.
        parentAgent->enterFrame.remove(*listener);
        listener.reset();
        bar->changeAction(false);
        ballAgent->pause();
        gameoverAni();
    }
}

void RegularTrain::touched() {
    if (over) return;
    if (role) {
        std::weak_ptr<engine::Node> r = role;
        SceneManager::playAction(role, SpriteAction{std::string("Juggling_LD")}, true, [r] {
            if (auto n = r.lock()) SceneManager::changeAction(n, SpriteAction{std::string("Wait_LD")}, true);
        });
    }
    // One touch of the ball scores once: a second tap before it has risen away is not a new touch.
    if (touchFlag || std::abs(distance) >= settings.touchDis) return;
    touchFlag = true;
    if (std::abs(distance) < settings.perfectDis) bar->showPerfect();
    ++score;
    if (auto label = layout.member("font_games_4_time")) TimingBar::setScore(label, score);
    // The velocity is replaced, not added to, so the speed of the fall has no effect on the kick:
    // with ballSpeed -300 and a draw of 150 it becomes -450.
    auto lift = engine::Engine::get().random().range(100, 200);
    ballBody->setVelocity({0, settings.ballSpeed - static_cast<double>(lift)});
}

void RegularTrain::gameoverAni() {
    if (over) return;
    over = true;
    reportScore(kGameId, score, "regulartrain");
}

}  // namespace velmora::clubGames
