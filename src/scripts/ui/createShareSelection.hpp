#pragma once
// The share button: the layout "res://res/ui/Resources/share_button.ccb"
// built under the caller's node; a tap on its button "bt_share_share" calls
// the callback. The caller removes `rootNode` when it is done with it.
//
// Until the widget toolkit builds that layout, the root is an empty node
// under the parent and `tap()` is what a tap on the button does.

#include <functional>
#include <memory>

#include "engine/Agent.hpp"
#include "engine/Node.hpp"

namespace velmora::createShareSelection {

inline constexpr const char* kLayout = "res://res/ui/Resources/share_button.ccb";

class ShareSelection {
public:
    ShareSelection(engine::Agent::Ptr agent, const engine::Node::Ptr& parent, std::function<void()> callback);
    engine::Node::Ptr rootNode;
    // A tap on "bt_share_share"; nothing once the root is gone.
    void tap();

private:
    engine::Agent::Ptr agent_;
    std::function<void()> callback_;
};

// `new` of the share button (a reserved word here).
std::shared_ptr<ShareSelection> create(engine::Agent::Ptr agent, const engine::Node::Ptr& parent,
                                       std::function<void()> callback);

}  // namespace velmora::createShareSelection
