/*
 * Keeps module functions by name in one map and the results of loaded modules in another. add
 * fills the first, compile and run read it, and require runs a module that has no stored result
 * and puts its value in the second. setLoaded and forgetLoaded touch only stored results, so the
 * code stays registered.
 */
#include "engine/Modules.hpp"

#include <map>

#include "engine/Engine.hpp"

namespace engine::modules {

namespace {
// Module code is registered by static initialisers, so it survives resets;
// what has been loaded is state.
struct Registry {
    std::map<std::string, ModuleFn, std::less<>> code;
};
Registry& registry() {
    static Registry r;
    return r;
}
struct State {
    std::map<std::string, Value, std::less<>> loaded;
};
State& state() { return moduleState<State>(); }
}  // namespace

void add(const std::string& name, ModuleFn fn) { registry().code[name] = std::move(fn); }

bool has(std::string_view name) { return registry().code.count(name) != 0; }

ModuleFn compile(std::string_view name) {
    auto& r = registry();
    auto it = r.code.find(name);
    if (it == r.code.end()) throw NotFound("module '" + std::string(name) + "' not found");
    return it->second;
}

Value run(std::string_view name, std::span<const Value> args) { return compile(name)(args); }

Value require(std::string_view name) {
    auto& loaded = state().loaded;
    auto it = loaded.find(name);
    if (it != loaded.end()) return it->second;
    // The result is stored only after the run returns, so a module that throws stores nothing here
    // and the next require runs it again.
    Value v = run(name);
    if (v.isNil()) v = Value(true);
    state().loaded[std::string(name)] = v;
    return v;
}

void setLoaded(const std::string& name, Value v) { state().loaded[name] = std::move(v); }

void forgetLoaded(std::string_view name) {
    auto& loaded = state().loaded;
    auto it = loaded.find(name);
    if (it != loaded.end()) loaded.erase(it);
}

std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const auto& [k, v] : registry().code) out.push_back(k);
    return out;
}

}  // namespace engine::modules
