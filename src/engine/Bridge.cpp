/*
 * Routes calls named by class and method to registered handlers and keeps a record of them. Both
 * live in one module state, and call() looks up the handler, records the call and then runs the
 * handler.
 */
#include "engine/Bridge.hpp"

#include <map>
#include <utility>

#include "engine/Engine.hpp"

namespace engine::bridge {

namespace {
struct State {
    std::map<std::pair<std::string, std::string>, Handler, std::less<>> handlers;
    std::vector<CallRecord> calls;
};
State& state() { return engine::moduleState<State>(); }

auto find(std::string_view className, std::string_view method) {
    return state().handlers.find(std::pair<std::string, std::string>(className, method));
}
}  // namespace

void registerHandler(std::string className, std::string method, Handler handler) {
    state().handlers[{std::move(className), std::move(method)}] = std::move(handler);
}

bool unregisterHandler(std::string_view className, std::string_view method) {
    auto it = find(className, method);
    if (it == state().handlers.end()) return false;
    state().handlers.erase(it);
    return true;
}

bool hasHandler(std::string_view className, std::string_view method) {
    return find(className, method) != state().handlers.end();
}

Reply call(std::string_view className, std::string_view method, std::span<const Value> args) {
    auto it = find(className, method);
    bool answered = it != state().handlers.end();
    // Recorded before the handler runs, so a call whose handler throws is listed too, and calls
    // made inside a handler come after the outer one.
    state().calls.push_back({std::string(className), std::string(method), Values(args.begin(), args.end()), answered});
    if (!answered) return {};
    Handler handler = it->second;  // a copy: the handler may unregister itself
    return {true, handler(args)};
}

// The reference shows later calls as well, but a new call may move the records, so do not hold on
// to an element across calls.
const std::vector<CallRecord>& calls() { return state().calls; }

}  // namespace engine::bridge
