/*
 * Turns errors into a thrown ScriptError, a dialog or a log line. One switch in the module state,
 * off by default, decides whether raise() and showError() open the dialog; fail() and warning()
 * ignore it.
 */
#include "kilnplugins/kiln_error.hpp"

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/NativeDialog.hpp"
#include "engine/NumberText.hpp"

namespace velmora {

namespace {
struct State {
    bool dialog = false;
};
State& state() { return engine::moduleState<State>(); }
}  // namespace

std::string Error::text() const {
    if (isText()) return std::get<std::string>(v_);
    if (isNumber()) return engine::numberText(number());
    return {};
}

void raise(const std::string& text) {
    if (state().dialog) engine::dialogs::show("出现错误", text, {"确定"}, {});
    // Thrown whether or not the dialog was shown, so code after a raise() call does not run.
    throw ScriptError(text);
}

void fail(const std::string& text) { throw ScriptError(text); }

void showError(const std::string& text) {
    // The dialog is the report; a headless run prints it.
    if (state().dialog)
        engine::dialogs::show("出现错误", text, {"确定"}, {});
    else
        engine::log::print("出现错误: " + text);
}

void setRaiseDialog(bool on) { state().dialog = on; }
bool raiseDialog() { return state().dialog; }

void warning(const std::string& text) { engine::log::print("Warning: " + text + "\n" + engine::log::stackTrace(2)); }

}  // namespace velmora
