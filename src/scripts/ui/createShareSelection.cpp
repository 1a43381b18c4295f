/*
 * Builds a small button layout under the caller's node and passes taps on to a callback. The
 * constructor insists on a parent and on the named button, then binds the tap listener to the
 * current module. That listener can outlive the object, so it checks a liveness flag before each
 * call.
 */
#include "scripts/ui/createShareSelection.hpp"

#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "scripts/ui/component/CreateOneGift.hpp"

namespace velmora::createShareSelection {

ShareSelection::ShareSelection(engine::Agent::Ptr agent, const engine::Node::Ptr& parent,
                               std::function<void()> callback)
    : agent_(std::move(agent)), callback_(std::move(callback)) {
    check(parent != nullptr, "the share button needs a parent node");
    // The builder takes a father record, so the plain node is wrapped in one.
    auto father = std::make_shared<gameui::FatherRecord>();
    father->node = parent;
    auto built = gameui::newCCB(agent_, father, kLayout);
    root_ = built.root;
    rootNode = root_->getNode();
    auto it = built.selectors.find(kButton);
    check(it != built.selectors.end() && bool(it->second), std::string(kLayout) + " has no " + kButton);
    button_ = it->second;
    // The layout's tables outlive this object; the handler must not keep it.
    std::weak_ptr<bool> alive = alive_;
    // The raw pointer is used only after alive locks. The flag's sole owner is this object, so the
    // lock fails once it is destroyed.
    auto* self = this;
    // Bound to the current full-screen module, as every tap listener of the shared widgets.
    component::bindToModule(button_, agent_, [alive, self] {
        if (alive.lock()) self->tap();
    });
}

void ShareSelection::tap() {
    // A removed agent stops the tap; having no agent at all does not.
    if (!rootNode->alive() || (agent_ && agent_->removed())) return;
    if (callback_) callback_();
}

std::shared_ptr<ShareSelection> create(engine::Agent::Ptr agent, const engine::Node::Ptr& parent,
                                       std::function<void()> callback) {
    return std::make_shared<ShareSelection>(std::move(agent), parent, std::move(callback));
}

}  // namespace velmora::createShareSelection
