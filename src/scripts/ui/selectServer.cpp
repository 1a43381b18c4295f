/*
 * Builds and runs a two-column list of servers from which the player picks one. The registrar
 * hands the screen manager a list built by make, which lays out the stage, keeps it hidden and
 * reads the server count once. Each show then takes its callback from the arguments, reveals the
 * stage and rebuilds the rows, so names and statuses are read anew while the number of rows stays
 * as it was at build time. A tap on a row goes to choose, which selects the server, hides the list
 * and calls back.
 */
#include "scripts/ui/selectServer.hpp"

#include "engine/Log.hpp"
#include "engine/NumberText.hpp"
#include "engine/Record.hpp"
#include "kilnplugins/ttffont.hpp"
#include "launcher/base.hpp"
#include "scripts/global.hpp"
#include "scripts/ui/component/CreateServerSelector.hpp"

namespace velmora::uiSelectServer {

using engine::Value;

namespace {

uiManager::ScreenRegistrar reg(kModule, [](const engine::Agent::Ptr& agent, const Value&, const engine::Values&) {
    return std::static_pointer_cast<uiManager::Screen>(ServerList::make(agent));
});

}  // namespace

std::optional<Status> statusOf(long long status) {
    switch (status) {
        case 1: return Status{"爆满", {1, 0, 0, 1}};
        case 2: return Status{"拥挤", {0.7f, 0.5f, 0, 1}};
        case 3: return Status{"流畅", {0, 1, 0, 1}};
        case 4: return Status{"推荐", {0, 1, 1, 1}};
        default: return std::nullopt;
    }
}

// The close handler holds the screen weakly, because the screen owns the selectors that own the
// handler; a strong pointer would form a cycle and keep both alive.
std::shared_ptr<ServerList> ServerList::make(const engine::Agent::Ptr& agent) {
    auto s = std::make_shared<ServerList>();
    s->agent = agent;
    s->count = base::getServerCount();
    s->layout = component::buildOnOwnStage(agent, kLayout, {"frame_server_content"});
    component::goWithScreen(agent, s->layout);
    s->rootNode = s->layout.root;
    if (s->layout.stage) s->layout.stage->hide();
    std::weak_ptr<ServerList> weak = s;
    component::attachDirectly(s->layout.selectors, {{"bt_server_close", [weak] {
                                                         if (auto p = weak.lock()) p->hide();
                                                     }}});
    debugSelectors(s->layout.selectors);
    return s;
}

// The old callback is cleared first, so a show without a function cannot call the one left from an
// earlier show.
void ServerList::show(const engine::Values& args) {
    callback_ = Value();
    for (const auto& a : args)
        if (a.isFunction()) {
            callback_ = a;
            break;
        }
    if (layout.stage) layout.stage->show();
    buildRows();
}

// Old row widgets are removed from the display before their records are dropped. The screen must
// already be owned by a shared_ptr, as shared_from_this needs it.
void ServerList::buildRows() {
    for (auto& r : rows) r.widget->remove();
    rows.clear();
    auto content = layout.member("frame_server_content");
    auto font = sysfonts::sysfont20();
    std::weak_ptr<ServerList> weak = shared_from_this();
    for (int i = 1; i <= count; ++i) {
        int n = count - i + 1;
        auto row = std::make_shared<component::LayoutRow>();
        row->build(agent, content, component::kServerRowLayout);
        // The integer remainder picks the column and the integer division the line. With count 5,
        // i = 3 gives n = 3 at (0, 45) and i = 4 gives n = 2 at (250, 45).
        row->setPos(((i - 1) % 2) * kColumnGap, ((i - 1) / 2) * kLineGap);
        const base::ServerEntry* entry = base::hasServer(n);
        component::setSysText(row->member("font_frameserver_num"), font, engine::numberText(std::int64_t(n)));
        component::setSysText(row->member("font_frameserver_name"), font, entry ? entry->name : std::string());
        auto status = entry ? engine::record::wholeOf(entry->status) : std::nullopt;
        // A server without an entry, a status that is not a whole number and one outside 1 to 4
        // all end here as an empty value, so the row keeps its number and tap but gets a blank
        // status.
        auto shown = status ? statusOf(static_cast<long long>(*status)) : std::nullopt;
        if (!shown) engine::log::print("ui.selectServer: server " + std::to_string(n) + " has no status of 1 to 4");
        auto label = row->member("font_frameserver_status");
        component::setSysText(label, font, shown ? shown->text : "");
        if (shown && label && label->getNode()) label->getNode()->setMaskColor(shown->colour);
        component::attachDirectly(row->selectors, {{"bt_cover_server", [weak, n] {
                                                        if (auto p = weak.lock()) p->choose(n);
                                                    }}});
        rows.push_back({n, row});
    }
}

// The callback is copied to a local before hiding, since a callback that shows the list again
// resets callback_ while it is still running.
void ServerList::choose(int n) {
    base::selectServer(n);
    Value cb = callback_;
    hide();
    if (cb.isFunction()) cb.call();
}

// Opening this way passes no arguments, so a row tap then selects the server and hides the list
// without calling back.
void ServerList::tryShow() { shownNow() ? hide() : show({}); }

bool ServerList::shownNow() const { return layout.stage && layout.stage->visible(); }

void ServerList::onHide(const engine::Values&) {
    if (layout.stage) layout.stage->hide();
}

}  // namespace velmora::uiSelectServer
