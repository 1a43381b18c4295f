/*
 * Builds a drawn match on a root agent and ties its lifetime to that agent. The build makes the
 * stages and the view, then the in-match display, then a setup of ports from which the play core
 * is entered; the cut-ins, the view's attachment and the key listener need that core and so come
 * after it. When play asks for the result, the default handler waits for the next tick and hands
 * the records to the director.
 */
#include "scripts/scene/scene.hpp"

#include <cstdio>
#include <exception>

#include "desktopRun.hpp"
#include "engine/Engine.hpp"
#include "engine/Input.hpp"
#include "engine/Log.hpp"
#include "engine/Modules.hpp"
#include "engine/NumberText.hpp"
#include "kilnplugins/audioManager.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/input_key_ex.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "scripts/actions/core/drawnPorts.hpp"
#include "scripts/core/Ball.hpp"
#include "scripts/core/Match.hpp"
#include "scripts/core/Role.hpp"
#include "scripts/core/Team.hpp"
#include "scripts/logic/initCardPrototype.hpp"
#include "scripts/matchLinks.hpp"
#include "scripts/ui/soundDispose.hpp"

namespace velmora::scene {

using engine::Value;

namespace {
constexpr double kCameraKeyStep = 10;
constexpr double kSlower = 0.8, kFaster = 1.2;

std::optional<int> flagOf(const Value& v) {
    if (v.isNumber()) return static_cast<int>(v.asInt());
    return std::nullopt;
}

// Takes the agent, the input and the flag in that order. Only the agent is checked here; a missing
// input goes on as an empty value for inputOf to judge, and a missing or non-numeric flag stays
// unset rather than 0.
engine::Value entry(std::span<const Value> args) {
    auto agent = args.empty() ? nullptr : args[0].as<engine::Agent>();
    check(agent != nullptr, "the match scene needs its agent");
    DrawnScene::enter(agent, inputOf(args.size() > 1 ? args[1] : Value()),
                      args.size() > 2 ? flagOf(args[2]) : std::nullopt);
    return Value();
}
engine::modules::Registrar reg(kModule, entry);
engine::modules::Registrar shortName(kShortName, entry);

std::string hex(std::uint64_t v) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

void logState(const match::Role& r) { engine::log::print("  " + r.index + " " + r.getStateName()); }

}  // namespace

Value inputValue(level::MatchRecord record) { return Value(std::make_shared<InputRecord>(std::move(record))); }

// A held record is returned by sharing it, so edits stay visible to its owner; another value, or
// an InputRecord whose record is null, is parsed into a new record.
level::MatchRecord inputOf(const Value& arg) {
    if (auto held = arg.as<InputRecord>(); held && held->record) return held->record;
    return std::make_shared<match::MatchInput>(match::readMatchInput(arg, "match input"));
}

void loadResultScreen(const match::BalanceArgs& args) {
    Value records = ingame::recordsValue(args.records);
    Value reward = args.withReward ? args.reward : Value();
    Value input = args.input ? args.input->source : Value();
    try {
        director::load(Value(kResultScreen), records, reward, input);
    } catch (const std::exception& e) {
        // Until the result screen is built the director cannot load it; the run goes on.
        engine::log::print(std::string("match: ") + kResultScreen + ": " + e.what());
    }
}

std::shared_ptr<DrawnScene> DrawnScene::enter(const engine::Agent::Ptr& rootAgent, level::MatchRecord input,
                                              std::optional<int> flag, SceneOptions options) {
    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<DrawnScene> s(new DrawnScene());
    s->build(rootAgent, std::move(input), flag, std::move(options));
    // Kept while its agent lives, and let go a frame after, never inside one of its own callbacks.
    rootAgent->destroyed.add([s]() mutable {
        // Moving the pointer out of the listener leaves the tick's closure as the holder, so the
        // scene outlasts this callback even if nothing else owns it.
        auto keep = std::move(s);
        engine::Engine::get().root()->nextTick([keep] {});
    });
    return s;
}

DrawnScene::~DrawnScene() {
    // The key listener goes first because it captures this object.
    if (keys_) engine::input::keys().remove(keys_);
    if (root_ && !root_->removed()) root_->remove();
    // The drawing goes before the play it draws.
    if (view_) display_ex::removeStage(std::static_pointer_cast<Drawable>(view_));
    view_.reset();
    core_.reset();
}

void DrawnScene::build(const engine::Agent::Ptr& rootAgent, level::MatchRecord input, std::optional<int> flag,
                       SceneOptions options) {
    root_ = rootAgent;
    check(input != nullptr, "the match scene needs its match input record");
    input_ = std::move(input);
    // An explicit option wins, then the run's setting, then sceneSeed(); the same value goes to
    // the core and into the result's log line.
    std::uint64_t seed = options.seed ? *options.seed : desktopRun::settings().seed.value_or(match::sceneSeed());
    match::MatchDebug config = matchLinks::freshConfiguration();

    background_ = display_ex::newBgColorStage(0.1, 0.27, 0.12);
    view_ = std::make_shared<MatchView>();
    display_ex::addStage(std::static_pointer_cast<Drawable>(view_));
    view_->setStages(createScene(root_, config.useLogicMap));

    auto report = options.report ? options.report : std::make_shared<matchLinks::NetHelperReport>();
    bool headless = desktopRun::settings().endAtResult;
    auto loadBalance = options.loadBalance;
    if (!loadBalance)
        loadBalance = [this, seed, headless](const match::BalanceArgs& args) {
            // At the start of the next frame, never inside the step that asked: the director
            // removes the match's agents, and the rest of that step still plays as without a display.
            std::weak_ptr<engine::Agent> alive = root_;
            // A live agent also vouches for the captured pointer: the agent's destroyed listener
            // holds the scene, so while the agent has not been removed the scene still exists.
            engine::Engine::get().root()->nextTick([this, alive, args, seed, headless] {
                auto agent = alive.lock();
                if (!agent || agent->removed()) return;  // the scene is gone with it
                engine::log::print("match over: seed " + engine::numberText(static_cast<std::int64_t>(seed)) +
                                   ", score " + engine::numberText(static_cast<std::int64_t>(*args.records[0].score)) +
                                   ":" + engine::numberText(static_cast<std::int64_t>(*args.records[1].score)) +
                                   ", trace " + hex(core_->scene().trace.hash()));
                if (headless) desktopRun::requestEnd();
                loadResultScreen(args);
            });
        };
    // The display is built before the core, so it gets these links now and their scene pointer is
    // filled in once the core exists.
    links_ = std::make_shared<ingame::SceneLinks>();
    links_->report = report;
    links_->loadBalance = loadBalance;
    try {
        // A display of another type casts to null and ends like a failed load: the match runs with
        // HeadlessDisplay. An unset flag still fills its place with an empty value.
        display_ = std::dynamic_pointer_cast<ingame::Ingame>(
            uiManager::getUI(root_, Value(links_), Value("ingame"), {input_->source, flag ? Value(*flag) : Value()}));
    } catch (const std::exception& e) {
        engine::log::print(std::string("match: no in-match display: ") + e.what());
    }
    if (display_) {
        display_->show({});
        // The node for the skill button hangs under this frame; without the frame buttonPos_ stays
        // null and no drawn prompt is made.
        if (auto frame = display_->member("frame_ingame_skill"); frame && frame->getNode()) {
            frame->show();
            buttonPos_ = engine::Node::create();
            frame->getNode()->addChild(buttonPos_);
        }
    }
    createField(view_->stages().bgStage, config.useLogicMap);

    match::SceneSetup setup;
    // A borrowed pointer; input_ holds the record for as long as the core lives.
    setup.input = input_.get();
    setup.flag = flag;
    setup.seed = seed;
    setup.config = config;
    setup.animations = std::make_shared<DrawnAnimations>(view_);
    if (display_)
        setup.display = std::make_shared<ingame::IngameDisplay>(display_);
    else
        setup.display = std::make_shared<match::HeadlessDisplay>(root_);
    setup.prompt = options.prompt;
    if (!setup.prompt && buttonPos_) setup.prompt = std::make_shared<drawnPorts::ButtonPrompt>(root_, buttonPos_);
    setup.report = report;
    setup.cardName = initCardPrototype::nameOf;
    setup.playSound = [](const std::string& cue) { soundDispose::play(cue); };
    setup.setMusic = [](const std::string& uri) { audioManager::setMusic(uri); };
    setup.loadBalance = loadBalance;
    // The ports must be complete by now, since setup is moved away. Roles may start actions while
    // the core is being built, which makes their displays before attach runs.
    core_ = match::MatchScene::enter(root_, std::move(setup));
    links_->scene = core_.get();
    if (!options.headlessCutIns) {
        // They play on the base agent the core has just made.
        match::Scene& sc = core_->scene();
        std::weak_ptr<MatchView> view = view_;
        // Picks the node a port works on: with true the role's anchor if it has one, else its
        // sprite; with false the sprite. A role without a display, or a view already gone, gives
        // null.
        auto nodeOf = [view](bool anchor) {
            return [view, anchor](const match::Role& role) -> engine::Node::Ptr {
                auto v = view.lock();
                FootballerNode* f = v ? v->find(role) : nullptr;
                if (!f) return nullptr;
                return anchor && f->anchor() ? f->anchor() : f->sprite();
            };
        };
        sc.cutIns = std::make_shared<drawnPorts::DrawnCutIns>(sc.rootAgent, sc.baseAgent, nodeOf(true));
        sc.effects = std::make_shared<drawnPorts::DrawnEffects>(sc.rootAgent, nodeOf(false));
    }
    // The view keeps the address of the core's camera, which is why the destructor drops the view
    // before the core.
    view_->attach(*core_);

    std::weak_ptr<engine::Agent> alive = root_;
    // Between the agent's removal and the scene's release a tick later the listener is still
    // registered, so it checks the agent before touching the core.
    keys_ = engine::input::keys().add([this, alive](const engine::input::KeyEvent& e) {
        if (e.down && !alive.expired() && !alive.lock()->removed()) onKey(e.name);
    });
}

void DrawnScene::onKey(const std::string& name) {
    match::Match& m = core_->match();
    match::Scene& s = core_->scene();
    if (name == "S") {
        match::Role* holder = s.ball->getMaster();
        engine::log::print("ball state " + std::to_string(s.ball->getState()) + ", held by " +
                           (holder ? holder->index : std::string("nobody")));
        for (const match::Team* t : {m.team1.get(), m.team2.get()}) {
            engine::log::print("side " + std::to_string(t->index) + ":");
            for (const match::Role* r : s.rolesMap)
                if (r->team == t) logState(*r);
        }
    } else if (name == "D") {
        for (FootballerNode* f : view_->footballers()) f->drawTargetLine();
    } else if (name == "R") {
        // The scene is still there after this call, since its release waits for a tick, so the
        // load can follow in the same handler.
        root_->remove();
        director::load(Value("scripts.main"));
    } else if (name == "C") {
        m.exchangeField();
    } else if (name == "E") {
        engine::log::print("ball at " + engine::numberText(s.ball->posX()) + ", " + engine::numberText(s.ball->posY()));
    } else if (name == "W") {
        for (match::Role* r : s.rolesMap)
            if (r->team == m.team1.get()) r->setDirection(1, 1);
    } else if (int d = input_key_ex::keyDigit(name)) {
        // A non-zero digit sets the ratio outright, while minus and plus scale the current one and
        // do not cancel out: 3, then minus, gives 2.4, and plus after it 2.88.
        timeRatio_ = d;
        root_->setTimeRatio(timeRatio_);
    } else if (name == input_key_ex::kMinus || name == input_key_ex::kKeypadMinus) {
        timeRatio_ *= kSlower;
        root_->setTimeRatio(timeRatio_);
    } else if (name == input_key_ex::kPlus || name == input_key_ex::kKeypadPlus) {
        timeRatio_ *= kFaster;
        root_->setTimeRatio(timeRatio_);
    } else if (name == input_key_ex::kSpace) {
        root_->paused() ? root_->resume() : root_->pause();
    } else if (name == "right" || name == "left" || name == "up" || name == "down") {
        // A reference into the core's camera, which the view also reads, so the step shows at the
        // next sync. Screen y grows downward, so up subtracts.
        match::Point& p = core_->camera().position;
        if (name == "right") p.x += kCameraKeyStep;
        if (name == "left") p.x -= kCameraKeyStep;
        if (name == "up") p.y -= kCameraKeyStep;
        if (name == "down") p.y += kCameraKeyStep;
    } else if (name == "H") {
        if (display_) display_->highLight(nullptr, nullptr);
    } else {
        engine::log::print("key " + name);
    }
}

}  // namespace velmora::scene
