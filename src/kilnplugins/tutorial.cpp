/*
 * Interprets a tutorial script as a chain of callbacks: runCurrent looks up the handler of the
 * command at the current index and passes it a continuation that moves the index on and runs the
 * next one. A handler calls it at once, or later from a timer, an event or a tap, which is how a
 * script waits. The handlers share one state with the host's maps, the spotlight stage and a run
 * number. create() and remove() raise that number, so stale callbacks do nothing. create() also
 * builds the stage and the touch agent that the drawing handlers need.
 */
#include "kilnplugins/tutorial.hpp"

#include <cmath>
#include <vector>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "kilnplugins/Font.hpp"
#include "kilnplugins/animation.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/scale9.hpp"
#include "kilnplugins/spotlight.hpp"
#include "kilnplugins/ui/ui.hpp"

namespace velmora::tutorialPlugin {

using engine::Value;
using engine::Values;

namespace {

struct State {
    engine::Agent::Ptr agent;
    Value script;
    // Counts from 1, because runCurrent uses it directly as the key into the script table.
    std::size_t index = 1;
    std::map<std::string, Widget> widgets;
    std::map<std::string, EventPtr> events;
    std::map<std::string, Function> functions;
    std::optional<HostRecord> host;
    engine::Node::Ptr tapMask;
    engine::Stage2D::Ptr stage;  // the spotlight stage
    engine::Node::Ptr spotlight;
    engine::Agent::Ptr inputAgent;  // the stage's touch nodes live on it
    std::uint64_t run = 0;          // the script's generation: a stale wait does nothing
};
State& state() { return engine::moduleState<State>(); }

Value arg(const Values& a, std::size_t i) { return i < a.size() ? a[i] : Value(); }
// Whatever isNumber() rejects, a missing argument included, gives the fallback, so handlers need
// no length checks.
double num(const Values& a, std::size_t i, double fallback) {
    Value v = arg(a, i);
    return v.isNumber() ? v.asNumber() : fallback;
}
std::string text(const Values& a, std::size_t i) {
    Value v = arg(a, i);
    return v.isString() ? v.asString() : v.isNil() ? std::string() : v.toString();
}

void runCurrent();

// Goes on with the next command, unless the script was replaced meanwhile.
std::function<void()> continuation() {
    // The run number is taken when the command starts and compared when it ends: if create()
    // raises it from 3 to 4 during a wait, the old callback still holds 3 and returns. The index
    // is not compared, so a handler must call its continuation at most once, or commands would be
    // skipped.
    std::uint64_t run = state().run;
    return [run] {
        auto& s = state();
        if (s.run != run || !s.agent) return;
        ++s.index;
        runCurrent();
    };
}

// A node of the spotlight stage that takes the touches its shape holds.
engine::Node::Ptr blocker(const std::shared_ptr<ui::Shape>& shape, bool drags = true,
                          const engine::Node::Ptr& parent = nullptr) {
    auto& s = state();
    engine::Node::Ptr n;
    // Under a parent the blocker goes when that node is removed; otherwise it hangs on the stage
    // until it is removed itself or the stage is emptied.
    if (parent) {
        n = engine::Node::create();
        parent->addChild(n);
    } else {
        n = s.stage->newNode();
    }
    auto t = ui::registerNode(s.inputAgent, n)->withShape(shape)->withCover();
    t->catchTap();
    t->catchTouch();
    if (drags) {
        t->catchDrag();
        t->catchHold();
    }
    return n;
}

void removeTapMask() {
    auto& s = state();
    if (s.tapMask) s.tapMask->remove();
    s.tapMask.reset();
}

// Takes over as the current spotlight. Removing the old node also removes a touch blocker that
// spotlightTouchMask hung under it.
void newSpotlight(engine::Node::Ptr node) {
    auto& s = state();
    if (s.spotlight) s.spotlight->remove();
    s.spotlight = std::move(node);
}

// Empties the spotlight stage: spotlight, catchers, texts and images.
void clearStage() {
    auto& s = state();
    if (!s.stage) return;
    // Only the handles are dropped here; the nodes themselves go with the stage's other children
    // in the loop below.
    s.spotlight.reset();
    s.tapMask.reset();
    // Walks a copy, since removing a child changes the stage's own list.
    auto children = s.stage->children();
    for (auto& c : children) c->remove();
    // An empty node stands in, so spotlight() stays non-null while a script runs.
    s.spotlight = s.stage->newNode();
}

// The game record's camera wins; the host's own camera is used only when there is no game or the
// game has none.
std::shared_ptr<Camera> camera() {
    auto& s = state();
    if (!s.host) return nullptr;
    if (s.host->game && s.host->game->camera) return s.host->game->camera;
    return s.host->camera;
}

// Borrowed from the host record: use it within the command and don't keep it, since remove() drops
// the record. Null sends the handler to noHost.
engine::GameData* data() {
    auto& s = state();
    return s.host && s.host->data ? s.host->data.get() : nullptr;
}

void noHost(const std::string& command) {
    engine::log::print("tutorial: " + command + " has no host record to act on");
}

// Arguments 0 to 3 are the sheet, the action, x and y. The holder is not kept in the state, so a
// script takes the sprite away only by emptying the whole stage.
engine::Node::Ptr sheetSprite(const Values& a, int flag) {
    auto& s = state();
    auto ani = Animation::newWithPlist(Value(text(a, 0)), Value(12.0), flag);
    auto holder = s.stage->newNode();
    holder->setPosition(num(a, 2, 0), num(a, 3, 0));
    animation::newSpriteWith(holder, s.agent, ani, SpriteAction(text(a, 1)));
    return holder;
}

// ---- the host's widgets, events and functions ----
// Pops the host's widget in or out over 0.4 s where it can, else shows or hides it at once.
void setShown(const Values& a, const std::function<void()>& next, bool shown) {
    auto& s = state();
    auto it = s.widgets.find(text(a, 0));
    if (it != s.widgets.end()) {
        const Widget& w = it->second;
        // An animated change is preferred over an instant one. The script waits on the agent's
        // timer, not on a signal from the widget, so the two 0.4 values have to stay equal.
        if (const auto& pop = shown ? w.popup : w.popdown) {
            pop(0.4);
            s.agent->timeout(0.4, next);
            return;
        }
        if (const auto& set = shown ? w.show : w.hide) set();
    }
    // Reached at once after an instant change, and also for an unknown widget name, which does not
    // stop the script.
    next();
}

void showWidget(const Values& a, const std::function<void()>& next) { setShown(a, next, true); }

void hideWidget(const Values& a, const std::function<void()>& next) { setShown(a, next, false); }

void waitEvent(const Values& a, const std::function<void()>& next) {
    auto& s = state();
    auto it = s.events.find(text(a, 0));
    if (it == s.events.end() || !it->second) return;  // never continues
    Values expected;
    // The expected values end at the first nil. They are compared as a prefix: expecting {1, 2}
    // accepts an event fired with {1, 2, 3} but not one fired with {1}; expecting nothing accepts
    // any firing.
    for (std::size_t i = 1; i < a.size() && !a[i].isNil(); ++i) expected.push_back(a[i]);
    auto ev = it->second;
    // Shared, because the listener needs its own id to remove itself and add() returns that id
    // only after the lambda is built.
    auto id = std::make_shared<engine::ListenerId>(0);
    // The event stores the listener, so a strong pointer in it would keep the event alive through
    // itself.
    std::weak_ptr<Event> weak = ev;
    *id = ev->add([expected, next, id, weak](const Values& got) {
        for (std::size_t i = 0; i < expected.size(); ++i)
            if (i >= got.size() || got[i] != expected[i]) return;
        // Removed before going on: the next command may wait for the same event, and this listener
        // must not move the script a second time.
        if (auto e = weak.lock()) e->remove(*id);
        next();
    });
}

void dispatchEvent(const Values& a, const std::function<void()>& next) {
    auto& s = state();
    auto it = s.events.find(text(a, 0));
    // Fires without values, so it can't satisfy a waitEvent that expects some. The firing is over
    // before the script goes on, so a waitEvent placed after it does not hear it.
    if (it != s.events.end() && it->second) it->second->fire({});
    next();
}

void callRegistered(const Values& a, const std::function<void()>& next) {
    auto& s = state();
    auto it = s.functions.find(text(a, 0));
    if (it == s.functions.end() || !it->second) {
        warning("can not found regist function:" + text(a, 0));
    } else {
        // Drops the function's name and hands over the rest: arguments {"f", 3} call f with {3}.
        it->second(Values(a.begin() + 1, a.end()));
    }
    next();
}

// ---- touches: the tap mask, a hole that lets one area through, a tap anywhere ----
void maskTaps(const Values& a, const std::function<void()>& next) {
    // The state holds one mask handle, so the old mask must go first; otherwise it would stay on
    // the stage where removeTapMask could no longer reach it.
    removeTapMask();
    state().tapMask = blocker(std::make_shared<ui::Rect>(num(a, 0, 0), num(a, 1, 0), num(a, 2, 0), num(a, 3, 0)));
    next();
}

void maskScreen(const Values&, const std::function<void()>& next) {
    removeTapMask();
    state().tapMask = blocker(std::make_shared<ui::ScreenMask>());
    next();
}

void unmaskTaps(const Values&, const std::function<void()>& next) {
    removeTapMask();
    next();
}

// Does not wait by itself: it lays a reverted rectangle, which leaves the given area open, and
// goes on at once. A waitEvent or similar command after it does the waiting. The blocker is not
// the tap mask, so removeTapMask leaves it in place and clearMask takes it away.
void waitOperation(const Values& a, const std::function<void()>& next) {
    auto shape = std::make_shared<ui::Rect>(num(a, 0, 0), num(a, 1, 0), num(a, 2, 0), num(a, 3, 0));
    shape->setRevert(true);
    blocker(shape, false);
    next();
}

void waitTap(const Values&, const std::function<void()>& next) {
    auto& s = state();
    auto n = s.stage->newNode();
    auto t = ui::registerNode(s.inputAgent, n)->withShape(std::make_shared<ui::ScreenMask>())->withCover();
    // Weak, because the node's tap handler holds this pointer and must not keep its own node
    // alive.
    std::weak_ptr<engine::Node> weak = n;
    t->catchTap([weak, next](const engine::Node::Ptr&, ui::TouchEvent&) {
        // The catcher covers the whole screen, so it goes before the next command runs and may
        // need touches of its own.
        if (auto me = weak.lock()) me->remove();
        next();
    });
}

// ---- pacing ----
void waitSeconds(const Values& a, const std::function<void()>& next) { state().agent->timeout(num(a, 0, 0), next); }

// Ignores its continuation, since remove() ends the run. This can happen deep inside nested
// continuations, so handlers must do nothing with the state after calling next().
void finish(const Values&, const std::function<void()>&) { remove(); }

// ---- the spotlight stage: the spotlight, its touch hole, texts, pictures, the drag hint ----
void spotlightMask(const Values& a, const std::function<void()>& next) {
    auto& s = state();
    auto n = spotlight::newSpotLightImage(s.stage, text(a, 0), num(a, 1, 0), num(a, 2, 0));
    // The vertical scale falls back to the horizontal one: a lone 2 scales by 2 both ways, and no
    // scale at all means 1.
    double sx = num(a, 3, 1), sy = num(a, 4, num(a, 3, 1));
    if (auto p = std::dynamic_pointer_cast<SpotLightImage>(n->presentation())) p->setScale(sx, sy);
    newSpotlight(n);
    next();
}

void spotlightTouchMask(const Values& a, const std::function<void()>& next) {
    auto& s = state();
    // Width and height default to -1, so leaving them out fails the size test below: the spotlight
    // still shows and the script goes on, but no blocker is made.
    double x = num(a, 1, 0), y = num(a, 2, 0), w = num(a, 3, -1), h = num(a, 4, -1);
    auto n = spotlight::newSpotLightImage(s.stage, text(a, 0), x, y);
    newSpotlight(n);
    if (w > 0 && h > 0) {
        // The rectangle is centred on the spotlight's point plus an optional offset. With x 200,
        // offset 10 and width 80, the centre is 210 and the open area runs from 170 to 250.
        double cx = x + num(a, 5, 0), cy = y + num(a, 6, 0);
        auto outside = std::make_shared<ui::Rect>(cx - w / 2, cy - h / 2, w, h);
        outside->setRevert(true);
        blocker(outside, true, n);  // goes with the spotlight
    } else {
        warning("illegal image size");
    }
    next();
}

void clearMask(const Values&, const std::function<void()>& next) {
    clearStage();
    next();
}

void showText(const Values& a, const std::function<void()>& next) {
    auto& s = state();
    auto font = Font::newWithUri(text(a, 0));
    auto n = newText(s.stage, font, text(a, 1));
    n->setPosition(num(a, 2, 0), num(a, 3, 0));
    // The anchor is set only if the node really presents a Text; a missing anchor argument counts
    // as 0.
    if (auto t = std::dynamic_pointer_cast<Text>(n->presentation())) t->setAnchor(num(a, 4, 0), num(a, 5, 0));
    next();
}

void showAnimation(const Values& a, const std::function<void()>& next) {
    sheetSprite(a, 1);
    next();
}

// Draws the whole texture at its own size, with arguments 1 and 2 as the node's position.
void showImage(const Values& a, const std::function<void()>& next) {
    auto& s = state();
    auto t = engine::textures::loadNow(scale9::imageUri(text(a, 0)));
    auto n = s.stage->newNode();
    n->setPosition(num(a, 1, 0), num(a, 2, 0));
    n->setPresentation(
        std::make_shared<engine::ImageRect>(t, engine::Rect{0, 0, double(t->width()), double(t->height())}));
    next();
}

void showPlistImage(const Values& a, const std::function<void()>& next) {
    sheetSprite(a, 0);
    next();
}

// Starts an endless demonstration and goes on at once. The loop runs until its node is removed,
// for example by clearMask.
void dragExample(const Values& a, const std::function<void()>& next) {
    auto& s = state();
    auto ani = Animation::newWithPlist(Value(text(a, 0)), Value(12.0), 1);
    std::string press = text(a, 1), hold = text(a, 2), release = text(a, 3);
    double x1 = num(a, 4, 0), y1 = num(a, 5, 0), x2 = num(a, 6, 0), y2 = num(a, 7, 0);
    auto holder = s.stage->newNode();
    auto sprite = animation::newSpriteWith(s.agent, ani, std::optional<SpriteAction>(SpriteAction(press)));
    holder->setPresentation(sprite);
    // The loop: press once (a pass of its frames), hold while moving for 1 s, release once.
    auto pass = [ani](const std::string& action) {
        // An action missing from the sheet counts as one frame, and a delay that isn't positive
        // becomes 1/12 s. Six frames without a delay thus take 0.5 s.
        const auto* set = ani->spriteSet()->set(ani->spriteSet()->find(action));
        double n = set ? static_cast<double>(set->frames.size()) : 1;
        double delay = set && set->delay > 0 ? set->delay : 1.0 / 12;
        return std::max(n, 1.0) * delay;
    };
    // The middle second keeps the cycle above zero, which fmod needs as its divisor.
    double tPress = pass(press), tRelease = pass(release), cycle = tPress + 1 + tRelease;
    auto start = std::make_shared<double>(s.agent->time());
    auto phase = std::make_shared<int>(0);
    // The listener lives on the agent, so it holds the node, sprite and agent weakly; strong
    // pointers would keep them alive after the stage is emptied.
    std::weak_ptr<engine::Node> weak = holder;
    std::weak_ptr<AniSprite> ws = sprite;
    auto id = std::make_shared<engine::ListenerId>(0);
    std::weak_ptr<engine::Agent> wa = s.agent;
    *id = s.agent->enterFrame.add([=](double, double) {
        auto n = weak.lock();
        auto ag = wa.lock();
        // Once the node is gone, the listener takes itself off at the next frame.
        if (!n || !n->alive() || !ag) {
            if (ag) ag->enterFrame.remove(*id);
            return;
        }
        // With press and release of 0.5 s each the cycle is 2 s. At 0.75 s the phase is 1 and f is
        // 0.25, so a move from x 100 to 300 stands at 150. During release f stays 1, and the wrap
        // to 0 jumps back to the start.
        double t = std::fmod(ag->time() - *start, cycle);
        int p = t < tPress ? 0 : t < tPress + 1 ? 1 : 2;
        double f = p == 0 ? 0 : p == 1 ? (t - tPress) : 1;
        n->setPosition(x1 + (x2 - x1) * f, y1 + (y2 - y1) * f);
        // The action changes only when the phase does; setting it every frame would interrupt the
        // running one. Phase 0 matches the press action the sprite was created with.
        if (p != *phase) {
            *phase = p;
            if (auto sp = ws.lock()) sp->change(p == 0 ? press : p == 1 ? hold : release);
        }
    });
    next();
}

// ---- the host record (game data, camera, money); without one each command logs and goes on ----
void setInGameData(const Values& a, const std::function<void()>& next) {
    if (auto d = data())
        d->setInGameData(arg(a, 0), arg(a, 1));
    else
        noHost("setInGameData");
    next();
}

void nextGameProcess(const Values&, const std::function<void()>& next) {
    if (auto d = data()) {
        Value key("game_process_index");
        // Adds one to the stored index, so 4 becomes 5; the 0 is the fallback for a value that is
        // not a number.
        d->setInGameData(key, Value(d->inGameData().get(key).asInt(0) + 1));
    } else {
        noHost("nextGameProcess");
    }
    next();
}

// Only sets a flag on the camera. Neither finish nor remove() clears it, so a script that locks
// the camera has to unlock it too.
void lockCamera(const Values&, const std::function<void()>& next) {
    if (auto c = camera())
        c->lockOperation = true;
    else
        noHost("lockCamera");
    next();
}

void unlockCamera(const Values&, const std::function<void()>& next) {
    if (auto c = camera())
        c->lockOperation = false;
    else
        noHost("unlockCamera");
    next();
}

void unlockFunction(const Values& a, const std::function<void()>& next) {
    if (auto d = data())
        d->unlockFunction(arg(a, 0).asInt());
    else
        noHost("unlockFunction");
    next();
}

void setTowerMaxGrade(const Values& a, const std::function<void()>& next) {
    if (auto d = data())
        d->setTowerMaxGrade(arg(a, 0).asInt(), arg(a, 1).asInt());
    else
        noHost("setTowerMaxGrade");
    // The money event is fired with the unchanged amount, so its listeners run again after the new
    // grade is set. It needs the game's level, not the game data, so each half logs its own
    // absence.
    auto& s = state();
    if (s.host && s.host->game && s.host->game->getLevel()) {
        auto level = s.host->game->getLevel();
        level->evMoneyChanged.fire({Value(level->money)});
    } else {
        noHost("setTowerMaxGrade's money event");
    }
    next();
}

void unlockHero(const Values& a, const std::function<void()>& next) {
    if (auto d = data())
        d->enableHero(arg(a, 0).asInt());
    else
        noHost("unlockHero");
    next();
}

void setCurrentHero(const Values& a, const std::function<void()>& next) {
    if (auto d = data())
        d->setInGameData(Value("currHeroid"), arg(a, 0));
    else
        noHost("setCurrentHero");
    next();
}

void saveGame(const Values&, const std::function<void()>& next) {
    if (auto d = data()) {
        // A failed save is logged and the script still goes on.
        if (!d->save()) engine::log::print("tutorial: the game data could not be saved to " + d->file());
    } else {
        noHost("saveGame");
    }
    next();
}

using Command = void (*)(const Values& args, const std::function<void()>& next);

// The keys are what scripts write and are matched exactly, so spellings such as waitOpration and
// callRegistFunction have to stay. They often differ from the handlers' names.
const std::map<std::string, Command>& table() {
    static const std::map<std::string, Command> t = {
        {"show", showWidget},
        {"hide", hideWidget},
        {"setTapMask", maskTaps},
        {"setScreenMask", maskScreen},
        {"removeTapMask", unmaskTaps},
        {"waitOpration", waitOperation},
        {"waitTap", waitTap},
        {"waitEvent", waitEvent},
        {"dispatchEvent", dispatchEvent},
        {"wait", waitSeconds},
        {"finish", finish},
        {"setInGameData", setInGameData},
        {"nextGameProcess", nextGameProcess},
        {"setMask", spotlightMask},
        {"setTouchMask", spotlightTouchMask},
        {"clearMask", clearMask},
        {"showText", showText},
        {"showAnimation", showAnimation},
        {"showImage", showImage},
        {"showPlistImage", showPlistImage},
        {"dragExample", dragExample},
        {"lockCamera", lockCamera},
        {"unlockCamera", unlockCamera},
        {"callRegistFunction", callRegistered},
        {"unlockFunction", unlockFunction},
        {"setTowerMaxGrade", setTowerMaxGrade},
        {"unlockHero", unlockHero},
        {"setCurrentHero", setCurrentHero},
        {"saveGame", saveGame},
    };
    return t;
}

void runCurrent() {
    auto& s = state();
    if (!s.agent) return;
    // An index past the end, a missing script or an entry that isn't a table all leave the name at
    // "finish", so a script need not end with one.
    Value cmd = s.script.isTable() ? s.script.get(Value(static_cast<long long>(s.index))) : Value();
    Values args;
    std::string name = "finish";
    if (cmd.isTable()) {
        Value n = cmd.get(Value(1));
        name = n.isString() ? n.asString() : n.toString();
        // Entry 1 is the name, so entry 2 becomes argument 0: {"wait", 2} runs waitSeconds with
        // a[0] equal to 2.
        for (std::size_t i = 2; i <= cmd.length(); ++i) args.push_back(cmd.get(Value(static_cast<long long>(i))));
    }
    auto it = table().find(name);
    if (it == table().end()) {
        warning("can not found command:" + name);
        // The continuation is never made, so nothing moves on, but the state is kept: running()
        // stays true until the host calls remove() or create().
        return;  // the script stops here
    }
    // A handler that goes on at once runs the next command inside this call.
    it->second(args, continuation());
}

}  // namespace

// May replace a running script without remove() being called first. The agent must not be null, as
// it is used here at once.
void create(const engine::Agent::Ptr& agent, const Value& script, std::map<std::string, Widget> widgets,
            std::map<std::string, EventPtr> events, std::map<std::string, Function> functions,
            std::optional<HostRecord> host) {
    auto& s = state();
    s.agent = agent;
    s.script = script.isTable() ? script : Value();
    s.index = 1;
    s.widgets = std::move(widgets);
    s.events = std::move(events);
    s.functions = std::move(functions);
    s.host = std::move(host);
    // Raised before the new script is scheduled, so waits of the old one no longer match.
    ++s.run;
    if (s.stage) s.stage->remove();
    if (s.inputAgent) s.inputAgent->remove();
    s.inputAgent = agent->newAgent();
    s.stage = display_ex::newStage2D();
    ui::registerStage(s.inputAgent, s.stage);
    s.spotlight = s.stage->newNode();
    // The old mask went with the old stage, so only the handle is left to drop.
    s.tapMask.reset();
    std::uint64_t run = s.run;
    // The first command runs after create() has returned. The run is compared again because
    // remove() or another create() may come before that tick.
    agent->timeout(0, [run] {
        if (state().run == run) runCurrent();
    });
}

// Can be called at any time, even twice, since each handle is tested before use. The host's maps
// and record are released too, so their callbacks are no longer held here.
void remove() {
    auto& s = state();
    ++s.run;
    s.widgets.clear();
    s.events.clear();
    s.functions.clear();
    s.script = Value();
    s.index = 1;
    s.agent.reset();
    s.host.reset();
    removeTapMask();
    if (s.spotlight) s.spotlight->remove();
    s.spotlight.reset();
    if (s.stage) s.stage->remove();
    s.stage.reset();
    if (s.inputAgent) s.inputAgent->remove();
    s.inputAgent.reset();
}

// The agent is set by create() and dropped by remove(), so this is already true before the first
// command has run.
bool running() { return state().agent != nullptr; }
std::size_t index() { return state().index; }
bool hasTapMask() { return state().tapMask != nullptr; }
engine::Stage2D::Ptr spotlightStage() { return state().stage; }
engine::Node::Ptr spotlight() { return state().spotlight; }

// Alphabetical, as the table is an ordered map.
std::vector<std::string> commands() {
    std::vector<std::string> out;
    for (const auto& [k, v] : table()) out.push_back(k);
    return out;
}

}  // namespace velmora::tutorialPlugin
