#pragma once
// The unread counters of the logged-in account (friend requests, mails,
// energy gifts, new cards, claimable daily-quest awards), the notice list of
// the "noticeAll" pushes, and the red-dot badges the main screen puts on its
// buttons. Every change fires the counter's app-wide event with the new value.
//
// Before the first fetch (and after `clear`) a counter is unset; a push or a
// change that comes then counts from 0. No counter goes below 0.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Node.hpp"
#include "engine/Value.hpp"
#include "kilnplugins/kiln_error.hpp"

namespace velmora::getNewApplyMsg {

using Callback = std::function<void(const Error& err)>;

// "user.getSubscribeInfo": friend requests, mails and energy gifts from the
// reply, and new cards recounted from the cards record. On an error the
// counters stay as they were and the callback gets it (netHelper::kShown
// when the player has seen it already).
void reqNewCount(Callback callback = nop);
// "quest.getAwardQuantity": the claimable daily-quest awards.
void getAwardQuantity(Callback callback = nop);

std::optional<int> getNewFriendCount();
std::optional<int> getNewMailCount();
std::optional<int> getNewEnergyCount();
int getNewCardCount();
std::optional<int> getNewQuestAwardCount();

// Add the change (from 0 when unset), never below 0, and fire the event.
void setNewFriendCount(long long change);
void setNewMailCount(long long change);
void setNewEnergyCount(long long change);
void setNewCardCount(long long change);
// A negative value is added; zero or more replaces the count.
void setNewQuestAwardCount(long long value);

// Appends to the notice list and fires evBigEventShow with the list itself.
// The list keeps the newest kNoticeLimit: far more than a session shows at
// one a marquee run, it bounds a server's flood. The oldest notice not on
// show gives way.
inline constexpr std::size_t kNoticeLimit = 1000;
void setBigNoticeInfo(const std::string& text);
std::vector<std::string>& notices();

// A count as a server message gives it: a whole number from 0 that fits an int.
std::optional<int> checkedCount(const engine::Value& v);

// ---- badges ----

// A red-dot badge on a node: something with a visible flag and a count. By
// default it is a sprite at the node's origin looping the action
// kRedPointAction of the sheet kRedPointSheet at kRedPointFps frames a second
// (from the animation cache), run on the caller's agent, shown while its count
// is above 0 (the number itself is not drawn), alive while the caller's agent
// is. `setBadgeMaker` replaces it (null: the default).
inline constexpr const char* kRedPointSheet = "res://res/ui/Resources/userinterface/red_point.plist";
inline constexpr const char* kRedPointAction = "action";
inline constexpr int kRedPointFps = 16;
class Badge {
public:
    virtual ~Badge() = default;
    virtual bool visible() const = 0;
    virtual void setVisible(bool on) = 0;
    virtual int count() const = 0;
    virtual void setCount(int n) = 0;
    // Takes it off its node for good.
    virtual void remove() = 0;
    virtual bool removed() const = 0;
    // The node that shows it; null when it shows nothing.
    virtual engine::Node::Ptr node() const { return nullptr; }
};
using BadgePtr = std::shared_ptr<Badge>;
using BadgeMaker = std::function<BadgePtr(const engine::Agent::Ptr& agent, const engine::Node::Ptr& node)>;
void setBadgeMaker(BadgeMaker maker);

// Each removes the slot's badge, then puts a new one on the node when asked.
void isShowSign(const engine::Agent::Ptr& agent, const engine::Node::Ptr& node, int count, int slot);
void isShowFriendSign(const engine::Agent::Ptr& agent, const engine::Node::Ptr& node, int friendRequests,
                      int energyGifts, int slot);
void isShowDailySign(const engine::Agent::Ptr& agent, const engine::Node::Ptr& node, int slot, bool flag);
// The slot's badge, null when it has none.
BadgePtr badge(int slot);

// The counters become unset again (new cards 0) and every badge goes; the
// notice list stays.
void clear();

}  // namespace velmora::getNewApplyMsg
