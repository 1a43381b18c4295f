/*
 * Tests the particle emitter: how many particles it makes, how long they live, how they move and
 * colour, and what is left after it ends. Most tests build an emitter from a few description
 * values through the fixture's helper, advance the engine's clock by fixed steps and read the
 * emitter's particle table. The first frame starts the emitter's timeline and, without preheat,
 * emits nothing, so the expected counts and ages are one frame short of the time advanced. Other
 * tests feed descriptions through property list files, with values or structures that must be
 * refused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/Engine.hpp"
#include "engine/Files.hpp"
#include "engine/Record.hpp"
#include "kilnplugins/BplistBuilder.hpp"
#include "kilnplugins/MotionFixtures.hpp"
#include "kilnplugins/particle.hpp"
#include "kilnplugins/plist.hpp"
#include "support/EngineFixture.hpp"
#include "support/TestImages.hpp"

namespace {

namespace pt = velmora::particle;
using motionfixtures::psd;

class ParticleTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // A fixed seed makes the spreads, and so the counts that depend on them, the same on each
        // run.
        eng().visualRandom().setSeed(42);
        agent = eng().root()->newAgent();
        stage = engine::Stage2D::create();
    }
    // Gives no picture, so the particles are plain squares. The position set here is the origin
    // for the 480 and 320 in the movement checks.
    pt::Emitter::Ptr emitter(const std::map<std::string, double>& d, double preheat = 0) {
        auto e = pt::newParticleEmit(stage, psd(d), agent, {}, preheat);
        e->setPosition(480, 320);
        return e;
    }
    engine::Agent::Ptr agent;
    engine::Stage2D::Ptr stage;
};

TEST_F(ParticleTest, EmissionRatesBudgetsAndDensity) {
    struct Case {
        std::map<std::string, double> d;
        double rate, budget, maxLife;
    };
    // Without a rate the budget, 120 by default, is divided by the average life: 120 / 2.5 = 48
    // and 50 / 0.5 = 100. With a rate the budget follows from it: 30 · 2 = 60. The second case has
    // lives from −1 to 5, and the average counts the negative end as 0.
    Case cases[] = {
        {{{"particleLifespan", 1}}, 120, 120, 1},
        {{{"particleLifespan", 2}, {"particleLifespanVariance", 3}}, 48, 120, 5},  // average (0 + 5) / 2
        {{{"particleLifespan", 2}, {"emissionRate", 30}}, 30, 60, 2},
        {{{"particleLifespan", 0.5}, {"maxParticles", 50}}, 100, 50, 0.5},
    };
    for (const auto& c : cases) {
        auto e = emitter(c.d);
        EXPECT_DOUBLE_EQ(e->rate(), c.rate);
        EXPECT_DOUBLE_EQ(e->budget(), c.budget);
        EXPECT_DOUBLE_EQ(e->maxLife, c.maxLife);
    }

    auto e = emitter({{"particleLifespan", 1}});
    advance(0.5);  // the first frame only starts the timeline: 29 frames of 2
    EXPECT_NEAR(double(e->particleTable.size()), 58, 1);
    advance(2.5);
    EXPECT_NEAR(double(e->particleTable.size()), 120, 2);  // steady: about the budget
    // Density scales the budget, 120 · 0.5 = 60. Three seconds are three whole lives, so the
    // particles of the old rate are gone before the count is taken.
    EXPECT_TRUE(e->setDensity(0.5));
    EXPECT_DOUBLE_EQ(e->rate(), 60);
    advance(3);
    EXPECT_NEAR(double(e->particleTable.size()), 60, 2);
    // A refused density returns false and changes nothing, so the rate stays at the 60 set before.
    EXPECT_FALSE(e->setDensity(0.05));  // a budget of 6
    EXPECT_DOUBLE_EQ(e->rate(), 60);
    EXPECT_FALSE(e->setDensity(50));  // 6000
    auto r = emitter({{"particleLifespan", 2}, {"emissionRate", 30}});
    EXPECT_TRUE(r->setDensity(1));
    EXPECT_DOUBLE_EQ(r->rate(), 30);
}

// Particles draw their spreads from a generator of their own: a match seeded
// like another draws the same numbers whatever burns on screen meanwhile.
TEST_F(ParticleTest, ParticlesLeaveTheEnginesSeededDrawsAlone) {
    auto draws = [this] {
        std::vector<std::uint64_t> out;
        for (int i = 0; i < 8; ++i) out.push_back(eng().random().next64());
        return out;
    };
    eng().random().setSeed(99);
    auto quiet = draws();
    // The same seed again, but this time the emitter runs between the seeding and the draws. One
    // draw by a particle from this generator would shift the numbers.
    eng().random().setSeed(99);
    auto e = emitter({{"particleLifespan", 1},
                      {"particleLifespanVariance", 0.5},
                      {"angleVariance", 180},
                      {"speed", 50},
                      {"speedVariance", 20}});
    advance(0.5);
    // Without live particles the comparison below would pass and prove nothing.
    ASSERT_GT(e->particleTable.size(), 10u);
    EXPECT_EQ(draws(), quiet);
    // The particles still spread.
    EXPECT_NE(e->particleTable.front().life, e->particleTable.back().life);
}

// Lives are drawn from 2 − 3 = −1 to 2 + 3 = 5. The table is checked after each frame, because a
// particle with no life left would show for a single frame at most.
TEST_F(ParticleTest, LivesNotAboveZeroEndAtTheirFirstUpdate) {
    auto e = emitter({{"particleLifespan", 2}, {"particleLifespanVariance", 3}});
    for (int i = 0; i < 60; ++i) {
        frames(1);
        for (const auto& p : e->particleTable) {
            EXPECT_GT(p.life, 0);
            EXPECT_LT(p.life, 5);
            EXPECT_TRUE(p.node->alive());
        }
    }
    // Makes sure that the loop above had particles to look at.
    EXPECT_GT(e->particleTable.size(), 20u);
}

TEST_F(ParticleTest, DurationEndsEmissionForGood) {
    auto e = emitter({{"particleLifespan", 5}, {"duration", 2}});
    advance(1.9);
    // The life of 5 s is longer than the whole test, so no particle dies and a change in the count
    // can come only from emission.
    auto before = e->particleTable.size();
    EXPECT_GT(before, 0u);
    advance(0.2);
    EXPECT_FALSE(e->emitting());
    auto at = e->particleTable.size();
    // Starting again after the duration has run out must have no effect, which the unchanged count
    // one second later shows.
    e->start();
    advance(1);
    EXPECT_EQ(e->particleTable.size(), at);

    auto none = emitter({{"particleLifespan", 5}, {"duration", 0}});
    advance(1);
    EXPECT_TRUE(none->particleTable.empty());
}

TEST_F(ParticleTest, PreHeatAgesTheFirstFrameAtProperAges) {
    auto e = emitter({{"particleLifespan", 1.5}}, 5);  // becomes 1.45
    frames(1);
    // 80 a second for 1.45 s, each at its own age.
    EXPECT_NEAR(double(e->particleTable.size()), 116, 1);
    double oldest = 0, youngest = 10;
    for (const auto& p : e->particleTable) {
        // Births run from about 0 to 1.45 on the timeline, and the first frame stands at 1.45. A
        // birth at 0 thus gives an age of 1.45, and a birth at 1.45 gives 0.
        double age = -p.birth;  // relative to the first frame's timeline
        oldest = std::max(oldest, age + 1.45);
        youngest = std::min(youngest, age + 1.45);
    }
    EXPECT_NEAR(oldest, 1.45, 0.02);
    EXPECT_NEAR(youngest, 0, 0.02);
}

TEST_F(ParticleTest, PlainGravityIsTheClosedFormula) {
    auto e = emitter({{"particleLifespan", 10}, {"speed", 100}, {"angle", 90}, {"gravityy", -50}, {"emissionRate", 1}});
    advance(2.01, 0.01);
    ASSERT_FALSE(e->particleTable.empty());
    const auto& p = e->particleTable[0];
    double age = eng().time() - 0.01 - p.birth;  // the timeline starts at the first frame
    auto at = p.node->position();
    EXPECT_NEAR(at.x, 480, 1e-6);
    // Speed 100 upward with gravity −50 gives a height of 100 · t − 25 · t², taken from y because
    // y grows down the screen. The height is 75 at one second and peaks at 100 at two, so the
    // looser check after this one holds too.
    EXPECT_NEAR(at.y, 320 - (100 * age - 25 * age * age), 1e-6);  // up the screen, then back
    EXPECT_LT(at.y, 320 - 70);
    EXPECT_EQ(e->motion(), pt::Motion::Gravity);
}

TEST_F(ParticleTest, AcceleratedAndRadiusMotions) {
    auto acc = emitter({{"particleLifespan", 10}, {"radialAcceleration", 100}, {"emissionRate", 1}});
    EXPECT_EQ(acc->motion(), pt::Motion::Accelerated);
    advance(2.01, 0.01);
    ASSERT_FALSE(acc->particleTable.empty());
    const auto& a = acc->particleTable[0];
    double age = a.lastAge;
    // A particle at rest under an acceleration of 100 covers 50 · t². The tolerance is five
    // percent of the distance, much wider than for plain gravity, and the age is the one the
    // particle was last updated at.
    EXPECT_NEAR(a.node->position().x - 480, 50 * age * age, 0.05 * 50 * age * age);  // pushed away along +x

    auto rad = emitter({{"emitterType", 1},
                        {"particleLifespan", 1},
                        {"maxRadius", 100},
                        {"emissionRate", 1},
                        {"sourcePositionVariancex", 30}});
    EXPECT_EQ(rad->motion(), pt::Motion::Radius);
    advance(1.5, 0.25);
    ASSERT_FALSE(rad->particleTable.empty());
    const auto& r = rad->particleTable.back();
    // The share of its life the particle has used. The clock already shows the 2.01 s of the first
    // half, and the first frame of 0.25 s only starts this emitter's timeline, so both are taken
    // off.
    double k = (eng().time() - 2.01 - 0.25 - r.birth) / r.life;
    EXPECT_EQ(r.ox, 0);  // no source spread in the radius motion
    // The distance shrinks from 100 at birth to 0 at the end of life.
    EXPECT_NEAR(r.node->position().x, 480 - 100 * (1 - k), 1e-6);
    // An acceleration that is present but zero still gives plain gravity: its value decides, not
    // the presence of the key.
    EXPECT_EQ(pt::newParticleEmit(stage, psd({{"emitterType", 0}, {"tangentialAcceleration", 0}}), agent)->motion(),
              pt::Motion::Gravity);
}

TEST_F(ParticleTest, ColourOverAlphaAtHalfLife) {
    auto e = emitter({{"particleLifespan", 1},
                      {"emissionRate", 1},
                      {"startColorRed", 0.5},
                      {"startColorGreen", 0.5},
                      {"startColorBlue", 0.5},
                      {"startColorAlpha", 1},
                      {"finishColorRed", 0.5},
                      {"finishColorGreen", 0.5},
                      {"finishColorBlue", 0.5},
                      {"finishColorAlpha", 0.5}});
    frames(1, 0.5);  // the first frame: nothing yet
    frames(1, 1.0);  // one particle, born at the frame's start
    frames(1, 0.5);
    // The next line indexes the table, and a second particle would mean that the frame steps no
    // longer give the intended age.
    ASSERT_EQ(e->particleTable.size(), 1u);
    auto c = e->particleTable[0].node->maskColor();
    // Halfway through life alpha is (1 + 0.5) / 2 = 0.75. The colour stays at 0.5 and is divided
    // by that alpha, 0.5 / 0.75 = 2/3.
    EXPECT_NEAR(c.r, 2.0 / 3, 1e-6);
    EXPECT_NEAR(c.g, 2.0 / 3, 1e-6);
    EXPECT_NEAR(c.b, 2.0 / 3, 1e-6);
    EXPECT_NEAR(c.a, 0.75, 1e-6);
}

TEST_F(ParticleTest, ImageDivisorAndBlendFactors) {
    struct Case {
        int width;
        double divisor;
    };
    // The divisor is the next power of two above the picture's width: 1 gives 2, and 64 and 100
    // both give 128. A width of 4096 stays at 4096.
    for (Case c : {Case{64, 128}, Case{1, 2}, Case{100, 128}, Case{4096, 4096}}) {
        std::string uri = "data://p" + std::to_string(c.width) + ".png";
        engine::files::write(uri, testsupport::pngBytes(testsupport::quadrantImage(c.width, 2)));
        auto e = pt::newParticleEmit(stage, psd({{"particleLifespan", 1}}), agent, uri);
        EXPECT_EQ(e->divisor(), 40);  // still loading
        frames(2);
        EXPECT_EQ(e->divisor(), c.divisor) << c.width;
    }
    auto sq = pt::newParticleEmit(stage, psd({{"particleLifespan", 1}, {"startParticleSize", 64}}), agent,
                                  std::string("data://none.png"));
    EXPECT_EQ(sq->divisor(), 40);  // no file: squares

    // Emptied so that the check for silence sees only what the supported pair of factors logs.
    clearLog();
    auto e = pt::newParticleEmit(stage, psd({{"blendFuncSource", 770}, {"blendFuncDestination", 1}}), agent);
    EXPECT_EQ(e->blendState, (engine::BlendMode{770, 1}));
    EXPECT_TRUE(logLines().empty());
    // The source factor is unknown and the destination is missing, so each falls back to 1 and
    // logs a line of its own, with the missing one shown as nil.
    auto odd = pt::newParticleEmit(stage, psd({{"blendFuncSource", 12}}), agent);
    EXPECT_EQ(odd->blendState, (engine::BlendMode{1, 1}));
    EXPECT_TRUE(logContains("blend func id:\t12\t not supported yet, setted it to GL_ONE"));
    EXPECT_TRUE(logContains("blend func id:\tnil\t not supported yet, setted it to GL_ONE"));
}

// A description that gives particles no life must not loop for ever.
TEST_F(ParticleTest, NoLifeNeverLoopsAndTinyLivesStayBounded) {
    auto none = emitter({});
    // With no life there is nothing to divide the budget by, so the rate is 0 and no density can
    // be set.
    EXPECT_EQ(none->rate(), 0);
    advance(1);
    EXPECT_TRUE(none->particleTable.empty());
    EXPECT_FALSE(none->setDensity(1));

    // The plain division would ask for 120 / 1e-9 particles a second, so the work of a frame has
    // to be bounded by something other than the rate.
    auto tiny = emitter({{"particleLifespan", 1e-9}});
    advance(0.1);
    EXPECT_LE(tiny->particleTable.size(), 200u);

    auto lag = emitter({{"particleLifespan", 1}});
    frames(1);
    frames(1, 100);  // a frame of 100 s costs one budget of particles, not 12,000
    EXPECT_NEAR(double(lag->particleTable.size()), 120, 2);

    // Budgets of millions, asked for by count or by rate, are held at the ceiling.
    for (auto d : {std::map<std::string, double>{{"particleLifespan", 1}, {"maxParticles", 1e9}},
                   std::map<std::string, double>{{"particleLifespan", 1}, {"emissionRate", 1e12}}}) {
        auto flood = emitter(d);
        frames(2);
        EXPECT_EQ(flood->particleTable.size(), pt::kMaxLiveParticles);
        // Removed inside the loop, so that the particles of the two floods are not alive together.
        flood->remove();
    }
}

// Per-frame work stops when the emitter node is gone, and its particles go too.
TEST_F(ParticleTest, StopsWhenTheEmitterNodeIsGone) {
    auto e = emitter({{"particleLifespan", 5}});
    advance(0.5);
    ASSERT_FALSE(e->particleTable.empty());
    // The node and the per-frame handle are copied out, because the table and the emitter may no
    // longer offer them after the removal.
    auto first = e->particleTable[0].node;
    auto ra = e->ra;
    e->remove();
    // The emitter is still held here, so it is the next frame that notices the dead node and
    // cleans up.
    frames(1);
    EXPECT_TRUE(ra->removed());
    EXPECT_FALSE(first->alive());
    EXPECT_TRUE(stage->children().empty());

    auto loose = emitter({{"particleLifespan", 5}});
    advance(0.5);
    auto ra2 = loose->ra;
    loose->remove();
    // No frame runs in this half: letting go of the last handle has to do the whole cleanup.
    loose.reset();  // freed
    EXPECT_TRUE(ra2->removed());
    EXPECT_TRUE(stage->children().empty());
}

TEST_F(ParticleTest, RemoveEmitWaitsOneLongestLifeAndPauseFreezes) {
    auto e = emitter({{"particleLifespan", 1}, {"particleLifespanVariance", 0.5}});
    advance(0.5);
    auto p = e->particleTable.back().node->position();
    e->pause();
    advance(0.5);
    EXPECT_EQ(e->particleTable.back().node->position().x, p.x);
    e->resume();
    // Emission stops at once, but the node stays for the longest life, 1 + 0.5 = 1.5 s, so that
    // the last particles can finish. The checks at 1.45 s and 1.55 s lie on both sides of that.
    pt::removeEmit(e);
    EXPECT_FALSE(e->emitting());
    advance(1.45);
    EXPECT_TRUE(e->alive());
    advance(0.1);
    EXPECT_FALSE(e->alive());
    EXPECT_TRUE(e->ra->removed());
}

TEST_F(ParticleTest, DescriptionFromAPropertyListWithItsTexture) {
    engine::files::write("data://fx/spark.png", testsupport::pngBytes(testsupport::quadrantImage(16, 16)));
    engine::files::write("data://fx/spark.plist",
                         motionfixtures::particleDoc({{"particleLifespan", 1}, {"speed", 10}},
                                                     motionfixtures::str("textureFileName", "data://fx/spark.png") +
                                                         motionfixtures::str("radialAcceleration", "0")));
    auto e = pt::newParticleEmitWithPlist(stage, "data://fx/spark.plist", agent);
    EXPECT_EQ(e->description().speed, 10);
    EXPECT_EQ(e->motion(), pt::Motion::Gravity);  // "0" as text is 0
    frames(2);
    // The picture is 16 wide, so 32 shows that the texture named in the description was loaded;
    // without it the divisor would still be 40.
    EXPECT_EQ(e->divisor(), 32);
    EXPECT_THROW(pt::newParticleEmitWithPlist(stage, "data://fx/none.plist", agent), std::exception);

    // A binary description whose dictionary holds itself is refused, and emptied so that it does not leak.
    testsupport::BplistBuilder loop;
    // The numbers refer to objects in the order they are added. Object 0 is this dictionary, with
    // object 1 as its key and itself as the value.
    loop.dict({1}, {0});
    loop.str("speed");
    engine::files::write("data://fx/loop.plist", loop.build());
    try {
        pt::newParticleEmitWithPlist(stage, "data://fx/loop.plist", agent);
        ADD_FAILURE() << "a description that holds itself was read";
    } catch (const velmora::plist::PlistError& e) {
        EXPECT_NE(std::string(e.what()).find("refers to itself"), std::string::npos) << e.what();
    }
}

// An integer field takes a number it can hold; one it cannot (as a fuzzed
// binary description had) is an error naming the field, not a conversion
// with an undefined result.
TEST_F(ParticleTest, IntegerFieldsAreRangeChecked) {
    // Fractions are cut toward zero, so 1.7 gives 1 and −0.5 gives 0. The largest int passes and
    // the next whole number is refused.
    struct Case {
        double type;
        int read;  // -1: refused
    } cases[] = {{0, 0},
                 {1, 1},
                 {1.7, 1},
                 {-0.5, 0},
                 {2147483647, 2147483647},
                 {-1.37e11, -1},
                 {2147483648.0, -1},
                 {std::numeric_limits<double>::infinity(), -1}};
    for (const auto& c : cases) {
        try {
            int got = pt::describe(psd({{"emitterType", c.type}})).emitterType;
            // A value that should be refused but is read ends up here, where it is compared with
            // −1 and fails.
            EXPECT_EQ(got, c.read) << c.type;
        } catch (const engine::record::Error& e) {
            EXPECT_EQ(c.read, -1) << c.type;
            EXPECT_EQ(e.path(), "emitterType");
            EXPECT_NE(e.problem().find("expected a whole number from -2147483648 to 2147483647"), std::string::npos);
        }
    }
    testsupport::BplistBuilder doc;
    // Key and value are objects 1 and 2, added in that order below. The same range check has to
    // hold when the number comes from a file.
    doc.dict({1}, {2});
    doc.str("emitterType");
    doc.real(-1.37e11);
    engine::files::write("data://fx/far.plist", doc.build());
    EXPECT_THROW(pt::newParticleEmitWithPlist(stage, "data://fx/far.plist", agent), engine::record::Error);
}

}  // namespace
