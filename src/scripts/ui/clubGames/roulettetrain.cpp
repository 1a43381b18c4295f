/*
 * Runs a dribble past five defenders, each met with a tap on a touch bar. The constructor sets out
 * the stages, the figures and the bar; onShow hooks startCallback to the countdown, and that sets
 * the dribbler and the camera running and connects the bar to isSuccess and outOfArea.
 * flagfootball is the number, from 1, of the defender being faced: it picks the figure and the row
 * of data, and successDribbling raises it. A failed tap, the bar running out or the end of the run
 * leads to gameOver, which stops the listeners and reports the score.
 */
#include "scripts/ui/clubGames/roulettetrain.hpp"

#include "engine/Engine.hpp"
#include "engine/Screen.hpp"
#include "kilnplugins/animation.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/presentations.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/global.hpp"
#include "scripts/scene/stages.hpp"

namespace velmora::clubGames::roulettetrain {

using engine::Value;

namespace {
uiManager::ScreenRegistrar reg(kModule, [](const engine::Agent::Ptr& agent, const Value&, const engine::Values&) {
    auto g = makeGame<DribbleGame>(agent);
    std::weak_ptr<DribbleGame> w = g;
    registerSelectors(g->layout.selectors, {{"bt_games_3_close", [w] {
                                                 if (auto s = w.lock()) s->hide();
                                             }}});
    return g;
});

}  // namespace

std::shared_ptr<DribbleGame> current() { return currentOf<DribbleGame>(); }

const std::array<Defender, 6>& defenders() {
    // The first five rows stand 300 apart in x, from -500 to 700, by turns at y -110 and 110, on
    // either side of the line y = 0 the dribbler runs along.
    static const std::array<Defender, 6> kRows{{
        {-500, -110, "Wait_DD", -500, "Run_DD", "Tackling_DD", -500, 100, 500},
        {-200, 110, "Wait_UU", -200, "Run_UU", "Tackling_UU", -200, -80, -500},
        {100, -110, "Wait_DD", 100, "Run_DD", "Tackling_DD", 100, 100, 500},
        {400, 110, "Wait_UU", 400, "Run_UU", "Tackling_UU", 400, -80, -500},
        {700, -110, "Wait_DD", 700, "Run_DD", "Tackling_DD", 700, 100, 500},
        {700, -110, "Wait_DD", 2000, "Run_DD", "Tackling_DD", 700, 100, 500},
    }};
    return kRows;
}

Tap tapOutcome(double p, int draw) {
    // The negation makes a NaN a miss. Inside the window a p from kSureFrom up beats the defender
    // whatever the draw; below it a draw of 1 does, and any other fails.
    if (!(p > kWindowFrom && p < kWindowTo)) return Tap::Missed;
    if (p >= kSureFrom) return Tap::Beaten;
    return draw == 1 ? Tap::Beaten : Tap::Failed;
}

DribbleGame::~DribbleGame() { closeOnce(); }

DribbleGame::DribbleGame(const engine::Agent::Ptr& parent) : GameScreen(parent) {
    bgStage = display_ex::newStage2D();
    sceneStage = display_ex::newStage2D();
    // The panel's stage comes after the scene's, so that it is drawn over it.
    layout = component::buildOnOwnStage(parent, kLayout, {"frame_games_3_content", "font_games_3_time"});
    rootNode = layout.root;
    if (rootNode) rootNode->getNode()->hide();
    debugSelectors(layout.selectors);
    sceneAgent = parent->newAgent();
    scene = SceneManager::newWithRta(sceneAgent, sceneStage->newNode());
    // One camera drives both stages, so the field and the figures scroll together.
    scene->getCamera()->attach(bgStage);
    scene->getCamera()->attach(sceneStage);
    scene->setCameraPosition(-800, engine::screen::contentSize().height / 2 - 300);
    scene->createField(bgStage->newNode());
    ball = scene->createBall();
    scene->setBallPosition(ball, -780, 0, 0);
    scene->setPosition(ball, -780, 0);
    scene->pauseBall(ball);
    auto red = scene->createRole(1, act("Wait_LL"));
    dribbler = red.sprite;
    ring = red.ring;
    SceneManager::changeAction(dribbler, act("Wait_LL"), true);
    scene->setPosition(dribbler, -800, 0);
    for (std::size_t k = 0; k < 5; ++k) {
        const Defender& d = defenders()[k];
        auto b = scene->createRole(2, act(d.wait)).sprite;
        scene->setPosition(b, d.x, d.y);
        blue.push_back(b);
    }
    bar = TouchBall::newWith(parent, layout.member("frame_games_3_content"), kMarkerSpeed);
    start = gamesActionStart::run(parent);
}

void DribbleGame::onShow() {
    auto w = weakAs<DribbleGame>();
    start->onGameStartAni([w] {
        if (auto s = w.lock()) s->startCallback();
    });
    if (rootNode) rootNode->getNode()->show();
}

void DribbleGame::startCallback() {
    // The countdown can end after the game is hidden; the scene's agent and stages are removed by
    // then.
    if (closed()) return;
    auto w = weakAs<DribbleGame>();
    scene->setRoleMoveSpeed(kRunSpeed);
    SceneManager::changeAction(dribbler, act("Run_LL"), true);
    scene->resumeBall(ball);
    scene->moveToPosWithBall(dribbler, ball, kEndX, 0, [w] {
        if (auto s = w.lock()) s->finish();
    });
    // The camera moves at the dribbler's own speed and so stays level with him.
    listeners_.push_back(parentAgent->enterFrame.add([w](double, double dt) {
        auto s = w.lock();
        if (!s) return;
        auto c = s->scene->getCameraPosition();
        s->scene->setCameraPosition(c.x + kRunSpeed * dt, c.y);
    }));
    listeners_.push_back(parentAgent->enterFrame.add([w](double, double) {
        auto s = w.lock();
        if (!s || s->flagfootball > 5) return;
        int k = s->flagfootball;
        const Defender& d = defenders()[static_cast<std::size_t>(k - 1)];
        // started is indexed by the number from 1, blue and the rows from 0. The flag is needed
        // because the condition on the distance stays true in later frames and would start the run
        // again each time.
        if (s->started[static_cast<std::size_t>(k)] || d.triggerX - s->scene->getPosition(s->dribbler).x >= kTrigger)
            return;
        s->started[static_cast<std::size_t>(k)] = true;
        auto b = s->blue[static_cast<std::size_t>(k - 1)];
        SceneManager::changeAction(b, act(d.run));
        std::weak_ptr<engine::Node> wb = b;
        s->scene->moveToPos(b, d.toX, d.toY, [wb] {
            if (auto n = wb.lock()) SceneManager::changeAction(n, act("Dismay_DD"));
        });
    }));
    bar->startRateX([w] {
        if (auto s = w.lock()) s->outOfArea();
    });
    bar->createOneButtom([w](double p) {
        if (auto s = w.lock()) s->isSuccess(p);
    });
}

void DribbleGame::isSuccess(double p) {
    if (over) return;
    bool inWindow = p > kWindowFrom && p < kWindowTo;
    // A draw is taken only below kSureFrom inside the window; elsewhere tapOutcome does not look
    // at it and 1 is a filler.
    int draw = inWindow && p < kSureFrom ? static_cast<int>(engine::Engine::get().random().range(0, 1)) : 1;
    Tap t = tapOutcome(p, draw);
    // A miss takes the button away but ends nothing here; outOfArea or finish does that.
    if (t == Tap::Missed) {
        bar->removeOneButtom();
        bar->setBallMiss();
        return;
    }
    // The rate is stopped first, since successDribbling resets it for the next defender and a stop
    // after that would undo it.
    bar->stopRate();
    bar->setBallAlpha(0);
    if (t == Tap::Beaten) return successDribbling();
    failDribbling();
    gameOver();
}

void DribbleGame::successDribbling() {
    int k = flagfootball;
    if (k < 5) {
        if (auto m = bar->layout.node("frame_touchball_top")) m->show();
        bar->reSetRate();
    } else {
        bar->removeOneButtom();
    }
    // The dribble: the two effect halves around the ball, the feint aside and back.
    auto w = weakAs<DribbleGame>();
    if (auto effect = scene::sheetOrNone("roulettetrain", kDribbleEffect, 12)) {
        for (const char* half : {"Front", "Back"}) {
            if (!effect->checkAction(half)) continue;
            auto node = animation::newSpriteWith(scene->Stage, sceneAgent, effect, act(half));
            auto sprite = node ? presentations::of<engine::Sprite>(node) : nullptr;
            if (!sprite) continue;
            // One half lies in front of the ball and one behind: with the ball at y 40 they get z
            // 41 and 39.
            double dz = std::string(half) == "Front" ? 1 : -1;
            std::weak_ptr<engine::Node> wn = node;
            auto id = std::make_shared<engine::ListenerId>(0);
            *id = parentAgent->enterFrame.add([w, wn, dz](double, double) {
                auto s = w.lock();
                auto n = wn.lock();
                if (!s || !n) return;
                auto p = s->scene->getPosition(s->dribbler);
                n->setPosition(p.x, p.y);
                n->setZ(s->scene->getBallPosition().y + dz);
            });
            listeners_.push_back(*id);
            std::weak_ptr<engine::Agent> pa = parentAgent;
            sprite->play(half, [wn, pa, id] {
                if (auto a = pa.lock()) a->enterFrame.remove(*id);
                if (auto n = wn.lock()) n->remove();
                return true;
            });
        }
    }
    std::weak_ptr<engine::Node> wd = dribbler;
    SceneManager::playAction(dribbler, act("Dribbling_LL"), true, [w] {
        auto s = w.lock();
        // A failure during the dribble has set Dismay_LL already, and running again would replace
        // it.
        if (s && !s->failed) SceneManager::changeAction(s->dribbler, act("Run_LL"), true);
    });
    scene->setBallDis(10);
    double y0 = scene->getPosition(dribbler).y, aside = k % 2 ? 50 : -50;
    auto t = std::make_shared<double>(0);
    // The listener removes itself, but its id is known only once add has returned, so it reads the
    // id from a shared slot filled then.
    auto id = std::make_shared<engine::ListenerId>(0);
    *id = parentAgent->enterFrame.add([w, t, id, y0, aside](double, double dt) {
        auto s = w.lock();
        if (!s || s->failed) return;
        *t += dt;
        // Rises from 0 to 1 in 0.4 and falls back to 0 by 0.8. With y0 0 and aside 50 the dribbler
        // is at 25 at 0.2, at 50 at 0.4 and at 25 again at 0.6; x is left to the run.
        double f = *t < 0.4 ? *t / 0.4 : std::max(0.0, (0.8 - *t) / 0.4);
        auto p = s->scene->getPosition(s->dribbler);
        s->scene->setPosition(s->dribbler, p.x, y0 + (aside - y0) * f);
        if (*t < 0.8) return;
        s->scene->setBallDis(25);
        s->parentAgent->enterFrame.remove(*id);
    });
    listeners_.push_back(*id);
    auto b = blue[static_cast<std::size_t>(k - 1)];
    SceneManager::playAction(b, act(defenders()[static_cast<std::size_t>(k - 1)].tackle), false, {});
    component::setSysText(layout.member("font_games_3_time"), sysfonts::sysfont20(), twoDigits(k));
    ++flagfootball;
}

void DribbleGame::failDribbling() {
    failed = true;
    scene->roleStopMove(dribbler);
    SceneManager::changeAction(dribbler, act("Dismay_LL"), true);
    // After the fifth defender is beaten flagfootball is 6, but there are five figures, so the
    // fifth is used.
    int k = std::min(flagfootball, 5);
    const Defender& d = defenders()[static_cast<std::size_t>(k - 1)];
    auto b = blue[static_cast<std::size_t>(k - 1)];
    std::weak_ptr<engine::Node> wb = b;
    std::weak_ptr<SceneManager> ws = scene;
    SceneManager::playAction(b, act(d.tackle), false, [wb, ws] {
        auto n = wb.lock();
        auto s = ws.lock();
        if (!n || !s) return;
        // His run ends with Dismay_DD; stopping it first keeps that from replacing the cheer.
        s->roleStopMove(n);
        SceneManager::changeAction(n, act("Cheer_DD"));
    });
    std::weak_ptr<engine::Node> wball = ball;
    scene->moveParabola(ball, 100, d.ballVy, 1000, [ws, wball] {
        auto s = ws.lock();
        if (s) s->pauseBall(wball.lock());
    });
}

void DribbleGame::outOfArea() {
    if (over) return;
    failDribbling();
    bar->stopRate();
    gameOver();
}

void DribbleGame::finish() {
    if (over) return;
    SceneManager::changeAction(dribbler, act("Cheer_DD"));
    scene->pauseBall(ball);
    gameOver();
}

void DribbleGame::stopListeners() {
    for (auto id : listeners_) parentAgent->enterFrame.remove(id);
    listeners_.clear();
}

void DribbleGame::gameOver() {
    // No guard here: isSuccess, outOfArea and finish test over before they call, and setting it
    // first shuts out the rest.
    over = true;
    stopListeners();
    bar->stopRate();
    bar->removeOneButtom();
    reportScore(kGameId, score(), "roulettetrain");
}

void DribbleGame::close() {
    // The parent agent is not removed, so the countdown and the listeners on it have to be stopped
    // one by one; the scene's own agent and stages go whole.
    if (auto c = start->countdownAgent()) c->remove();
    bar->removeOneButtom();
    bar->stopRate();
    hideRoot();
    stopListeners();
    sceneAgent->remove();
    bgStage->remove();
    sceneStage->remove();
    layout.remove();
}

}  // namespace velmora::clubGames::roulettetrain
