// The utilities that nothing loads: the content adapter "fitHeight" and its
// fitting, the paged-scroll class toolManager, and the arena's and daily
// quests' help tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "StripFixture.hpp"
#include "engine/DataTables.hpp"
#include "engine/NumberText.hpp"
#include "engine/Screen.hpp"
#include "engine/Stage.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/globals.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "scripts/content_ex.hpp"
#include "scripts/ui/component/toolManager.hpp"

namespace {

namespace cx = velmora::content_ex;
using engine::Value;
using engine::screen::Size;

class ContentAdapter : public testsupport::EngineFixture {};

TEST_F(ContentAdapter, FitHeightKeepsTheHeightWidensToTheViewAndSetsTheFourGlobals) {
    struct Case {
        Size view;
        // 2400 by 1080 gives 1422.2, rounded up to 1423, and 1024 by 768 gives 853.3 and so 854.
        double pixelWidth;  // ⌈view width ÷ view height × 640⌉
    } cases[] = {{{1136, 640}, 1136}, {{1024, 768}, 854}, {{960, 640}, 960}, {{2400, 1080}, 1423}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view.width);
        // The mode works out its widths from the view when it is set, so the view has to come
        // first.
        engine::screen::setViewSize(c.view);
        cx::setContentMode(cx::kFitHeight, 960, 640);
        EXPECT_EQ(cx::getLogicSize(), (Size{960, 640}));
        EXPECT_EQ(cx::getRealSize(), (Size{c.pixelWidth, 640}));
        EXPECT_EQ(cx::getViewSize(), c.view);
        EXPECT_EQ(engine::screen::contentSize(), (Size{c.pixelWidth, 640}));
        EXPECT_EQ(engine::screen::contentMode(), engine::screen::ContentMode::Fit);
        const auto& g = velmora::globals();
        EXPECT_EQ(g.Width, 960);
        EXPECT_EQ(g.Height, 640);
        // For the 1136 view that is 1136 - 176 / 3 * 2, about 1018.7; the 854 one grows to about
        // 924.7.
        EXPECT_DOUBLE_EQ(g.pixelWidth, c.pixelWidth + (960 - c.pixelWidth) / 3 * 2) << "two thirds towards Width";
        EXPECT_EQ(g.pixelHeight, 640);
    }
}

TEST_F(ContentAdapter, NewStagesGetTheCentredCameraAndClampedSamplingUntilAnEngineReset) {
    // Made before the mode is set, to show that the camera hook works on new stages and leaves
    // existing ones alone.
    auto before = engine::Stage2D::create();
    engine::screen::setViewSize({1136, 640});
    cx::setContentMode(cx::kFitHeight, 960, 640);
    EXPECT_EQ(before->camera().x, 0) << "stages made earlier keep their camera";
    EXPECT_FALSE(before->sampler());

    auto after = velmora::display_ex::newStage2D();
    // 480 - 568 = -88: the camera starts left of the logical area so that its middle falls on the
    // middle of the wider view.
    EXPECT_DOUBLE_EQ(after->camera().x, 480 - 1136 / 2.0) << "its centre at half the logical width";
    EXPECT_DOUBLE_EQ(after->camera().zoom, 1) << "as wide as the pixel width";
    EXPECT_EQ(after->sampler(), engine::Sampler::Clamp);
    EXPECT_DOUBLE_EQ(after->worldToScreen({480, 320}).x, 1136 / 2.0) << "the logical middle is the view's";

    // Globals, logical size and the hook on new stages all have to go here, or the next user of
    // the engine would start in this mode.
    engine::resetAll();
    const auto& g = velmora::globals();
    EXPECT_EQ(g.Width, 0);
    EXPECT_EQ(g.Height, 0);
    EXPECT_EQ(g.pixelWidth, 0);
    EXPECT_EQ(g.pixelHeight, 0);
    EXPECT_EQ(engine::screen::contentSize(), (Size{960, 640}));
    EXPECT_EQ(cx::getLogicSize(), (Size{}));
    auto fresh = engine::Stage2D::create();
    EXPECT_EQ(fresh->camera().x, 0) << "the hook went with the reset";
    EXPECT_EQ(fresh->camera().zoom, 1);
    EXPECT_FALSE(fresh->sampler());
}

TEST_F(ContentAdapter, OnlyFitHeightIsAMode) {
    for (const char* mode : {"fit", "fitWidth", ""}) {
        SCOPED_TRACE(mode);
        try {
            cx::setContentMode(mode, 960, 640);
            ADD_FAILURE() << "no error";
        } catch (const velmora::ScriptError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("not this mode:") + mode);
        }
    }
    // A width of 0 is refused before the globals are written, so a failed call leaves no half-set
    // mode.
    EXPECT_THROW(cx::setContentMode(cx::kFitHeight, 0, 640), velmora::ScriptError);
    EXPECT_EQ(velmora::globals().Width, 0) << "nothing set by a refused call";
}

// The factors are pixelWidth / Width across, here 1136 / 960 or about 1.183, and 1 down. fitScale
// adds its offsets to them; fitPosition uses them to stretch distances from the centre.
TEST_F(ContentAdapter, FitScaleAddsItsOffsetsAndFitPositionMovesAboutTheCentre) {
    auto node = engine::Node::create();
    cx::fitScale(node, "map");
    EXPECT_EQ(node->scaleX(), 1) << "no mode yet: the node is left alone";
    EXPECT_TRUE(logContains("no content mode is set"));

    engine::screen::setViewSize({1136, 640});
    cx::setContentMode(cx::kFitHeight, 960, 640);
    struct Case {
        const char* mode;
        double sx, sy, wantX, wantY;
    } cases[] = {
        {"map", 0, 0, 1136 / 960.0 + 13, 1 + 110.0},
        {"map", 2, 3, 1136 / 960.0 + 13, 1 + 110.0},  // "map" ignores the offsets given
        {"other", 0.5, 0.25, 1136 / 960.0 + 0.5, 1.25},
        {"", 0, 0, 1136 / 960.0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.sx));
        // Without this the offsets printed for an earlier case could satisfy the check.
        clearLog();
        cx::fitScale(node, c.mode, c.sx, c.sy);
        EXPECT_DOUBLE_EQ(node->scaleX(), c.wantX);
        EXPECT_DOUBLE_EQ(node->scaleY(), c.wantY);
        // The line shows the offsets as passed, even for "map", which then uses its own 13 and
        // 110.
        EXPECT_TRUE(logContains(engine::numberText(c.sx) + "\t" + engine::numberText(c.sy))) << "the offsets printed";
    }
    cx::fitScale(nullptr, "map");
    EXPECT_TRUE(logContains("没有需要变化尺寸的节点"));

    // x becomes (x - 480) * 1136 / 960 + 480: 0 goes to -88 and 960 to 1048, while 480 stays. The
    // height factor is 1, so y does not move.
    struct Move {
        double x, y, wantX, wantY;
    } moves[] = {{480, 320, 480, 320}, {0, 0, -88, 0}, {960, 100, 1048, 100}};
    for (const auto& m : moves) {
        node->setPosition(m.x, m.y);
        cx::fitPosition(node);
        EXPECT_DOUBLE_EQ(node->position().x, m.wantX) << m.x;
        EXPECT_DOUBLE_EQ(node->position().y, m.wantY) << m.y;
    }
    cx::fitPosition(nullptr);
    EXPECT_TRUE(logContains("没有需要改变位置的节点"));
}

class ToolManager : public testsupport::StripFixture {
protected:
    void SetUp() override {
        StripFixture::SetUp();
        tools = velmora::component::newToolManager(agent);
    }
    // The axis comes in as any value, so a test can hand over one that is not text; the other
    // settings stay fixed.
    static Value data(Value axis) {
        Value d = Value::table();
        d.set("axis", axis);
        d.set("friction", Value(2000));
        d.set("pinGravity", Value(3000));
        d.set("pinFriction", Value(1500));
        d.set("maxVelocity", Value(1500));
        return d;
    }
    velmora::component::ToolManagerPtr tools;
};

// With ten cells of 100 the strip is 1000 long. A cursor of 350 leaves the end at 650, so the pins
// run 0 to 600 by whole cells and then 650; a cursor of 300 puts the end at 700, which is a whole
// cell and is not listed twice.
TEST_F(ToolManager, PinsAreWholeCellsBelowTheEndThenTheEndAndAShortStripHasTwoZeros) {
    ASSERT_TRUE(tools);
    EXPECT_EQ(tools->rtAgent, agent) << "newWithRta keeps the agent";
    struct Case {
        int count;
        double cursor;
        std::vector<double> pins;
    } cases[] = {
        {3, 300, {0, 0}},  // exactly the cursor's width
        {2, 300, {0, 0}},  // shorter
        {0, 300, {0, 0}},  // none
        {10, 300, {0, 100, 200, 300, 400, 500, 600, 700}},
        {10, 350, {0, 100, 200, 300, 400, 500, 600, 650}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        auto s = tools->createScroll(parent, c.count, 100, 500, 200, c.cursor, data(Value("x")), moved);
        EXPECT_EQ(s.pins, c.pins);
        // The range reaches 100 past the first and last pin, so a strip that cannot scroll still
        // gives -100 to 100.
        EXPECT_EQ(s.minValue, -100);
        EXPECT_EQ(s.maxValue, c.pins.back() + 100);
        ASSERT_TRUE(s.touch);
    }
}

TEST_F(ToolManager, ADragMovesTheNodeSidewaysToAPinAndAnAxisThatIsNoTextFails) {
    auto s = tools->createScroll(parent, 10, 100, 500, 200, 300, data(Value("x")), moved);
    // Dragging left makes the position negative; it is turned round to compare with the pins, and
    // has to match one exactly, since std::find allows no tolerance.
    drag(-250);
    double rest = -moved->position().x;
    EXPECT_GT(rest, 0) << "the drag moved the node";
    EXPECT_NE(std::find(s.pins.begin(), s.pins.end(), rest), s.pins.end()) << rest << " is a pin";

    for (Value axis : {Value(1), Value(), Value::table()}) {
        try {
            tools->createScroll(parent, 10, 100, 500, 200, 300, data(axis), moved);
            ADD_FAILURE() << "no assertion";
        } catch (const velmora::ScriptError& e) {
            EXPECT_EQ(std::string(e.what()), velmora::component::kAxisNotText);
        }
    }
}

class HelpTables : public testsupport::EngineFixture {};

// The points are searched as plain substrings in no set order, so the wording may change as long
// as they stay in.
TEST_F(HelpTables, EachIsOnePlainParagraphOnItsPoints) {
    struct Case {
        const char* table;
        std::vector<std::string> points;
    } cases[] = {
        {"settings.arenaInstructions", {"10次", "等级", "连胜", "自动开始", "阵容", "少量奖励"}},
        {"settings.dailyQuestInstructions", {"活跃度", "礼包", "24:00", "100"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        Value t = engine::tables::load(c.table);
        ASSERT_EQ(t.length(), 1u);
        std::string text = t.get(Value(1)).asString();
        EXPECT_EQ(text.find("|c"), std::string::npos) << "no colour markup";
        EXPECT_EQ(text.find('\n'), std::string::npos) << "one paragraph";
        for (const auto& p : c.points) EXPECT_NE(text.find(p), std::string::npos) << p;
    }
}

}  // namespace
