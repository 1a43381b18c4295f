/*
 * Builds a scrolling grid of offer tiles and fills them with fixed texts. make() creates each tile
 * through the class registry, whose initialiser turns the loose values back into typed arguments
 * for init(). Because init() stores the index that initInfo() reads, it has to run first. The
 * screen keeps the tiles and the scroll view as members.
 */
#include "scripts/ui/recharge.hpp"

#include <string>

#include "engine/Log.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/global.hpp"
#include "scripts/support/functions.hpp"

namespace velmora::recharge {

using engine::Value;

namespace {

auto reg = component::registerScreen<RechargeScreen>(kModule);

ClassModule tileClass(kTileClass, "", [] {
    return ClassSpec{
        .make = makeObject<CreateRechargeSelection>,
        .initialisers = {
            {"", initialiser<CreateRechargeSelection>([](CreateRechargeSelection& self, std::span<const Value> a) {
                 // Arguments may be left out: a missing one reads as an empty value, and a missing
                 // index becomes 1.
                 auto at = [&](std::size_t i) { return i < a.size() ? a[i] : Value(); };
                 self.init(at(0).as<engine::Agent>(), at(1).as<gameui::UIBase>(), static_cast<int>(at(2).asNumber(1)));
                 return Value();
             })}}};
});

}  // namespace

std::shared_ptr<RechargeScreen> current() { return component::currentScreen<RechargeScreen>(); }

void CreateRechargeSelection::init(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& p, int i) {
    build(agent, p, kTileLayout);
    index = i;
}

void CreateRechargeSelection::initInfo(std::optional<std::vector<int>> flags) {
    std::vector<int> f = flags ? *flags : std::vector<int>(std::begin(kDefaultArgs), std::end(kDefaultArgs));
    component::setSysText(member("font_recharge_price"), sysfonts::sysfont16(), "6元");
    component::setSysText(member("font_recharge_info"), sysfonts::sysfont18(), "首充赠送6480钻");
    showMember("frame_recharge_" + std::to_string(index), true);
    // Index 0 would wrap to a huge position here, so the test below checks index >= 1 before it
    // reads the list. A list shorter than the index hides the mark. With the defaults, index 2
    // reads f[1] = 1 and shows it, index 3 reads f[2] = 0 and hides it.
    auto at = static_cast<std::size_t>(index - 1);
    showMember("bg_recharge_recommend", index >= 1 && at < f.size() && f[at] == 1);
}

TilePtr createRechargeSelection(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, int index) {
    Value a[] = {Value(agent), Value(parent), Value(static_cast<long long>(index))};
    return construct<CreateRechargeSelection>(requireClass(kTileClass), "new", a);
}

std::shared_ptr<RechargeScreen> RechargeScreen::make(const engine::Agent::Ptr& agent) {
    auto s = std::make_shared<RechargeScreen>();
    s->buildLayout(agent, kLayout, {});
    // The close handler is stored with the screen's own selectors, so a strong pointer there could
    // keep the screen alive through itself.
    std::weak_ptr<RechargeScreen> weak = s;
    registerSelectors(s->layout.selectors, {{"bt_recharge_close", [weak] {
                                                 if (auto p = weak.lock()) p->hide();
                                             }}});
    debugSelectors(s->layout.selectors);
    auto holder = s->member("frame_recharge_content");
    if (!holder) {
        engine::log::print("recharge: no frame_recharge_content, no offers");
        return s;
    }
    s->scroll = funcs::createScrollView(agent, holder, kListWidth, kListHeight);
    s->scroll->setContentSize(kListWidth, kListHeight);
    s->scroll->setScroll();
    s->scroll->setScissor();
    for (int i = 1; i <= kTiles; ++i) {
        auto tile = createRechargeSelection(agent, s->scroll->container, i);
        tile->initInfo();
        // Integer division gives the row and the remainder the column: i = 4 lands at (415, 114),
        // i = 6 at (415, 228). Six tiles fill 2 x 415 by 3 x 114, exactly the 830 x 342 of the
        // list, so a change to the tile count or gaps needs the list size changed too.
        tile->setPos(((i - 1) % 2) * kGapX, ((i - 1) / 2) * kGapY);
        debugSelectors(tile->selectors);
        s->tiles.push_back(tile);
    }
    return s;
}

}  // namespace velmora::recharge
