/*
 * Draws one scene with a mirrored animation, an unmirrored one, a frame stored rotated and a
 * particle burst, then judges it by sampled pixels and by a stored picture. The fixture sheet is
 * written first, the nodes are placed on one stage, and a draw hook paints background and stage
 * while thirty frames run. The pixel checks tell which orientation went wrong, and the golden
 * comparison covers the rest of the picture. Seed, positions, scales and frame length all shape
 * the result, so a change to one of them needs a new stored picture.
 */
#include <gtest/gtest.h>

#include "engine/Engine.hpp"
#include "engine/Renderer.hpp"
#include "kilnplugins/MotionFixtures.hpp"
#include "kilnplugins/animation.hpp"
#include "kilnplugins/particle.hpp"
#include "support/GoldenImage.hpp"
#include "support/RenderFixture.hpp"

namespace {

using velmora::Animation;
namespace animation = velmora::animation;

class MotionRenderTest : public testsupport::RenderFixture {
protected:
    // Widens the four bytes of a pixel to int, so that a failed check prints numbers and not
    // characters.
    static std::array<int, 4> pixel(const engine::Image& img, int x, int y) {
        const std::uint8_t* p = img.at(x, y);
        return {p[0], p[1], p[2], p[3]};
    }
};

// An animation frame (mirrored), the rotated frame upright, and a particle burst.
TEST_F(MotionRenderTest, AnimationFrameAndParticleBurstMatchGolden) {
    // Seeded before the emitter is made, because the golden comparison needs the same spreads on
    // each run.
    eng().visualRandom().setSeed(2026);
    auto uri = motionfixtures::heroSheet();
    auto agent = eng().root()->newAgent();
    auto bg = engine::BgColorStage::create(0.1, 0.12, 0.18);
    auto stage = engine::Stage2D::create();

    // Five drawn sets cover eight directions: the three that face right reuse LD, LL and LU with
    // the mirror flag.
    auto ani = Animation::newWithPlist(uri, 4)->WithDirections({{0, 1, "DD"},
                                                                {-1, 1, "LD"},
                                                                {-1, 0, "LL"},
                                                                {-1, -1, "LU"},
                                                                {0, -1, "UU"},
                                                                {1, 1, "LD", true},
                                                                {1, 0, "LL", true},
                                                                {1, -1, "LU", true}});
    auto runner = animation::newSpriteWith(stage, agent, ani, std::string("Run"));  // faces (1, 0): LL mirrored
    runner->setPosition(160, 200);
    runner->setScale(4);
    // At scale 6 the 24 × 16 frame covers 144 × 96 pixels around (400, 200), and its three white
    // rows end 30 pixels above the centre. The samples below rely on this: 42 above the centre is
    // in the bar, 10 below it is in the coloured halves.
    auto still = animation::newImageRectWithAni(stage, ani, "flag_01.png");
    still->setPosition(400, 200);
    still->setScale(6);
    // No directions are given here, so the set is asked for by its full name and nothing is
    // mirrored. It is the reference for the mirrored runner.
    auto plainRun = animation::newSpriteWith(stage, agent, Animation::newWithPlist(uri, 4), std::string("Run_LL"));
    plainRun->setPosition(160, 420);
    plainRun->setScale(4);

    auto burst = engine::Value::table();
    for (auto [k, v] : std::initializer_list<std::pair<const char*, double>>{{"maxParticles", 200},
                                                                             {"particleLifespan", 1},
                                                                             {"particleLifespanVariance", 0.3},
                                                                             {"duration", 0.25},
                                                                             {"speed", 220},
                                                                             {"speedVariance", 60},
                                                                             {"angleVariance", 180},
                                                                             {"gravityy", -200},
                                                                             {"startParticleSize", 14},
                                                                             {"startParticleSizeVariance", 4},
                                                                             {"finishParticleSize", 30},
                                                                             {"startColorRed", 1},
                                                                             {"startColorGreen", 0.9},
                                                                             {"startColorBlue", 0.3},
                                                                             {"startColorAlpha", 1},
                                                                             {"finishColorRed", 0.9},
                                                                             {"finishColorGreen", 0.2},
                                                                             {"finishColorBlue", 0.1},
                                                                             {"finishColorAlpha", 0.3},
                                                                             {"blendFuncSource", 770},
                                                                             {"blendFuncDestination", 1}})
        burst.set(k, v);
    // Emission stops after 0.25 s and the shortest life is 1 − 0.3 = 0.7 s, so the whole burst is
    // still alive at the screenshot after 0.5 s.
    auto emitter = velmora::particle::newParticleEmit(stage, burst, agent, {}, 0);
    emitter->setPosition(700, 320);

    // The background goes first, or it would paint over the stage.
    eng().setDrawHook([bg, stage] {
        (*bg)();
        (*stage)();
    });
    frames(30, 1.0 / 60);  // half a second: the textures are in, the burst is in flight
    auto shot = renderer->screenshot();
    ASSERT_TRUE(shot);
    const auto& img = *shot;
    EXPECT_EQ(runner->maskColor().a, 1);
    // The rotated frame is upright: red on the left, blue on the right, the white bar on top.
    auto left = pixel(img, 400 - 40, 200 + 10), right = pixel(img, 400 + 40, 200 + 10), top = pixel(img, 400, 200 - 42);
    // The halves were filled with (220, 30, 30) and (30, 60, 220), so these bounds leave room for
    // filtering at the scaled size.
    EXPECT_GT(left[0], 180);
    EXPECT_LT(left[2], 60);
    EXPECT_GT(right[2], 180);
    EXPECT_LT(right[0], 60);
    EXPECT_GT(top[0], 240);
    EXPECT_GT(top[2], 240);
    // The mirrored run has its white edge on the right, the plain one on the left.
    EXPECT_GT(pixel(img, 160 + 60, 220)[2], 240);
    // At scale 4 the sprite spans x 96 to 224 and its white edge is 16 pixels wide. So x = 100
    // falls on the edge when unmirrored and on the fill when mirrored, and the blue of that fill
    // is 50 or 25.
    EXPECT_LT(pixel(img, 160 - 60, 220)[2], 100);
    EXPECT_GT(pixel(img, 160 - 60, 440)[2], 240);
    EXPECT_FALSE(emitter->particleTable.empty());
    EXPECT_TRUE(testsupport::matchesGolden(img, "motion_scene"));
}

}  // namespace
