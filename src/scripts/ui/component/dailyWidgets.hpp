#pragma once
// What the daily screens and their rows share: a row widget class of the
// class registry built from one layout under a parent, the award popup in
// its one order of calls, a button's enabled look, and the screen record
// over a layout on a stage of its own.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Engine.hpp"
#include "engine/Value.hpp"
#include "kilnplugins/gameui/UIBase.hpp"
#include "kilnplugins/kiln_ex.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/uiManager.hpp"

namespace velmora::component {

// A row or cell built from its layout under a parent widget.
class LayoutRow : public MemberWidget {
public:
    engine::Agent::Ptr rtAgent;
    gameui::WidgetPtr parent;
    gameui::WidgetPtr rootNode;

    // Builds the layout under the parent; the layout's own root member is the root.
    void build(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, const std::string& uri);
    // Places the root (design pixels, y down).
    void setPos(double x, double y);
    engine::Node::Ptr node(const std::string& name) const;
    void remove();
};

// Registers a row class by name; `make` builds it through the registry with no arguments.
template <class T>
std::shared_ptr<T> makeRow(const char* className) {
    return construct<T>(requireClass(className), "new", {});
}
template <class T>
ClassSpec rowSpec() {
    return ClassSpec{
        .make = makeObject<T>,
        .initialisers = {{"", initialiser<T>([](T&, std::span<const engine::Value>) { return engine::Value(); })}}};
}

// The award popup as every daily screen shows it: fill (which applies the
// reward to the local account), the entrance, then the close listener.
void showAward(const engine::Agent::Ptr& agent, const engine::Value& reward, std::function<void()> onClose = {});
// True when the record holds at least one reward kind.
bool hasReward(const engine::Value& reward);

// Enables or disables the button widget's look (a disabled button still gets
// taps, so its handler checks its own state too).
void setButtonEnabled(const gameui::WidgetPtr& button, bool enabled);
bool buttonEnabled(const gameui::WidgetPtr& button);

// A screen over a layout on a stage of its own: show shows the stage and
// keeps the opener's close callback (the first function among its
// arguments), hide hides it and calls that callback.
class StageScreen : public uiManager::Screen {
public:
    engine::Agent::Ptr agent;
    PopupLayout layout;

    void buildLayout(const engine::Agent::Ptr& agent, const std::string& uri, const std::vector<const char*>& required,
                     bool fit = true);
    void show(const engine::Values& args) override;
    void tryShow() override;
    bool shownNow() const;
    bool press(const std::string& selector) const { return fireTap(layout.selectors, selector); }
    gameui::WidgetPtr member(const std::string& name) const { return layout.member(name); }
    bool memberShown(const std::string& name) const;

protected:
    void onHide(const engine::Values& args) override;
    // What show and hide add.
    virtual void onShow(const engine::Values&) {}
    virtual void onClose() {}

private:
    engine::Value closeCallback_;
};

// The screen module's registration: T::make(agent) builds it, and the
// latest opening stays reachable through currentScreen<T>() (tests, hooks).
template <class T>
struct CurrentScreen {
    std::weak_ptr<T> screen;
};
template <class T>
std::shared_ptr<T> currentScreen() {
    return engine::moduleState<CurrentScreen<T>>().screen.lock();
}
template <class T>
uiManager::ScreenRegistrar registerScreen(const char* module) {
    return uiManager::ScreenRegistrar(module,
                                      [](const engine::Agent::Ptr& agent, const engine::Value&, const engine::Values&) {
                                          auto s = T::make(agent);
                                          engine::moduleState<CurrentScreen<T>>().screen = s;
                                          return std::static_pointer_cast<uiManager::Screen>(s);
                                      });
}

}  // namespace velmora::component
