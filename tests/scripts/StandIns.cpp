#include "StandIns.hpp"

#include "engine/Engine.hpp"
#include "engine/Log.hpp"

namespace velmora::standIns {

namespace {

struct State {
    std::vector<Shown> shows;
};
State& state() { return engine::moduleState<State>(); }

}  // namespace

void StandInScreen::show(const engine::Values& args) {
    shownWith = args;
    shown = true;
    state().shows.push_back({name, args});
    engine::log::print("stand-in screen " + name + " shown");
}

void StandInScreen::onHide(const engine::Values&) {
    shown = false;
    // With closeAt 2 and two arguments shown, the hide ends here.
    if (closeAt < 0 || closeAt >= static_cast<int>(shownWith.size())) return;
    engine::Value close = shownWith[static_cast<std::size_t>(closeAt)];
    if (close.isFunction()) close.call();
}

const std::vector<Shown>& shows() { return state().shows; }

}  // namespace velmora::standIns
