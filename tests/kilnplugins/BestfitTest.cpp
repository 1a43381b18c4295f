/*
 * Checks how named nodes are fitted to a screen that differs from the 960 x 640 design size. A
 * two-letter code in a member's name picks the edge or centre line it follows: bestFit shifts the
 * node by the surplus or shortfall and shrinks it when the screen is smaller. The first content
 * size read is kept, so each test sets it before calling bestfit. The last test covers the
 * clipping of larger views to the design area.
 */
#include <gtest/gtest.h>

#include "engine/Screen.hpp"
#include "engine/Stage.hpp"
#include "kilnplugins/bestfit.hpp"
#include "support/EngineFixture.hpp"

namespace {

namespace bestfit = velmora::bestfit;
namespace screen = engine::screen;

class BestfitTest : public testsupport::EngineFixture {
protected:
    void content(double w, double h) { screen::setContentSize({w, h}, screen::ContentMode::Fit); }
    // Symbols holds weak references; the stage keeps the node alive, so callers may ignore the
    // returned pointer.
    engine::Node::Ptr member(const std::string& name, double x = 100, double y = 200) {
        auto n = stage->newNode();
        n->setPosition(x, y);
        symbols[name] = n;
        return n;
    }
    engine::Stage2D::Ptr stage = engine::Stage2D::create();
    velmora::SymbolNodes symbols;
};

// L and T stay put, M moves by half the difference and R and B by all of it: btn_MB moves by 176 /
// 2 = 88 and by 60. Codes count in capitals only, so btn_rt does not move.
TEST_F(BestfitTest, EveryCodeFollowsItsEdgeOrCentreLine) {
    content(1136, 700);  // 176 wider, 60 higher
    struct Case {
        const char* name;
        double dx, dy;
    } cases[] = {{"btn_LT", 0, 0},    {"btn_MT", 88, 0}, {"btn_RT", 176, 0}, {"btn_LM", 0, 30},   {"btn_MM", 88, 30},
                 {"btn_RM", 176, 30}, {"btn_LB", 0, 60}, {"btn_MB", 88, 60}, {"btn_RB", 176, 60}, {"btn_rt", 0, 0}};
    for (const auto& c : cases) member(c.name)->setScale(1.5);
    bestfit::bestFit(symbols);
    for (const auto& c : cases) {
        auto n = symbols[c.name].lock();
        EXPECT_EQ(n->position().x, 100 + c.dx) << c.name;
        EXPECT_EQ(n->position().y, 200 + c.dy) << c.name;
        EXPECT_EQ(n->scaleX(), 1.5) << c.name;  // no fitting scale on a larger screen
    }
}

TEST_F(BestfitTest, AWideScreenMovesWithoutScaling) {
    content(1136, 640);
    // The code may open or close the name. The height equals the design height, so LB has nothing
    // to follow, and bg has no code.
    auto rt = member("RT_close"), mt = member("title_MT"), lb = member("LB_back"), plain = member("bg");
    EXPECT_FALSE(bestfit::fittingScale());
    bestfit::bestFit(symbols);
    EXPECT_EQ(rt->position().x, 276);
    EXPECT_EQ(mt->position().x, 188);
    EXPECT_EQ(lb->position().x, 100);
    EXPECT_EQ(lb->position().y, 200);
    EXPECT_EQ(plain->position().x, 100);
}

TEST_F(BestfitTest, ASmallerScreenMovesAndShrinksCodedMembersOnly) {
    content(960, 576);
    auto lb = member("LB_menu"), mm = member("panel_MM"), plain = member("bg");
    plain->setScale(2);
    ASSERT_TRUE(bestfit::fittingScale());
    // The height decides: 576 / 640 = 0.9. The shortfall of 64 moves B members up by 64 and M
    // members by 32.
    EXPECT_DOUBLE_EQ(*bestfit::fittingScale(), 0.9);
    bestfit::bestFit(symbols);
    EXPECT_EQ(lb->position().y, 200 - 64);
    EXPECT_DOUBLE_EQ(lb->scaleX(), 0.9);
    EXPECT_DOUBLE_EQ(lb->scaleY(), 0.9);
    EXPECT_EQ(mm->position().y, 200 - 32);
    EXPECT_DOUBLE_EQ(mm->scaleY(), 0.9);
    EXPECT_EQ(plain->position().y, 200);
    EXPECT_EQ(plain->scaleX(), 2);
}

// RT supplies the shift of 176 to the right and LB the 64 upwards, yet the scale of 0.9 is applied
// once per node.
TEST_F(BestfitTest, SeveralCodesAddUpNestedMembersShrinkTwiceAndASecondCallShiftsAgain) {
    content(1136, 576);  // s = 0.9
    auto both = member("RT_and_LB");
    auto parent = member("box_RB", 0, 0);
    auto child = engine::Node::create();
    parent->addChild(child);
    symbols["item_LT"] = child;
    bestfit::bestFit(symbols);
    EXPECT_EQ(both->position().x, 276);
    EXPECT_EQ(both->position().y, 200 - 64);
    EXPECT_DOUBLE_EQ(both->scaleX(), 0.9);
    auto corner = child->localToStage({10, 0});
    // The box moves to x = 176 and is scaled by 0.9; its child is a member too and gets its own
    // 0.9, so 10 units become 8.1.
    EXPECT_NEAR(corner.x, 176 + 10 * 0.81, 1e-9);  // drawn at s × s
    bestfit::bestFit(symbols);
    // Shifts are relative to the current position, so a second call adds another 176 to 276. Call
    // bestFit once per layout.
    EXPECT_EQ(both->position().x, 452);
}

TEST_F(BestfitTest, TheScreenIsReadOnceAndGoneNodesAreSkipped) {
    content(1136, 640);
    auto rt = member("RT_a");
    auto gone = member("RT_gone");
    gone->remove();
    bestfit::bestFit(symbols);
    EXPECT_EQ(rt->position().x, 276);
    EXPECT_EQ(gone->position().x, 100);
    content(960, 640);
    bestfit::bestFit(symbols);
    // With the new width of 960 the shift would be 0 and x would stay 276.
    EXPECT_EQ(rt->position().x, 452);  // the first content size still counts
}

TEST_F(BestfitTest, TheDesignAreaIsCutOutOfALargerView) {
    struct Case {
        screen::Size view;
        double scale;
        std::optional<screen::Rect> want;
    } cases[] = {{{960, 640}, 1, std::nullopt},
                 {{1136, 640}, 1, screen::Rect{44, 0, 960, 640}},
                 {{960, 800}, 1, screen::Rect{0, 41, 960, 640}},
                 {{1136, 800}, 2, screen::Rect{22, 21, 960, 640}}};
    for (const auto& c : cases) {
        // Starts every case from fresh engine state, so no screen setting carries over from the
        // case before.
        engine::resetAll();
        screen::setViewSize(c.view);
        screen::setViewScale(c.scale);
        auto r = bestfit::cutRect();
        ASSERT_EQ(r.has_value(), c.want.has_value()) << c.view.width << "x" << c.view.height;
        if (!r) continue;
        EXPECT_EQ(r->x, c.want->x);
        EXPECT_EQ(r->y, c.want->y);
        EXPECT_EQ(r->width, 960);
        EXPECT_EQ(r->height, 640);
    }
    auto root = stage->newNode();
    bestfit::createCut(root);
    ASSERT_EQ(root->scissors().size(), 1u);
    // The settings of the last case still apply. The scissor holds edges, not a size: 22 + 960 =
    // 982 and 21 + 640 = 661.
    EXPECT_EQ(root->scissors()[0], (engine::Rect{22, 21, 982, 661}));
}

}  // namespace
