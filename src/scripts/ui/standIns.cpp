/*
 * Registers placeholder screens with the screen manager and records each time one is shown. A
 * static object does the registering at start-up, one registrar per table entry, and each
 * registrar makes a new screen on request. The record lives in the engine's module state, not in
 * the screens, so it outlasts them.
 */
#include "scripts/ui/standIns.hpp"

#include <memory>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"

namespace velmora::standIns {

namespace {

struct State {
    std::vector<Shown> shows;
};
State& state() { return engine::moduleState<State>(); }

struct Entry {
    const char* name;
    const char* module;
    int closeAt;
};

// Module names as the screen manager's table gives them.
const Entry kEntries[] = {
    {"traincenter", "ui.traincenter.traincenter", -1},
    {"teamMembers", "ui.managecenter.teamMember", -1},
};

struct Registrars {
    std::vector<std::unique_ptr<uiManager::ScreenRegistrar>> list;
    Registrars() {
        for (const Entry& e : kEntries)
            list.push_back(std::make_unique<uiManager::ScreenRegistrar>(
                e.module, [name = std::string(e.name), closeAt = e.closeAt](const engine::Agent::Ptr&,
                                                                            const engine::Value&,
                                                                            const engine::Values&) {
                    // The name and close position were copied into the lambda, so a screen made
                    // later does not depend on the loop's entry.
                    return std::make_shared<StandInScreen>(name, closeAt);
                }));
    }
} registrars;

}  // namespace

void StandInScreen::show(const engine::Values& args) {
    shownWith = args;
    shown = true;
    state().shows.push_back({name, args});
    engine::log::print("stand-in screen " + name + " shown");
}

void StandInScreen::onHide(const engine::Values&) {
    shown = false;
    // With closeAt -1, or with closeAt 2 and only two arguments, there is no callback to call and
    // hiding ends here.
    if (closeAt < 0 || closeAt >= static_cast<int>(shownWith.size())) return;
    engine::Value close = shownWith[static_cast<std::size_t>(closeAt)];
    if (close.isFunction()) close.call();
}

const std::vector<Shown>& shows() { return state().shows; }

}  // namespace velmora::standIns
