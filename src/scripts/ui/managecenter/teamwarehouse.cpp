/*
 * Fetches the item list once, in make, and lays the items out as a grid when the reply comes.
 * buildGrid clears the earlier rows and view before it draws, so it can be called again with
 * another list.
 */
#include "scripts/ui/managecenter/teamwarehouse.hpp"

#include "engine/Log.hpp"
#include "scripts/ui/managecenter/teamgrid.hpp"

namespace velmora::teamwarehouse {

namespace {

auto reg = component::registerScreen<TeamWarehouseScreen>(kModule);

}  // namespace

std::shared_ptr<TeamWarehouseScreen> current() { return component::currentScreen<TeamWarehouseScreen>(); }

std::shared_ptr<TeamWarehouseScreen> TeamWarehouseScreen::make(const engine::Agent::Ptr& agent) {
    auto s = teamgrid::makeScreen<TeamWarehouseScreen>(
        agent, kLayout, {"frame_teamstorage_content", "bg_teamstorage_noitem"}, "bt_teamstorage_close");
    std::weak_ptr<TeamWarehouseScreen> weak = s;
    item::getItemsInfo([weak](const Error& err, const std::vector<item::Item>& items) {
        auto p = weak.lock();
        if (!p || p->agent->removed()) return;
        if (err) engine::log::print("teamwarehouse: the item list failed: " + err.text());
        // An error is drawn as an empty list, so the player gets the no-item notice instead of a
        // blank frame.
        p->buildGrid(err ? std::vector<item::Item>{} : items);
    });
    return s;
}

void TeamWarehouseScreen::buildGrid(const std::vector<item::Item>& items) {
    for (auto& r : rows) r->remove();
    rows.clear();
    if (scroll) scroll->remove();
    scroll = teamgrid::newView(agent, layout.member("frame_teamstorage_content"));
    int c = 0;
    for (const auto& it : items) {
        // Skipped before c is counted up, so used-up items leave no gap. If every amount is 0, c
        // stays 0 and finish shows the notice.
        if (it.amount == 0) continue;
        auto [x, y] = teamgrid::cell(++c);
        auto row = component::newItemSelection(agent, scroll->container);
        row->initInfo(it);
        // The cells hang from their centre.
        row->setPos(x + teamgrid::kCellW / 2, y + teamgrid::kCellH / 2);
        rows.push_back(row);
    }
    teamgrid::finish(scroll, c, layout.member("bg_teamstorage_noitem"));
}

}  // namespace velmora::teamwarehouse
