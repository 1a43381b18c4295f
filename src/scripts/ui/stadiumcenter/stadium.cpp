/*
 * Builds the stadium screen from its layout and switches between its tabs. The footballers tab is
 * visible from the start, while the other two put their drawing off and are made to finish it when
 * first selected. A switch's event goes through the group to tabSelected, which either refuses the
 * tab and puts the switch back or swaps the frames. shownTab records which frame is visible and
 * has to be right before the group is told to select anything.
 */
#include "scripts/ui/stadiumcenter/stadium.hpp"

#include "engine/NumberText.hpp"
#include "kilnplugins/gameui/ButtonSwitch.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/global.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/guide/tutorialContract.hpp"
#include "scripts/logic/formation.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/ui/component/smallPopups.hpp"
#include "scripts/ui/component/teamLogo.hpp"
#include "scripts/ui/shared/eventCollection.hpp"

namespace velmora::stadium {

using engine::Value;

namespace {

// Runs while the program's statics are initialised, so the screen is known under its module name
// before anyone asks to open it.
auto reg = component::registerScreen<StadiumScreen>(kModule);

// Null when the layout has no such member or the member is another kind of widget; callers test
// for it.
std::shared_ptr<gameui::ButtonSwitch> switchOf(const component::PopupLayout& layout, int k) {
    return std::dynamic_pointer_cast<gameui::ButtonSwitch>(layout.member("bt_switch_stadium_" + std::to_string(k)));
}

}  // namespace

StadiumScreenPtr current() {
    auto s = component::currentScreen<StadiumScreen>();
    // A screen object can outlive its agent while somebody still holds it, so the agent is checked
    // as well as the pointer.
    return s && s->agent && !s->agent->removed() ? s : nullptr;
}

StadiumScreenPtr StadiumScreen::make(const engine::Agent::Ptr& agent) {
    auto s = std::make_shared<StadiumScreen>();
    s->buildLayout(agent, kLayout,
                   {"frame_stadium_role_content", "frame_stadium_role_content_child", "frame_stadium_1_content",
                    "frame_stadium_2_content", "frame_stadium_3_content", "frame_stadium_2", "frame_stadium_3"});
    // The callbacks below are held by things the screen itself holds, such as its agent. A strong
    // pointer in them would close a cycle and keep the screen alive.
    std::weak_ptr<StadiumScreen> weak = s;
    agent->destroyed.add([weak] {
        if (auto p = weak.lock()) p->layout.remove();
    });
    guideManager::registerSymbols(agent, std::string(tutorial::layout::stadium), s->layout.symbols);
    // The fourth tab is not open: grey, in no group, answering nothing.
    if (auto four = s->layout.node("bt_switch_stadium_4")) four->setGrey(true);
    // Only switches 1 to 3 are put in the group by makeTabs, so disabling this one is enough to
    // keep the fourth tab out of play.
    if (auto sw = switchOf(s->layout, 4)) sw->setEnabled(false);
    debugSelectors(s->layout.selectors);
    registerSelectors(s->layout.selectors, {{"bt_stadium_close", [weak] {
                                                 if (auto p = weak.lock()) p->hide();
                                             }}});
    s->fillHeader();
    // Comes before the tab modules are made: the first selection inside it is tab 1, which needs
    // neither form nor tactics.
    s->makeTabs();
    s->role = RoleTab::make(agent, s->layout, 1);
    s->form = FormTab::make(agent, s->layout, 2);
    s->tactics = TacticsTab::make(agent, s->layout, 3);
    return s;
}

void StadiumScreen::fillHeader() {
    if (auto logo = layout.node("frame_stadium_teamlogo")) component::addTeamLogo(logo, userInfo::getResId());
    auto f14 = sysfonts::sysfont14();
    component::setSysText(layout.member("font_stadium_lv"), f14, engine::numberText(double(userInfo::getLV())));
    // The name is a dynamic value; anything but a string shows as an empty label.
    Value name = userInfo::getName();
    component::setSysText(layout.member("font_stadium_teamname"), sysfonts::sysfont18(),
                          name.isString() ? name.asString() : "");
    auto f = formation::getFightAndLeader();
    component::setSysText(layout.member("font_stadium_leadpower"), f14, engine::numberText(f.lead));
    component::setSysText(layout.member("font_stadium_fightpower"), f14, engine::numberText(double(f.power)));
    // The hint stays up until a footballer is chosen; RoleTab::cardTapped hides it.
    if (auto hint = layout.member("bg_stadium_1_unselected")) hint->show();
    header.build(agent, layout, "frame_stadium_gold", "font_stadium_card");
}

void StadiumScreen::makeTabs() {
    gameui::Group::Members switches;
    for (int k = 1; k <= kTabs; ++k)
        if (auto sw = switchOf(layout, k)) switches.push_back({Value(k), sw});
    // Goes one past the working tabs, to 4, so that the fourth tab's mark and frame are hidden
    // too.
    for (int k = 1; k <= kTabs + 1; ++k) {
        if (auto mark = layout.member("bg_stadium_s_" + std::to_string(k))) k == 1 ? mark->show() : mark->hide();
        if (auto frame = layout.member("frame_stadium_" + std::to_string(k))) k == 1 ? frame->show() : frame->hide();
    }
    // Set before the selection below, so that tabSelected(1) finds its tab already shown and
    // returns without redrawing.
    shownTab = 1;
    group = gameui::Group::newWithSwitch(switches, true);
    std::weak_ptr<StadiumScreen> weak = shared_from_this();
    group->evSelected->add([weak](const Value& key, const gameui::WidgetPtr&, bool) {
        if (auto p = weak.lock(); p && key.isNumber()) p->tabSelected(static_cast<int>(key.asInt()));
    });
    group->select(Value(1));
}

void StadiumScreen::tabSelected(int k) {
    // Level 12 is refused and level 13 passes. shownTab is still the old tab at this point, so if
    // the group announces the selection made below, the nested call ends at the equality test.
    if ((k == 2 || k == 3) && userInfo::getLV() < kUpgradeLevel) {
        component::createLevelStart(agent, kUpgradeLocked);
        // The group took the switch already: it goes back to the tab that stays shown.
        group->select(Value(shownTab));
        return;
    }
    if (k == shownTab) return;
    // The waiting rows and tile are drawn before the frame appears, so the tab is not seen half
    // filled.
    if (k == 2 && form) form->drawNow();
    if (k == 3 && tactics) tactics->drawNow();
    for (const char* prefix : {"bg_stadium_s_", "frame_stadium_"}) {
        if (auto old = layout.member(prefix + std::to_string(shownTab))) old->hide();
        if (auto now = layout.member(prefix + std::to_string(k))) now->show();
    }
    // Changed last, because the loop above needs the old number to know what to hide.
    shownTab = k;
}

void StadiumScreen::tapTab(int k) {
    auto sw = switchOf(layout, k);
    if (!sw) return;
    // As a touch does: the switch flips and says so; the strict group keeps one selected.
    sw->setState(!sw->state);
    (sw->state ? sw->evOn : sw->evOff)->fire(nullptr, nullptr, sw);
}

bool StadiumScreen::tabShown(int k) const {
    // Mark and frame must agree; a tab with only one of them visible does not count as shown.
    return memberShown("frame_stadium_" + std::to_string(k)) && memberShown("bg_stadium_s_" + std::to_string(k));
}

void StadiumScreen::onClose() {
    // Detaches the footballers tab from the shared card events before the quest refresh is fired.
    // The agent's destruction calls stop() again, which it allows for.
    if (role) role->stop();
    eventCollection::evRefreshDailyQuest().fire();
    header.remove();
}

}  // namespace velmora::stadium
