/*
 * Shows the equipment store as a grid and sells pieces out of it. onShow asks for the list, and
 * buildGrid then draws whatever the store holds, even after an error. A sale runs through sold,
 * which redraws without the piece before the server answers and redraws again with it if the sale
 * fails. buildGrid starts from nothing each time, so it can follow any change to the store.
 */
#include "scripts/ui/managecenter/teamequipment.hpp"

#include "engine/Log.hpp"
#include "scripts/logic/equip.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/ui/managecenter/teamgrid.hpp"

namespace velmora::teamequipment {

using engine::Value;

namespace {

auto reg = component::registerScreen<TeamEquipmentScreen>(kModule);

}  // namespace

std::shared_ptr<TeamEquipmentScreen> current() { return component::currentScreen<TeamEquipmentScreen>(); }

std::shared_ptr<TeamEquipmentScreen> TeamEquipmentScreen::make(const engine::Agent::Ptr& agent) {
    return teamgrid::makeScreen<TeamEquipmentScreen>(
        agent, kLayout, {"frame_teamequip_content", "bg_teamequip_noequip"}, "bt_teamequip_close");
}

// Children go before their parents: the rows, then the holder they sit in, then the scroll view
// around it.
void TeamEquipmentScreen::clear() {
    for (auto& r : rows) r->remove();
    rows.clear();
    if (holder) holder->remove();
    holder = nullptr;
    if (scroll) scroll->remove();
    scroll = nullptr;
}

void TeamEquipmentScreen::buildGrid() {
    clear();
    scroll = teamgrid::newView(agent, layout.member("frame_teamequip_content"));
    holder = engine::Node::create();
    scroll->container->getNode()->addChild(holder);
    // The rows hang from their centre.
    holder->setPosition(teamgrid::kCellW / 2, teamgrid::kCellH / 2);
    std::weak_ptr<TeamEquipmentScreen> weak = shared_from_this();
    int c = 0;
    for (const auto& [uuid, piece] : equip::store()) {
        // Counted up before use because cells are numbered from 1; c therefore ends as the number
        // of pieces, which finish needs.
        auto [x, y] = teamgrid::cell(++c);
        auto row = component::newEquipCom(agent, holder, x, y, piece, 1);
        if (piece->belong != 0) row->showEquipped();
        row->addSellListener([weak](std::int64_t id) {
            if (auto p = weak.lock()) p->sold(id);
        });
        rows.push_back(row);
    }
    teamgrid::finish(scroll, c, layout.member("bg_teamequip_noequip"));
}

void TeamEquipmentScreen::sold(std::int64_t uuid) {
    auto piece = equip::takeOut(uuid);
    // Nothing taken out means nothing to sell, so there is neither a redraw nor a request.
    if (!piece) return;
    buildGrid();
    std::weak_ptr<TeamEquipmentScreen> weak = shared_from_this();
    // The callback owns the piece, so a failed sale can put it back even when the screen has been
    // closed and destroyed meanwhile.
    equip::sellEquip(uuid, [weak, piece](const Error& err, const Value& result) {
        if (!err) {
            Value gold = result.isTable() ? result.get("gold") : Value();
            // A reply without a numeric gold still counts as a sale; the gold held here is then
            // left as it was.
            if (gold.isNumber())
                userInfo::setGold(gold.asNumber());
            else
                engine::log::print("teamequipment: the sale's reply carries no gold");
            return;
        }
        // Whatever ended the sale, the server still holds the piece.
        equip::putBack(piece);
        if (auto p = weak.lock(); p && !p->agent->removed()) p->buildGrid();
    });
}

component::EquipComPtr TeamEquipmentScreen::rowOf(std::int64_t uuid) const {
    for (const auto& r : rows)
        if (r->data && r->data->uuid == uuid) return r;
    return nullptr;
}

void TeamEquipmentScreen::onShow(const engine::Values&) {
    std::weak_ptr<TeamEquipmentScreen> weak = shared_from_this();
    equip::getList([weak](const Error& err, const equip::Store&) {
        auto p = weak.lock();
        if (!p || p->agent->removed()) return;
        if (err) engine::log::print("teamequipment: the equipment list failed: " + err.text());
        p->buildGrid();
    });
}

}  // namespace velmora::teamequipment
