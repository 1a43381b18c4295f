/*
 * Opens screens by short name: the name maps to a module name, the function found for that builds
 * the screen, and Opening enters the result in the registry and the name stack. newUI does this
 * within the call and leaves show to its caller; showUI puts the build off by two ticks and calls
 * show itself. Both first drop the previous instance of the name, so its root widget is gone
 * before the new build starts. Overrides, instances and the stack sit in engine module state,
 * while registrations sit in a function-local static.
 */
#include "scripts/uiManager.hpp"

#include <algorithm>
#include <exception>
#include <map>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/gameui/ScreenMask.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/ui/ui.hpp"
#include "scripts/ui/shared/tipbox.hpp"
#include "scripts/ui/soundDispose.hpp"
#include "scripts/uiEffect/UIEffect.hpp"

namespace velmora::uiManager {

namespace {
constexpr const char* kTypeError = "模块名称给定类型错误,请检查相应参数";
constexpr const char* kMissing = "uiManager:无法找到对应的模块名称:";

// Modules registered at start-up, kept for the run.
std::map<std::string, ScreenModule>& registeredModules() {
    // Built on first use, so registrars in other source files can add to it during static
    // initialisation, whatever order those files are initialised in.
    static std::map<std::string, ScreenModule> m;
    return m;
}

// overrides is keyed by module name, uiRoots by screen name: "ui.mail" in the one, "mail" in the
// other. stacks can hold a name twice, because an opening appends it without looking for an
// earlier entry.
struct State {
    std::map<std::string, ScreenModule> overrides;
    std::map<std::string, ScreenPtr> uiRoots;
    std::vector<std::string> stacks;
};
State& state() { return engine::moduleState<State>(); }

std::string stackText() {
    std::string out;
    for (const auto& n : state().stacks) out += (out.empty() ? "" : " ") + n;
    return out;
}

// The reference points into the value passed in and is good only while that lives; showUI copies
// the text for its later build.
const std::string& checkedName(const engine::Value& name) {
    check(name.isString(), kTypeError);
    return name.asString();
}

// Returns a copy of the function, so a build in progress keeps its own even if setScreenModule
// replaces the entry meanwhile.
ScreenModule moduleFor(const std::string& name) {
    auto module = moduleOf(name);
    if (module) {
        auto& o = state().overrides;
        // An override that is present but empty ends the search here; falling through to the
        // registered module would undo the hiding.
        if (auto it = o.find(*module); it != o.end()) {
            if (it->second) return it->second;
            fail(kMissing + name);
        }
        auto& r = registeredModules();
        if (auto it = r.find(*module); it != r.end() && it->second) return it->second;
    }
    fail(kMissing + name);
}

// Runs a screen module. One that fails takes down the stages it had put up
// and, unless it raised its own dialog, tells the player what failed, so its
// opener stays as it was; the error goes on to the caller.
ScreenPtr runModule(const std::string& name, const std::function<ScreenPtr()>& run) {
    // The count taken before the run tells the module's stages from the opener's: with 2 up now
    // and 4 at the failure, the upper two go.
    std::size_t stages = display_ex::stageCount();
    try {
        ScreenPtr screen = run();
        check(screen != nullptr, "uiManager: the module of " + name + " gave no screen");
        return screen;
    } catch (const ScriptError&) {
        display_ex::removeStagesAbove(stages);
        throw;
    } catch (const std::exception& e) {
        display_ex::removeStagesAbove(stages);
        showError(name + ": " + e.what());
        throw;
    }
}

// Forgets the instance under the name; true when it had a root widget, which goes.
bool forget(const std::string& name) {
    auto& roots = state().uiRoots;
    auto it = roots.find(name);
    if (it == roots.end()) return false;
    // The entry is erased before the widget is removed, so code run by the removal finds the name
    // free already, while this pointer keeps the instance alive until the function returns.
    ScreenPtr old = std::move(it->second);
    roots.erase(it);
    // An instance without a root widget is forgotten too but answers false, so showUI treats the
    // call as a first opening and puts up the overlay.
    if (!old || !old->rootNode) return false;
    // Only the widget goes: neither onHide nor the hide wrapper runs, and the stack keeps its
    // entry for the name.
    old->rootNode->remove();
    return true;
}
}  // namespace

// Registers a freshly built instance: the registry entry, the wrapped hide,
// the name stack and the opener's destroy listener. The screen covers what
// lies beneath it while it is shown, so the one on top takes every touch.
struct Opening {
    static void enter(const engine::Agent::Ptr& agent, const std::string& name, const ScreenPtr& screen) {
        if (screen->rootNode) gameui::coverBeneath(screen->rootNode);
        state().uiRoots[name] = screen;
        // Captures the name and not the screen: a shared pointer to the screen stored inside it
        // would keep it alive for good.
        screen->hideWrapper_ = [name] {
            engine::log::print("HIDEXXX");
            auto& s = state().stacks;
            // One entry goes for each hide, the oldest first: "mail rank mail" becomes "rank
            // mail".
            if (auto it = std::find(s.begin(), s.end(), name); it != s.end()) s.erase(it);
            engine::log::print("STACK.Remove\t" + name + "\t" + stackText());
        };
        state().stacks.push_back(name);
        engine::log::print("STACK.Insert\t" + stackText());
        // Held weakly, since a listener with a shared pointer would keep a forgotten screen alive
        // as long as its agent.
        std::weak_ptr<Screen> weak = screen;
        agent->destroyed.add([name, weak] {
            // Only this opening's instance: an older agent's end keeps a newer one registered.
            auto& roots = state().uiRoots;
            // Neither pointer ordering before the other means both have the same owner. This works
            // on an expired pointer too, and a newer screen at the same address cannot pass for
            // the old one.
            if (auto it = roots.find(name);
                it != roots.end() && !weak.owner_before(it->second) && !it->second.owner_before(weak))
                roots.erase(it);
            // The stack is emptied whole, names opened on other agents included.
            state().stacks.clear();
        });
    }
};

// The registry keeps the instance after a hide; it leaves with the next opening of the name, the
// end of its agent or clearCache.
void Screen::hide(const engine::Values& args) {
    if (hideWrapper_) hideWrapper_();
    // Asked before onHide, which may change the view that the answer depends on.
    bool stays = staysOnHide();
    onHide(args);
    // Still on the screen while its closing effect plays: nothing of it or beneath it answers until it is gone.
    if (rootNode && !stays) gameui::closeLayer(rootNode);
}

ScreenRegistrar::ScreenRegistrar(const char* module, ScreenModule fn) { registeredModules()[module] = std::move(fn); }

void setScreenModule(const std::string& module, ScreenModule fn) { state().overrides[module] = std::move(fn); }

bool hasScreenModule(const std::string& module) {
    auto& o = state().overrides;
    // An override decides alone, empty or not, in step with moduleFor, so a true answer means
    // moduleFor would find a function for this module.
    if (auto it = o.find(module); it != o.end()) return bool(it->second);
    auto& r = registeredModules();
    auto it = r.find(module);
    return it != r.end() && it->second;
}

const std::vector<std::pair<std::string, std::string>>& uiList() {
    static const std::vector<std::pair<std::string, std::string>> table = {
        {"register", "ui.register"},
        {"notice", "ui.notice"},
        {"login", "ui.login"},
        {"createTeam", "ui.createPlayerTeam"},
        {"ingame", "ui.ingame"},
        {"choice", "ui.match.choice"},
        {"matchLevel", "ui.match.matchLevel"},
        {"fameChallenge", "ui.match.fameChallenge"},
        {"arena", "ui.match.arena"},
        {"countryChallenge", "ui.match.countryChallenge"},
        {"worldTourChallenge", "ui.match.worldTourChallenge"},
        {"club", "ui.match.club"},
        {"garenaVs", "ui.match.garenaVs"},
        {"serialForm", "ui.match.serialForm"},
        {"ready", "ui.ready"},
        {"mail", "ui.mail"},
        {"mailInfo", "ui.mailInfo"},
        {"books", "ui.books"},
        {"friends", "ui.friends"},
        {"friendsInfo", "ui.friendsInfo"},
        {"activity", "ui.activitycenter.activity"},
        {"setting", "ui.setting"},
        {"balance", "ui.balance"},
        {"server", "ui.selectServer"},
        {"lottery", "ui.lottery"},
        {"levelUp", "ui.levelUp"},
        {"recharge", "ui.recharge"},
        {"dailyQuest", "ui.dailyQuest"},
        {"dailySign", "ui.dailySign"},
        {"memorial", "ui.memorial.memorial"},
        {"achievement", "ui.memorial.achievement"},
        {"rank", "ui.memorial.rank"},
        {"teamFormation", "ui.memorial.teamFormation"},
        {"managecenter", "ui.managecenter.managecenter"},
        {"teamMembers", "ui.managecenter.teamMember"},
        {"teamTactics", "ui.managecenter.tactics"},
        {"teamform", "ui.managecenter.teamform"},
        {"teamequipment", "ui.managecenter.teamequipment"},
        {"teamwarehouse", "ui.managecenter.teamwarehouse"},
        {"dealcenter", "ui.dealcenter"},
        {"traincenter", "ui.traincenter.traincenter"},
        {"teamertrain", "ui.traincenter.teamertrain"},
        {"teamerscoop", "ui.traincenter.teamerscoop"},
        {"teamerbreak", "ui.traincenter.teamerbreak"},
        {"teamerawake", "ui.traincenter.teamerawake"},
        {"successback", "ui.traincenter.successBack"},
        {"teamerequipment", "ui.traincenter.teamerequipment"},
        {"selectmember", "ui.traincenter.selectmember"},
        {"testStadium", "ui.testStadium"},
        {"stadium", "ui.stadiumcenter.stadium"},
        {"regulartrain", "ui.clubGames.regulartrain"},
        {"kicktrain", "ui.clubGames.kicktrain"},
        {"savetrain", "ui.clubGames.savetrain"},
        {"headertrain", "ui.clubGames.headertrain"},
        {"stealtrain", "ui.clubGames.stealtrain"},
        {"bicycletrain", "ui.clubGames.bicycletrain"},
        {"roulettetrain", "ui.clubGames.roulettetrain"},
        {"speedtrain", "ui.clubGames.speedtrain"},
        {"drillcenter", "ui.drillcenter"},
        {"masterpalace", "ui.masterpalace"},
        {"roledetail", "ui.roledetail"},
    };
    return table;
}

// Names are compared exactly, case included: "teamform" is found, "teamForm" is not.
std::optional<std::string> moduleOf(const std::string& name) {
    for (const auto& [n, module] : uiList())
        if (n == name) return module;
    return std::nullopt;
}

bool isNoFade(const std::string& name) {
    return name == "mail" || name == "friends" || name == "friendsInfo" || name == "setting";
}

ScreenPtr newUI(const engine::Agent::Ptr& agent, const engine::Value& scene, const engine::Value& nameValue,
                const engine::Values& args) {
    soundDispose::buttomClick();
    const std::string& name = checkedName(nameValue);
    // The old instance goes before the module is looked up, so after a failed build nothing is
    // registered under the name.
    forget(name);
    ScreenModule module = moduleFor(name);
    ScreenPtr screen = runModule(name, [&] { return module(agent, scene, args); });
    // Reached only with a screen in hand; an exception from the build passes this by, so no
    // half-built screen is registered.
    Opening::enter(agent, name, screen);
    return screen;
}

ScreenPtr getUI(const engine::Agent::Ptr& agent, const engine::Value& scene, const engine::Value& name,
                const engine::Values& args) {
    return newUI(agent, scene, name, args);
}

void showUI(const engine::Agent::Ptr& agent, const engine::Value& scene, const engine::Value& nameValue,
            const engine::Values& args) {
    soundDispose::buttomClick();
    const std::string name = checkedName(nameValue);
    bool reopening = forget(name);
    tipbox::OverlayPtr overlay;
    // On a reopening the overlay stays null, so the listener below has nothing to lock and takes
    // nothing down.
    if (!reopening) {
        tipbox::tip();
        overlay = tipbox::current();
    }
    // An abandoned wait takes down the overlay it showed, if that is still up.
    auto waiting = std::make_shared<engine::ListenerId>(0);
    std::weak_ptr<tipbox::Overlay> shown = overlay;
    *waiting = agent->destroyed.add([shown] {
        // The comparison with the current overlay spares one that another opening has put up
        // since.
        if (auto o = shown.lock(); o && o == tipbox::current()) tipbox::removetip();
    });
    // Nothing answers a touch during the wait, a reopening's included, which shows no overlay.
    std::weak_ptr<ui::Node> gate =
        ui::registerContent(agent)->withShape(std::make_shared<ui::ScreenMask>())->withCover(ui::Cover::whole);
    // The queued build holds the agent weakly, so waiting for it does not prolong the agent's
    // life.
    std::weak_ptr<engine::Agent> weak = agent;
    auto build = [weak, scene, name, args, waiting, gate] {
        // Comes before the early return, so no path through the build leaves the gate blocking
        // input.
        if (auto g = gate.lock()) g->remove();
        auto agent = weak.lock();
        if (!agent || agent->removed()) return;
        // From here the build takes the overlay down itself, on success and on a caught failure,
        // so the listener for an abandoned wait is detached.
        agent->destroyed.remove(*waiting);
        ScreenPtr screen;
        try {
            // The lookup is inside the try because the caller has long returned: an unknown name
            // can only be logged, whereas a name that is no text fails in showUI itself.
            ScreenModule module = moduleFor(name);
            // The module gets no arguments on this path, so one that is opened both ways must not
            // rely on them while building.
            screen = runModule(name, [&] { return module(agent, scene, {}); });
        } catch (const std::exception& e) {
            engine::log::print(std::string("uiManager: showUI ") + name + ": " + e.what());
            tipbox::removetip();
            return;
        }
        Opening::enter(agent, name, screen);
        if (!isNoFade(name)) {
            if (screen->rootNode && screen->rootNode->getNode())
                UIEffect::showUIAlphaEffect(agent, screen->rootNode->getNode());
            else
                warning("uiManager: " + name + " has no root widget to fade in");
        }
        // Comes after the registration, so a screen that hides itself during show finds its
        // wrapper set and its stack entry there to remove.
        screen->show(args);
        tipbox::removetip();
    };
    // Each tick queues the next, so the build runs on the second. If the agent is removed in
    // between, the chain stops and the overlay is left to the destroyed listener.
    agent->nextTick([weak, build] {
        if (auto a = weak.lock(); a && !a->removed()) a->nextTick(build);
    });
}

// The stack is left as it is. The next opening of a name finds no old instance, so it removes no
// widget and counts as a first opening.
void clearCache() { state().uiRoots.clear(); }

ScreenPtr registered(const std::string& name) {
    auto& roots = state().uiRoots;
    auto it = roots.find(name);
    return it == roots.end() ? nullptr : it->second;
}

// A live reference: openings, hides and ending agents change it, so copy it before looping over
// code that may cause any of these.
const std::vector<std::string>& stack() { return state().stacks; }

}  // namespace velmora::uiManager
