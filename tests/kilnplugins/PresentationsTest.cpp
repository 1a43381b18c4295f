/*
 * Pins down the geometry the presentations produce, partly by reading boxes and cells straight
 * from an object and partly by drawing a stage into a recording backend. A drawn test hangs a
 * presentation on a node, calls draw() and turns the recorded vertices back into pixel rectangles
 * with quadOf. Positions are relative to the stage origin with y pointing down, so a box with
 * anchor 0 is centred on zero. Refused arguments surface as ScriptError, whose text raised() hands
 * back for comparison.
 */
#include <gtest/gtest.h>

#include "engine/Files.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/presentations.hpp"
#include "kilnplugins/scale9.hpp"
#include "support/EngineFixture.hpp"
#include "support/RecordingBackend.hpp"
#include "support/TestImages.hpp"

namespace {

namespace pr = velmora::presentations;
using velmora::ScriptError;

// One textured rectangle as recorded: screen corners and texture corners in pixels.
struct Quad {
    double l, t, r, b, tl, tt, tr, tb;
};
// Vertices 0 and 2 are opposite corners, which is enough for an upright rectangle. u and v are
// fractions of the texture, so u = 0.5 on a 200-pixel texture becomes 100.
Quad quadOf(const testsupport::RecordingBackend::Call& call, const engine::Texture& tex) {
    const auto& v = call.vertices;  // (l, t), (r, t), (r, b), (l, t), (r, b), (l, b)
    return {v[0].x,
            v[0].y,
            v[2].x,
            v[2].y,
            v[0].u * tex.width(),
            v[0].v * tex.height(),
            v[2].u * tex.width(),
            v[2].v * tex.height()};
}
void expectQuad(const Quad& q, const Quad& want) {
    EXPECT_NEAR(q.l, want.l, 1e-4);
    EXPECT_NEAR(q.t, want.t, 1e-4);
    EXPECT_NEAR(q.r, want.r, 1e-4);
    EXPECT_NEAR(q.b, want.b, 1e-4);
    // The tolerance is wider here because scaling u and v up to pixels scales up their rounding
    // error too.
    EXPECT_NEAR(q.tl, want.tl, 1e-3);
    EXPECT_NEAR(q.tt, want.tt, 1e-3);
    EXPECT_NEAR(q.tr, want.tr, 1e-3);
    EXPECT_NEAR(q.tb, want.tb, 1e-3);
}

class PresentationsTest : public testsupport::EngineFixture {
protected:
    engine::Stage2D::Ptr stage = engine::Stage2D::create();  // default camera: local = screen at the origin
    testsupport::RecordedFrame frame;
    // Returns the backend's own list, which the next draw() refills: a reference kept from an
    // earlier call shows the latest frame, and counts do not add up across draws.
    const std::vector<testsupport::RecordingBackend::Call>& draw() {
        frame.draw(*stage);
        return frame.backend.calls;
    }
    // An empty result means that no ScriptError was thrown; an unrelated exception passes through
    // and fails the test.
    std::string raised(const std::function<void()>& fn) {
        try {
            fn();
        } catch (const ScriptError& e) {
            return e.what();
        }
        return "";
    }
};

// Value 0.5 of length 1 fills 100 of 200 pixels from the left edge at -100, so the box ends at 0.
// The source is cut by the same fraction, so the image is cropped, not squeezed.
TEST_F(PresentationsTest, TexturedHalfBarShowsTheLeftHalfOfItsImage) {
    auto tex = engine::textures::createBlank(200, 20);
    stage->newNode()->setPresentation(
        std::make_shared<pr::ProgressBar>(0.5, 1, 200, 20, tex, pr::ProgressBar::Source{0, 0, 200, 20}));
    const auto& calls = draw();
    ASSERT_EQ(calls.size(), 1u);
    expectQuad(quadOf(calls[0], *tex), {-100, -10, 0, 10, 0, 0, 100, 20});
}

TEST_F(PresentationsTest, BarsAreNotClampedAndFillUpwardInTheVerticalForm) {
    auto bar = pr::of<pr::ProgressBar>(pr::newProgressBar(stage, 3, 2));  // 64 × 16
    EXPECT_DOUBLE_EQ(bar->box().l, -32);
    EXPECT_DOUBLE_EQ(bar->box().r, -32 + 64 * 1.5);
    bar->setValue(-1);
    EXPECT_DOUBLE_EQ(bar->box().r, -32 - 32);  // a negative width
    bar->setAnchor(-0.5, -0.5);
    // The empty height keeps 16, and the empty length below counts as 1: 0.5 / 1 of the new width
    // 100 puts the right edge at 50.
    bar->setSize(100, {});
    bar->setValue(0.5);
    bar->setLength({});
    EXPECT_DOUBLE_EQ(bar->box().l, 0);
    EXPECT_DOUBLE_EQ(bar->box().r, 50);
    EXPECT_DOUBLE_EQ(bar->box().b, 16);

    pr::ProgressBar1 up(0.25, 1, 200, 20, engine::textures::createBlank(200, 20),
                        pr::ProgressBar::Source{0, 0, 200, 20});
    EXPECT_DOUBLE_EQ(up.box().l, -100);
    EXPECT_DOUBLE_EQ(up.box().t, 5);
    EXPECT_DOUBLE_EQ(up.box().r, 100);
    EXPECT_DOUBLE_EQ(up.box().b, 10);
    EXPECT_DOUBLE_EQ(up.textureBox().t, 15);  // the bottom part of the source
    EXPECT_DOUBLE_EQ(up.textureBox().b, 20);

    stage->newNode()->setPresentation(std::make_shared<pr::ProgressBar>(0.5, 1, 40, 10));
    const auto& calls = draw();
    // The bar made at the top of the test still hangs on this stage and is drawn first, so the new
    // one is call 1.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].state.texture, nullptr);  // a plain fill in the node's colour
}

TEST_F(PresentationsTest, ABarOfLengthZeroIsRefusedAtOnceAndAtEveryChange) {
    const std::string msg = "length of ProgressBar CANNOT be zero!";
    EXPECT_EQ(raised([] { pr::ProgressBar(1, 0); }), msg);
    // Zero is judged with a tolerance and without regard to sign: 0.0000005 is refused here,
    // -0.0000001 below.
    EXPECT_EQ(raised([] { pr::ProgressBar1(1, 0.0000005); }), msg);
    pr::ProgressBar bar(1, 1);
    EXPECT_EQ(raised([&] { bar.setLength(-0.0000001); }), msg);
    bar.setLength(1);
    EXPECT_EQ(raised([&] { bar.setLength(1); }), "");
}

TEST_F(PresentationsTest, NineSliceKeepsCornersAndStretchesEdgesAndCentre) {
    auto tex = engine::textures::createBlank(32, 32);
    auto nine = std::make_shared<velmora::Scale9Sprite>(tex, 32, 32, 100, 40, 10, 8, 22, 24);
    stage->newNode()->setPresentation(nine);
    // A width of 100 centred on the origin starts at -50. The cut at 10 leaves a 10-pixel left
    // corner ending at -40, and the cut at 22 of 32 leaves another 10 on the right, starting at
    // 40. The rows follow from 8 and 24 in the same way.
    const double cols[4] = {-50, -40, 40, 50}, rows[4] = {-20, -12, 12, 20};
    const double tcols[4] = {0, 10, 22, 32}, trows[4] = {0, 8, 24, 32};
    const auto& calls = draw();
    ASSERT_EQ(calls.size(), 9u);
    // Cells come row by row. Cell 5 is row 1, column 2: screen x 40 to 50 and y -12 to 12, showing
    // texture x 22 to 32 and y 8 to 24.
    for (int i = 0; i < 9; ++i) {
        int row = i / 3, col = i % 3;
        SCOPED_TRACE(i);
        expectQuad(quadOf(calls[i], *tex), {cols[col], rows[row], cols[col + 1], rows[row + 1], tcols[col], trows[row],
                                            tcols[col + 1], trows[row + 1]});
    }
    const auto& corner = nine->cells()[8];  // 10 × 8 texture pixels at 10 × 8 on screen
    EXPECT_DOUBLE_EQ(corner.screen.r - corner.screen.l, 10);
    EXPECT_DOUBLE_EQ(corner.screen.b - corner.screen.t, 8);

    nine->setAnchor(-0.5, {});
    EXPECT_DOUBLE_EQ(nine->cells()[0].screen.l, 0);
    EXPECT_DOUBLE_EQ(nine->cells()[0].screen.t, -20);
    nine->setSize({}, 60);  // keeps the width
    EXPECT_DOUBLE_EQ(nine->cells()[2].screen.r, 100);
    EXPECT_DOUBLE_EQ(nine->cells()[8].screen.b, 30);
}

TEST_F(PresentationsTest, NineSliceDefaultsAndMissingSizes) {
    velmora::Scale9 nine(engine::textures::createBlank(30, 60), 30, 60, {}, {});
    EXPECT_EQ(raised([&] { nine.setSize({}, 10); }), "need arg width");
    // The height of 10 from the refused call above was not kept, otherwise this call would have
    // both sizes and succeed.
    EXPECT_EQ(raised([&] { nine.setSize(10, {}); }), "need arg height");
    nine.setSize(30, 60);
    nine.buildTriangles();
    EXPECT_DOUBLE_EQ(nine.cells()[4].texture.l, 10);  // a third
    EXPECT_DOUBLE_EQ(nine.cells()[4].texture.b, 40);  // two thirds
    EXPECT_EQ(velmora::scale9::imageUri("ui/frame.png"), "res://ui/frame.png");
}

TEST_F(PresentationsTest, RectIsPlacedByItsAnchorNotByItsCorner) {
    auto node = pr::newRect(stage, 10, 20, 100, 50);
    auto rect = pr::of<pr::Rect>(node);
    EXPECT_EQ(rect->getSize(), (std::array<double, 2>{100, 50}));
    EXPECT_EQ(rect->getAnchor(), (std::array<double, 2>{0, 0}));
    const auto& calls = draw();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FLOAT_EQ(calls[0].vertices[0].x, -50);
    EXPECT_FLOAT_EQ(calls[0].vertices[0].y, -25);
    // Only the x anchor changes. With y still at 0, the 40 × 30 box starts at x = 0 but stays
    // centred vertically, with its top at -15.
    rect->setAnchor(-0.5);
    rect->resize(40, 30);  // a box of 40 × 30 centred on the origin
    EXPECT_EQ(rect->getSize(), (std::array<double, 2>{40, 30}));
    const auto& again = draw();
    EXPECT_FLOAT_EQ(again[0].vertices[0].x, 0);
    EXPECT_FLOAT_EQ(again[0].vertices[0].y, -15);

    pr::newRectWithSize(stage, 20, 20, false);  // an outline: four lines
    EXPECT_EQ(draw().size(), 5u);
}

TEST_F(PresentationsTest, CycledScrollSlidesOnItsAgentAndStopsWithIt) {
    auto agent = eng().root()->newAgent();
    auto node = pr::newCycledScroll(stage, agent, "data://strip.png", 40, 20, 30, -6);
    auto scroll = pr::of<pr::CycledScroll>(node);
    advance(1);
    EXPECT_NEAR(scroll->offset()[0], 30, 1e-6);
    EXPECT_NEAR(scroll->offset()[1], -6, 1e-6);
    scroll->pause();
    advance(1);
    EXPECT_NEAR(scroll->offset()[0], 30, 1e-6);
    scroll->resume();
    scroll->setSpeed({}, 0);
    EXPECT_EQ(scroll->getSpeed(), (std::array<double, 2>{30, 0}));
    scroll->setAnchor(0.5, 0.5);  // restarts the offset
    EXPECT_EQ(scroll->offset(), (std::array<double, 2>{0, 0}));
    // The anchor change has just reset the offset to zero, so a scroll still running at speed 30
    // would show up as 30 after the next second.
    agent->remove();
    advance(1);
    EXPECT_EQ(scroll->offset(), (std::array<double, 2>{0, 0}));

    EXPECT_EQ(raised([&] { pr::newCycledScroll(stage, nullptr, "data://strip.png"); }),
              "Argument #1(rtAgent) can not be nil!");
}

TEST_F(PresentationsTest, StagesJoinTheStageListAndLeaveItWhenRemoved) {
    auto bg = velmora::display_ex::newBgColorStage(1, 0, 0);
    auto s2d = velmora::display_ex::newStage2D();
    EXPECT_EQ(velmora::display_ex::stageCount(), 2u);
    pr::newRectWithSize(s2d, 10, 10);
    // drawStages() takes no frame argument and draws into the current one, so it has to be set
    // first. It is cleared afterwards because the frame belongs to this fixture and dies with it.
    engine::setCurrentFrame(&frame.frame);
    velmora::display_ex::drawStages();
    engine::setCurrentFrame(nullptr);
    ASSERT_EQ(frame.backend.calls.size(), 2u);  // the fill first, then the stage above it
    EXPECT_FLOAT_EQ(frame.backend.calls[0].vertices[2].x, 960);
    s2d->remove();
    EXPECT_EQ(velmora::display_ex::stageCount(), 1u);
    velmora::display_ex::addStage(engine::Stage::Ptr(bg));  // again: still one entry
    EXPECT_EQ(velmora::display_ex::stageCount(), 1u);
}

}  // namespace
