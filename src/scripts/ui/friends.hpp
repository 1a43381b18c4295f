#pragma once
// The friends screen "ui.friends" (screen "friends"): the friend list, the
// suggested players, the friend requests, energy gifts given and collected,
// friendly matches, and a tap on any row opens that player's team beside the
// list ("friendsInfo"). The friend list is the friends module's own: rows
// that go or come change what the module counts.
//
// Every change a server answer makes (giving, deleting, agreeing, refusing,
// collecting) is made only when the server took it. While rows slide in or
// out all input is locked.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Value.hpp"
#include "kilnplugins/gameui/ScrollView.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/ui/createTextView.hpp"
#include "scripts/uiManager.hpp"

namespace velmora::uiFriends {

inline constexpr const char* kModule = "ui.friends";
inline constexpr const char* kLayout = "res://res/ui/Resources/friend.ccb";
inline constexpr const char* kRowLayout = "res://res/ui/Resources/friend_selection.ccb";
inline constexpr const char* kRowClass = "gameui.createOneFriendCard";
inline constexpr const char* kGiveQuestion = "确定要赠送好友体力吗？";
inline constexpr const char* kDeleteQuestion = "确定要删除好友吗？";
inline constexpr const char* kBadId = "您输入的ID格式不正确，\nID格式应该为数字！";
inline constexpr double kRowHeight = 130, kListWidth = 465, kListHeight = 497;
inline constexpr double kSlideAfter = 0.5, kPanelDebounce = 1.8, kHideAfter = 0.4;
inline constexpr long long kMaxUserId = 9007199254740991;  // beyond it no user id reads exactly

enum Kind { kFriend = 1, kSuggestion = 2, kApplicant = 3 };

// The notice after a collection: by the reply's `error` and the energy; none for 0 energy and no limit.
std::optional<std::string> collectionNotice(long long error, double energy);
// The energy counter: collected "/" total (at most 20).
std::string counterText(long long collected, long long total);

class createOneFriendCard : public component::MemberWidget {
public:
    struct Callbacks {
        std::function<void(const engine::Value& entry, createOneFriendCard& row)> give;
        std::function<void(const engine::Value& entry)> battle;
        std::function<void(int k)> remove, agree, reject;
        std::function<void()> mail;
        std::function<void(const engine::Value& entry, int k)> panel;
        std::function<void(createOneFriendCard& row, const engine::Value& entry)> add;
    };
    engine::Agent::Ptr rtAgent;
    gameui::WidgetPtr root;
    engine::Value data;
    int k = 0, kind = kFriend;

    void init(const engine::Agent::Ptr& agent, int k, const engine::Value& entry, const engine::Node::Ptr& parent,
              Callbacks callbacks, int kind);
    void highlight(bool on);
    void markAsked();
    void disableGive();
    long long userid() const;

private:
    Callbacks callbacks_;
};
using FriendRowPtr = std::shared_ptr<createOneFriendCard>;
FriendRowPtr createFriendRow(const engine::Agent::Ptr& agent, int k, const engine::Value& entry,
                             const engine::Node::Ptr& parent, createOneFriendCard::Callbacks callbacks, int kind);

class FriendsScreen : public uiManager::Screen, public std::enable_shared_from_this<FriendsScreen> {
public:
    engine::Agent::Ptr agent;
    component::PopupLayout layout;
    engine::Value friendList;  // the friends module's own list
    engine::Value suggestions = engine::Value::table(), applicants = engine::Value::table();
    std::set<long long> asked;
    std::map<int, FriendRowPtr> rows;
    gameui::ScrollView::Ptr scroll;
    int kind = kFriend;
    bool panelReady = true;
    std::optional<long long> previousTap;
    uiManager::ScreenPtr panel;
    AddFriendPtr addFriendPopup;  // opened last, centred on the content area

    static std::shared_ptr<FriendsScreen> make(const engine::Agent::Ptr& opener);
    void show(const engine::Values& args) override;
    void tryShow() override;

    // Rebuilds the list area in a kind from a list, under the exit and entry tweens.
    void buildList(int kind, const engine::Value& list, std::function<void()> done = {});
    void refreshCounter();
    void openPanel(const engine::Value& entry);
    void give(const engine::Value& entry, createOneFriendCard& row);
    void removeFriend(int k);
    void battle(const engine::Value& entry);
    void giveAll();
    void collectAll();
    void showSuggestions();
    void showApplicants();
    void backToFriends();
    void addOne(createOneFriendCard& row, const engine::Value& entry);
    void addAll();
    void openAddFriend();
    void addById(std::optional<long long> id);
    void agree(int k);
    void reject(int k);

    bool press(const std::string& selector) const;
    std::string textOf(const std::string& member) const;
    bool shown(const std::string& member) const;
    bool enabled(const std::string& member) const;

protected:
    void onHide(const engine::Values& args) override;

private:
    void fetchSuggestions();
    void closePanel();
    void removeApplicant(long long userid);
    bool hiding_ = false;
};

std::shared_ptr<FriendsScreen> current();
long long useridOf(const engine::Value& entry);

}  // namespace velmora::uiFriends
