/*
 * Keeps a running byte count of loaded resources, in all and by type, from the engine's texture
 * load and unload events, and prints each event as it comes. start() hooks up the two listeners
 * and a timer whose report adds the heap size to those counts. The listeners, the report and the
 * public getters share one State.
 */
#include "kilnplugins/memory.hpp"

#include <utility>
#include <vector>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Memory.hpp"
#include "engine/Texture.hpp"
#include "kilnplugins/lang_ex.hpp"

namespace velmora::memory {

namespace {
struct State {
    bool started = false;
    std::size_t total = 0;
    std::vector<std::pair<std::string, std::size_t>> byType;  // in order of first sight
};
State& state() { return engine::moduleState<State>(); }

// Finds the type's counter by linear search, adding a zero one at first sight. The reference
// points into the vector, so it holds only until the next type is added.
std::size_t& typeSlot(const std::string& type) {
    for (auto& [name, size] : state().byType)
        if (name == type) return size;
    return state().byType.emplace_back(type, 0).second;
}

std::string kb(std::size_t bytes) { return numberText(engine::Value(static_cast<double>(bytes) / 1024.0)); }

std::string padded(std::string s, std::size_t width) {
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

void onResource(const engine::textures::ResourceEvent& e, bool loaded) {
    State& s = state();
    std::string type = e.type.empty() ? "unknown" : e.type;
    if (e.size > 0) {
        std::size_t& slot = typeSlot(type);
        if (loaded) {
            s.total += e.size;
            slot += e.size;
        } else {
            // The sizes are unsigned, so an unload larger than what was counted must stop at 0:
            // with 100 counted and 150 released, plain subtraction would wrap to a huge number.
            s.total -= std::min(s.total, e.size);
            slot -= std::min(slot, e.size);
        }
    }
    engine::log::print((e.type.empty() ? std::string("resource") : e.type) + "\t" + padded(e.uri, 50) + "\t" +
                       (loaded ? "+++loaded," : "-released,") + "\tsize(kb):\t" + kb(e.size));
}

void report() {
    State& s = state();
    std::size_t heap = engine::memory::heapBytes();
    engine::log::print("Memory total: \t" + kb(heap + s.total) + "\tKBytes.");
    engine::log::print("\tcode\t" + kb(heap));
    for (const auto& [type, size] : s.byType) engine::log::print("\t" + type + "\t" + kb(size));
}
}  // namespace

void start() {
    State& s = state();
    // A second run would add both listeners again and count each resource twice.
    if (s.started) return;
    s.started = true;
    engine::textures::loaded().add([](const engine::textures::ResourceEvent& e) { onResource(e, true); });
    engine::textures::unloaded().add([](const engine::textures::ResourceEvent& e) { onResource(e, false); });
    auto agent = engine::Engine::get().root()->newAgent();
    // The callback is stored on the agent itself, so a strong pointer in it would keep the agent
    // alive through its own timer.
    std::weak_ptr<engine::Agent> weak = agent;
    agent->timeout(5, [weak] {
        report();
        if (auto a = weak.lock()) a->interval(20, report);
    });
}

std::size_t total() { return state().total; }
std::size_t ofType(const std::string& type) {
    for (const auto& [name, size] : state().byType)
        if (name == type) return size;
    return 0;
}

}  // namespace velmora::memory
