/*
 * Registers three modules: a bare template screen, a test layout that logs its taps, and a stadium
 * screen filled with random rows. A shared module state remembers the test layout with its agent
 * and the latest stadium, and the lookups `testLayout` and `currentTestStadium` check the agent
 * before they hand anything out. `TestStadium::make` draws the data, builds the layout and calls
 * `build`, which fills the header, the tabs and the card pages and then asks for the formation and
 * tactic tiles, which arrive through callbacks.
 */
#include "scripts/ui/prototypes.hpp"

#include <algorithm>
#include <exception>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Memory.hpp"
#include "engine/Modules.hpp"
#include "engine/NumberText.hpp"
#include "engine/Random.hpp"
#include "kilnplugins/bestfit.hpp"
#include "kilnplugins/gameui/ButtonSwitch.hpp"
#include "kilnplugins/gameui/UIBase.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/global.hpp"
#include "scripts/logic/formation.hpp"
#include "scripts/logic/tactics.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/support/functions.hpp"
#include "scripts/ui/component/FootballerCard.hpp"
#include "scripts/ui/component/dailyWidgets.hpp"
#include "scripts/ui/component/teamLogo.hpp"
#include "scripts/ui/stadiumcenter/stadium_myRole.hpp"

namespace velmora::prototypes {

using engine::Value;

namespace {

// The agent and the stadium are held weakly, so this state does not keep either alive. `test` is a
// plain copy and counts only while `testAgent` is still there.
struct State {
    std::weak_ptr<engine::Agent> testAgent;
    component::PopupLayout test;
    std::weak_ptr<TestStadium> stadium;
};
State& state() { return engine::moduleState<State>(); }

// Wraps a screen as a table of three functions, for callers that work with engine values. Each
// function holds the shared pointer, so the screen lives at least as long as any of them.
Value screenValue(const std::shared_ptr<Templete>& s) {
    Value t = Value::table();
    t.set("show", Value::function([s](std::span<const Value> a) {
              s->show(engine::Values(a.begin(), a.end()));
              return Value();
          }));
    t.set("hide", Value::function([s](std::span<const Value> a) {
              s->hide(engine::Values(a.begin(), a.end()));
              return Value();
          }));
    // The comma runs `tryShow` first and then yields the empty value the function has to return.
    t.set("tryShow", Value::function([s](std::span<const Value>) { return s->tryShow(), Value(); }));
    return t;
}

engine::modules::Registrar regTemplete(kTemplete, [](std::span<const Value> args) {
    auto agent = args.empty() ? nullptr : args[0].as<engine::Agent>();
    // A call without arguments ends here as well, because the agent is null in that case.
    check(agent != nullptr, "templete needs its agent");
    return screenValue(newTemplete(agent));
});

engine::modules::Registrar regTest(kTest, [](std::span<const Value> args) {
    auto agent = args.empty() ? nullptr : args[0].as<engine::Agent>();
    check(agent != nullptr, "test needs its agent");
    component::PopupLayout l;
    // If the build throws, the module logs it and returns before `state()` is written, so an
    // earlier test layout stays recorded.
    try {
        l = component::buildOnOwnStage(agent, kTestLayout, {});
        component::goWithScreen(agent, l);
    } catch (const std::exception& e) {
        engine::log::print(std::string("test: ") + e.what());
        return Value();
    }
    registerSelectors(l.selectors, {});
    // Each selector's widget is looked up among the symbols, so that a tap logs both names. A
    // widget without a symbol logs an empty second name, and if several symbols share a widget,
    // the last one found is used.
    for (const auto& [name, sel] : l.selectors) {
        if (!sel || !sel.uiNode) continue;
        std::string member;
        for (const auto& [symbol, widget] : l.symbols)
            if (widget == sel.uiNode) member = symbol;
        // The capture makes its own copy of the name, so the handler does not refer to the loop's
        // binding after this function returns.
        sel.add([name = name, member] { engine::log::print("K " + name + " " + member); });
    }
    state().testAgent = agent;
    state().test = l;
    return Value();
});

uiManager::ScreenRegistrar regTestStadium(kTestStadiumModule, [](const engine::Agent::Ptr& agent, const Value&,
                                                                 const engine::Values&) {
    return std::static_pointer_cast<uiManager::Screen>(TestStadium::make(agent));
});

constexpr funcs::PageLayout kProtoPages{12, 3, 133, 170, 530};
constexpr funcs::CutRect kProtoCards{0, 0, 530, 515};
constexpr double kProtoListW = 400, kProtoListH = 270;

}  // namespace

// A layout that cannot be built still gives a screen. Its `rootNode` is then empty, which is why
// showing, hiding and `shown` all test the node first.
std::shared_ptr<Templete> newTemplete(const engine::Agent::Ptr& agent) {
    auto s = std::make_shared<Templete>();
    try {
        s->layout = component::buildOnOwnStage(agent, kTemplateLayout, {});
        component::goWithScreen(agent, s->layout);
    } catch (const std::exception& e) {
        engine::log::print(std::string("templete: ") + e.what());
    }
    s->rootNode = s->layout.root;
    registerSelectors(s->layout.selectors, {});
    debugSelectors(s->layout.selectors);
    return s;
}

void Templete::show(const engine::Values&) {
    if (rootNode && rootNode->getNode()) rootNode->getNode()->show();
}

void Templete::onHide(const engine::Values&) {
    if (rootNode && rootNode->getNode()) rootNode->getNode()->hide();
}

void Templete::tryShow() { shown() ? hide() : show({}); }

// Visibility is read from the node itself, so there is no separate flag to keep in step; a screen
// without a node counts as hidden.
bool Templete::shown() const { return rootNode && rootNode->getNode() && rootNode->getNode()->visible(); }

// The pointer leads into the module state. Callers should not keep it, since the next run of the
// test module overwrites the layout behind it.
const component::PopupLayout* testLayout() {
    auto a = state().testAgent.lock();
    return a && !a->removed() ? &state().test : nullptr;
}

}  // namespace velmora::prototypes

namespace velmora::prototypes {

using engine::Value;

// Makes 5, 8 and 4 rows for the three tabs. Each row takes four numbers from the engine's shared
// generator, so one call advances it by 68 draws, which matters to whatever else relies on its
// sequence.
ProtoRows drawProtoRows() {
    auto& rng = engine::Engine::get().random();
    auto n = [&](std::int64_t lo, std::int64_t hi) { return static_cast<long long>(rng.range(lo, hi)); };
    auto skillRow = [&] {
        ProtoRow r;
        r.level = n(10, 100);
        r.detail = "发动率: " + std::to_string(n(10, 100)) + "% " + "速度: " + std::to_string(n(10, 100));
        r.exp = n(100, 5000);
        return r;
    };
    ProtoRows rows;
    for (int i = 0; i < 5; ++i) rows[0].push_back(skillRow());
    for (int i = 0; i < 8; ++i) {
        ProtoRow r;
        r.level = n(10, 100);
        // Only the first of these eight rows can draw a first number up to 200; the other seven
        // stop at 100.
        r.detail =
            "领导力: " + std::to_string(n(10, i == 0 ? 200 : 100)) + " " + "战力: " + std::to_string(n(100, 2000));
        r.exp = n(100, 5000);
        rows[1].push_back(r);
    }
    for (int i = 0; i < 4; ++i) rows[2].push_back(skillRow());
    return rows;
}

// Tabs and rows count from 1. Tab 1, row 3 gives "roulettetrain"; tab 2, row 2 gives the formation
// ids as text, and tab 3, row 2 the tactic ids. Row 1 of those two tabs gives a list of a single
// element. A pair outside these cases returns the target as constructed.
ProtoTarget protoTarget(int tab, int row) {
    static const char* games[] = {"kicktrain", "stealtrain", "roulettetrain", "speedtrain", "savetrain"};
    ProtoTarget t;
    if (tab == 1 && row >= 1 && row <= 5) t.screen = games[row - 1];
    if ((tab == 2 || tab == 3) && (row == 1 || row == 2)) {
        t.isList = true;
        if (row == 1)
            t.list = {""};
        else if (tab == 2)
            for (int fid : formation::kIds) t.list.push_back(std::to_string(fid));
        else
            for (int tid : tactics::kIds) t.list.push_back(std::to_string(tid));
    }
    return t;
}

// Someone may still hold the screen after its agent was removed, so a successful lock alone does
// not make it current.
std::shared_ptr<TestStadium> currentTestStadium() {
    auto s = state().stadium.lock();
    return s && s->agent && !s->agent->removed() ? s : nullptr;
}

std::shared_ptr<TestStadium> TestStadium::make(const engine::Agent::Ptr& agent) {
    auto s = std::make_shared<TestStadium>();
    s->agent = agent;
    // The rows are drawn once per screen, so going back to a tab shows the same numbers again.
    s->data = drawProtoRows();
    // The first form of the screen: its layout as designed, not fitted.
    gameui::Built built =
        gameui::newCCB(agent, gameui::Father(), kStadiumLayout, &s->layout.symbols, &s->layout.selectors);
    s->layout.root = built.root;
    s->layout.stage = built.root->stage;
    component::goWithScreen(agent, s->layout);
    s->rootNode = s->layout.root;
    std::weak_ptr<TestStadium> weak = s;
    agent->destroyed.add([weak] {
        if (auto p = weak.lock()) p->layout.remove();
    });
    registerSelectors(s->layout.selectors, {});
    debugSelectors(s->layout.selectors);
    component::attachDirectly(s->layout.selectors, {{"bt_stadium_close", [weak] {
                                                         if (auto p = weak.lock()) p->hide();
                                                     }}});
    state().stadium = s;
    // `build` calls `shared_from_this`, which works only once a shared pointer owns the object, so
    // this work cannot move into a constructor.
    s->build();
    return s;
}

void TestStadium::build() {
    if (auto logo = layout.node("frame_stadium_teamlogo")) component::addTeamLogo(logo, userInfo::getResId());
    component::setSysText(layout.member("font_stadium_lv"), sysfonts::sysfont14(),
                          engine::numberText(double(userInfo::getLV())));
    Value name = userInfo::getName();
    component::setSysText(layout.member("font_stadium_teamname"), sysfonts::sysfont18(),
                          name.isString() ? name.asString() : "");
    auto f = formation::getFightAndLeader();
    component::setSysText(layout.member("font_stadium_fightpower"), sysfonts::sysfont14(),
                          engine::numberText(double(f.power)));
    component::setSysText(layout.member("font_stadium_leadpower"), sysfonts::sysfont14(), engine::numberText(f.lead));

    gameui::Group::Members switches;
    // A switch the layout lacks is skipped, and the others keep their own number as key, so the
    // keys still match the tabs.
    for (int k = 1; k <= kProtoTabs; ++k)
        if (auto sw = std::dynamic_pointer_cast<gameui::ButtonSwitch>(
                layout.member("bt_switch_stadium_" + std::to_string(k))))
            switches.push_back({Value(k), sw});
    group = gameui::Group::newWithSwitch(switches, true);
    std::weak_ptr<TestStadium> weak = shared_from_this();
    group->evSelected->add([weak](const Value& key, const gameui::WidgetPtr&, bool) {
        if (auto p = weak.lock(); p && key.isNumber()) p->selectTab(static_cast<int>(key.asInt()));
    });
    // Zero is no valid tab. If `select` reaches the listener, `tab` is 1 afterwards and the first
    // tab is not built twice; if it does not, the next check fills it by hand.
    tab = 0;
    group->select(Value(1));
    if (tab != 1) selectTab(1);
    cardPages();
    formAndTactic();
}

void TestStadium::selectTab(int k) {
    // Also guards the index `k - 1` into `data` further down.
    if (k < 1 || k > kProtoTabs) return;
    for (int j = 1; j <= kProtoTabs; ++j) {
        if (auto mark = layout.member("bg_stadium_s_" + std::to_string(j))) j == k ? mark->show() : mark->hide();
        if (auto frame = layout.member("frame_stadium_" + std::to_string(j))) j == k ? frame->show() : frame->hide();
    }
    tab = k;
    // The old rows and list go before the holder is looked up, so a layout without one ends with
    // the new tab marked and no stale list.
    for (auto& r : rows) r->remove();
    rows.clear();
    if (list) list->remove();
    list = nullptr;
    auto holder = layout.member("frame_stadium_content");
    if (!holder) return;
    list = funcs::createScrollView(agent, holder, kProtoListW, kProtoListH);
    const auto& tabRows = data[static_cast<std::size_t>(k - 1)];
    std::weak_ptr<TestStadium> weak = shared_from_this();
    for (std::size_t i = 0; i < tabRows.size(); ++i) {
        const ProtoRow& pr = tabRows[i];
        component::StadiumRowRecord record{
            .lv = pr.level, .exp = double(pr.exp), .mexp = kProtoMexp, .propertyInfo = pr.detail};
        // The row number counts from 1, as `protoTarget` expects, while the position counts from
        // 0: for `i` = 2 it is row 3, placed two row heights down.
        int row = static_cast<int>(i) + 1;
        auto r = component::createStadiumSelection(agent, list->container, record, 0,
                                                   double(i) * component::kStadiumRowHeight, row, k);
        r->addOneListener([weak](int, int index, const component::StadiumRowRecord&) {
            if (auto p = weak.lock()) p->rowTapped(index);
        });
        rows.push_back(r);
    }
    // More than five rows scroll; the list is clipped to its window either way.
    list->setContentSize(kProtoListW, double(tabRows.size()) * component::kStadiumRowHeight);
    if (tabRows.size() > 5) list->setScroll();
    list->setScissor();
}

void TestStadium::rowTapped(int row) {
    // `selectTab` removes the former tab's rows, so a tapped row belongs to the tab now in `tab`.
    ProtoTarget t = protoTarget(tab, row);
    if (t.isList || t.screen.empty()) return;  // lists name no screen
    if (auto screen = uiManager::newUI(agent, Value(), Value(t.screen))) screen->show({});
}

void TestStadium::cardPages() {
    auto content = layout.member("frame_stadium_role_content");
    if (!content) return;
    // The pager gets a fresh node of its own to move. It hangs under the child frame, or under the
    // content's node when the layout has no such frame.
    auto moved = engine::Node::create();
    (layout.node("frame_stadium_role_content_child") ? layout.node("frame_stadium_role_content_child")
                                                     : content->getNode())
        ->addChild(moved);
    auto owned = cards::getMyCards();
    std::weak_ptr<TestStadium> weak = shared_from_this();
    component::FootballerCardPage::Args args;
    args.agent = agent;
    args.clip = content;
    args.moved = moved;
    args.label = layout.member("font_stadium_page");
    args.cards = component::CardsSort::sort(owned, false);
    args.layout = kProtoPages;
    args.rect = kProtoCards;
    // The first callback reads the selection and the second changes it. Both go through the weak
    // pointer, and once the screen is gone the selection reads as 0.
    args.maker = stadium::selectingTiles(
        agent,
        [weak] {
            auto p = weak.lock();
            return p ? p->selectedUuid : 0;
        },
        [weak](const cards::CardPtr& c) {
            if (auto q = weak.lock()) q->cardPicked(c);
        },
        false);
    // This screen has no work of its own for a page, so it reports completion at once.
    args.onPage = [](const component::FootballerCardPage::PageTiles&, std::function<void()> done) { done(); };
    // Rounds up and gives at least one page: with `num` at 12, 13 cards make (13 + 11) / 12 = 2
    // pages, and no cards make 1. It is counted before the next call because `args` is moved away
    // there.
    int pages = std::max<int>(1, int((args.cards.size() + kProtoPages.num - 1) / kProtoPages.num));
    pager = component::FootballerCardPage::createCardPage(std::move(args));
    if (auto dotHolder = layout.member("frame_stadium_dot"))
        for (int i = 1; i <= pages; ++i) dots.push_back(component::createOneDot(agent, dotHolder, i, pages));
    // Comes after the loop, since `pageShown` returns without effect while there are no dots.
    pageShown(1);
    // The pager reports no page change to its owner: the dots follow the page it shows.
    agent->enterFrame.add([weak](double, double) {
        if (auto p = weak.lock(); p && component::FootballerCardPage::currentPage() != p->litDot)
            p->pageShown(component::FootballerCardPage::currentPage());
    });
}

void TestStadium::cardPicked(const cards::CardPtr& c) {
    if (!c) return;
    // The former card's tile may sit on any page the pager holds, so all tiles are searched and
    // the match is cleared. Picking the same card again, or picking with nothing selected before,
    // needs no search.
    if (selectedUuid && selectedUuid != c->uuid())
        for (const auto& [page, slots] : component::FootballerCardPage::tiles())
            for (const auto& [slot, t] : slots)
                if (t && t->cardData && t->cardData->uuid() == selectedUuid) t->clearSelectState();
    // Replaced only after the search, which still needs the former id.
    selectedUuid = c->uuid();
}

void TestStadium::pageShown(int page) {
    // Pages count from 1 and dots from 0, so page 2 lights `dots[1]`. A page without a dot changes
    // nothing and leaves `litDot` as it was.
    if (page < 1 || page > static_cast<int>(dots.size())) return;
    for (std::size_t i = 0; i < dots.size(); ++i)
        static_cast<int>(i) + 1 == page ? dots[i]->dotShow() : dots[i]->dotHide();
    litDot = page;
}

// Starts two independent requests, and each fills its own tile whenever it is answered. The
// formation side takes two steps: the line-up's `fid` becomes an index, and the index fetches the
// detail. An index of 0 ends that chain, and a failure on one side does not stop the other.
void TestStadium::formAndTactic() {
    std::weak_ptr<TestStadium> weak = shared_from_this();
    formation::getFormationInfo([weak](const Error& err, const formation::LineUpPtr& lineUp) {
        auto p = weak.lock();
        if (!p || p->agent->removed() || err || !lineUp) return;
        int index = formation::indexOf(lineUp->fid);
        if (!index) return;
        formation::getFormData(index, [weak, lineUp, index](const Error& e, const formation::Detail& detail) {
            // The screen is locked and checked anew, because it may have gone between the two
            // replies. The line-up is carried along, as the tile needs it together with the
            // detail.
            auto q = weak.lock();
            auto holder = q ? q->layout.node("frame_stadium_2") : nullptr;
            if (!q || q->agent->removed() || e || !holder) return;
            q->formTile = teamTiles::createFormSelector(q->agent, holder, {detail, lineUp}, index, true);
        });
    });
    tactics::getTacticData([weak](const Error& err, const tactics::Details& details) {
        auto p = weak.lock();
        auto holder = p ? p->layout.node("frame_stadium_3") : nullptr;
        // The empty case has to stop here, since `front()` below needs at least one element.
        if (!p || p->agent->removed() || err || details.empty() || !holder) return;
        p->tacticTile = teamTiles::createTacticsSelector(p->agent, holder, 1, details.front(), true);
    });
}

void TestStadium::show(const engine::Values&) {
    // Showing turns on both the stage and the root node, while `onHide` hides the node alone;
    // `shown` therefore asks the node.
    if (layout.stage) layout.stage->show();
    if (rootNode && rootNode->getNode()) rootNode->getNode()->show();
}

void TestStadium::onHide(const engine::Values&) {
    if (rootNode && rootNode->getNode()) rootNode->getNode()->hide();
}

void TestStadium::tryShow() { shown() ? hide() : show({}); }

bool TestStadium::shown() const { return rootNode && rootNode->getNode() && rootNode->getNode()->visible(); }

}  // namespace velmora::prototypes
