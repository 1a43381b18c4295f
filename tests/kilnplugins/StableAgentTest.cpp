/*
 * Tests an agent that turns uneven parent frames into steps of one fixed length. Its clock starts
 * at zero and, on each parent frame, steps until another step would reach the parent's time.
 * Agents made from it see those steps as their own frames, and removing it or its parent stops
 * them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "kilnplugins/stableAgent.hpp"
#include "support/EngineFixture.hpp"

namespace {

class StableAgentTest : public testsupport::EngineFixture {};

TEST_F(StableAgentTest, StepsFireOnlyWhileClockPlusStepIsStrictlyLess) {
    struct Case {
        double parentTime;
        std::vector<double> expected;
    };
    // A step that would land exactly on the parent's time waits. At 0.032 the first step gives
    // 0.016, but 0.016 + 0.016 is not less than 0.032, so only one fires.
    for (const auto& c : {Case{0.05, {0.016, 0.032, 0.048}}, Case{0.032, {0.016}}, Case{0.01, {}}}) {
        auto parent = eng().root()->newAgent();
        auto s = velmora::newStableAgent(parent);
        std::vector<double> seen;
        s->enterFrame.add([&](double t, double step) {
            EXPECT_DOUBLE_EQ(step, 0.016);
            seen.push_back(t);
        });
        frames(1, c.parentTime);
        ASSERT_EQ(seen.size(), c.expected.size()) << "parent time " << c.parentTime;
        for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], c.expected[i], 1e-12);
        parent->remove();
    }
}

TEST_F(StableAgentTest, ClockStartsAtZeroWhateverTheParentTime) {
    auto parent = eng().root()->newAgent();
    frames(1, 1.0);
    // Had the clock begun at the parent's 1.0, the next frame of 0.05 would be too short for even
    // one step of 0.1.
    auto s = velmora::newStableAgent(parent, 0.1);
    int steps = 0;
    s->enterFrame.add([&](double, double) { ++steps; });
    frames(1, 0.05);  // parent time 1.05: ten whole steps are due at once
    EXPECT_EQ(steps, 10);
    EXPECT_NEAR(s->time(), 1.0, 1e-9);
}

TEST_F(StableAgentTest, AgentsMadeFromItAdvanceInFixedStepsAndStopWithIt) {
    auto parent = eng().root()->newAgent();
    auto s = velmora::newStableAgent(parent);
    auto sim = s->newAgent();
    std::vector<double> deltas;
    int timeouts = 0;
    sim->enterFrame.add([&](double, double dt) { deltas.push_back(dt); });
    sim->timeout(0.04, [&] { ++timeouts; });
    frames(1, 0.05);
    EXPECT_EQ(deltas, (std::vector<double>{0.016, 0.016, 0.016}));
    // The timeout of 0.04 falls due between steps, so it fires in the third one, at 0.048.
    EXPECT_EQ(timeouts, 1);
    EXPECT_NEAR(sim->time(), 0.048, 1e-12);

    int destroyed = 0;
    s->destroy.add([&] { ++destroyed; });
    parent->remove();  // the parent's removal removes the fixed-step agent
    EXPECT_TRUE(s->removed());
    EXPECT_EQ(destroyed, 1);
    frames(5, 0.05);
    EXPECT_EQ(deltas.size(), 3u);
}

TEST_F(StableAgentTest, RemoveDetachesFromTheParent) {
    auto parent = eng().root()->newAgent();
    auto s = velmora::newStableAgent(parent);
    int steps = 0;
    s->enterFrame.add([&](double, double) {
        if (++steps == 2) s->remove();  // also from inside its own step
    });
    // A frame of 0.1 has six steps due, up to 0.096, yet removal in the second must end the loop
    // already running.
    frames(1, 0.1);
    EXPECT_EQ(steps, 2);
    EXPECT_TRUE(parent->enterFrame.empty());
    frames(3, 0.1);
    EXPECT_EQ(steps, 2);
}

}  // namespace
