/*
 * Holds the registries that guides run against: published layout tables, named hooks, conditions
 * and a log of calls, all in one shared State. Screens publish under a name together with an
 * agent, listeners on that agent take the entry out again, and the lookups for layouts and hooks
 * also refuse an entry whose agent is gone. A check loads a step script and hands it to a Runner,
 * which then drives the steps. A later resume first settles the steps waiting for a layout and
 * only then wakes the current runner, so a layout published in the same frame is seen in time.
 */
#include "scripts/guide/guideManager.hpp"

#include <exception>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Modules.hpp"
#include "kilnplugins/gameui/Button3State.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/ui/ui.hpp"
#include "scripts/analysismanager.hpp"
#include "scripts/debugcfg.hpp"
#include "scripts/guide/guideInternal.hpp"
#include "scripts/guide/guideTriggerColl.hpp"

namespace velmora::guide::internal {

State& state() { return engine::moduleState<State>(); }

// Searches again from the last key instead of holding an iterator, because done erases its entry
// and may add others. With keys 3 and 5, the search from 0 finds 3, then the search from 3 finds 5
// even though 3 is gone. A wait added meanwhile has a higher key and is still reached in this
// pass.
void settleLayoutWaits() {
    auto& waits = state().layoutWaits;
    for (std::uint64_t key = 0;;) {
        auto it = waits.upper_bound(key);
        if (it == waits.end()) return;
        key = it->first;
        if (!guideManager::symbols(it->second.name)) continue;
        // A copy is called because done erases the map entry that holds the original while it is
        // still running.
        auto done = it->second.done;
        done();  // removes its entry, may add new ones
    }
}

}  // namespace velmora::guide::internal

namespace velmora::guideManager {

namespace {
using guide::internal::state;

// The agent is logged as a raw pointer that may outlive its object, so compare it but don't
// dereference it.
void record(Call c) { state().calls.push_back(std::move(c)); }

// A removed agent can still be held by someone, so a successful lock alone is not enough. An entry
// registered without an agent counts as not alive.
bool alive(const std::weak_ptr<engine::Agent>& a) {
    auto p = a.lock();
    return p && !p->removed();
}

// The top of the widget tree a symbol belongs to.
gameui::WidgetPtr rootOf(const gameui::Symbols& symbols) {
    // The first widget that is not null stands for the whole table, so the members are taken to
    // share one tree. Without such a widget the caller adds no root listener.
    for (const auto& [name, w] : symbols) {
        if (!w) continue;
        gameui::WidgetPtr top = w;
        while (auto f = top->father.lock()) top = f;
        return top;
    }
    return nullptr;
}
}  // namespace

void registerSymbols(const engine::Agent::Ptr& agent, const std::string& key, const gameui::Symbols& table) {
    record({"registerSymbols", key, 0, 0, agent.get()});
    auto& s = state();
    auto it = s.symbols.find(key);
    if (it != s.symbols.end() && alive(it->second.agent)) {
        engine::log::print("已经注册了此界面,请检查名称:" + key);
        return;
    }
    std::uint64_t serial = ++s.serial;
    s.symbols[key] = {table, agent, serial};
    // The serial ties this cleanup to its own registration. If entry 4 has been replaced by entry
    // 7 under the same key, a late drop for 4 sees the 7 and leaves it. It also makes it harmless
    // that both the agent and the root widget call it.
    auto drop = [key, serial] {
        auto& t = state().symbols;
        auto e = t.find(key);
        if (e != t.end() && e->second.serial == serial) t.erase(e);
    };
    if (agent) agent->destroyed.add(drop);
    // A screen reopened within one module publishes its new instance: the old
    // entry goes with its root widget.
    if (auto root = rootOf(table)) root->evRemoved->add(drop);
}

void registerHook(const engine::Agent::Ptr& agent, const std::string& name, Hook hook) {
    record({"register", name, 0, 0, agent.get()});
    auto& s = state();
    std::uint64_t serial = ++s.serial;
    s.hooks[name] = {std::move(hook), agent, serial};
    if (!agent) return;
    // The name goes with either agent that registered it, whichever hook it holds then.
    agent->destroyed.add([name] { state().hooks.erase(name); });
}

void registerHook(const engine::Agent::Ptr& agent, const std::string& name, std::function<void()> hook) {
    registerHook(agent, name, Hook([hook = std::move(hook)](const Next& next, const Args&) {
                     if (hook) hook();
                     next();
                 }));
}

void waitForTap(const Next& next, const gameui::WidgetPtr& widget, const engine::Agent::Ptr& screenAgent,
                const std::string& what) {
    auto button = std::dynamic_pointer_cast<gameui::Button3State>(widget);
    if (!button || !button->uiNode || !button->evTapped) return next.fail("无法找到相应的ui:" + what);
    if (!screenAgent || screenAgent->removed()) return next.fail(what + ": the screen is gone");
    struct Wait {
        std::optional<ui::FilterHandle> filter;
        std::weak_ptr<gameui::WidgetEvent> tapped;
        std::weak_ptr<engine::Agent> agent;
        engine::ListenerId tap = 0, gone = 0;
        // Tap, lost screen and stopped guide all end here, so it may run twice; the reset filter
        // is then not cancelled again.
        void lift() {
            if (filter) filter->cancel();
            filter.reset();
            if (auto t = tapped.lock()) t->remove(tap);
            if (auto a = agent.lock()) a->destroyed.remove(gone);
            tap = gone = 0;
        }
    };
    auto wait = std::make_shared<Wait>();
    wait->filter = ui::filter({button->uiNode.get()});
    wait->tapped = button->evTapped;
    wait->agent = screenAgent;
    wait->tap = button->evTapped->add([wait, next](auto&&...) {
        wait->lift();
        next();
    });
    wait->gone = screenAgent->destroyed.add([wait, next, what] {
        wait->lift();
        if (next.pending()) next.fail(what + ": the screen went while the guide waited");
    });
    next.onStop([wait] { wait->lift(); });
}

void resume(const engine::Agent::Ptr& agent) {
    record({"resume", "", 0, 0, agent.get()});
    // Without a live agent the timeout goes on the root agent, so the resume still happens.
    engine::Agent::Ptr on = agent && !agent->removed() ? agent : engine::Engine::get().root();
    on->timeout(0, [] {
        // A screen that registered its layout in this frame reaches the
        // runner waiting for it: the steps up to its waitForResume run first.
        guide::internal::settleLayoutWaits();
        // The runner is looked up when the timeout fires, so a guide started since the call is the
        // one resumed.
        if (auto r = state().slot.lock()) r->resume();
    });
}

void guideTrigger(long long guideId, std::optional<long long> prerequisiteId) {
    record({"guideTrigger", "", guideId, prerequisiteId.value_or(-1), nullptr});
    guideTriggerColl::guideTrigger(guideId, prerequisiteId);
}

bool check(const engine::Agent::Ptr& agent, long long guideId, std::function<void()> callback) {
    record({"check", "", guideId, 0, agent.get()});
    if (!debugcfg::current().guide.value_or(false)) return false;
    engine::log::print("check guide " + std::to_string(guideId));
    // Set before the script is read, so clear() acts on this agent even when loading fails.
    state().lastCheck = agent;
    std::string id = std::to_string(guideId);
    engine::Value data = engine::Value::table();
    data.set("key", engine::Value(id));
    data.set("value", engine::Value("开启引导第" + id + "步"));
    analysismanager::onCustomEvent("event_2", "开启新手引导", data);
    const guide::Script* steps = nullptr;
    try {
        steps = &guide::loadScript(guideId);
    } catch (const std::exception& e) {
        engine::log::print(std::string("guide: ") + e.what());
        return false;
    }
    guide::Runner::start(agent, *steps, std::move(callback), guideId);
    return true;
}

bool checkWithData(const engine::Agent::Ptr& agent, const guide::Script& steps, std::function<void()> callback) {
    guide::Runner::start(agent, steps, std::move(callback), 0);
    return true;
}

// Returns a copy, which stays callable if the registry entry is erased while the hook runs.
Hook getFunc(const std::string& name) {
    auto& t = state().hooks;
    auto it = t.find(name);
    if (it == t.end() || !alive(it->second.agent)) return nullptr;
    return it->second.hook;
}

void registerCond(const engine::Agent::Ptr& agent, const std::string& name, std::function<bool()> test) {
    state().conds[name] = std::move(test);
    if (agent) agent->destroyed.add([name] { state().conds.erase(name); });
}

// The agent is removed as well as forgotten, if it still exists.
void clear() {
    if (auto a = state().lastCheck.lock()) a->remove();
    state().lastCheck.reset();
}

void stopAll() {
    // Iterates over a copy so that a runner leaving the shared list while it stops cannot upset
    // the loop.
    auto list = state().runners;
    for (auto& r : list) r->stop("the club data was cleared");
}

std::vector<std::shared_ptr<guide::Runner>> running() { return state().runners; }

// The pointer leads into the registry and is good only while that entry stands, so look it up
// again rather than keep it.
const gameui::Symbols* symbols(const std::string& key) {
    auto& t = state().symbols;
    auto it = t.find(key);
    if (it == t.end() || !alive(it->second.agent)) return nullptr;
    return &it->second.symbols;
}

std::function<void()> hook(const std::string& name) {
    Hook h = getFunc(name);
    if (!h) return nullptr;
    return [h] { h(Next(), {}); };
}

const std::vector<Call>& calls() { return state().calls; }

}  // namespace velmora::guideManager
