/*
 * Shows an amount of gold as text in a header layout; init builds the layout, and setGold and
 * addListener then work on its members.
 */
#include "scripts/ui/component/goldShow.hpp"

#include "engine/Log.hpp"
#include "engine/NumberText.hpp"
#include "kilnplugins/ttffont.hpp"

namespace velmora::component {

namespace {
ClassModule goldClass(kGoldClass, "", [] { return rowSpec<goldShow>(); });
}  // namespace

void goldShow::init(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& holder) {
    build(agent, holder, kGoldLayout);
}

void goldShow::setGold(double amount) {
    setSysText(member("font_universalgold_gold"), sysfonts::sysfont18(), engine::numberText(amount));
}

void goldShow::addListener() {
    // Buying gold has no screen yet: the tap is only noted.
    onTap("bt_universalgold_add", rtAgent, [] { engine::log::print("goldShow: add gold"); });
}

// makeRow only makes the object; the layout is built by the init call, so the returned counter can
// take setGold at once.
GoldShowPtr createGoldShow(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& holder) {
    auto g = makeRow<goldShow>(kGoldClass);
    g->init(agent, holder);
    return g;
}

}  // namespace velmora::component
