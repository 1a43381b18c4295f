/*
 * Plays three kinds of stage-map effect and keeps the newest player of each in one module-wide
 * state. Each start function removes the player it replaces, loads the timeline and plays an
 * action picked from its arguments. The emblem effect also holds a touch filter, which is released
 * by the end of its action, by the loss of its agent or with the state itself.
 */
#include "scripts/actions/balanceLevelAction.hpp"

#include <array>
#include <memory>

#include "engine/Engine.hpp"
#include "kilnplugins/ui/ui.hpp"
#include "scripts/actions/timelines.hpp"
#include "scripts/ui/soundDispose.hpp"

namespace velmora::balanceLevelAction {

namespace {

struct State {
    Action::Ptr mapIcon, emblem;
    std::array<Action::Ptr, 3> boxes;
    std::optional<ui::FilterHandle> block;
    // The filter must not outlive the state that is able to cancel it, or touches would stay
    // blocked.
    ~State() {
        if (block) block->cancel();
    }
};
State& state() { return engine::moduleState<State>(); }

void drop(Action::Ptr& player) {
    if (player) player->remove();
    player.reset();
}

// Gives no player when the agent is gone or the timeline does not load, so callers test the result
// before playing.
Action::Ptr start(const engine::Agent::Ptr& agent, const char* timeline, const gameui::Symbols& symbols) {
    if (!agent || agent->removed()) return nullptr;
    engine::Value data = timelines::load(timeline);
    if (data.isNil()) return nullptr;
    return Action::create(agent, nullptr, data, ActionLayout{nullptr, gameui::symbolNodes(symbols), {}});
}

}  // namespace

std::optional<std::string> quadrantAction(int position) {
    static const char* names[] = {"RU", "RD", "LU", "LD"};
    if (position < 1 || position > 4) return std::nullopt;
    return names[position - 1];
}

std::optional<std::string> degreeAction(const engine::Value& degree) {
    static const char* names[] = {"normal", "difficult", "verydifficult"};
    if (!degree.isNumber()) return std::nullopt;
    double d = degree.asNumber();
    // Compared as doubles before the cast, so 1.5 is refused and not cut down to 1.
    if (d != 1 && d != 2 && d != 3) return std::nullopt;
    return names[static_cast<int>(d) - 1];
}

void balanceLevel(const engine::Agent::Ptr& agent, int position, const gameui::Symbols& symbols,
                  std::function<void()>) {
    soundDispose::match_lock();
    State& s = state();
    // Comes before the position is checked, so a position outside 1 to 4 still clears the held
    // player.
    drop(s.mapIcon);
    auto action = quadrantAction(position);
    if (!action) return;
    s.mapIcon = start(agent, kMapIcon, symbols);
    if (s.mapIcon) s.mapIcon->playAction(*action);
}

void removeLevel() { drop(state().mapIcon); }

void boxOpenAction(const engine::Agent::Ptr& agent, const engine::Value& degree, const gameui::Symbols& symbols,
                   std::function<void()> callback) {
    auto action = degreeAction(degree);
    if (!action) return;
    // degreeAction has limited the number to 1 to 3, so the index stays within 0 to 2. Degree 3
    // replaces only box 2; the glows of the other degrees go on.
    Action::Ptr& slot = state().boxes[static_cast<std::size_t>(degree.asInt() - 1)];
    drop(slot);
    slot = start(agent, kBox, symbols);
    if (slot) slot->playAction(*action, std::move(callback));
}

void removeBoxAction() {
    for (auto& p : state().boxes) drop(p);
}

void openCountryAction(const engine::Agent::Ptr& agent, const gameui::Symbols& symbols,
                       std::function<void()> callback) {
    State& s = state();
    drop(s.emblem);
    s.emblem = start(agent, kEmblem, symbols);
    if (!s.emblem) return;
    // An effect that replaces a running one takes over the filter already held.
    if (!s.block) s.block = ui::filter({});
    // Held weakly so the callbacks below do not keep the player alive; comparing it with the held
    // one tells whether a newer emblem has taken its place.
    std::weak_ptr<Action> weak = s.emblem;
    // An effect whose agent goes before its end must not leave the touches blocked.
    agent->destroyed.add([weak] {
        State& st = state();
        if (auto p = weak.lock(); p && st.emblem == p && st.block) st.block->cancel(), st.block.reset();
    });
    s.emblem->playAction("bg", [weak, callback = std::move(callback)] {
        State& st = state();
        if (auto p = weak.lock(); p && st.emblem == p) drop(st.emblem);
        if (callback) callback();
        if (st.block) st.block->cancel(), st.block.reset();
    });
}

Action::Ptr mapIconPlayer() { return state().mapIcon; }
Action::Ptr boxPlayer(int degree) {
    if (degree < 1 || degree > 3) return nullptr;
    return state().boxes[static_cast<std::size_t>(degree - 1)];
}
Action::Ptr emblemPlayer() { return state().emblem; }
bool touchesBlocked() { return state().block.has_value(); }

}  // namespace velmora::balanceLevelAction
