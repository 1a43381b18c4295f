/*
 * Keeps one table of named values in the engine's module state and reads or writes it through a
 * small view, whose flag decides whether creating a name is reported.
 */
#include "kilnplugins/globalAlert.hpp"

#include "engine/Engine.hpp"
#include "engine/Log.hpp"

namespace velmora::globalAlert {

namespace {
struct State {
    engine::Value table = engine::Value::table();
};
State& state() { return engine::moduleState<State>(); }
}  // namespace

engine::Value View::get(std::string_view name) const { return state().table.get(engine::Value(name)); }

bool View::has(std::string_view name) const { return !get(name).isNil(); }

void View::set(std::string_view name, engine::Value v) const {
    // Tested before the write, since afterwards the name would already exist; a nil value is a
    // removal and prints nothing.
    if (alert_ && !v.isNil() && !has(name)) engine::log::print("Warning: writing global variant " + std::string(name));
    state().table.set(engine::Value(name), std::move(v));
}

const View& globals() {
    static const View guarded(true);
    return guarded;
}

View disableInThisModule() { return View(false); }

engine::Value table() { return state().table; }

}  // namespace velmora::globalAlert
