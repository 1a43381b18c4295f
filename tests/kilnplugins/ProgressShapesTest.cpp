/*
 * Checks the shapes that show only part of an image: bars cut along a direction, wheels swept by
 * angle, discs and spotlights. Bars and wheels are examined both as unit geometry, through
 * unitRects() and triangles(), and as recorded vertices after a draw. The recorded u and v are
 * multiplied by the texture size so that expectations read in pixels. Spotlights need a real image
 * file and one draw before texture points can be asked for, since the draw measures the image.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Files.hpp"
#include "kilnplugins/barProgress.hpp"
#include "kilnplugins/circle.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/spotlight.hpp"
#include "kilnplugins/wheelProgress.hpp"
#include "support/EngineFixture.hpp"
#include "support/RecordingBackend.hpp"
#include "support/TestImages.hpp"

namespace {

using velmora::BarProgress;
using velmora::WheelProgress;

class ProgressShapesTest : public testsupport::EngineFixture {
protected:
    engine::Stage2D::Ptr stage = engine::Stage2D::create();
    testsupport::RecordedFrame frame;
    const std::vector<testsupport::RecordingBackend::Call>& draw() {
        frame.draw(*stage);
        return frame.backend.calls;
    }
};

TEST_F(ProgressShapesTest, BarCutsItsImageInTheChosenDirection) {
    auto tex = engine::textures::createBlank(200, 20);
    struct Case {
        const char* direction;
        double value;
        double l, t, r, b, tl, tt, tr, tb;
    };
    // The bar grows towards the named direction and its image stays in place. For "up" at 0.25, 5
    // of the 20 pixels show at the bottom: screen y 5 to 10, texture y 15 to 20. For "left" at 0.5
    // the right half remains, 0 to 100 on screen and 100 to 200 in the texture.
    const Case cases[] = {
        {"right", 0.25, -100, -10, -50, 10, 0, 0, 50, 20}, {"up", 0.25, -100, 5, 100, 10, 0, 15, 200, 20},
        {"left", 0.5, 0, -10, 100, 10, 100, 0, 200, 20},   {"down", 0.5, -100, -10, 100, 0, 0, 0, 200, 10},
        {"right", 1.5, -100, -10, 100, 10, 0, 0, 200, 20},  // above 1: the whole bar
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.direction) + " " + std::to_string(c.value));
        auto node = stage->newNode();
        node->setPresentation(std::make_shared<BarProgress>(tex, 200, 20, c.direction, c.value));
        const auto& calls = draw();
        ASSERT_EQ(calls.size(), 1u);
        const auto& v = calls[0].vertices;
        EXPECT_NEAR(v[0].x, c.l, 1e-4);
        EXPECT_NEAR(v[0].y, c.t, 1e-4);
        EXPECT_NEAR(v[2].x, c.r, 1e-4);
        EXPECT_NEAR(v[2].y, c.b, 1e-4);
        EXPECT_NEAR(v[0].u * 200, c.tl, 1e-3);
        EXPECT_NEAR(v[0].v * 20, c.tt, 1e-3);
        EXPECT_NEAR(v[2].u * 200, c.tr, 1e-3);
        EXPECT_NEAR(v[2].v * 20, c.tb, 1e-3);
        // Without this the bars of earlier cases would be drawn again and the count of one call
        // would fail.
        node->remove();
    }
    EXPECT_TRUE(BarProgress(tex, 200, 20, "right", -0.1).unitRects().empty());
    EXPECT_TRUE(BarProgress(tex, 200, 20, "sideways", 0.5).unitRects().empty());
    EXPECT_TRUE(BarProgress(tex, 200, 20, "sideways", 2).unitRects().size() == 1);  // above 1 the direction is not read
}

TEST_F(ProgressShapesTest, BarAndWheelNeedATextureSize) {
    auto tex = engine::textures::createBlank(8, 8);
    // std::function gives the two lambdas, which have different types, one common type for the
    // list.
    for (auto make : {std::function<void()>([&] { BarProgress(tex, std::nullopt, 20); }),
                      std::function<void()>([&] { WheelProgress(tex, std::nullopt); })}) {
        try {
            make();
            ADD_FAILURE() << "no error";
        } catch (const velmora::ScriptError& e) {
            EXPECT_STREQ(e.what(), "texture size must be a number.");
        }
    }
}

// The triangles are a flat list of vertices, three per triangle, in a square from -1 to 1 with v
// pointing down. The sweep follows the edge of the square, so each corner it passes starts another
// triangle. A value of 0.1 is 36 degrees and ends on the top edge; 0.25 passes the corner at 45
// degrees and needs two triangles; 0.5 passes two corners and needs three; a full turn passes four
// and needs five, hence 15 vertices.
TEST_F(ProgressShapesTest, WheelSweepsClockwiseFromTwelve) {
    auto tex = engine::textures::createBlank(132, 132);
    WheelProgress w(tex, 132, 0.1);
    ASSERT_EQ(w.triangles().size(), 3u);
    EXPECT_NEAR(w.triangles()[2].u, std::tan(0.2 * M_PI), 1e-12);  // about 0.727
    EXPECT_NEAR(w.triangles()[2].v, -1, 1e-12);

    w.setValue(0.25);  // twelve to three o'clock, ending at (1, 0)
    ASSERT_EQ(w.triangles().size(), 6u);
    EXPECT_NEAR(w.triangles()[5].u, 1, 1e-12);
    EXPECT_NEAR(w.triangles()[5].v, 0, 1e-12);
    w.setValue(0.5);  // the right half
    ASSERT_EQ(w.triangles().size(), 9u);
    EXPECT_NEAR(w.triangles()[8].u, 0, 1e-12);
    EXPECT_NEAR(w.triangles()[8].v, 1, 1e-12);
    for (double full : {1.0, 3.0}) {
        w.setValue(full);
        ASSERT_EQ(w.triangles().size(), 15u);
        EXPECT_NEAR(w.triangles()[14].u, 0, 1e-12);
        EXPECT_NEAR(w.triangles()[14].v, -1, 1e-12);
    }
    w.setValue(-0.5);
    EXPECT_TRUE(w.triangles().empty());

    w.setValue(0.25);
    stage->newNode()->setPresentation(std::make_shared<WheelProgress>(tex, 132, 0.25));
    const auto& calls = draw();
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].vertices.size(), 6u);
    EXPECT_NEAR(calls[0].vertices[2].u * 132, 132, 1e-3);  // unit (1, −1) shows texture (2r, 0)
    EXPECT_NEAR(calls[0].vertices[2].v * 132, 0, 1e-3);
}

TEST_F(ProgressShapesTest, CircleFansFromItsTextureCentre) {
    auto tex = engine::textures::createBlank(100, 100);
    // The image is sampled around (50, 50). The rim lies 20 from the centre on screen but 10 in
    // the texture, so three o'clock is at x = 20 and shows texture x = 60.
    auto disc = std::make_shared<velmora::Circle>(tex, 50, 50, 20, 10);
    stage->newNode()->setPresentation(disc);
    const auto& calls = draw();
    ASSERT_EQ(calls.size(), 1u);
    const auto& v = calls[0].vertices;
    ASSERT_EQ(v.size(), 96u);
    EXPECT_NEAR(v[1].x, 20, 1e-4);  // three o'clock first
    EXPECT_NEAR(v[1].u * 100, 60, 1e-3);
    // The 96 vertices make 32 triangles, so a quarter turn is 8 of them. The eighth triangle
    // starts at index 3 * 7, and its last vertex, at offset 2, is the rim point where that quarter
    // ends.
    EXPECT_NEAR(v[2 + 3 * 7].y, 20, 1e-4);  // a quarter turn later: six o'clock on screen
    EXPECT_NEAR(v[95].x, v[1].x, 1e-4);     // the last rim point is the first
    disc->setTexPos(20, 30);
    EXPECT_NEAR(draw()[0].vertices[0].u * 100, 20, 1e-3);
}

TEST_F(ProgressShapesTest, SpotlightPlacesTheImageCentreAtItsPointAndScalesFromTheCorner) {
    ASSERT_TRUE(engine::files::write("data://mask.png", testsupport::pngBytes(testsupport::quadrantImage(64, 32))));
    auto node = velmora::spotlight::newSpotLightImage(stage, "data://mask.png", 300, 200);
    auto spot = velmora::presentations::of<velmora::SpotLightImage>(node);
    EXPECT_EQ(node->sampler(), engine::Sampler::Clamp);
    EXPECT_DOUBLE_EQ(spot->fileScale(), 1);
    const auto& calls = draw();  // measures the image
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FLOAT_EQ(calls[0].vertices[2].x, 960);  // the whole content area
    EXPECT_FLOAT_EQ(calls[0].vertices[2].y, 640);
    auto [cx, cy] = spot->texturePoint(300, 200);
    EXPECT_DOUBLE_EQ(cx, 32);
    EXPECT_DOUBLE_EQ(cy, 16);
    EXPECT_DOUBLE_EQ(spot->texturePoint(310, 200).first, 42);
    spot->setScale(2, 2);
    // The distance from the point is halved, 10 / 2 = 5, and so is the texture position at the
    // point itself, from 32 to 16. The image centre therefore no longer lies at (300, 200) once
    // the scale is not 1.
    EXPECT_DOUBLE_EQ(spot->texturePoint(310, 200).first, 64.0 / 4 + 5);
    EXPECT_DOUBLE_EQ(spot->texturePoint(310, 200).second, 32.0 / 4);
}

TEST_F(ProgressShapesTest, SpotlightPathsGoThroughTheResourceFilterAndTheStageFormJoinsTheList) {
    auto parent = stage->newNode();
    auto spot = velmora::presentations::of<velmora::SpotLightImage>(
        velmora::spotlight::newSpotLightImage(parent, "ui/mask.png", 0, 0));
    ASSERT_TRUE(spot);
    EXPECT_EQ(spot->file(), "res://ui/mask.png");
    EXPECT_DOUBLE_EQ(spot->fileScale(), 1);  // the filter gave no numeric scale
    auto [s, image] = velmora::spotlight::newSpotLightStage("ui/mask.png", 10, 10);
    // The fixture's own stage was created directly and is not in the list, so only the spotlight
    // stage counts.
    EXPECT_EQ(velmora::display_ex::stageCount(), 1u);
    ASSERT_TRUE(image);
    EXPECT_DOUBLE_EQ(velmora::presentations::of<velmora::SpotLightImage>(image)->fileScale(), 1);
    // Without a path there is no image node, but the stage is still made and listed.
    auto [bare, none] = velmora::spotlight::newSpotLightStage(std::nullopt, 0, 0);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(velmora::display_ex::stageCount(), 2u);
}

}  // namespace
