#pragma once
// The screen manager: every full-screen module opens the screens over it by
// a short name. Each opening runs the screen's module afresh and keeps at
// most one live instance per name; the manager wraps the instance's hide,
// and opens in one of two ways: built at once with the opener's arguments
// (the opener then calls show), or built two frames later behind the busy
// overlay with a half-second fade-in, show then getting the opener's
// arguments.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Value.hpp"
#include "kilnplugins/gameui/UIBase.hpp"

namespace velmora::uiManager {

// What a screen module returns.
class Screen {
public:
    virtual ~Screen() = default;
    // Makes the screen visible. The arguments are the opener's: typically a
    // callback to run when the screen closes, and what to show.
    virtual void show(const engine::Values& args) = 0;
    // Closes the screen and calls the callback show received. The manager's
    // wrapper runs first, for screens it opened.
    void hide(const engine::Values& args = {});
    // Toggles between show and hide.
    virtual void tryShow() {}
    // The root widget; required for screens that fade in.
    gameui::WidgetPtr rootNode;

protected:
    virtual void onHide(const engine::Values& args) = 0;
    // A screen whose hide only leaves a view of its own (and stays up) answers true, so it is not made inert.
    virtual bool staysOnHide() const { return false; }

private:
    friend struct Opening;
    std::function<void()> hideWrapper_;
};
using ScreenPtr = std::shared_ptr<Screen>;

// A screen module: run afresh with (agent, scene, extra arguments of newUI).
using ScreenModule =
    std::function<ScreenPtr(const engine::Agent::Ptr& agent, const engine::Value& scene, const engine::Values& args)>;
// Registers the module of a screen under its module name ("ui.mail"), from a static initialiser.
struct ScreenRegistrar {
    ScreenRegistrar(const char* module, ScreenModule fn);
};
// Puts a module in place of a registered one (or of none) until the engine's
// next reset; an empty function hides the module as if it were not built.
void setScreenModule(const std::string& module, ScreenModule fn);
bool hasScreenModule(const std::string& module);

// The name table: screen name → module name, 61 entries.
const std::vector<std::pair<std::string, std::string>>& uiList();
std::optional<std::string> moduleOf(const std::string& name);
// The four names that open through showUI without the fade-in.
bool isNoFade(const std::string& name);
inline constexpr double kFadeSeconds = 0.5;

// Builds the screen at once and returns it unshown. The name must be a text
// of the table; otherwise an assertion fails (no native dialog). A module
// that fails to build (a damaged layout) takes its stages down again and
// shows the "出现错误" dialog with the name and the error (an error it raised
// itself has shown its own), then the error reaches the caller: the opener
// stays as it was.
ScreenPtr newUI(const engine::Agent::Ptr& agent, const engine::Value& scene, const engine::Value& name,
                const engine::Values& args = {});
// The same as newUI.
ScreenPtr getUI(const engine::Agent::Ptr& agent, const engine::Value& scene, const engine::Value& name,
                const engine::Values& args = {});
// Builds the screen two frames later on the agent, fades it in, calls show
// with the arguments and removes the busy overlay. A name missing from the
// table, or a module that fails to build as above, is logged with its error
// when the build comes, and nothing opens.
void showUI(const engine::Agent::Ptr& agent, const engine::Value& scene, const engine::Value& name,
            const engine::Values& args = {});
// Forgets every instance without removing any widget.
void clearCache();

// The instance registered under the name, if any.
ScreenPtr registered(const std::string& name);
// The names in opening order (kept for the console log).
const std::vector<std::string>& stack();

}  // namespace velmora::uiManager
