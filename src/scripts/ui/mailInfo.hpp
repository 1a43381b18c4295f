#pragma once
// The earlier mail detail panel "ui.mailInfo" (screen "mailInfo"), which the
// mail screen now holds itself; nothing opens it. It works on the mail
// layout's symbols and selectors it is given and builds no layout: its root
// is "frame_mailright". The first show slides the panel in, later ones out
// and back, with input locked; then it fills the title, the sender, the text
// (fetched when the record has none) and, for a mail not claimed, one
// reward icon per kind but contracts. A claim marks the row read, marks the
// icons taken and drops the row from the rows at the tap, then asks the
// server; a refused claim puts the marks and the row back. A claimed mail
// counts as done from then on, so a second tap claims nothing.
//
// Registered under its module name, it takes the open mail screen's layout.

#include <functional>
#include <memory>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Value.hpp"
#include "kilnplugins/gameui/UIBase.hpp"
#include "scripts/ui/component/CreateOneGift.hpp"
#include "scripts/uiManager.hpp"

namespace velmora::uiMailInfo {

inline constexpr const char* kModule = "ui.mailInfo";
inline constexpr double kHideAfter = 0.4;

class MailInfo : public uiManager::Screen, public std::enable_shared_from_this<MailInfo> {
public:
    engine::Agent::Ptr agent;
    gameui::Symbols symbols;
    gameui::Selectors selectors;
    engine::Value record;   // the mail shown
    engine::Value rows;     // the mail screen's rows by mail id (row objects)
    engine::Value refresh;  // called with the selected index
    engine::Value index;
    bool firstShow = true;
    std::vector<component::GiftPtr> icons;  // by position

    static std::shared_ptr<MailInfo> make(const engine::Agent::Ptr& agent, const gameui::Symbols& symbols,
                                          const gameui::Selectors& selectors);
    // (mail record, rows, refresh callback, selected index).
    void show(const engine::Values& args) override;
    void tryShow() override;
    void removeAllAward();
    bool claiming() const { return claiming_; }
    bool shownNow() const;

protected:
    void onHide(const engine::Values& args) override;

private:
    void fill();
    void showContent(const engine::Value& detail);
    void removeIcons();
    void markIcons(bool taken);
    engine::Node::Ptr panel() const;
    bool claiming_ = false, hiding_ = false;
};

}  // namespace velmora::uiMailInfo
