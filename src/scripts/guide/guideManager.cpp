#include "scripts/guide/guideManager.hpp"

#include <map>

#include "engine/Engine.hpp"

namespace velmora::guideManager {

namespace {
template <class T>
struct Published {
    T value;
    std::weak_ptr<engine::Agent> agent;
};
struct State {
    std::map<std::string, Published<gameui::Symbols>> symbols;
    std::map<std::string, Published<std::function<void()>>> hooks;
    std::vector<Call> calls;
};
State& state() { return engine::moduleState<State>(); }

// Published entries go with their agent.
template <class T>
void publish(std::map<std::string, Published<T>> State::*table, const engine::Agent::Ptr& agent, const std::string& key,
             T value) {
    (state().*table)[key] = Published<T>{std::move(value), agent};
    if (!agent) return;
    std::weak_ptr<engine::Agent> weak = agent;
    agent->destroyed.add([table, key, weak] {
        auto& t = state().*table;
        auto it = t.find(key);
        if (it != t.end() && !it->second.agent.owner_before(weak) && !weak.owner_before(it->second.agent)) t.erase(it);
    });
}

template <class T>
const Published<T>* live(const std::map<std::string, Published<T>>& table, const std::string& key) {
    auto it = table.find(key);
    if (it == table.end()) return nullptr;
    auto a = it->second.agent.lock();
    return a && !a->removed() ? &it->second : nullptr;
}

void record(Call c) { state().calls.push_back(std::move(c)); }
}  // namespace

void registerSymbols(const engine::Agent::Ptr& agent, const std::string& key, const gameui::Symbols& symbols) {
    record({"registerSymbols", key, 0, 0, agent.get()});
    if (live(state().symbols, key)) return;
    publish(&State::symbols, agent, key, symbols);
}

void registerHook(const engine::Agent::Ptr& agent, const std::string& name, std::function<void()> hook) {
    record({"register", name, 0, 0, agent.get()});
    publish(&State::hooks, agent, name, std::move(hook));
}

void resume(const engine::Agent::Ptr& agent) { record({"resume", "", 0, 0, agent.get()}); }

void guideTrigger(long long guideId, long long prerequisiteId) {
    record({"guideTrigger", "", guideId, prerequisiteId, nullptr});
}

bool check(const engine::Agent::Ptr& agent, long long stepId, std::function<void()>) {
    record({"check", "", stepId, 0, agent.get()});
    return false;
}

const gameui::Symbols* symbols(const std::string& key) {
    auto* p = live(state().symbols, key);
    return p ? &p->value : nullptr;
}

std::function<void()> hook(const std::string& name) {
    auto* p = live(state().hooks, name);
    return p ? p->value : nullptr;
}

const std::vector<Call>& calls() { return state().calls; }

}  // namespace velmora::guideManager
