#pragma once
// The share button: the layout "res://res/ui/Resources/share_button.ccb"
// built under the caller's node; a tap on its button "bt_share_share" calls
// the callback. The caller removes `rootNode` when it is done with it.

#include <functional>
#include <memory>

#include "engine/Agent.hpp"
#include "engine/Node.hpp"
#include "kilnplugins/gameui/UIBase.hpp"

namespace velmora::createShareSelection {

inline constexpr const char* kLayout = "res://res/ui/Resources/share_button.ccb";
inline constexpr const char* kButton = "bt_share_share";

class ShareSelection {
public:
    ShareSelection(engine::Agent::Ptr agent, const engine::Node::Ptr& parent, std::function<void()> callback);
    engine::Node::Ptr rootNode;
    ShareSelection(const ShareSelection&) = delete;
    ShareSelection& operator=(const ShareSelection&) = delete;
    // What a tap on "bt_share_share" does; nothing once the root is gone.
    void tap();

private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    gameui::WidgetPtr root_;
    gameui::Selector button_;
    engine::Agent::Ptr agent_;
    std::function<void()> callback_;
};

// `new` of the share button (a reserved word here).
std::shared_ptr<ShareSelection> create(engine::Agent::Ptr agent, const engine::Node::Ptr& parent,
                                       std::function<void()> callback);

}  // namespace velmora::createShareSelection
