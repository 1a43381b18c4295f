/*
 * Builds the mini-games' pitch and moves what stands on it. A SceneManager is made through the
 * class registry, and createField then sets the pitch layer that rings need, so it comes before
 * any team 1 footballer. Movements are enterFrame listeners on the scene's agent: each frame they
 * step a node toward its goal, and on arrival they remove themselves and then call back. Carried
 * and flying balls go through setBallPosition, which keeps the one shared ball record in step with
 * the node. SceneCamera pushes its view to the attached stages after each change.
 */
#include "scripts/ui/clubGames/sceneManager.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Screen.hpp"
#include "kilnplugins/animation.hpp"
#include "kilnplugins/audioManager.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/presentations.hpp"
#include "scripts/scene/footballerNode.hpp"
#include "scripts/scene/stages.hpp"
#include "scripts/ui/component/FootballerCard.hpp"

namespace velmora::clubGames {

using engine::Value;

namespace {
constexpr const char* kRedMember = "res://res/roles/Battle_Red_Member.plist";
constexpr const char* kBlueMember = "res://res/roles/Battle_Blue_Member.plist";
constexpr const char* kRedKeeper = "res://res/roles/Battle_Red_Keeper.plist";
constexpr const char* kBlueKeeper = "res://res/roles/Battle_Blue_Keeper.plist";
constexpr const char* kRing = "res://res/effect_ingame/ingame_effect_stars.plist";
constexpr const char* kBall = "res://res/ball/battle_football.plist";
constexpr const char* kGoals = "res://res/ingame/battle_goal.plist";
constexpr const char* kHalfPitch = "res://res/field/map2.png";
// The default rate for sheets; the goal frames pass 1 instead.
constexpr int kFps = 12;

struct State {
    BallRecord ball;
};
State& state() { return engine::moduleState<State>(); }

// Null when the sheet can't be had, which callers must test. A sheet that brings no directions of
// its own gets the footballers' set, the ball and the ring included.
Animation::Ptr sheet(const char* uri, int fps = kFps) {
    auto a = scene::sheetOrNone("clubGames", uri, fps);
    if (a && !a->directions()) a->WithDirections(scene::FootballerNode::directions());
    return a;
}

engine::Node::Ptr spriteOn(const engine::Node::Ptr& layer, const engine::Agent::Ptr& agent, const char* uri,
                           const SpriteAction& action, int fps = kFps) {
    engine::Node::Ptr n;
    if (auto a = sheet(uri, fps)) n = animation::newSpriteWith(layer, agent, a, action);
    if (!n) {  // drawn without its sheet (logged), so that play still goes on
        n = engine::Node::create();
        layer->addChild(n);
    }
    return n;
}

// Missing arguments are turned into null, so that the checks in init report them and no index runs
// past the end of the span.
Value initScene(SceneManager& self, std::span<const Value> a) {
    self.init(a.empty() ? nullptr : a[0].as<engine::Agent>(), a.size() > 1 ? component::nodeIn(a[1]) : nullptr);
    return {};
}

// The initialiser is listed as "WithRta" while newWithRta asks for it with "new" in front; rename
// both together.
ClassModule sceneClass(kSceneClass, "", [] {
    return ClassSpec{.make = makeObject<SceneManager>,
                     .initialisers = {{"WithRta", initialiser<SceneManager>(initScene)}}};
});
}  // namespace

BallRecord& ballRecord() { return state().ball; }

SceneCamera::SceneCamera() {
    auto c = engine::screen::contentSize();
    w_ = c.width, h_ = c.height;
}

// The stage is held weakly, so the camera doesn't keep a closed layer alive, and it takes the
// present view at once without waiting for the next move.
void SceneCamera::attach(const engine::Stage2D::Ptr& stage) {
    if (!stage) return;
    stages_.push_back(stage);
    apply();
}

void SceneCamera::setPosition(double x, double y) {
    x_ = x, y_ = y;
    apply();
}

// Factors multiply up: 0.5 called twice shows a quarter of the first width. Below 1 the view
// closes in, above 1 it widens.
void SceneCamera::setScale(double factor) {
    w_ *= factor, h_ *= factor;
    apply();
}

// Turns the centre into the top left corner that engine::Camera gets. With a view 960 wide and w_
// at 480, zoom is 2; a centre at x = 100 gives 100 - 960 / 2 / 2 = -140, and 480 units from there
// end at 340. Only the width sets the zoom.
void SceneCamera::apply() {
    auto content = engine::screen::contentSize();
    double zoom = w_ > 0 ? content.width / w_ : 1;
    engine::Camera c{x_ - content.width / 2 / zoom, y_ - content.height / 2 / zoom, zoom};
    for (auto& w : stages_)
        if (auto s = w.lock()) s->camera() = c;
}

void createGameScene(const engine::Agent::Ptr& agent, const engine::Node::Ptr& layer) {
    struct Frame {
        const char* name;
        double x, y;
        bool mirrored;
    };
    // Two pictures for each goal, the right pair mirrored. As z is y, "002" at -30 draws behind a
    // player at y = 0 and "001" at 45 draws in front of him.
    static constexpr Frame kFrames[] = {
        {"002", -975, -30, false}, {"001", -1050, 45, false}, {"002", 975, -30, true}, {"001", 1050, 45, true}};
    Animation::Ptr goals = scene::sheetOrNone("clubGames", kGoals, 1);
    // Without the sheet the scene simply has no goal frames; a single missing frame below is
    // logged and skipped in the same spirit.
    if (!goals || !layer) return;
    for (const Frame& f : kFrames) {
        if (!goals->checkAction(f.name)) {
            engine::log::print(std::string("clubGames: ") + kGoals + " has no frame " + f.name);
            continue;
        }
        auto n = animation::newSpriteWith(layer, agent, goals, SpriteAction{std::string(f.name)});
        if (!n) continue;
        n->setPosition(f.x, f.y);
        n->setZ(f.y);
        if (f.mirrored) n->setScale(-1, 1);
    }
}

SceneManager::Ptr SceneManager::newWithRta(const engine::Agent::Ptr& agent, const engine::Node::Ptr& stage) {
    Value a[] = {Value(agent), Value(std::make_shared<component::NodeValue>(stage))};
    return construct<SceneManager>(requireClass(kSceneClass), "newWithRta", a);
}

// Both checks run before anything is stored. fStage stays null here until createField sets it.
void SceneManager::init(const engine::Agent::Ptr& agent, const engine::Node::Ptr& stage) {
    check(agent != nullptr && !agent->removed(), "sceneManager needs a run-time agent");
    check(stage != nullptr, "sceneManager needs the footballers' layer");
    Agent = agent;
    Stage = stage;
    Camera = std::make_shared<SceneCamera>();
    state().ball = BallRecord{};
}

// Only the two halves hang under the returned node. The goal frames go to Stage, so that they sort
// by depth with the footballers, and don't follow changes to that node.
engine::Node::Ptr SceneManager::createField(const engine::Node::Ptr& layer) {
    check(layer != nullptr, "sceneManager: createField needs a layer");
    fStage = layer;
    auto field = engine::Node::create();
    layer->addChild(field);
    // Each half hangs by the middle of its right edge; the mirrored one
    // reaches right from x = -1, so the two overlap by 2 on the centre line.
    for (double sx : {1.0, -1.0}) {
        auto half = scene::picture(field, kHalfPitch);
        half->setAnchor(0.5, 0);
        half->setScale(sx, 1);
        half->setPosition(sx, 0);
    }
    createGameScene(Agent, Stage);
    audioManager::setMusic(kGamesMusic);
    return field;
}

// Team 1 is red with a ring; the callers pass any other number as blue, and `ring` in the result
// is then null.
SceneManager::Made SceneManager::make(const char* uri, bool ring, const SpriteAction& action) {
    Made m;
    if (ring) m.ring = createRoleCircle();
    m.sprite = spriteOn(Stage, Agent, uri, action);
    if (ring) roleCircleMoveWithRole(m.ring, m.sprite);
    return m;
}

SceneManager::Made SceneManager::createRole(int team, const SpriteAction& action) {
    return make(team == 1 ? kRedMember : kBlueMember, team == 1, action);
}

SceneManager::Made SceneManager::createKepper(int team, const SpriteAction& action) {
    return make(team == 1 ? kRedKeeper : kBlueKeeper, team == 1, action);
}

// The spin agent is stored under the node's address, which is how pauseBall, resumeBall and
// ballPaused find it. A node not made here is ignored by the first two and counts as not paused.
engine::Node::Ptr SceneManager::createBall() {
    // The ball spins on an agent of its own, which the games pause while it lies still.
    auto spin = Agent->newAgent();
    auto ball = spriteOn(Stage, spin, kBall, SpriteAction{std::string("turn")});
    ball->setScale(kBallScale, kBallScale);
    ballAgents_[ball.get()] = spin;
    return ball;
}

void SceneManager::pauseBall(const engine::Node::Ptr& ball) {
    if (auto it = ballAgents_.find(ball.get()); it != ballAgents_.end()) it->second->pause();
}

void SceneManager::resumeBall(const engine::Node::Ptr& ball) {
    if (auto it = ballAgents_.find(ball.get()); it != ballAgents_.end()) it->second->resume();
}

bool SceneManager::ballPaused(const engine::Node::Ptr& ball) const {
    auto it = ballAgents_.find(ball.get());
    return it != ballAgents_.end() && it->second->paused();
}

engine::Node::Ptr SceneManager::createRoleCircle() {
    check(fStage != nullptr, "sceneManager: createField comes before the first ring");
    return spriteOn(fStage, Agent, kRing, SpriteAction{std::string("action")});
}

// The ring is placed 2 units above the role's ground point on each frame. Both nodes are held
// weakly, so once either is gone the listener does nothing.
void SceneManager::roleCircleMoveWithRole(const engine::Node::Ptr& ring, const engine::Node::Ptr& role) {
    std::weak_ptr<engine::Node> r = ring, f = role;
    // The slot keeps only the latest follow; an earlier one runs on unstopped.
    circleMoving = Agent->enterFrame.add([r, f](double, double) {
        auto ringNode = r.lock();
        auto roleNode = f.lock();
        if (!ringNode || !roleNode) return;
        auto p = roleNode->position();
        ringNode->setPosition(p.x, p.y - 2);
    });
}

void SceneManager::stopCircleMoving() {
    if (circleMoving) Agent->enterFrame.remove(*circleMoving);
    circleMoving.reset();
}

void SceneManager::setPosition(const engine::Node::Ptr& sprite, double x, double y) {
    sprite->setPosition(x, y);
    sprite->setZ(y);
}

engine::Vec2 SceneManager::getPosition(const engine::Node::Ptr& sprite) const { return sprite->position(); }

// The record keeps ground place and height apart, while the node is drawn at y + h: y = 50 with h
// = -100 draws at -50, yet depth still follows the ground y of 50.
void SceneManager::setBallPosition(const engine::Node::Ptr& ball, double x, double y, double h) {
    state().ball = BallRecord{x, y, h};
    ball->setPosition(x, y + h);
    ball->setZ(h >= 5 ? 0 : y);
    if (h < 0) ball->setScale(1 - h / 500, 1 - h / 500);
}

// The node argument is unused, since there is one record for every ball.
BallRecord SceneManager::getBallPosition(const engine::Node::Ptr&) const { return state().ball; }

double SceneManager::getDistance2(const engine::Node::Ptr& sprite, double x, double y) const {
    auto p = sprite->position();
    return (p.x - x) * (p.x - x) + (p.y - y) * (p.y - y);
}

double SceneManager::getDistance(const engine::Node::Ptr& sprite, double x, double y) const {
    return std::sqrt(getDistance2(sprite, x, y));
}

bool SceneManager::findInRange(const engine::Node::Ptr& sprite, double x, double y, double r) const {
    return getDistance(sprite, x, y) <= r;
}

// Takes the plain radius, as findInRange does, and squares it itself to save the root. A distance
// of exactly r counts as inside.
bool SceneManager::findInRange2(const engine::Node::Ptr& sprite, double x, double y, double r) const {
    return getDistance2(sprite, x, y) <= r * r;
}

// Radians from the x axis. With y downward, a positive angle points down the screen: from (0, 0)
// to (0, 10) is a quarter turn, pi / 2.
double SceneManager::getDirection(const engine::Node::Ptr& sprite, double x, double y) const {
    auto p = sprite->position();
    return std::atan2(y - p.y, x - p.x);
}

// The speed is read on every step, so setRoleMoveSpeed also changes runs already under way. At
// 300, a frame of 0.02 s moves 6 units.
void SceneManager::moveForward(const engine::Node::Ptr& sprite, double angle, double dt) {
    auto p = sprite->position();
    double step = rolemovespeed * dt;
    setPosition(sprite, p.x + std::cos(angle) * step, p.y + std::sin(angle) * step);
}

// Arrival removes the listener but leaves its entry in the map, so the agent must be asked whether
// the id still runs.
bool SceneManager::roleMoving(const engine::Node::Ptr& sprite) const {
    auto it = roleMoving_.find(sprite.get());
    return it != roleMoving_.end() && Agent->enterFrame.has(it->second);
}

// Shared by runs with and without the ball; `step` does the moving. The direction is worked out
// anew each frame. Within 10 units (kArrive2 is 100 squared) the sprite is set exactly on the
// target. The listener goes before the callback, so the callback can start the next run. Call
// roleStopMove before sending a running sprite elsewhere, or both listeners drive it.
void SceneManager::moveWith(const engine::Node::Ptr& sprite, double x, double y, Done callback,
                            std::function<void(const engine::Node::Ptr&, double, double)> step) {
    std::weak_ptr<engine::Node> weak = sprite;
    // Weak, because the manager holds the agent and the agent holds this listener; a strong
    // pointer would close the circle and keep all three alive.
    std::weak_ptr<SceneManager> self = std::static_pointer_cast<SceneManager>(shared_from_this());
    // The id is known only after add returns, so the listener shares this box and reads its own id
    // from it on arrival.
    auto id = std::make_shared<engine::ListenerId>(0);
    // The slot takes the new listener; an earlier one is not stopped.
    *id = Agent->enterFrame.add([weak, self, id, x, y, callback, step](double, double dt) {
        auto s = self.lock();
        auto n = weak.lock();
        if (!s || !n) return;
        step(n, s->getDirection(n, x, y), dt);
        if (s->getDistance2(n, x, y) > kArrive2) return;
        s->setPosition(n, x, y);
        s->Agent->enterFrame.remove(*id);
        if (callback) callback();
    });
    roleMoving_[sprite.get()] = *id;
}

void SceneManager::moveToPos(const engine::Node::Ptr& sprite, double x, double y, Done callback) {
    std::weak_ptr<SceneManager> self = std::static_pointer_cast<SceneManager>(shared_from_this());
    moveWith(sprite, x, y, std::move(callback), [self](const engine::Node::Ptr& n, double angle, double dt) {
        if (auto s = self.lock()) s->moveForward(n, angle, dt);
    });
}

// Ends the run where the sprite stands; its callback isn't called.
void SceneManager::roleStopMove(const engine::Node::Ptr& sprite) {
    auto it = roleMoving_.find(sprite.get());
    if (it == roleMoving_.end()) return;
    Agent->enterFrame.remove(it->second);
    roleMoving_.erase(it);
}

// A straight pass that ends within 30 units of the target and then jumps onto it. Its id isn't
// kept in roleMoving_, so roleStopMove can't end it.
void SceneManager::ballMove(const engine::Node::Ptr& ball, double x, double y, Done callback) {
    std::weak_ptr<engine::Node> weak = ball;
    std::weak_ptr<SceneManager> self = std::static_pointer_cast<SceneManager>(shared_from_this());
    auto id = std::make_shared<engine::ListenerId>(0);
    *id = Agent->enterFrame.add([weak, self, id, x, y, callback](double, double dt) {
        auto s = self.lock();
        auto n = weak.lock();
        if (!s || !n) return;
        double angle = s->getDirection(n, x, y), step = s->ballMovespeed * dt;
        auto p = n->position();
        s->setPosition(n, p.x + std::cos(angle) * step, p.y + std::sin(angle) * step);
        if (s->getDistance2(n, x, y) > kBallArrive2) return;
        s->setPosition(n, x, y);
        s->Agent->enterFrame.remove(*id);
        if (callback) callback();
    });
}

// The flight starts from the shared ball record, not from the node's place, so set that with
// setBallPosition first. One flight runs at a time: a new one drops the old without its callback.
void SceneManager::moveParabola(const engine::Node::Ptr& ball, double vx, double vy, double vh, Done callback) {
    ballStopMoveParabola();
    std::weak_ptr<engine::Node> weak = ball;
    std::weak_ptr<SceneManager> self = std::static_pointer_cast<SceneManager>(shared_from_this());
    struct Flight {
        double vx, vy, vh;
    };
    auto f = std::make_shared<Flight>(Flight{vx, vy, vh});
    // Drag takes 31.25 off the speed per second, whichever its sign: 100 becomes 96.875 after 0.1
    // s. Speeds of 1 or less become 0, so the ball doesn't creep on.
    auto toward0 = [](double v, double dt) {
        if (std::abs(v) <= 1) return 0.0;
        return v > 0 ? v - kDrag * dt : v + kDrag * dt;
    };
    moving = Agent->enterFrame.add([weak, self, f, callback, toward0](double, double dt) {
        auto s = self.lock();
        auto n = weak.lock();
        if (!s || !n) return;
        BallRecord b = state().ball;
        // On the ground and not rising means landed. Landing at -400 gives a bounce of 4, under
        // kRest, so the flight ends; only a fall faster than 2000 bounces. A launch with vh > 0
        // passes this test at h = 0.
        if (b.h >= 0 && f->vh <= 0) {
            f->vh = -f->vh * kBounce;
            if (f->vh > kRest) return;  // the bounce flies from the next frame
            // The slot is emptied before the callback, so that a flight started in the callback
            // keeps its own id there.
            if (s->moving) s->Agent->enterFrame.remove(*s->moving);
            s->moving.reset();
            if (callback) callback();
            f->vh = 0;
            return;
        }
        b.x += f->vx * dt;
        f->vx = toward0(f->vx, dt);
        b.y += f->vy * dt;
        f->vy = toward0(f->vy, dt);
        // Height is negative in the air, so rising subtracts; the cap at 0 keeps the ball from
        // sinking below the ground and lets the next frame see the landing.
        b.h = std::min(0.0, b.h - f->vh * dt);
        f->vh -= kGravity * dt;
        s->setBallPosition(n, b.x, b.y, b.h);
    });
}

void SceneManager::ballStopMoveParabola() {
    if (moving) Agent->enterFrame.remove(*moving);
    moving.reset();
}

// The sprite steps first, so the ball is set ahead of its new place: at (100, 50) with angle 0 and
// dis 30 it lies at (130, 50), on the ground.
void SceneManager::moveForwardWithBall(const engine::Node::Ptr& sprite, const engine::Node::Ptr& ball, double angle,
                                       double dt) {
    moveForward(sprite, angle, dt);
    auto p = sprite->position();
    setBallPosition(ball, p.x + std::cos(angle) * dis, p.y + std::sin(angle) * dis, 0);
}

// If the ball node goes away during the run, the footballer still runs to the target and the
// callback still comes.
void SceneManager::moveToPosWithBall(const engine::Node::Ptr& sprite, const engine::Node::Ptr& ball, double x, double y,
                                     Done callback) {
    std::weak_ptr<SceneManager> self = std::static_pointer_cast<SceneManager>(shared_from_this());
    std::weak_ptr<engine::Node> b = ball;
    moveWith(sprite, x, y, std::move(callback), [self, b](const engine::Node::Ptr& n, double angle, double dt) {
        auto s = self.lock();
        auto ballNode = b.lock();
        if (!s) return;
        if (ballNode)
            s->moveForwardWithBall(n, ballNode, angle, dt);
        else
            s->moveForward(n, angle, dt);
    });
}

std::shared_ptr<DSprite> SceneManager::dsprite(const engine::Node::Ptr& sprite) {
    return sprite ? presentations::of<DSprite>(sprite) : nullptr;
}

// `mirrored` only switches the flip on; false leaves it untouched here.
void SceneManager::changeAction(const engine::Node::Ptr& sprite, const SpriteAction& action, bool mirrored) {
    auto d = dsprite(sprite);
    if (!d) return;
    d->changeAction(action);
    if (mirrored) d->setFlipX(true);
}

// Without a sheet `onover` runs before this returns, so callers must have their state ready before
// the call.
void SceneManager::playAction(const engine::Node::Ptr& sprite, const SpriteAction& action, bool mirrored,
                              std::function<void()> onover) {
    auto d = dsprite(sprite);
    if (!d) {
        if (onover) onover();
        return;
    }
    d->playAction(action, std::move(onover));
    if (mirrored) d->setFlipX(true);
}

}  // namespace velmora::clubGames
