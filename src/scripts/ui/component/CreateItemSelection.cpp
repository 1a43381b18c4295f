/*
 * Fills one item row of a list with name, amount, description and icon. newItemSelection creates
 * the row and builds its layout through init; initInfo then writes an item into it and can be
 * called again to show another.
 */
#include "scripts/ui/component/CreateItemSelection.hpp"

#include "engine/NumberText.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/ui/component/CreateOneGift.hpp"

namespace velmora::component {

namespace {

ClassModule itemRowClass(kItemRowClass, "", [] { return rowSpec<CreateItemSelection>(); });

// Colour channels run from 0 to 1, so byte values are divided by 255: 0x91 is 145, about 0.57.
constexpr engine::Color kPlate{0x91 / 255.0f, 0xC3 / 255.0f, 0xF6 / 255.0f, 1};
constexpr engine::Color kTextColour{0x7D / 255.0f, 0xC3 / 255.0f, 0xFE / 255.0f, 1};

}  // namespace

void CreateItemSelection::init(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent) {
    build(agent, parent, kItemRowLayout);
}

// Needs the layout from init, since it looks its nodes up by name.
void CreateItemSelection::initInfo(const item::Item& it) {
    data = it;
    auto f18 = sysfonts::sysfont18();
    if (auto bg = node("bg_framestorage_setcolor")) bg->setMaskColor(kPlate);
    setSysText(member("font_framestorage_name"), f18, data.name);
    setSysText(member("font_framestorage_number"), f18, engine::numberText(data.amount));
    auto desc = member("font_framestorage_property");
    setSysText(desc, f18, data.desc);
    // Limits the description's width so that a long text can't run on past it.
    if (auto t = component::textOf(desc)) t->setMaxWidth(kItemTextWidth);
    if (desc && desc->getNode()) desc->getNode()->setMaskColor(kTextColour);
    sheetIcon(node("icon_framestorage_res"), kItemSheet, std::to_string(data.iconId), "CreateItemSelection");
}

ItemRowPtr newItemSelection(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent) {
    auto row = makeRow<CreateItemSelection>(kItemRowClass);
    row->init(agent, parent);
    return row;
}

}  // namespace velmora::component
