/*
 * Plays rounds of one timed touch on a bar. runCrossGame builds the scene and the bar, places the
 * figures through start, and after the countdown calls pass, which sends the passer running and
 * then the ball flying. While the bar's agent runs, markerStep turns the ball's x into the
 * marker's height, and touched judges the first touch from that height. A hit shoots the ball and
 * leads through shotLanded to the next set-up or the end; a miss lets the cross fly out, which
 * ends the game. firstTouch, flying and over decide which touches count.
 */
#include "scripts/ui/clubGames/headertrain.hpp"

#include "engine/DataTables.hpp"
#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Record.hpp"
#include "engine/Screen.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "scripts/actions/games/gamesActionStart.hpp"
#include "scripts/global.hpp"
#include "scripts/ui/clubGames/gameScreen.hpp"

namespace velmora::clubGames {

using engine::Value;

namespace {
SpriteAction act(const std::string& stem, const std::string& face) { return SpriteAction{stem + face}; }

CrossSetup readSetup(const engine::record::Field& f) {
    CrossSetup s{};
    s.rectLeft = f["rectLeft"].real();
    s.rectRight = f["rectRight"].real();
    s.rectTop = f["rectTop"].real();
    s.rectButtom = f["rectButtom"].real();
    s.shooterX = f["shooterX"].real();
    s.shooterY = f["shooterY"].real();
    s.shooterFace = f["shooterFace"].text();
    s.passerX = f["passerX"].real();
    s.passerY = f["passerY"].real();
    s.passerFace = f["passerFace"].text();
    s.passerMoveX = f["passerMoveX"].real();
    s.passerMoveY = f["passerMoveY"].real();
    s.keeperX = f["keeperX"].real();
    s.keeperY = f["keeperY"].real();
    s.keeperFace = f["keeperFace"].text();
    s.ballX = f["ballX"].real();
    s.ballY = f["ballY"].real();
    s.ballZ = f["ballZ"].real();
    s.ballPassX = f["ballPassX"].real();
    s.ballPassY = f["ballPassY"].real();
    s.ballPassZ = f["ballPassZ"].real();
    s.ballShootX = f["ballShootX"].real();
    s.ballShootY = f["ballShootY"].real();
    s.ballShootZ = f["ballShootZ"].real();
    const char* sides[] = {"L", "R", "F"};
    for (int i = 0; i < 3; ++i) {
        std::string p = sides[i];
        s.dives[i] = {f[p + "KeeperMoveFace"].text(), f[p + "KeeperMoveX"].real(), f[p + "KeeperMoveY"].real()};
    }
    // A box whose middle is where the ball starts would give the marker no travel.
    if (s.hitX() == s.ballX) f["ballX"].fail("is the middle of the hit box");
    return s;
}

uiManager::ScreenRegistrar reg("ui.clubGames.headertrain",
                               [](const engine::Agent::Ptr& agent, const Value&, const engine::Values&) {
                                   return runCrossGame(kHeaderGame, agent);
                               });
}  // namespace

std::vector<CrossSetup> crossSetups() {
    auto all = engine::tables::readUri(kCrossSetups, [](const engine::record::Field& f) { return f.list(readSetup); });
    // spot runs from 1 to 4 and indexes this list without a check, so fewer than four is an error
    // and the rest of a longer file is dropped.
    if (all.size() < 4) throw engine::record::Error(kCrossSetups, "fewer than four set-ups");
    all.resize(4);
    return all;
}

Touch touchAt(double y) {
    // Written as a negation so that a NaN height also counts as outside. Both ends are open: 330
    // and 430 are outside, 345 is a chance, 360 is sure.
    if (!(y > CrossTrain::kWindowLow && y < CrossTrain::kWindowHigh)) return Touch::Outside;
    return y >= CrossTrain::kSure ? Touch::Sure : Touch::Chance;
}

CrossTrain::CrossTrain(const CrossGame& g, const engine::Agent::Ptr& a) : GameScreen(a), game(g) {}

// close is virtual and uses members of this class, so it has to run here; in the base destructor
// both would be gone already.
CrossTrain::~CrossTrain() { closeOnce(); }

CrossTrainPtr runCrossGame(const CrossGame& game, const engine::Agent::Ptr& agent) {
    check(agent != nullptr && !agent->removed(), std::string(game.screen) + " needs a run-time agent");
    // makeGame sets the pointer weakAs reads, so the game must be built this way and not with
    // make_shared alone.
    auto g = makeGame<CrossTrain>(game, agent);
    g->setups = crossSetups();
    g->stage = display_ex::newStage2D();
    auto pitch = g->stage->newNode();
    auto roles = g->stage->newNode();
    g->barAgent = agent->newAgent();
    g->sceneAgent = agent->newAgent();
    g->scene = SceneManager::newWithRta(g->sceneAgent, roles);
    g->scene->createField(pitch);
    g->scene->getCamera()->attach(g->stage);
    g->scene->setCameraPosition(0.8 * engine::screen::contentSize().width, 0);

    g->layout = component::buildOnOwnStage(agent, kCrossLayout, {"frame_games_3_content"}, false);
    g->rootNode = g->layout.root;
    g->layout.root->hide();
    debugSelectors(g->layout.selectors);
    std::weak_ptr<CrossTrain> weak = g;
    g->bar = TimingBar::newWith(g->barAgent, g->layout.member("frame_games_3_content"), false, [weak] {
        if (auto s = weak.lock()) s->touched();
    });
    g->base = g->bar->getFootball()->position().x;
    TimingBar::setScore(g->scoreText(), 0);
    g->start();
    gamesActionStart::run(g->sceneAgent)->onGameStartAni([weak] {
        auto s = weak.lock();
        if (!s) return;
        s->pass();
        s->barAgent->enterFrame.add([weak](double, double dt) {
            if (auto s = weak.lock()) s->markerStep(dt);
        });
    });
    return g;
}

void CrossTrain::onShow() {
    // A reopening has removed the root already.
    if (rootNode && rootNode->getNode()) rootNode->show();
}

void CrossTrain::close() {
    barAgent->remove();
    sceneAgent->remove();
    stage->remove();
    layout.remove();
}

void CrossTrain::start() {
    const CrossSetup& s = setup();
    auto k = scene->createKepper(2, act("Wait_", s.keeperFace));
    keeper = k.sprite;
    scene->setPosition(keeper, s.keeperX, s.keeperY);
    auto sh = scene->createRole(1, act("Wait_", s.shooterFace));
    shooter = sh.sprite;
    SceneManager::changeAction(shooter, act("Wait_", s.shooterFace), true);
    scene->setPosition(shooter, s.shooterX, s.shooterY);
    auto pa = scene->createRole(1, act("Wait_", s.passerFace));
    passer = pa.sprite;
    SceneManager::changeAction(passer, act("Wait_", s.passerFace), true);
    scene->setPosition(passer, s.passerX, s.passerY);
    rings = {sh.ring, pa.ring};
    ball = scene->createBall();
    scene->setBallPosition(ball, s.ballX, s.ballY, s.ballZ);
    scene->pauseBall(ball);
    firstTouch = true;
}

void CrossTrain::pass() {
    const CrossSetup& s = setup();
    SceneManager::changeAction(passer, act("Run_", s.passerFace), true);
    // The game owns the scene, so a strong pointer in a callback the scene keeps would hold both
    // alive; the callbacks take a weak one and do nothing once the game is gone.
    auto weak = weakAs<CrossTrain>();
    // The speed belongs to the scene, not to a figure, so each run sets its own just before it
    // starts: 200 here, 100 for the keeper's dive.
    scene->setRoleMoveSpeed(kPasserSpeed);
    scene->moveToPos(passer, s.passerMoveX, s.passerMoveY, [weak] {
        auto g = weak.lock();
        if (!g || g->over) return;
        const CrossSetup& s = g->setup();
        std::weak_ptr<engine::Node> p = g->passer;
        SceneManager::playAction(g->passer, act("Kick_", s.passerFace), false, [p, face = s.passerFace] {
            if (auto n = p.lock()) SceneManager::changeAction(n, act("Wait_", face), true);
        });
        g->scene->resumeBall(g->ball);
        g->flying = true;
        g->scene->moveParabola(g->ball, s.ballPassX, s.ballPassY, s.ballPassZ, [weak] {
            // Nobody met the cross.
            auto g = weak.lock();
            if (!g) return;
            g->flying = false;
            g->barAgent->pause();
            SceneManager::changeAction(g->shooter, SpriteAction{std::string("Dismay_DD")});
            SceneManager::changeAction(g->passer, SpriteAction{std::string("Dismay_DD")});
            g->overGame();
        });
    });
}

void CrossTrain::markerStep(double dt) {
    const CrossSetup& s = setup();
    auto m = bar->getFootball();
    if (!m) return;
    // Scales the ball's way in x to the marker's travel: with 215 units from ballX to the middle
    // of the hit box and a travel of 430, k is 2, so a ball 100 units on has moved the marker 200.
    // The sign of the divisor cancels, so crosses from either side drive the marker the same way.
    double k = game.travel / (s.hitX() - s.ballX);
    double y = base + (ballRecord().x - s.ballX) * k;
    m->setPosition(m->position().x, y);
    if (!firstTouch) m->setAlpha(std::max(0.0, m->alpha() - kFade * dt));
    // Hiding does not stop the marker: its position goes on being set, and touched reads the
    // position, so a touch above 390 and below 430 is still a sure hit.
    if (y > kHide) m->hide();
}

void CrossTrain::touched() {
    // Only the first touch of a cross in flight counts: a touch during the
    // countdown or the run-up would otherwise spend the cross.
    if (!firstTouch || !flying || over) return;
    // Spent before the outcome is known, so a missed touch cannot be tried again; start sets it
    // back for the next cross.
    firstTouch = false;
    const CrossSetup& s = setup();
    auto m = bar->getFootball();
    Touch t = touchAt(m ? m->position().y : base);
    auto& random = engine::Engine::get().random();
    bool hit = t == Touch::Sure || (t == Touch::Chance && random.range(1, 2) == 1);
    std::weak_ptr<engine::Node> sh = shooter;
    SceneManager::playAction(shooter, act(game.strike, s.shooterFace), false, [sh, face = s.shooterFace] {
        if (auto n = sh.lock()) SceneManager::changeAction(n, act("Wait_", face), true);
    });
    // On a miss flying stays true and the cross goes on to its end, whose callback ends the game.
    if (!hit) return;
    double h = ballRecord().h;
    // The ball is put at the hit box with its present height kept and taken off y: with hitY 200
    // and a height of 60 it goes to y 140, height 60.
    scene->setBallPosition(ball, s.hitX(), s.hitY() - h, h);
    bar->showPerfect();
    const auto& dive = s.dives[random.range(1, 3) - 1];
    flying = false;
    auto weak = weakAs<CrossTrain>();
    scene->moveParabola(ball, s.ballShootX, s.ballShootY, s.ballShootZ, [weak] {
        if (auto g = weak.lock()) g->shotLanded();
    });
    // The lambda copies the dive, though dive is a reference here, so the late callback does not
    // reach into setups.
    sceneAgent->timeout(kDiveDelay, [weak, dive] {
        auto g = weak.lock();
        if (!g) return;
        SceneManager::changeAction(g->keeper, act("Catching_", dive.face));
        g->scene->setRoleMoveSpeed(kKeeperSpeed);
        g->scene->moveToPos(g->keeper, dive.x, dive.y);
    });
    ++score;
    TimingBar::setScore(scoreText(), score);
}

void CrossTrain::shotLanded() {
    if (auto m = bar->getFootball()) m->setPosition(m->position().x, base);
    barAgent->pause();
    auto weak = weakAs<CrossTrain>();
    sceneAgent->timeout(kNextDelay, [weak] {
        auto g = weak.lock();
        if (!g) return;
        // cross starts at 1, so this holds after the eighth hit, with a score of 8.
        if (g->cross >= kCrosses) {
            SceneManager::changeAction(g->shooter, SpriteAction{std::string("Cheer_DD")});
            SceneManager::changeAction(g->passer, SpriteAction{std::string("Cheer_DD")});
            return g->overGame();
        }
        ++g->cross;
        g->spot = g->spot % 4 + 1;
        // clearSpot must come first, since start overwrites the node pointers and the old figures
        // could then no longer be removed; pass comes after start because it moves the new passer.
        g->clearSpot();
        g->start();
        g->pass();
        g->barAgent->resume();
        if (auto m = g->bar->getFootball()) {
            m->setAlpha(1);
            m->show();
        }
    });
}

void CrossTrain::clearSpot() {
    for (auto& n : {keeper, shooter, passer, ball})
        if (n) {
            scene->roleStopMove(n);
            n->remove();
        }
    for (auto& r : rings)
        if (r) r->remove();
    rings.clear();
}

void CrossTrain::overGame() {
    // A flight that runs out and the eighth hit both end here; the guard lets one report through.
    if (over) return;
    over = true;
    reportScore(game.gameId, score, game.screen);
}

}  // namespace velmora::clubGames
