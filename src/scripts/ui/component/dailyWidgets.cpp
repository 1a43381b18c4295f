/*
 * Builds rows from a layout under a parent widget, shows the award popup, and carries a screen on
 * its own stage from opening to closing. A row's build keeps the root and hands its symbol and
 * selector tables to the layout builder, so lookups and placing depend on it having run. A screen
 * is built hidden; show stores the opener's callback before the stage appears and onShow runs, and
 * onHide hides the stage, runs onClose and calls that callback last.
 */
#include "scripts/ui/component/dailyWidgets.hpp"

#include "kilnplugins/gameui/Button3State.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "scripts/ui/createShowAward.hpp"

namespace velmora::component {

using engine::Value;

void LayoutRow::build(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& p, const std::string& uri) {
    check(agent != nullptr, "a row needs an agent");
    check(p != nullptr && p->getNode() != nullptr, "a row needs a built parent widget");
    rtAgent = agent;
    parent = p;
    auto built = gameui::newCCB(agent, p, uri, &symbols, &selectors);
    rootNode = built.root;
}

void LayoutRow::setPos(double x, double y) {
    if (rootNode && rootNode->getNode()) rootNode->getNode()->setPosition(x, y);
}

engine::Node::Ptr LayoutRow::node(const std::string& name) const {
    auto w = member(name);
    return w ? w->getNode() : nullptr;
}

// Clearing the root makes a second remove, or a later setPos, do nothing.
void LayoutRow::remove() {
    if (rootNode) rootNode->remove();
    rootNode = nullptr;
}

bool hasReward(const Value& reward) { return reward.isTable() && !reward.asTable()->entries().empty(); }

void showAward(const engine::Agent::Ptr& agent, const Value& reward, std::function<void()> onClose) {
    auto popup = createShowAward::create(agent, nullptr, reward);
    popup->initGetAwardInfo();
    // The weak reference keeps this callback from prolonging the popup's life; if the popup is
    // gone when it runs, onClose is not attached.
    std::weak_ptr<createShowAward::CreateShowAward> weak = popup;
    popup->playAwardAction([weak, onClose = std::move(onClose)] {
        if (auto p = weak.lock()) p->AddCloseListener(onClose);
    });
}

void setButtonEnabled(const gameui::WidgetPtr& button, bool enabled) {
    if (auto b = std::dynamic_pointer_cast<gameui::Button3State>(button)) b->setEnabled(enabled);
}

bool buttonEnabled(const gameui::WidgetPtr& button) {
    auto b = std::dynamic_pointer_cast<gameui::Button3State>(button);
    // An unset flag counts as enabled; a null widget or one of another type counts as disabled.
    return b && b->enabled.value_or(true);
}

void StageScreen::buildLayout(const engine::Agent::Ptr& a, const std::string& uri,
                              const std::vector<const char*>& required, bool fit) {
    agent = a;
    layout = buildOnOwnStage(a, uri, required, fit);
    rootNode = layout.root;
    if (layout.stage) layout.stage->hide();
    goWithScreen(a, layout);
}

bool StageScreen::shownNow() const { return layout.stage && layout.stage->visible(); }

bool StageScreen::memberShown(const std::string& name) const {
    auto w = layout.member(name);
    return w && w->getNode() && w->getNode()->visible();
}

void StageScreen::show(const engine::Values& args) {
    for (const auto& a : args)
        if (a.isFunction()) {
            closeCallback_ = a;
            break;
        }
    if (layout.stage) layout.stage->show();
    onShow(args);
}

void StageScreen::tryShow() { shownNow() ? hide() : show({}); }

void StageScreen::onHide(const engine::Values&) {
    if (layout.stage) layout.stage->hide();
    onClose();
    // Emptied before the call, so a callback that shows this screen again can store a new one, and
    // a second hide calls nothing.
    Value close = std::exchange(closeCallback_, Value());
    if (close.isFunction()) close.call();
}

}  // namespace velmora::component
