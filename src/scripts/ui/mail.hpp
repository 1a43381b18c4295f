#pragma once
// The mailbox "ui.mail" (screen "mail"): system mails on the left with tabs
// for unread and read, the open mail on the right with its text and reward
// icons, claiming through the reward popup, and selection with deletion. It
// edits the mail module's own list: claimed and deleted mails leave it.
//
// Rows are `CreateOneMail` widgets ("mail_selection.ccb"), 85 apart. Every
// tween of the two panels locks input while it plays. A delete removes mails
// only when the server took it; a refused claim shows the attachment again.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Value.hpp"
#include "kilnplugins/gameui/Group.hpp"
#include "kilnplugins/gameui/ScrollView.hpp"
#include "kilnplugins/ui/ui.hpp"
#include "scripts/ui/component/CreateOneGift.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/uiManager.hpp"

namespace velmora::uiMail {

inline constexpr const char* kModule = "ui.mail";
inline constexpr const char* kLayout = "res://res/ui/Resources/mail.ccb";
inline constexpr const char* kRowLayout = "res://res/ui/Resources/mail_selection.ccb";
inline constexpr const char* kRowClass = "gameui.CreateOneMail";
inline constexpr const char* kDeleteQuestion = "     邮件有附件，\n确定要删除邮件吗？";
inline constexpr double kRowHeight = 85, kListWidth = 462, kListHeight = 480;
inline constexpr double kSlideAfter = 0.5, kHideAfter = 0.4;
// A row is on view when its top, from the window's top, lies in [kViewTop, kViewBottom).
inline constexpr double kViewTop = -40, kViewBottom = 460;

// The badge of a row: by `read` and `done`.
const char* badgeOf(long long read, bool done);

class CreateOneMail : public component::MemberWidget {
public:
    engine::Agent::Ptr rtAgent;
    gameui::WidgetPtr root;
    engine::Value data;
    int n = 0;
    bool selected = false;

    void init(const engine::Agent::Ptr& agent, int n, const engine::Node::Ptr& parent);
    void initMailInfo(const engine::Value& entry);
    struct Callbacks {
        std::function<void(const engine::Value&id)> select, deselect;
        std::function<void(const engine::Value& entry)> open;
    };
    void addMailListener(Callbacks callbacks);
    // Marks or unmarks the row as a tap on its switch would.
    void setSelected(bool on);
    void showBadge(const char* badge);
    const char* badge() const;
    double y() const { return (n - 1) * kRowHeight; }

private:
    Callbacks callbacks_;
};
using MailRowPtr = std::shared_ptr<CreateOneMail>;
MailRowPtr createOneMail(const engine::Agent::Ptr& agent, int n, const engine::Node::Ptr& parent);

class MailScreen : public uiManager::Screen, public std::enable_shared_from_this<MailScreen> {
public:
    engine::Agent::Ptr agent;
    component::PopupLayout layout;
    engine::Value list;  // the mail module's own list
    std::set<long long> selection;
    engine::Value open;  // the entry in the panel, or nil
    std::optional<long long> lastPicked;
    bool panelOut = false;
    std::optional<int> tab;                  // 1 unread, 2 read, none for all
    std::map<long long, MailRowPtr> rows;    // by mail id, rebuilt with the list
    std::vector<MailRowPtr> builtSinceOpen;  // for the tutorial's hook
    std::vector<component::GiftPtr> icons;
    gameui::ScrollView::Ptr scroll;
    double scrollOrigin = 0;

    static std::shared_ptr<MailScreen> make(const engine::Agent::Ptr& opener);
    void show(const engine::Values& args) override;
    void tryShow() override;

    void build();
    void chooseTab(int t);
    void openMail(const engine::Value& entry);
    void closeDetail();
    void claim();
    void selectAll(bool on);
    void deleteSelected();
    // The tutorial's hook: waits for the tap on the first row built since
    // the screen opened; without one the guide stops cleanly (`stop`).
    void guideMailCallback(std::function<void()> next, std::function<void()> stop = {});

    bool press(const std::string& selector) const;
    std::string textOf(const std::string& member) const;
    bool shown(const std::string& member) const;
    bool deleteEnabled() const;
    bool shownNow() const { return shown_; }

protected:
    void onHide(const engine::Values& args) override;

private:
    void fillDetail(const engine::Value& entry);
    void removeIcons();
    void removeFromList(const std::set<long long>& ids);
    void refreshDelete();
    bool shown_ = false, hiding_ = false, claiming_ = false;
    std::optional<ui::FilterHandle> guideFilter_;
};

std::shared_ptr<MailScreen> current();
// The id of an entry; none for an entry without a whole-number id.
std::optional<long long> idOf(const engine::Value& entry);

}  // namespace velmora::uiMail
