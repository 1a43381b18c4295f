#include "scripts/ui/managecenter/teamwarehouse.hpp"

#include "engine/Log.hpp"
#include "scripts/global.hpp"
#include "scripts/support/functions.hpp"
#include "scripts/ui/managecenter/teamgrid.hpp"
#include "scripts/uiManager.hpp"

namespace velmora::teamwarehouse {

namespace {

auto reg = component::registerScreen<TeamWarehouseScreen>(kModule);

}  // namespace

std::shared_ptr<TeamWarehouseScreen> current() { return component::currentScreen<TeamWarehouseScreen>(); }

std::shared_ptr<TeamWarehouseScreen> TeamWarehouseScreen::make(const engine::Agent::Ptr& agent) {
    auto s = std::make_shared<TeamWarehouseScreen>();
    s->buildLayout(agent, kLayout, {"frame_teamstorage_content", "bg_teamstorage_noitem"});
    std::weak_ptr<TeamWarehouseScreen> weak = s;
    registerSelectors(s->layout.selectors, {{"bt_teamstorage_close", [weak] {
                                                 if (auto p = weak.lock()) p->hide();
                                             }}});
    debugSelectors(s->layout.selectors);
    agent->destroyed.add([weak] {
        if (auto p = weak.lock()) p->layout.remove();
    });
    item::getItemsInfo([weak](const Error& err, const std::vector<item::Item>& items) {
        auto p = weak.lock();
        if (!p || p->agent->removed()) return;
        if (err) engine::log::print("teamwarehouse: the item list failed: " + err.text());
        p->buildGrid(err ? std::vector<item::Item>{} : items);
    });
    return s;
}

void TeamWarehouseScreen::buildGrid(const std::vector<item::Item>& items) {
    for (auto& r : rows) r->remove();
    rows.clear();
    if (scroll) scroll->remove();
    scroll = funcs::createScrollView(agent, layout.member("frame_teamstorage_content"), teamgrid::kViewW,
                                     teamgrid::kViewH);
    int c = 0;
    for (const auto& it : items) {
        if (it.amount == 0) continue;
        auto [x, y] = teamgrid::cell(++c);
        auto row = component::newItemSelection(agent, scroll->container);
        row->initInfo(it);
        // The cells hang from their centre.
        row->setPos(x + teamgrid::kCellW / 2, y + teamgrid::kCellH / 2);
        rows.push_back(row);
    }
    if (auto none = layout.member("bg_teamstorage_noitem")) c == 0 ? none->show() : none->hide();
    scroll->setContentSize(teamgrid::kViewW, teamgrid::contentHeight(c));
    scroll->setScroll();
    scroll->setScissor();
}

}  // namespace velmora::teamwarehouse
