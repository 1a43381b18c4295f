#pragma once
// The award popup ("res://res/ui/Resources/obtain.ccb"): one gift per entry
// of a reward record, an effect, and a close button.
//
// Until the widget toolkit builds that layout the popup lives on a child
// agent of the given one with no display, and `initGetAwardInfo` only lays
// out the gifts: adding the reward to the local account and caches comes
// with the account module.

#include <functional>
#include <memory>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Node.hpp"
#include "engine/Value.hpp"

namespace velmora::createShowAward {

inline constexpr const char* kLayout = "res://res/ui/Resources/obtain.ccb";

class AwardPopup {
public:
    AwardPopup(engine::Agent::Ptr agent, engine::Node::Ptr parent, engine::Value reward);
    void initGetAwardInfo();
    // Plays the popup's effect, then calls the callback.
    void playAwardAction(std::function<void()> callback);
    // A tap on the close button then calls the callback and hides the popup.
    void AddCloseListener(std::function<void()> callback = {});
    // What a tap on the close button does (once a close listener is added).
    void close();

    bool isShown() const { return agent_ && !agent_->removed(); }
    const engine::Value& reward() const { return reward_; }
    // The reward's entries laid out as gifts, in the record's order.
    const std::vector<engine::Value>& gifts() const { return gifts_; }
    bool closable() const { return closable_; }

private:
    engine::Agent::Ptr agent_;
    engine::Node::Ptr parent_;
    engine::Value reward_;
    std::vector<engine::Value> gifts_;
    std::function<void()> onClose_;
    bool closable_ = false;
};

// `new` of the popup; the parent may be null.
std::shared_ptr<AwardPopup> create(engine::Agent::Ptr agent, engine::Node::Ptr parent, engine::Value reward);
// The popups on screen now, oldest first.
std::vector<std::shared_ptr<AwardPopup>> showing();

}  // namespace velmora::createShowAward
