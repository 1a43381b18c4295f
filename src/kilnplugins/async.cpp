/*
 * Queues a function for a later frame on a given agent or on the engine's root agent; with a null
 * agent the function is dropped silently.
 */
#include "kilnplugins/async.hpp"

#include "engine/Engine.hpp"

namespace velmora::async {

void nextTick(const engine::Agent::Ptr& agent, std::function<void()> fn) {
    if (agent) agent->nextTick(std::move(fn));
}

void nextTick(std::function<void()> fn) { engine::Engine::get().root()->nextTick(std::move(fn)); }

namespace detail {
void alreadyCalled() { raise("Callback was already called."); }
void later(std::function<void()> fn) { nextTick(std::move(fn)); }
}  // namespace detail

}  // namespace velmora::async
