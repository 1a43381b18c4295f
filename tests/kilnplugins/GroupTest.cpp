/*
 * Builds a layout document holding one group of three switches and checks how the group, its
 * switches and their listeners work together. Taps and calls write short texts into one shared
 * log, and each expectation takes that log, so the tests pin down the exact order of events.
 * Listener order decides much of it: a group that watched its switches before the test did reports
 * first, and one made later reports after. The group from the document lets a tap clear the
 * selection, while the strict one made in code does not.
 */
#include <gtest/gtest.h>

#include "engine/Files.hpp"
#include "engine/Input.hpp"
#include "kilnplugins/gameui/ButtonSwitch.hpp"
#include "kilnplugins/gameui/Group.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "support/EngineFixture.hpp"
#include "support/LayoutFixture.hpp"

namespace {

using namespace velmora;
namespace lf = testsupport::layoutfixture;
using engine::input::TouchPhase;
using gameui::ButtonSwitch;
using gameui::Group;
using Log = std::vector<std::string>;

// A group of three sheet switches in a layout document.
class Groups : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::files::setResRoot(dataDir() / "pkg");
        ASSERT_TRUE(lf::writeSheet({"res://ui/sheets/switch.plist",
                                    {{"tab_on.png", 50, 20},
                                     {"tab_on_s.png", 50, 20},
                                     {"tab_off.png", 50, 20},
                                     {"tab_off_s.png", 50, 20},
                                     {"tab_d.png", 50, 20}}}));
        lf::Document doc;
        doc.resolutions = {{"iphone", 960, 640}};
        doc.root.kind = "CCLayer";
        doc.root.name = "screen";
        doc.root.size = {960, 640, 0};
        doc.root.anchor = {0, 0};
        lf::Member group;
        group.kind = "CCGroup";
        group.name = "tabs";
        group.size = {300, 20, 0};
        group.position = {0, 600, 0};
        for (int i = 1; i <= 3; ++i) {
            lf::Member sw;
            sw.kind = "CCSwitch";
            sw.name = "tab" + std::to_string(i);
            // Steps of 60 with frames 50 wide leave 10 units between neighbours, so a tap meant
            // for one switch cannot land on the next.
            sw.position = {60.0 * i, 10, 0};
            sw.frames = {{"normalSpriteFrame", {"sheets/switch.plist", "tab_on.png"}},
                         {"selectedSpriteFrame", {"sheets/switch.plist", "tab_on_s.png"}},
                         {"disabledSpriteFrame", {"sheets/switch.plist", "tab_d.png"}}};
            sw.props = {{"normalOff", engine::Value("tab_off.png")},
                        {"selectedOff", engine::Value("tab_off_s.png")},
                        {"isEnabled", engine::Value(true)},
                        {"defaultState", engine::Value(false)}};
            group.children.push_back(sw);
        }
        doc.root.children = {group};
        ASSERT_TRUE(lf::writeDocument(doc, "res://ui/tabs.ccb"));
        agent = eng().root()->newAgent();
        built = gameui::newCCB(agent, {}, "res://ui/tabs.ccb");
    }
    // A name missing from the build throws out of at(), while a widget of another kind comes back
    // as null.
    std::shared_ptr<ButtonSwitch> sw(int i) {
        return std::dynamic_pointer_cast<ButtonSwitch>(built.symbols.at("tab" + std::to_string(i)));
    }
    static std::string key(const engine::Value& k) { return k.isNil() ? "nil" : k.toString(); }
    // Marks in the log tell what came with the key: " -" means a key without its widget and "
    // true" means the flag was set. A clear with a nil key gets no dash, since there is no old
    // member to pass.
    void record(Group& g) {
        g.evSelected->add([this](const engine::Value& k, const gameui::WidgetPtr& w, bool f) {
            log.push_back("selected " + key(k) + (w ? "" : " -") + (f ? " true" : ""));
        });
        g.evClearSelected->add([this](const engine::Value& k, const gameui::WidgetPtr& w) {
            log.push_back("clear " + key(k) + (w || k.isNil() ? "" : " -"));
        });
        g.evAllCleared->add([this] { log.push_back("allCleared"); });
    }
    void recordSwitches() {
        for (int i = 1; i <= 3; ++i) {
            auto s = sw(i);
            // The event pointer is set for a touch and null for a change made by code, so the log
            // reads "on 2 tap" for the first and "on 2" for the second.
            auto tag = [i](ui::TouchEvent* e) { return std::to_string(i) + (e ? " tap" : ""); };
            s->evOn->add([this, tag](auto&, ui::TouchEvent* e, auto&) { log.push_back("on " + tag(e)); });
            s->evOff->add([this, tag](auto&, ui::TouchEvent* e, auto&) { log.push_back("off " + tag(e)); });
        }
    }
    void tap(const gameui::WidgetPtr& w) {
        // Injected touches are in screen coordinates, so the widget's origin goes through the
        // stage first, and the widget must be on a stage. The frame after each phase lets the
        // press be handled before the release.
        auto p = w->node->stage()->worldToScreen(w->node->localToStage({0, 0}));
        engine::input::injectTouch(1, TouchPhase::Began, p.x, p.y);
        frames(1);
        engine::input::injectTouch(1, TouchPhase::Ended, p.x, p.y);
        frames(1);
    }
    // Empties the log as it returns it, so each expectation sees just the events since the
    // previous take.
    Log take() { return std::exchange(log, {}); }
    engine::Agent::Ptr agent;
    gameui::Built built;
    Log log;
};

TEST_F(Groups, LayoutGroupTakesNamedSwitchesAndEntersItsSelectors) {
    auto tabs = std::dynamic_pointer_cast<Group>(built.symbols.at("tabs"));
    ASSERT_TRUE(tabs);
    ASSERT_EQ(tabs->members().size(), 3u);
    EXPECT_EQ(tabs->members()[0].first, engine::Value("tab1"));
    for (auto n : {"tabs_ItemSelected", "tabs_ClearSelected", "tabs_AllCleared", "tab1_evOn", "tab3_evOff"})
        EXPECT_TRUE(built.selectors.count(n)) << n;
    EXPECT_DOUBLE_EQ(sw(1)->width, 50);

    // Not strict: selecting by tap, then tapping the selected one clears.
    record(*tabs);
    recordSwitches();
    // The layout group watched its switches at the build, so it hears them before listeners added later.
    tap(sw(2));
    EXPECT_EQ(take(), (Log{"clear nil", "selected tab2", "on 2 tap"}));
    EXPECT_EQ(sw(2)->look(), ButtonSwitch::Look::NormalOn);
    tap(sw(2));
    EXPECT_EQ(take(), (Log{"clear tab2", "allCleared", "off 2 tap"}));
    EXPECT_TRUE(tabs->selected.isNil());
}

TEST_F(Groups, StrictGroupEventOrder) {
    auto tabs = std::dynamic_pointer_cast<Group>(built.symbols.at("tabs"));
    tabs->removeAllSwitch();  // also drops the layout group's listeners
    recordSwitches();         // the screen listens before it makes the group over its switches
    auto g =
        Group::newWithSwitch({{engine::Value(1), sw(1)}, {engine::Value(2), sw(2)}, {engine::Value(3), sw(3)}}, true);
    record(*g);
    EXPECT_FALSE(g->getSelection());
    EXPECT_FALSE(sw(1)->autoLook);

    tap(sw(2));
    EXPECT_EQ(take(), (Log{"on 2 tap", "clear nil", "selected 2"}));
    tap(sw(2));  // the selected one stays on
    // The switch reports its own off before the group acts. The group leaves it on without another
    // event, hence one log entry although the state below is true.
    EXPECT_EQ(take(), (Log{"off 2 tap"}));
    EXPECT_TRUE(sw(2)->getState());
    tap(sw(3));
    // The old switch goes off last, and without " tap", because the group turns it off and not the
    // touch.
    EXPECT_EQ(take(), (Log{"on 3 tap", "clear 2", "selected 3", "off 2"}));
    EXPECT_EQ(sw(3)->look(), ButtonSwitch::Look::NormalOn);
    EXPECT_EQ(sw(2)->look(), ButtonSwitch::Look::NormalOff);

    g->select(2);
    // Selecting by code clears 3 and then turns switch 2 on. The group hears that "on" like any
    // other and runs its usual steps, and the second clear names 2 because the key has already
    // moved.
    EXPECT_EQ(take(), (Log{"clear 3", "on 2", "clear 2", "selected 2", "off 3"}));
    g->select(2);
    // Switch 2 is already on, so no "on" follows and the group reports a clear without a new
    // selection.
    EXPECT_EQ(take(), (Log{"clear 2"}));
    g->select(9);
    // An unknown key still clears the old selection and turns its switch off, which leaves no
    // member selected.
    EXPECT_EQ(take(), (Log{"clear 2", "off 2"}));
    EXPECT_FALSE(g->getSelection());

    g->select(1);
    take();
    g->clearSelection();
    // Strictness holds back taps on the selected switch, but an explicit clear still works.
    EXPECT_EQ(take(), (Log{"clear 1", "allCleared", "off 1"}));
    for (int i = 1; i <= 3; ++i) EXPECT_FALSE(sw(i)->getState());
    tap(sw(3));
    EXPECT_EQ(take(), (Log{"on 3 tap", "clear nil", "selected 3"}));

    // A removed member: the key stays, the member is gone.
    g->removeSwitch(sw(3));
    EXPECT_FALSE(g->getSelection());
    EXPECT_EQ(g->selected, engine::Value(3));
    g->select(1);
    // The dash shows that key 3 no longer has a widget. No "off 3" comes, since that switch has
    // left the group.
    EXPECT_EQ(take(), (Log{"clear 3 -", "on 1", "clear 1", "selected 1"}));
}

// Leaving a group takes the group's listeners off the switch and nothing
// else: the screen still hears its switches, and the group no longer does.
TEST_F(Groups, RemovingSwitchesDropsOnlyTheGroupsListeners) {
    auto tabs = std::dynamic_pointer_cast<Group>(built.symbols.at("tabs"));
    record(*tabs);
    recordSwitches();
    tabs->removeSwitch(engine::Value("tab1"));
    tabs->removeSwitch(sw(2));
    // The one listener left is the one recordSwitches added.
    EXPECT_EQ(sw(1)->evOn->size(), 1u);
    EXPECT_EQ(sw(2)->evOff->size(), 1u);
    tap(sw(1));
    tap(sw(2));
    EXPECT_EQ(take(), (Log{"on 1 tap", "on 2 tap"}));
    tap(sw(3));  // still a member
    EXPECT_EQ(take(), (Log{"clear nil", "selected tab3", "on 3 tap"}));
    tabs->removeAllSwitch();
    tap(sw(3));
    EXPECT_EQ(take(), (Log{"off 3 tap"}));
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(sw(i)->evOn->size() + sw(i)->evOff->size(), 2u) << i;
}

// Built under a node that is on no stage, a switch keeps its selectors and
// its looks; nothing can touch it, and nothing crashes.
TEST_F(Groups, SwitchesBuiltOffAnyStageKeepTheirSelectors) {
    auto record = std::make_shared<gameui::FatherRecord>();
    record->node = engine::Node::create();
    record->width = 960;
    record->height = 640;
    gameui::Selectors selectors;
    auto offStage =
        gameui::newCCB(eng().root()->newAgent(), gameui::Father(record), "res://ui/tabs.ccb", nullptr, &selectors);
    auto s = std::dynamic_pointer_cast<ButtonSwitch>(offStage.symbols.at("tab1"));
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->uiNode);
    EXPECT_FALSE(selectors.empty());
}

TEST_F(Groups, DisabledSwitchReportsItsStateThenDisabledTouch) {
    auto s = sw(1);
    // Without the group, the log holds nothing but what the switch itself reports.
    std::dynamic_pointer_cast<Group>(built.symbols.at("tabs"))->removeAllSwitch();
    recordSwitches();
    s->changeState(true);
    EXPECT_EQ(take(), (Log{"on 1"}));
    EXPECT_EQ(s->look(), ButtonSwitch::Look::NormalOff);  // the look waits for setNormal
    s->setEnabled(false);
    EXPECT_EQ(s->look(), ButtonSwitch::Look::Disabled);
    s->evDisabledTouch->add([this] { log.push_back("disabledTouch"); });
    s->changeState(false);
    // While disabled, the switch ignores a change made by code: no event, and the state stays on.
    EXPECT_TRUE(take().empty());
    tap(s);
    // A tap on a disabled switch repeats the current state with the touch and then reports the
    // disabled touch, without toggling.
    EXPECT_EQ(take(), (Log{"on 1 tap", "disabledTouch"}));
    EXPECT_TRUE(s->getState());
}

}  // namespace
