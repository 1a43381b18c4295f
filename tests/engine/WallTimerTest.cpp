#include "engine/WallTimer.hpp"

#include <gtest/gtest.h>

#include "support/EngineFixture.hpp"

namespace {

using testsupport::EngineFixture;

// A wall clock that the test moves by hand, apart from the frames' steps.
class WallTimerTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        eng().setWallClock([this] { return wall; });
    }
    // One frame of `dt` agent seconds after `seconds` of wall clock went by.
    void frameAfter(double seconds, double dt = 1.0 / 60.0) {
        wall += seconds;
        eng().frame(dt);
    }
    double wall = 1000;
};

TEST_F(WallTimerTest, CountsWallSecondsWhateverTheFramesAndTheRatio) {
    // Frames capped at a quarter of a second, or slowed to a tenth, still fire on the wall's second.
    struct Case {
        const char* what;
        double step, ratio;
    } cases[] = {{"frames shorter than the wall's time", 0.25, 1},
                 {"a slowed agent", 1.0 / 60, 0.1},
                 {"a sped-up agent", 1.0 / 60, 8}};
    for (const auto& c : cases) {
        auto agent = eng().root()->newAgent();
        agent->setTimeRatio(c.ratio);
        std::vector<double> fired;
        engine::wallTimeout(*agent, 1, [&] { fired.push_back(wall); });
        double start = wall;
        for (int i = 0; i < 12; ++i) frameAfter(0.25, c.step);
        ASSERT_EQ(fired.size(), 1u) << c.what;
        EXPECT_EQ(fired[0] - start, 1.0) << c.what;
        agent->remove();
    }
}

TEST_F(WallTimerTest, AStallGivesOneCallAndTheNextPeriodStartsFromIt) {
    auto agent = eng().root()->newAgent();
    std::vector<double> beats;
    engine::wallInterval(*agent, 15, [&] { beats.push_back(wall); });
    double start = wall;
    // Quarter seconds add up exactly, so the beats can be checked to the bit.
    for (int i = 0; i < 64; ++i) frameAfter(0.25);  // 16 s
    ASSERT_EQ(beats.size(), 1u);
    EXPECT_EQ(beats[0] - start, 15);
    // Stopped for 40 s (more than two periods): one beat on the first frame after.
    frameAfter(40, 0.25);
    ASSERT_EQ(beats.size(), 2u);
    EXPECT_EQ(beats[1] - start, 56);
    for (int i = 0; i < 124; ++i) frameAfter(0.25);  // 31 s more
    ASSERT_EQ(beats.size(), 4u);
    EXPECT_EQ(beats[2] - beats[1], 15);
    EXPECT_EQ(beats[3] - beats[2], 15);
}

TEST_F(WallTimerTest, GoesWithItsAgentAndCanBeCancelled) {
    auto agent = eng().root()->newAgent();
    int once = 0, every = 0;
    auto cancelled = engine::wallTimeout(*agent, 0.5, [&] { ++once; });
    engine::wallInterval(*agent, 0.5, [&] { ++every; });
    EXPECT_TRUE(engine::cancelWallTimer(*agent, cancelled));
    EXPECT_FALSE(engine::cancelWallTimer(*agent, cancelled));
    frameAfter(1);
    EXPECT_EQ(once, 0);
    EXPECT_EQ(every, 1);
    // A paused agent does not fire; its first frame after does, once.
    agent->pause();
    frameAfter(2);
    EXPECT_EQ(every, 1);
    agent->resume();
    frameAfter(0.01);
    EXPECT_EQ(every, 2);
    agent->remove();
    frameAfter(5);
    EXPECT_EQ(every, 2);
    EXPECT_EQ(engine::wallTimeout(*agent, 1, [&] { ++once; }), 0u) << "no timer on a removed agent";
    // A timeout that runs out removes itself and cannot be cancelled afterwards.
    auto other = eng().root()->newAgent();
    auto id = engine::wallTimeout(*other, 0.2, [&] { ++once; });
    frameAfter(0.3);
    frameAfter(0.3);
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(engine::cancelWallTimer(*other, id));
    EXPECT_TRUE(other->enterFrame.empty());
}

}  // namespace
