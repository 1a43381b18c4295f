/*
 * Builds the activity centre once in make and its tab list anew at every show. make lays out the
 * screen, hands the page modules a shared context and registers the tutorial hooks. onShow then
 * picks a tab, and taps, tutorial steps and the first selection all end in showTab, which alone
 * makes a panel visible and records it in currentTab. Callbacks hold the screen weakly, so they do
 * not keep it alive. Closing fires the hide event that the pages received in their context.
 */
#include "scripts/ui/activitycenter/activity.hpp"

#include <cmath>

#include "SDKLoginHelper.hpp"
#include "engine/DataTables.hpp"
#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Platform.hpp"
#include "kilnplugins/gameui/Button3State.hpp"
#include "kilnplugins/gameui/ButtonSwitch.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "scripts/global.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/guide/tutorialContract.hpp"
#include "scripts/support/functions.hpp"
#include "scripts/ui/shared/tipbox.hpp"

namespace velmora::activity {

using engine::Value;

namespace {

// Runs during static initialisation, so the screen is registered before anything asks for it.
auto reg = component::registerScreen<ActivityScreen>(kModule);
ClassModule tabClass(kTabClass, "", [] { return component::rowSpec<CreateOneActButtom>(); });

std::string hookName(std::string_view v) { return std::string(v); }

// A step's first argument as a position 1 to `count`, nothing when it is not one.
std::optional<int> position(const guideManager::Args& args, int count) {
    // The type is tested before the value is read, so a text argument gives nothing instead of
    // failing.
    if (args.empty() || !args[0].isNumber()) return std::nullopt;
    double v = args[0].asNumber();
    // With a count of 4, the values 0, 2.5 and 5 are refused and 3 is accepted. A count of 0
    // refuses everything.
    if (v != std::floor(v) || v < 1 || v > count) return std::nullopt;
    return static_cast<int>(v);
}
std::string plainArg(const guideManager::Args& args) { return args.empty() ? "(none)" : args[0].toString(); }

}  // namespace

// Null stands for both a context without symbols and an unknown name, so callers have one case to
// test.
gameui::WidgetPtr PageContext::member(const std::string& name) const {
    if (!symbols) return nullptr;
    auto it = symbols->find(name);
    return it == symbols->end() ? nullptr : it->second;
}

std::shared_ptr<ActivityScreen> current() { return component::currentScreen<ActivityScreen>(); }

// Tabs count from 1 and are spaced kTabGap apart, which puts the four at y 0, 124, 248 and 372.
void CreateOneActButtom::init(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& p, int t) {
    build(agent, p, kTabLayout);
    tab = t;
    setPos(0, (t - 1) * kTabGap);
    showMember("frame_activityselection_" + std::to_string(t), true);
}

// ---- the event notices ----

bool showsShareNotice() { return !engine::platform::isDesktop() && SDKLoginHelper::getChannel() == "QiHoo360"; }

// Always returns a page, so the screen can be built without its notices. When the holder is
// missing, the page's scroll stays null and its rows stay empty.
std::shared_ptr<NoticesPage> NoticesPage::run(const PageContext& ctx) {
    auto page = std::make_shared<NoticesPage>();
    auto holder = ctx.member("frame_activity_type_1_content");
    if (!holder) {
        engine::log::print("activity: no frame_activity_type_1_content, no notices");
        return page;
    }
    std::vector<std::string> texts;
    try {
        Value list = engine::tables::load(kNotices);
        // The table's list counts from 1. An entry that is not text becomes an empty string
        // instead of being dropped, because the share notice below is recognised by its place.
        for (std::size_t i = 1; i <= list.length(); ++i)
            texts.push_back(list.get(Value(static_cast<long long>(i))).isString()
                                ? list.get(Value(static_cast<long long>(i))).asString()
                                : std::string());
    } catch (const std::exception& e) {
        engine::log::print(std::string("activity: the notices cannot be read: ") + e.what());
    }
    page->scroll = funcs::createScrollView(ctx.agent, holder, 660, 560);
    int p = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // i is the place in the table and p the place on screen. When the eighth notice is left
        // out, the ninth takes position 8 and no gap remains.
        if (i == 7 && !showsShareNotice()) continue;
        ++p;
        auto row = component::newNoticeRow(ctx.agent, page->scroll->container, p);
        row->setPos(0, (p - 1) * component::kNoticeRowGap);
        row->SetInfo(texts[i]);
        // Each row gets the shared list and not a copy, so rows added later are visible to the
        // earlier ones too.
        row->addBtListener(page->rows);
        page->rows->push_back(row);
    }
    // The content is two row gaps taller than the rows need: 8 rows give a height of 10 gaps.
    page->scroll->setContentSize(660, (p + 2) * component::kNoticeRowGap);
    page->scroll->setScroll();
    page->scroll->setScissor();
    // The input lock is the app's: a tween cut short with the centre's agent must not keep it.
    std::weak_ptr<NoticesPage> weak = page;
    ctx.agent->destroyed.add([weak] {
        auto pg = weak.lock();
        if (!pg) return;
        bool moving = false;
        for (const auto& r : *pg->rows) {
            // Must be read before the row's tweens are stopped. The lock is released once however
            // many rows were moving, and not at all when none was, since it may then belong to
            // something else.
            moving = moving || !r->tweens.empty();
            r->stopTweens();
        }
        if (moving) tipbox::unlockUI();
    });
    return page;
}

// ---- the screen ----

std::shared_ptr<ActivityScreen> ActivityScreen::make(const engine::Agent::Ptr& agent) {
    auto s = std::make_shared<ActivityScreen>();
    // Needs to be set before the first show, because buildTabs takes its weak reference from here.
    s->self_ = s;
    s->buildLayout(agent, kLayout, {"frame_activity_leftside"});
    guideManager::registerSymbols(agent, std::string(tutorial::layout::activity), s->layout.symbols);
    std::weak_ptr<ActivityScreen> weak = s;
    guideManager::registerHook(agent, hookName(tutorial::hook::switchSelect),
                               [weak](const guideManager::Next& next, const guideManager::Args& args) {
                                   if (auto p = weak.lock())
                                       p->guideSwitchSelect(next, args);
                                   else
                                       next.fail("the activity centre is gone");
                               });
    // The context points into this screen's own layout, so a page that keeps a copy may use the
    // symbols and selectors only while the screen exists.
    PageContext ctx{agent, &s->layout.symbols, &s->layout.selectors, s->hideEvent};
    s->notices = NoticesPage::run(ctx);
    s->levelReward = LevelRewardPage::run(ctx);
    s->freePower = FreePowerPage::run(ctx);
    s->goldExchange = GoldExchangePage::run(ctx);
    guideManager::registerHook(agent, hookName(tutorial::hook::levelActivityReward),
                               [weak](const guideManager::Next& next, const guideManager::Args& args) {
                                   if (auto p = weak.lock())
                                       p->guideLevelActivityReward(next, args);
                                   else
                                       next.fail("the activity centre is gone");
                               });
    registerSelectors(s->layout.selectors, {});
    debugSelectors(s->layout.selectors);
    component::attachDirectly(s->layout.selectors, {{"bt_activity_close", [weak] {
                                                         if (auto p = weak.lock()) p->hide();
                                                     }}});
    return s;
}

// The first number among the arguments chooses the tab: ("x", 3) opens tab 3. No number, or one
// outside 1 to 4, opens tab 1.
void ActivityScreen::onShow(const engine::Values& args) {
    int tab = 1;
    for (const auto& a : args)
        if (a.isNumber()) {
            tab = static_cast<int>(a.asInt());
            break;
        }
    if (tab < 1 || tab > kTabs) tab = 1;
    buildTabs(tab);
    // Comes after buildTabs, since a waiting tutorial step may select a tab and needs the group
    // and the tabs to be there.
    guideManager::resume(agent);
}

void ActivityScreen::onClose() { hideEvent->fire(); }

// The previous group, tabs and scroll view are taken down first, so repeated shows do not pile up
// a second list. The page panels are not rebuilt, only hidden.
void ActivityScreen::buildTabs(int selected) {
    if (group) group->removeAllSwitch();
    for (auto& [k, t] : tabs) t->remove();
    tabs.clear();
    if (tabScroll) tabScroll->remove();
    // A tab shown by an earlier show is hidden before the new list selects one.
    if (currentTab) {
        if (auto p = layout.member("frame_activity_type_" + std::to_string(*currentTab))) p->hide();
        // Without this reset, showTab would return early when the same tab is chosen again,
        // leaving the panel hidden and the new tab unmarked.
        currentTab.reset();
    }
    auto holder = layout.member("frame_activity_leftside");
    tabScroll = funcs::createScrollView(agent, holder, 275, 541);
    gameui::Group::Members switches;
    for (int t = 1; t <= kTabs; ++t) {
        auto tab = component::makeRow<CreateOneActButtom>(kTabClass);
        tab->init(agent, tabScroll->container, t);
        tabs[t] = tab;
        // A tab whose layout lacks the switch stays in the list and can still be shown, but the
        // group does not know it.
        if (auto sw = std::dynamic_pointer_cast<gameui::ButtonSwitch>(tab->member("bt_activity_type")))
            switches.push_back({Value(t), sw});
    }
    tabScroll->setContentSize(275, kTabs * 126);
    tabScroll->setScroll();
    tabScroll->setScissor();
    group = gameui::Group::newWithSwitch(switches, true);
    std::weak_ptr<ActivityScreen> weak = self_;
    group->evSelected->add([weak](const Value& key, const gameui::WidgetPtr&, bool) {
        if (auto p = weak.lock(); p && key.isNumber()) p->showTab(static_cast<int>(key.asInt()));
    });
    group->select(Value(selected));
    // Makes sure that the panel appears even if the selection above fired no event. If it did,
    // currentTab already matches and this call does nothing.
    showTab(selected);
}

// Hides the old panel and its mark, shows the new ones and records the tab last. A panel or tab
// that is missing is skipped, but the number is recorded all the same.
void ActivityScreen::showTab(int s) {
    if (currentTab == s) return;
    if (currentTab) {
        if (auto p = layout.member("frame_activity_type_" + std::to_string(*currentTab))) p->hide();
        if (auto it = tabs.find(*currentTab); it != tabs.end()) it->second->member("bg_activity_type_s")->hide();
    }
    if (auto p = layout.member("frame_activity_type_" + std::to_string(s))) p->show();
    if (auto it = tabs.find(s); it != tabs.end())
        if (auto mark = it->second->member("bg_activity_type_s")) mark->show();
    currentTab = s;
}

bool ActivityScreen::panelShown(int tab) const { return memberShown("frame_activity_type_" + std::to_string(tab)); }

void ActivityScreen::tapTab(int tab) {
    // A number without a tab, or any number before the first show, is ignored.
    auto it = tabs.find(tab);
    if (it == tabs.end()) return;
    auto sw = std::dynamic_pointer_cast<gameui::ButtonSwitch>(it->second->member("bt_activity_type"));
    if (!sw) return;
    // As a touch does: the switch flips and says so; the strict group keeps one selected.
    sw->setState(!sw->state);
    (sw->state ? sw->evOn : sw->evOff)->fire(nullptr, nullptr, sw);
}

void ActivityScreen::guideSwitchSelect(const guideManager::Next& next, const guideManager::Args& args) {
    auto tab = position(args, kTabs);
    if (!tab) return next.fail("no tab " + plainArg(args));
    // The group is null until the first show. Selecting in it keeps the switches in step with the
    // panel, which showTab alone would not do.
    if (group) group->select(Value(*tab));
    showTab(*tab);
    // The guide goes on only once the panel is visible, so its next step can point at something
    // inside it.
    next();
}

void ActivityScreen::guideLevelActivityReward(const guideManager::Next& next, const guideManager::Args& args) {
    // Without the level page the count is 0, so every argument is refused below and the null page
    // is never touched.
    auto rows = levelReward ? static_cast<int>(levelReward->lvRewardList.size()) : 0;
    auto row = position(args, rows);
    if (!row) return next.fail("no level row " + plainArg(args));
    // The argument is the row's position in the list and not a player level: 1 means the first
    // row, at index 0. next is handed over and not called here.
    guideManager::waitForTap(next, levelReward->lvRewardList[static_cast<std::size_t>(*row - 1)]->claimButton(), agent,
                             "bt_activityselect_get");
}

}  // namespace velmora::activity
