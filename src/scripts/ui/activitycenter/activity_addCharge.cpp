/*
 * Shows five recharge tiers, one at a time, with four reward icons for the chosen one. run() draws
 * a random charged amount, fills in the tier labels and joins the tier switches into a group whose
 * selection event leads to select(). That method compares the amount with the tier, picks one of
 * three frames and either redraws or removes the icons. The icon tiles are shared by all tiers:
 * they are created once and then given new pictures.
 */
#include "scripts/ui/activitycenter/activity_addCharge.hpp"

#include <string>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "kilnplugins/gameui/ButtonSwitch.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/global.hpp"

namespace velmora::activity_addCharge {

using engine::Value;

namespace {

// The ids lie 1000 apart: 11001 gives 11001, 12001, 13001 and 14001.
std::vector<std::int64_t> fourFrom(std::int64_t first) { return {first, first + 1000, first + 2000, first + 3000}; }

std::string frameName(int k) { return "frame_activity_type_2_bt_" + std::to_string(k); }

}  // namespace

const std::vector<Tier>& tiers() {
    static const std::vector<Tier> table = {{30, fourFrom(11001), true},
                                            {100, fourFrom(21001), true},
                                            {200, fourFrom(31001), false},
                                            {500, fourFrom(41001), false},
                                            {2000, fourFrom(51001), false}};
    return table;
}

// With 100 charged, the 100 tier is still frame 1. With 201 charged it is frame 3, as its isGet is
// set, while the 200 tier is frame 2.
int frameFor(long long charged, const Tier& tier) {
    if (charged > tier.amount) return tier.isGet ? 3 : 2;
    return 1;
}

std::shared_ptr<Page> Page::run(const activity::PageContext& ctx) {
    auto page = std::make_shared<Page>();
    page->ctx = ctx;
    page->charged = engine::Engine::get().random().range(kChargedMin, kChargedMax);
    const auto& table = tiers();
    // Creates the tiles before any tier is selected; select(1) then changes or clears these same
    // tiles.
    page->drawRewards(table[0]);
    gameui::Group::Members switches;
    // Member names and switch keys count from 1, the table from 0, hence the k - 1.
    for (int k = 1; k <= static_cast<int>(table.size()); ++k) {
        component::setSysText(ctx.member("font_activity_type_2_" + std::to_string(k)), sysfonts::sysfont20(),
                              std::to_string(table[static_cast<std::size_t>(k - 1)].amount));
        if (auto sw =
                std::dynamic_pointer_cast<gameui::ButtonSwitch>(ctx.member("bt_activity_type_2_" + std::to_string(k))))
            switches.push_back({Value(k), sw});
    }
    std::weak_ptr<Page> weak = page;
    if (!switches.empty()) {
        page->group = gameui::Group::newWithSwitch(switches, true);
        // Added before the first select below, so an event fired by that call already reaches the
        // page.
        page->group->evSelected->add([weak](const Value& key, const gameui::WidgetPtr&, bool) {
            if (auto p = weak.lock(); p && key.isNumber()) p->select(static_cast<int>(key.asInt()));
        });
        page->group->select(Value(1));
    }
    // Covers a layout without switches, or a group that reported nothing: tier 1 is then selected
    // directly.
    if (page->selected != 1) page->select(1);
    registerSelectors(*ctx.selectors, {{"bt_activity_type_2_get", [weak] {
                                            if (auto p = weak.lock()) p->get();
                                        }}});
    return page;
}

// A number outside the table changes nothing, so `selected` keeps the last valid tier.
void Page::select(int k) {
    const auto& table = tiers();
    if (k < 1 || k > static_cast<int>(table.size())) return;
    selected = k;
    const Tier& tier = table[static_cast<std::size_t>(k - 1)];
    component::setSysText(ctx.member("font_activity_type_2_6"), sysfonts::sysfont20(), std::to_string(tier.amount));
    int frame = frameFor(charged, tier);
    if (frame == 3)
        removeIcons();
    else
        drawRewards(tier);
    // Goes through all three frames so that the one shown before is hidden again.
    for (int f = 1; f <= 3; ++f)
        if (auto w = ctx.member(frameName(f))) f == frame ? w->show() : w->hide();
}

int Page::frameShown() const {
    for (int f = 1; f <= 3; ++f)
        if (auto w = ctx.member(frameName(f)); w && w->getNode() && w->getNode()->visible()) return f;
    return 0;
}

void Page::drawRewards(const Tier& tier) {
    auto holder = ctx.member("frame_activity_type_2_gift");
    if (!holder) {
        engine::log::print("activity_addCharge: no frame_activity_type_2_gift, no reward icons");
        return;
    }
    for (std::size_t i = 0; i < tier.rewards.size(); ++i) {
        equip::Prototype icon;
        icon.resId = tier.rewards[i];
        // Only the first drawing creates tiles, at x = 0, 90, 180 and 270; later ones replace the
        // picture in place.
        if (i < tiles.size())
            tiles[i]->changeReward(icon);
        else
            tiles.push_back(
                component::createEquip::create(ctx.agent, holder, icon, static_cast<double>(i) * kTileGap, 0));
    }
}

void Page::removeIcons() {
    for (auto& t : tiles) t->removeReward();
}

void Page::get() {
    // A disabled button still gets taps.
    if (used) return;
    used = true;
    removeIcons();
    component::setButtonEnabled(ctx.member("bt_activity_type_2_get"), false);
}

}  // namespace velmora::activity_addCharge
