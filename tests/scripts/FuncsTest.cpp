/*
 * Checks the shared script helpers: time and condition texts, the layout of paged lists, and the
 * touch block, scroll list, cut and backdrop. The text and layout helpers are called as plain
 * functions with tables of cases. The others need the framework fixture, because their effect
 * shows only in what a tap reaches, which sound plays or how a node is clipped.
 */
#include <gtest/gtest.h>

#include "FrameworkFixture.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "scripts/support/functions.hpp"

namespace {

namespace funcs = velmora::funcs;
using engine::Value;

class FuncsTest : public testsupport::FrameworkFixture {};

// Fractions are dropped, so 59.9 stays at 59 seconds. 90000 seconds are 25 hours, which wrap to
// 01.
TEST(FormatTime, HoursMinutesAndSecondsWithTheHoursModulo24) {
    struct Case {
        double seconds;
        const char* text;
    } cases[] = {{0, "00:00:00"}, {59.9, "00:00:59"}, {3661, "01:01:01"}, {86399, "23:59:59"}, {90000, "01:00:00"}};
    for (const auto& c : cases) EXPECT_EQ(funcs::formatTime(c.seconds), c.text) << c.seconds;
}

TEST(PageValues, FullPagesFirstThenTheRestAndOneEmptyPageForNone) {
    struct Case {
        int items;
        std::vector<double> pins;
        std::size_t lastPageItems;
    } cases[] = {{19, {0, 805}, 1}, {18, {0}, 18}, {0, {0}, 0}, {37, {0, 805, 1610}, 1}};
    // 18 cells to a page in 3 rows make 6 columns, 133 apart across and 170 down, with pages 805
    // apart. 37 items therefore fill two pages and leave one item on a third, pinned at 1610. No
    // items still give one pin and one empty page, so a caller has a page to show.
    funcs::PageLayout album{18, 3, 133, 170, 805};
    for (const auto& c : cases) {
        std::vector<Value> items;
        for (int i = 1; i <= c.items; ++i) items.push_back(Value(i * 10));
        funcs::PageCells cells;
        EXPECT_EQ(funcs::createPageValue(nullptr, items, album, cells), c.pins) << c.items;
        ASSERT_EQ(cells.size(), c.pins.size()) << c.items;
        EXPECT_EQ(cells.rbegin()->second.size(), c.lastPageItems) << c.items;
    }
    funcs::PageCells cells;
    std::vector<Value> items(19, Value(1));
    items[18] = Value("last");
    funcs::createPageValue(nullptr, items, album, cells);
    // Pages and the cells within them are both numbered from 1. Item 19 is cell 1 of page 2, and
    // countIndex keeps its number across all pages, while count starts again on each page.
    const auto& last = cells[2][1];
    EXPECT_EQ(last.data, Value("last"));
    EXPECT_EQ(last.x, 805) << "column 1 of page 2 sits a page width along";
    EXPECT_EQ(last.y, 0);
    EXPECT_EQ(last.countIndex, 19);
    const auto& eighth = cells[1][8];  // six columns: row 2, column 2
    EXPECT_EQ(eighth.x, 133);
    EXPECT_EQ(eighth.y, 170);
    EXPECT_EQ(eighth.page, 1);
    EXPECT_EQ(eighth.count, 8);
}

TEST(ConditionString, GreenWhenEnoughElseRed) {
    // The amount held is cut to a whole number, and the colour switches to white before the slash.
    // In the red case the final 3 of "ff00003" is the amount, not part of the colour code.
    EXPECT_EQ(funcs::rebuildConditionString(12.7, 10), "|cff00ff0012|cffffffff/10");
    EXPECT_EQ(funcs::rebuildConditionString(3, 10), "|cffff00003|cffffffff/10");
    // The empty piece between the two bars is skipped rather than read as 0; a missing string
    // throws.
    EXPECT_EQ(funcs::parseStrList(std::string("1|22||3"), "|"), (std::vector<double>{1, 22, 3}));
    EXPECT_THROW(funcs::parseStrList(std::nullopt, "|"), velmora::ScriptError);
}

TEST_F(FuncsTest, TheTouchBlockEndsOnTimeAlsoWhenItsAgentGoesFirst) {
    auto t = target();
    // The second round removes the agent while the block is running: the block must neither end
    // early nor stay for good. Each tap takes some time of its own, which is why 0.2 + 0.2 s of
    // waiting puts the second one at about 0.43 s.
    for (bool agentGoes : {false, true}) {
        auto screen = eng().root()->newAgent();
        int taps = *t.taps;
        funcs::filterButtons(screen);
        advance(0.2);
        if (agentGoes) screen->remove();
        tapAt(100, 100);
        EXPECT_EQ(*t.taps, taps) << "blocked at 0.2 s";
        advance(0.2);  // the touch goes down at about 0.43 s
        tapAt(100, 100);
        EXPECT_EQ(*t.taps, taps) << "blocked until 0.48 s";
        advance(0.05);
        tapAt(100, 100);
        EXPECT_EQ(*t.taps, taps + 1) << (agentGoes ? "ended although its agent went" : "ended");
    }
}

TEST_F(FuncsTest, EveryReleaseOnAScrollListPlaysTheListCue) {
    auto built = velmora::gameui::newCCB(agent, velmora::gameui::Father(), "res://res/ui/Resources/obtain.ccb");
    auto father = built.symbols.at("frame_framelottery_MM");
    auto view = funcs::createScrollView(agent, father, 200, 100);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->anchorx, -0.5);
    auto corner = view->getNode()->localToStage({0, 0});
    EXPECT_EQ(corner.x, father->getNode()->localToStage({0, 0}).x) << "its top-left corner at the father's origin";
    view->setContentSize(200, 400);  // as the list screens do once they have filled it
    view->setScroll();
    // Taps are given in screen coordinates, so the point inside the list goes from node to stage
    // to screen first. The list holds no items here, and the cue still plays once.
    auto at = view->getNode()->stage()->worldToScreen(view->getNode()->localToStage({50, 50}));
    tapAt(at.x, at.y);
    EXPECT_EQ(played(), (std::vector<std::string>{"res://res/sound/sound/sound_universal_002.ogg"}));
}

TEST_F(FuncsTest, TheCutClipsDrawingAndTouchesAndTheMaskTakesEveryTap) {
    auto t = target();
    auto built = velmora::gameui::newCCB(agent, velmora::gameui::Father(), "res://res/ui/Resources/share_button.ccb");
    auto root = built.root->getNode();
    funcs::createCut(root, {0, 0, 10, 10});
    ASSERT_EQ(root->scissors().size(), 1u);
    EXPECT_EQ(root->scissors()[0].right, 10);
    EXPECT_THROW(funcs::createCut(engine::Node::create()), velmora::ScriptError) << "no touch node";
    EXPECT_THROW(funcs::createCutOutlined(root, std::nullopt), velmora::ScriptError);

    // The backdrop sits on a stage made after the tap target. Without the mask a tap at (100, 100)
    // would reach the target, as in the touch block test.
    auto stage = velmora::display_ex::newStage2D();
    auto mask = engine::Node::create();
    stage->addChild(mask);
    funcs::createMask(agent, mask);
    EXPECT_FLOAT_EQ(mask->maskColor().a, 0.7f);
    tapAt(100, 100);
    EXPECT_EQ(*t.taps, 0) << "nothing under the backdrop is reached";
}

}  // namespace
