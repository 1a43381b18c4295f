/*
 * Checks the three things that can lie over a screen: the busy overlay, the touch lock and the
 * short alert. The overlay sits in a single slot that tip() fills and removetip() empties, and
 * that also empties when the agent it was built under goes. An alert leaves by itself once its
 * times have run out. Tests take the stage count first and compare it afterwards, which catches an
 * overlay that is out of sight but still holds its stage.
 */
#include <gtest/gtest.h>

#include "FrameworkFixture.hpp"
#include "engine/Files.hpp"
#include "engine/Sprite.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/gameui/ccb_converter.hpp"
#include "scripts/ui/shared/alert.hpp"
#include "scripts/ui/shared/tipbox.hpp"

namespace {

namespace tipbox = velmora::tipbox;
namespace alert = velmora::alert;
namespace display_ex = velmora::display_ex;

class BusyOverlayTest : public testsupport::FrameworkFixture {
protected:
    // Both coordinates as one pair, so a single expectation compares them and a failure prints
    // both.
    static std::pair<double, double> at(const engine::Node::Ptr& n) { return {n->position().x, n->position().y}; }
};

TEST_F(BusyOverlayTest, TwoTipsAndARemoveLeaveNoOverlayAndNoStage) {
    std::size_t before = display_ex::stageCount();
    tipbox::tip();
    // Held past its replacement, so that alive() can still be asked of the first overlay.
    auto first = tipbox::current();
    ASSERT_TRUE(first);
    EXPECT_EQ(display_ex::stageCount(), before + 1);
    tipbox::tip();
    EXPECT_FALSE(first->alive()) << "the second replaces the first";
    EXPECT_EQ(display_ex::stageCount(), before + 1) << "never more than one";
    tipbox::removetip();
    EXPECT_FALSE(tipbox::shown());
    EXPECT_EQ(display_ex::stageCount(), before);
    tipbox::removetip();  // nothing to remove
    EXPECT_FALSE(tipbox::shown());
    // Keeps just the three lines that trace an overlay's life, so other log output cannot disturb
    // the comparison. The order reads: first tip, second tip, its removal of the first overlay,
    // then removetip() logging before it destroys the second. The last line is the removal that
    // found nothing.
    std::vector<std::string> lines;
    for (const auto& l : logLines())
        if (l == "启动tips" || l == "清除tips" || l == "___rtAgent.destroy_____") lines.push_back(l);
    EXPECT_EQ(lines, (std::vector<std::string>{"启动tips", "启动tips", "___rtAgent.destroy_____", "清除tips",
                                               "___rtAgent.destroy_____", "清除tips"}));
}

TEST_F(BusyOverlayTest, TheLoadingSignRunsOnTheOverlaysMembersUntilItGoes) {
    tipbox::tip();
    auto o = tipbox::current();
    // The nodes are kept in locals so that they can still be asked after the overlay is gone.
    auto circle = o->member(tipbox::kCircle)->getNode(), player = o->member(tipbox::kPlayer)->getNode();
    EXPECT_FALSE(circle->visible()) << "hidden until the action's first frame";
    advance(0.2);
    EXPECT_TRUE(circle->visible());
    EXPECT_EQ(at(circle), (std::pair<double, double>{480, 320}));
    EXPECT_DOUBLE_EQ(circle->scaleX(), 1.3);
    EXPECT_EQ(at(player), (std::pair<double, double>{462, 350}));
    EXPECT_DOUBLE_EQ(player->scaleX(), -1) << "the runner is mirrored";
    ASSERT_EQ(circle->children().size(), 1u);
    // The ring is a sprite on the circle's only child, hence the check on the number of children
    // first.
    auto ring = std::dynamic_pointer_cast<engine::Sprite>(circle->children()[0]->presentation());
    ASSERT_TRUE(ring);
    EXPECT_EQ(ring->currentName(), "circle");
    int frame = ring->currentFrame();
    advance(0.5);
    EXPECT_NE(ring->currentFrame(), frame) << "the ring goes on turning after the action's one frame";
    tipbox::removetip();
    EXPECT_FALSE(circle->alive());
}

TEST_F(BusyOverlayTest, AnOverlayGoesWithTheAgentItWasBuiltUnder) {
    // An agent of its own, so that removing it takes the overlay along but leaves the fixture's
    // agent alone.
    auto screen = eng().root()->newAgent();
    std::size_t before = display_ex::stageCount();
    tipbox::tip(screen);
    EXPECT_TRUE(tipbox::shown());
    screen->remove();
    EXPECT_FALSE(tipbox::shown()) << "the slot is empty";
    EXPECT_EQ(display_ex::stageCount(), before) << "and its stage is gone";
    // Leaves only what the next call writes: a removal with an empty slot logs its own line and
    // destroys nothing.
    clearLog();
    tipbox::removetip();
    EXPECT_EQ(logLines(), (std::vector<std::string>{"清除tips"})) << "a later removal is harmless";
    // An overlay built beside the current one does not empty the slot when it goes.
    tipbox::tip();
    auto aside = tipbox::msgBox(agent);
    aside->destroy();
    EXPECT_TRUE(tipbox::shown());
}

// gone is the sum of the three times: 1 + 2 + 1 = 4 in the second case. Each alert is looked at
// just before and just after that moment, at 3.95 and 4.05, so rounding in the 0.05 steps cannot
// decide the outcome.
TEST_F(BusyOverlayTest, TheAlertLeavesAfterEnterKeepAndLeave) {
    struct Case {
        double enter, keep, leave, gone;
    } cases[] = {{0, 2, 0, 2}, {1, 2, 1, 4}, {0.5, 0, 0, 0.5}};
    for (const auto& c : cases) {
        std::string label = std::to_string(c.enter) + " " + std::to_string(c.keep) + " " + std::to_string(c.leave);
        std::size_t before = display_ex::stageCount();
        alert::msg("网络连接失败！", nullptr, c.enter, c.keep, c.leave);
        advance(c.gone - 0.05, 0.05);
        EXPECT_EQ(alert::showing(), (std::vector<std::string>{"网络连接失败！"})) << label;
        advance(0.1, 0.05);
        EXPECT_TRUE(alert::showing().empty()) << label;
        EXPECT_EQ(display_ex::stageCount(), before) << label;
    }
    alert::msg("默认");  // the defaults: 2 s
    advance(1.95, 0.05);
    EXPECT_EQ(alert::showing().size(), 1u);
    advance(0.1, 0.05);
    EXPECT_TRUE(alert::showing().empty());
}

TEST_F(BusyOverlayTest, TheAlertIsTheBareNoticePanelWithItsText) {
    auto box = alert::msgBox(agent, "|cff10415d网络连接失败！");
    EXPECT_TRUE(box->member(alert::kPanel)->getNode()->visible());
    // These members belong to the same layout's other uses as a confirm box; the alert has to hide
    // each of them.
    for (const char* hidden : {alert::kPanelClose, alert::kShade, "frame_confirm_confirm", "frame_confirm_cardfull"})
        EXPECT_FALSE(box->member(hidden)->getNode()->visible()) << hidden;
    auto text = velmora::component::textOf(box->member(alert::kText));
    ASSERT_TRUE(text);
    // The colour code stays in the string: text() gives back what was set, not what is drawn.
    EXPECT_EQ(text->text(), "|cff10415d网络连接失败！");
    EXPECT_EQ(text->getMaxWidth(), 300);
    EXPECT_EQ(box->rtAgent->parent(), agent);
}

TEST_F(BusyOverlayTest, OneUnlockEndsAnyNumberOfLocksWhichSurviveAModuleSwitch) {
    auto t = target();
    // A first tap without a lock shows that the target does take touches, so the unchanged count
    // later is due to the lock.
    tapAt(100, 100);
    EXPECT_EQ(*t.taps, 1);
    int called = 0;
    tipbox::lockUI([&] { ++called; });
    tipbox::lockUI();
    tapAt(100, 100);
    EXPECT_EQ(*t.taps, 1) << "locked";
    velmora::director::load(engine::Value::function([](std::span<const engine::Value>) { return engine::Value(); }));
    // A new target with its own counter after the switch, so the 0 below is a fresh count and not
    // the 1 from before.
    t = target();
    tapAt(100, 100);
    EXPECT_EQ(*t.taps, 0) << "still locked after the module switch";
    tipbox::unlockUI([&] { ++called; });
    EXPECT_FALSE(tipbox::locked());
    tapAt(100, 100);
    EXPECT_EQ(*t.taps, 1) << "one unlock ends both locks";
    // One callback was given to a lock and one to the unlock; each has run exactly once.
    EXPECT_EQ(called, 2);
    tipbox::unlockUI();  // nothing to unlock
}

// A layout without the members the overlay or the alert needs.
class BrokenLayoutTest : public BusyOverlayTest {
protected:
    // The own resource folder has to be set up first, so that the bare layouts are written there.
    void SetUp() override {
        BusyOverlayTest::SetUp();
        useOwnResFolder();
        writeBareLayout(tipbox::kLayout, "loading_pre");
        writeBareLayout(alert::kLayout, "confirm");
    }
};

// tip() and msg() catch the layout error and log it with the name of the member, while msgBox()
// lets it through to its caller. In each case the half-built box must take its stage and agent
// with it.
TEST_F(BrokenLayoutTest, IsReportedByMemberAndLeavesNoStage) {
    std::size_t before = display_ex::stageCount();
    tipbox::tip();
    EXPECT_FALSE(tipbox::shown());
    EXPECT_TRUE(
        logContains("busy overlay: res://res/ui/Resources/loading_pre.ccb: no member frame_loading_pre_circle"));
    alert::msg("错误");
    EXPECT_TRUE(alert::showing().empty());
    EXPECT_TRUE(logContains("alert: res://res/ui/Resources/confirm.ccb: no member frame_confirm_0bt"));
    EXPECT_THROW(tipbox::msgBox(agent), velmora::LayoutError);
    EXPECT_EQ(display_ex::stageCount(), before);
    EXPECT_TRUE(agent->children().empty()) << "no agent left behind either";
}

}  // namespace
