/*
 * Runs a sprint in which a bar's value is also the runner's speed. startRun, called when the
 * countdown ends, sets up the button, a listener that calls step each frame, and the move to the
 * finish. press only records held; step turns it into a new value, speed and camera place. The run
 * ends either in arrive, when the move completes, or in fall, when the value leaves its range.
 * Both drop the frame listener first and then report through endPlay.
 */
#include "scripts/ui/clubGames/speedtrain.hpp"

#include <cmath>

#include "engine/Engine.hpp"
#include "kilnplugins/barProgress.hpp"
#include "kilnplugins/display_ex.hpp"
#include "scripts/actions/games/gamesActionStart.hpp"
#include "scripts/global.hpp"
#include "scripts/support/functions.hpp"

namespace velmora::clubGames::speedtrain {

using engine::Value;

namespace {
// Gives null for a missing node or one whose presentation is no BarProgress. The pointer is
// borrowed from the node, so use it at once and don't store it.
BarProgress* barOf(const engine::Node::Ptr& n) {
    return n ? dynamic_cast<BarProgress*>(n->presentation().get()) : nullptr;
}

uiManager::ScreenRegistrar reg(kModule, [](const engine::Agent::Ptr& agent, const Value&, const engine::Values&) {
    auto g = makeGame<SprintGame>(agent);
    std::weak_ptr<SprintGame> w = g;
    gamesActionStart::run(g->sceneAgent)->onGameStartAni([w] {
        if (auto s = w.lock()) s->startRun();
    });
    return g;
});
}  // namespace

std::shared_ptr<SprintGame> current() { return currentOf<SprintGame>(); }

SprintGame::~SprintGame() { closeOnce(); }

SprintGame::SprintGame(const engine::Agent::Ptr& parent) : GameScreen(parent) {
    sceneAgent = parent->newAgent();
    pitchLayer = display_ex::newStage2D();
    roleLayer = display_ex::newStage2D();
    scene = SceneManager::newWithRta(sceneAgent, roleLayer->newNode());
    scene->createField(pitchLayer->newNode());
    scene->getCamera()->attach(pitchLayer);
    // Field and runner lie on separate stages; both follow the one camera, or the runner would
    // slide against the grass.
    scene->getCamera()->attach(roleLayer);
    auto made = scene->createRole(1, SpriteAction{std::string("Wait_LL")});
    runner = made.sprite;
    SceneManager::changeAction(runner, SpriteAction{std::string("Wait_LL")}, true);
    scene->setPosition(runner, kStartX, 0);
    scene->setRoleMoveSpeed(kStartValue);
    scene->setCameraPosition(kStartX, 0);
    layout = component::buildOnOwnStage(sceneAgent, kLayout, {"frame_games_2_color", "frame_games_2_football"});
    rootNode = layout.root;
    if (rootNode) rootNode->getNode()->hide();
    debugSelectors(layout.selectors);
    if (auto frame = layout.node("frame_games_2_color")) {
        // The bar opens at 150 / 400, a fill of 0.375, the same value the runner's first speed
        // comes from.
        bar = barProgress::newBarProgress(frame, kBar, 290, 42, "right", value / kMax);
        funcs::SamplerEffectPng(frame);
    }
    if (auto n = layout.node("bt_games_2_football_s")) n->hide();
}

void SprintGame::startRun() {
    auto w = weakAs<SprintGame>();
    button_.make(
        sceneAgent, layout.node("frame_games_2_football"), nullptr,
        [w] {
            if (auto s = w.lock()) s->press(true);
        },
        [w] {
            if (auto s = w.lock()) s->press(false);
        });
    step_ = sceneAgent->enterFrame.add([w](double, double dt) {
        if (auto s = w.lock()) s->step(dt);
    });
    SceneManager::changeAction(runner, SpriteAction{std::string("Run_LL")}, true);
    scene->moveToPos(runner, kEndX, 0, [w] {
        if (auto s = w.lock()) s->arrive();
    });
    // Time counts from here, so the countdown is not part of the score.
    startTime = sceneAgent->time();
}

void SprintGame::press(bool down) {
    held = down;
    if (auto n = layout.node("bt_games_2_football_s")) n->setVisible(down);
    if (auto n = layout.node("bt_games_2_football_n")) n->setVisible(!down);
}

// With the button up, the opening 150 lasts 150 / 120 = 1.25 seconds before the fall. Held, it
// passes 400 after 0.83 to 1.67 seconds, depending on the rates drawn.
void SprintGame::step(double dt) {
    double rise = static_cast<double>(engine::Engine::get().random().range(kRiseMin, kRiseMax));
    auto p = scene->getPosition(runner);
    scene->setCameraPosition(p.x, p.y);
    bool over = false;
    if (held) {
        value += rise * dt;
        // Reaching exactly 400 is still allowed; only going beyond ends the run. At 395 with a
        // rate of 200 and a frame of 0.1 seconds the sum is 415, which is cut to 400 and counts as
        // a fall.
        if (value > kMax) value = kMax, over = true;
    } else {
        value -= kFall * dt;
        if (value < 0) value = 0, over = true;
    }
    if (auto b = barOf(bar)) b->setValue(value / kMax);
    scene->setRoleMoveSpeed(value);
    // Left to the end so that bar and speed show the clamped value before the listener is taken
    // off.
    if (over) fall();
}

void SprintGame::arrive() {
    double end = sceneAgent->time();
    // Without this the bar would go on changing after the finish and could still bring on a fall.
    if (step_) sceneAgent->enterFrame.remove(*step_);
    step_.reset();
    SceneManager::changeAction(runner, SpriteAction{std::string("Cheer_DD")});
    // Part seconds are dropped: 12.7 gives 12. Without a start time the result is 0.
    endPlay(std::floor(end - startTime.value_or(end)));
}

void SprintGame::fall() {
    if (step_) sceneAgent->enterFrame.remove(*step_);
    step_.reset();
    fell = true;
    // The move must stop before the fall is played, or the runner would glide on towards the
    // finish and arrive.
    scene->roleStopMove(runner);
    auto w = weakAs<SprintGame>();
    SceneManager::playAction(runner, SpriteAction{std::string("Fall_LL")}, true, [w] {
        auto s = w.lock();
        // A score already set means the run has been reported, so the fall must not report a
        // second one.
        if (!s || s->score) return;
        SceneManager::changeAction(s->runner, SpriteAction{std::string("Dismay_LL")}, true);
        s->endPlay(kFallScore);
    });
}

void SprintGame::endPlay(double result) {
    score = result;
    auto w = weakAs<SprintGame>();
    // No close button: without a result the game leaves by itself.
    reportScore(kGameId, result, "speedtrain", [w] {
        if (auto s = w.lock()) s->hide();
    });
}

void SprintGame::onShow() {
    if (rootNode) rootNode->getNode()->show();
}

void SprintGame::close() {
    hideRoot();
    button_.remove();
    sceneAgent->remove();
    layout.remove();
    pitchLayer->remove();
    roleLayer->remove();
}

}  // namespace velmora::clubGames::speedtrain
