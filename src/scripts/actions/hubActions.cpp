/*
 * Starts and replaces the named effects of the main and daily-quest screens. The hub effects are
 * looked up in a table and handed to the caller, who holds them. The menu slide and the gift boxes
 * are kept in module state instead, where starting one first removes the earlier play in the same
 * slot.
 */
#include "scripts/actions/hubActions.hpp"

#include <map>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"

namespace velmora {

namespace mainUiActions {

// The match is exact and case-sensitive.
const char* timelineOf(const std::string& effectName) {
    for (const auto& [name, timeline] : EffNameList)
        if (effectName == name) return timeline;
    return nullptr;
}

effects::PlayPtr createMainUiAction(const engine::Agent::Ptr& agent, const SymbolNodes& symbols,
                                    const std::string& effectName, std::function<void()> onBegin,
                                    std::function<void()> onEnd) {
    // The lookup comes before onBegin, so an unknown name returns without having run the caller's
    // preparation.
    const char* timeline = timelineOf(effectName);
    if (!timeline) {
        engine::log::print("mainUiActions: no effect " + effectName);
        return nullptr;
    }
    if (onBegin) onBegin();
    return effects::play(agent, timeline, effectName, symbols, std::move(onEnd));
}

}  // namespace mainUiActions

namespace mainUiButtomAction {

namespace {
struct State {
    effects::PlayPtr menu;
};
State& state() { return engine::moduleState<State>(); }
}  // namespace

void buttomAction(const engine::Agent::Ptr& agent, int index, const SymbolNodes& symbols) {
    // Rejected before the running slide is touched, so a wrong index leaves that slide and its
    // input block in place.
    if (index != 1 && index != 2) {
        engine::log::print("mainUiButtomAction: no menu effect " + std::to_string(index));
        return;
    }
    // Replacing the slide lifts its block with it.
    effects::removeIn(state().menu);
    state().menu = effects::play(agent, kTimeline, index == 1 ? "open" : "close", symbols, {},
                                 {.blockInput = true, .awaited = true});
}

const effects::PlayPtr& current() { return state().menu; }

}  // namespace mainUiButtomAction

namespace dailyQuestAction {

namespace {
struct State {
    std::map<int, effects::PlayPtr> boxes;
};
State& state() { return engine::moduleState<State>(); }
}  // namespace

void boxAction(const engine::Agent::Ptr& agent, int index, const SymbolNodes& symbols, std::function<void()> onEnd) {
    if (index < 1 || index > 4) {
        engine::log::print("dailyQuestAction: no gift box " + std::to_string(index));
        return;
    }
    // The first use of a box creates an empty slot. Only the box's own slot is replaced; the other
    // three play on.
    auto& slot = state().boxes[index];
    effects::removeIn(slot);
    slot = effects::play(agent, kTimeline, "gift_" + std::to_string(index), symbols, std::move(onEnd));
}

void removeBoxAction(int index) {
    auto& boxes = state().boxes;
    if (auto it = boxes.find(index); it != boxes.end()) {
        effects::removeIn(it->second);
        boxes.erase(it);
    }
}

effects::PlayPtr boxOf(int index) {
    // Looked up with find() rather than [], so that asking about a box adds no empty slot for it.
    auto it = state().boxes.find(index);
    return it == state().boxes.end() ? nullptr : it->second;
}

}  // namespace dailyQuestAction

}  // namespace velmora
