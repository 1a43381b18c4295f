/*
 * Lists achievements under five type tabs and animates a progress bar. make() builds the layout,
 * loads the list once, ties the tabs and the close button to their handlers, then opens the first
 * tab and fills the bar. Each tab change goes through showType(), which discards the old rows and
 * scroll view and builds new ones from the stored list.
 */
#include "scripts/ui/memorial/achievement.hpp"

#include <algorithm>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/NumberText.hpp"
#include "kilnplugins/barProgress.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/transition.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/global.hpp"
#include "scripts/logic/achievement.hpp"
#include "scripts/support/functions.hpp"

namespace velmora::achievementScreen {

using engine::Value;

namespace {

auto reg = component::registerScreen<AchievementScreen>(kModule);
ClassModule rowClass(kRowClass, "", [] { return component::rowSpec<CreateAchievementSelection>(); });

// Numbers are turned into text and strings pass as they are; anything else, such as a missing
// field, gives an empty label.
std::string textOr(const Value& v) {
    if (v.isString()) return v.asString();
    return v.isNumber() ? engine::numberText(v.asNumber()) : std::string();
}

// Null both for a missing node and for a node whose presentation is not a progress bar.
BarProgress* barOf(const engine::Node::Ptr& n) {
    return n ? dynamic_cast<BarProgress*>(n->presentation().get()) : nullptr;
}

}  // namespace

void CreateAchievementSelection::init(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent,
                                      const Value& e) {
    build(agent, parent, kRowLayout);
    entry = e;
    component::setSysText(member("font_frameachievement_name"), sysfonts::sysfont18(), textOr(e.get("name")));
    component::setSysText(member("font_frameachievement_content"), sysfonts::sysfont18(), textOr(e.get("describe")));
    // The number shown is the second element of the first reward, both counted from 1.
    component::setSysText(member("font_frameachievement_number"), sysfonts::sysfont18(),
                          textOr(e.get("reward").get(Value(1LL)).get(Value(2LL))));
    // State 1 shows the finished mark and state 0 the unfinished one; with another value both are
    // hidden.
    Value state = e.get("state");
    showMember("bg_frameachievement_finish", state == Value(1));
    showMember("bg_frameachievement_unfinish", state == Value(0));
    debugSelectors(selectors);
}

std::shared_ptr<AchievementScreen> current() { return component::currentScreen<AchievementScreen>(); }

std::shared_ptr<AchievementScreen> AchievementScreen::make(const engine::Agent::Ptr& agent) {
    auto s = std::make_shared<AchievementScreen>();
    s->self_ = s;
    s->buildLayout(agent, kLayout, {"frame_achievement_content", "frame_achievement_exp"});
    // Must be loaded before showType(1) below, which reads it to build the rows.
    s->list = achievement::getAchieveList();
    std::weak_ptr<AchievementScreen> weak = s;
    agent->destroyed.add([weak] {
        if (auto p = weak.lock()) p->layout.remove();
    });
    // The handlers hold the screen weakly, so a tap after it is gone does nothing.
    std::vector<std::pair<std::string, std::function<void()>>> handlers;
    for (int k = 1; k <= 5; ++k)
        handlers.push_back({std::string("bt_achievement_") + kTypeNames[k - 1], [weak, k] {
                                if (auto p = weak.lock()) p->showType(k);
                            }});
    handlers.push_back({"bt_achievement_close", [weak] {
                            if (auto p = weak.lock()) p->hide();
                        }});
    // The tabs have no unlock level or help: straight to their selectors.
    component::attachDirectly(s->layout.selectors, handlers);
    s->showType(1);
    s->fillBar();
    return s;
}

// Also rebuilds everything when the tab is already open. If no scroll view can be made, the tab is
// left with no rows.
void AchievementScreen::showType(int k) {
    type = k;
    for (int t = 1; t <= 5; ++t)
        if (auto w = member(std::string("frame_achievement_") + kTypeNames[t - 1])) t == k ? w->show() : w->hide();
    // The rows sit inside the old scroll container, so they are removed before it.
    for (auto& r : rows) r->remove();
    rows.clear();
    if (scroll) scroll->remove();
    scroll = funcs::createScrollView(agent, member("frame_achievement_content"), kListWidth, kListHeight);
    if (!scroll || !scroll->container) return;
    for (std::size_t i = 1; list.isTable() && i <= list.length(); ++i) {
        Value e = list.get(Value(static_cast<double>(i)));
        if (!e.isTable() || e.get("type") != Value(k)) continue;
        auto row = component::makeRow<CreateAchievementSelection>(kRowClass);
        row->init(agent, scroll->container, e);
        // rows.size() is read before the row is added and counts only matching entries, so skipped
        // types leave no gaps: the third match stands at twice kRowHeight.
        row->setPos(kRowX, kRowHeight * static_cast<double>(rows.size()));
        rows.push_back(row);
    }
    // The content height is known only now that the matching rows have been counted.
    scroll->setContentSize(kListWidth, kRowHeight * static_cast<double>(rows.size()));
    scroll->setScroll();
}

// The label and the bar's final length both come from barTarget, so they agree. The bar is created
// at 0 and grows to its share over kBarSeconds.
void AchievementScreen::fillBar() {
    barTarget = engine::Engine::get().random().range(1, kBarMax);
    auto holder = layout.node("frame_achievement_exp");
    bar = barProgress::newBarProgress(holder, kBarImage, kBarWidth, kBarHeight, "right", 0);
    component::setSysText(member("font_achievement_exp"), sysfonts::sysfont18(),
                          std::to_string(barTarget) + "/" + std::to_string(kBarMax));
    // Both sides are cast because whole-number division would give 0 for each target below
    // kBarMax.
    double to = static_cast<double>(barTarget) / static_cast<double>(kBarMax);
    if (auto b = std::dynamic_pointer_cast<BarProgress>(bar->presentation()))
        transition::change(agent, b, kBarSeconds, "setValue", {0}, {to});
}

// Reads the value the bar has at this moment, so it rises during the animation; 0 when there is no
// bar.
double AchievementScreen::barValue() const {
    auto* p = barOf(bar);
    return p ? p->getValue() : 0;
}

}  // namespace velmora::achievementScreen
