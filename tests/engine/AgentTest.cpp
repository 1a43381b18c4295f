/*
 * Checks how agents, which form a tree under the engine's root, receive time and how they end.
 * Frame events, timers and next ticks all run from the frames the fixture steps through, and each
 * agent can scale or pause its own time. Removal has to silence an agent and its children at once,
 * even when it comes from inside one of the agent's callbacks.
 */
#include <gtest/gtest.h>

#include "support/EngineFixture.hpp"

namespace {

using testsupport::EngineFixture;
class AgentTest : public EngineFixture {};

TEST_F(AgentTest, FrameEventGetsAgentTimeAndDeltaScaledByRatio) {
    auto a = eng().root()->newAgent();
    a->setTimeRatio(0.5);
    std::vector<std::pair<double, double>> seen;
    a->enterFrame.add([&](double t, double dt) { seen.emplace_back(t, dt); });
    frames(2, 0.1);
    ASSERT_EQ(seen.size(), 2u);
    // A frame of 0.1 at ratio 0.5 advances the agent by 0.05, and the second frame brings its time
    // to 0.05 + 0.05 = 0.1.
    EXPECT_DOUBLE_EQ(seen[0].first, 0.05);
    EXPECT_DOUBLE_EQ(seen[0].second, 0.05);
    EXPECT_DOUBLE_EQ(seen[1].first, 0.1);
}

TEST_F(AgentTest, TimeoutsIntervalsAndPause) {
    auto a = eng().root()->newAgent();
    int once = 0, every = 0;
    a->timeout(0.25, [&] { ++once; });
    a->interval(0.1, [&] { ++every; });
    advance(0.5, 0.05);
    EXPECT_EQ(once, 1);
    // An advance of 0.5 in steps of 0.05 is ten frames, and the interval is due on every second
    // one.
    EXPECT_EQ(every, 5);
    a->pause();
    advance(1.0, 0.05);
    EXPECT_EQ(every, 5);
    a->resume();
    advance(0.1, 0.05);
    // The paused second is not made up for: only the 0.1 after resuming counts, which adds one
    // call.
    EXPECT_EQ(every, 6);
}

TEST_F(AgentTest, CancelledTimerNeverFires) {
    auto a = eng().root()->newAgent();
    bool fired = false;
    auto id = a->timeout(0.1, [&] { fired = true; });
    EXPECT_TRUE(a->cancel(id));
    advance(1);
    EXPECT_FALSE(fired);
}

TEST_F(AgentTest, RemovalCancelsTimersChildrenAndFiresDestroyOnce) {
    auto a = eng().root()->newAgent();
    auto child = a->newAgent();
    int timers = 0, frames_ = 0, destroyed = 0, childDestroyed = 0;
    a->timeout(0.1, [&] { ++timers; });
    child->interval(0.05, [&] { ++timers; });
    child->enterFrame.add([&](double, double) { ++frames_; });
    a->destroyed.add([&] { ++destroyed; });
    child->destroyed.add([&] { ++childDestroyed; });
    a->remove();
    // Removing twice is allowed, and the destroy event must still fire just once.
    a->remove();
    advance(1);
    EXPECT_EQ(timers, 0);
    EXPECT_EQ(frames_, 0);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(childDestroyed, 1);
    EXPECT_TRUE(child->removed());
    EXPECT_TRUE(eng().root()->children().empty());
}

TEST_F(AgentTest, RemovalFromInsideOwnCallbackStopsEverythingAtOnce) {
    auto a = eng().root()->newAgent();
    auto child = a->newAgent();
    int after = 0, childFrames = 0;
    a->enterFrame.add([&](double, double) { a->remove(); });
    a->enterFrame.add([&](double, double) { ++after; });
    a->timeout(0, [&] { ++after; });  // due in the same frame, runs before the frame event
    child->enterFrame.add([&](double, double) { ++childFrames; });
    frames(3);
    EXPECT_EQ(after, 1);  // only the timeout, which ran before the removal
    EXPECT_EQ(childFrames, 0);
}

TEST_F(AgentTest, TimerRemovingItsAgentStopsLaterTimers) {
    auto a = eng().root()->newAgent();
    int later = 0;
    a->timeout(0.01, [&] { a->remove(); });
    // Both timers are due in the same frame. The one added first runs first, and its removal must
    // stop this one although it is already due.
    a->timeout(0.01, [&] { ++later; });
    advance(0.1);
    EXPECT_EQ(later, 0);
}

TEST_F(AgentTest, NextTickRunsAtNextFrameAndNestedWaitsTwo) {
    auto a = eng().root()->newAgent();
    std::vector<std::uint64_t> at;
    a->nextTick([&] {
        at.push_back(eng().frameCount());
        a->nextTick([&] { at.push_back(eng().frameCount()); });
    });
    frames(4);
    // A tick requested from inside a tick waits for the following frame, giving 1 and 2 rather
    // than 1 and 1.
    EXPECT_EQ(at, (std::vector<std::uint64_t>{1, 2}));
}

TEST_F(AgentTest, ChildOfRemovedAgentNeverRuns) {
    auto a = eng().root()->newAgent();
    a->remove();
    auto c = a->newAgent();
    bool ran = false;
    c->enterFrame.add([&](double, double) { ran = true; });
    // An id of 0 means that no timer was made, since the parent was removed before the child was
    // created.
    EXPECT_EQ(c->timeout(0, [&] { ran = true; }), 0u);
    frames(2);
    EXPECT_FALSE(ran);
}

}  // namespace
