#include "scripts/ui/createShareSelection.hpp"

#include "kilnplugins/kiln_error.hpp"

namespace velmora::createShareSelection {

ShareSelection::ShareSelection(engine::Agent::Ptr agent, const engine::Node::Ptr& parent,
                               std::function<void()> callback)
    : rootNode(engine::Node::create()), agent_(std::move(agent)), callback_(std::move(callback)) {
    check(parent != nullptr, "the share button needs a parent node");
    parent->addChild(rootNode);
}

void ShareSelection::tap() {
    if (!rootNode->alive() || (agent_ && agent_->removed())) return;
    if (callback_) callback_();
}

std::shared_ptr<ShareSelection> create(engine::Agent::Ptr agent, const engine::Node::Ptr& parent,
                                       std::function<void()> callback) {
    return std::make_shared<ShareSelection>(std::move(agent), parent, std::move(callback));
}

}  // namespace velmora::createShareSelection
