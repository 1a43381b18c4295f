#pragma once
// What the stadium's formations and tactics tabs share: the list of rows in
// a 390 × 270 scroll view of the tab's row holder, the tile of the selected
// item under the tab's frame, its description, the price of its next level
// from `Formation_Gold`, and what an accepted upgrade shows (the share
// offer, the row's new level and price, its upgrade animation).

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/Agent.hpp"
#include "kilnplugins/gameui/ScrollView.hpp"
#include "scripts/ui/component/CreateStadiumSelection.hpp"
#include "scripts/ui/component/popupLayout.hpp"

namespace velmora::stadium {

inline constexpr double kListW = 390, kListH = 270;
inline constexpr double kIntroWidth = 240;

// The price label's text for an item at that level: the gold of its next
// upgrade, "" past the price list.
std::string priceText(std::int64_t lv);

class UpgradeTab {
public:
    virtual ~UpgradeTab();
    engine::Agent::Ptr agent;
    component::PopupLayout layout;
    int tab = 0;  // 2 or 3
    gameui::ScrollView::Ptr view;
    std::map<int, component::StadiumRowPtr> rows;  // by formation or tactic id
    int selected = 0;
    engine::Node::Ptr tileHolder;  // the selected item's tile hangs from it

    // The row of an id; null when it is not built.
    component::StadiumRowPtr row(int id) const;
    std::string price() const;
    std::string introduction() const;
    // The tab's upgrade button as a tap.
    bool pressStart() const;
    // Sends the selected item's upgrade (the upgrade button).
    virtual void upgrade() = 0;
    // Draws at once what is still put off: the tab is being shown.
    void drawNow();
    bool drawn() const { return steps_.empty(); }

protected:
    // Keeps the tab's context and hands its upgrade button to the button gate.
    static void attach(const std::shared_ptr<UpgradeTab>& self, const engine::Agent::Ptr& agent,
                       const component::PopupLayout& layout, int tab, int selected);
    void makeView(int rowCount);
    component::StadiumRowPtr addRow(int id, const component::StadiumRowRecord& record, int index);
    // A fresh holder under the tab's frame, the earlier one removed with its tile.
    engine::Node::Ptr freshTileHolder();
    void showIntro(const std::string& text);
    void showLevel(int id, std::int64_t lv);
    // After an accepted upgrade: the share offer, the new level and price, the animation.
    void upgraded(int id, std::int64_t lv, const char* shareKind);
    // The tab opens hidden: its rows and tile are drawn a piece a frame, in
    // order, so the screen's opening frame carries only what is seen.
    void later(std::function<void()> step);

private:
    std::deque<std::function<void()>> steps_;
    engine::ListenerId stepper_ = 0;  // the agent's frame listener while steps wait
};

}  // namespace velmora::stadium
