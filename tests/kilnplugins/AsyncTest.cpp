/*
 * Pins down when the async helpers call back, with which error, and what the result slots hold.
 * Tasks either complete inside their own call or have their done callback stored in a local, which
 * the test calls later to choose the order of completion. Work put off by a helper runs only when
 * the test advances the engine with frames(), so checks before and after that call tell immediate
 * completion from deferred.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kilnplugins/async.hpp"
#include "support/EngineFixture.hpp"

namespace {

using velmora::Error;
namespace async = velmora::async;

class AsyncTest : public testsupport::EngineFixture {};

TEST_F(AsyncTest, NestedNextTicksWaitTwoFrames) {
    auto agent = eng().root()->newAgent();
    int ran = 0;
    // The inner tick is queued while the outer one runs, so it belongs to the following frame: ran
    // is 0 after the first frame and 1 after the second.
    async::nextTick(agent, [&] { async::nextTick(agent, [&] { ++ran; }); });
    frames(1);
    EXPECT_EQ(ran, 0);
    frames(1);
    EXPECT_EQ(ran, 1);
    // Further frames show that a tick fires once and is not repeated.
    frames(3);
    EXPECT_EQ(ran, 1);
}

TEST_F(AsyncTest, ParallelEmptyListCallsBackAtOnceWithNoErrorAndNoResults) {
    bool called = false;
    // With no task to wait for, the callback runs before parallel returns, so no frame is
    // advanced. The flag is needed because the expectations inside the lambda would be skipped
    // silently if it never ran.
    async::parallel<int>({}, [&](const Error& err, const async::Results<int>& results) {
        called = true;
        EXPECT_FALSE(err);
        EXPECT_TRUE(results.empty());
    });
    EXPECT_TRUE(called);
}

TEST_F(AsyncTest, ParallelFirstErrorWinsAndLaterCompletionsReportNothing) {
    async::ResultDone<int> first;
    int calls = 0;
    Error got;
    async::Results<int> gotResults;
    // Task 1 parks its done, task 2 fails inside its own call and task 3 succeeds. The failure is
    // reported without waiting for task 1, whose slot is therefore empty, while slot 1 keeps the 2
    // that came along with the error.
    async::parallel<int>({[&](async::ResultDone<int> done) { first = done; },
                          [&](async::ResultDone<int> done) { done(Error("task 2 failed"), 2); },
                          [&](async::ResultDone<int> done) { done(Error(), 3); }},
                         [&](const Error& err, const async::Results<int>& results) {
                             ++calls;
                             got = err;
                             gotResults = results;
                         });
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(got.text(), "task 2 failed");
    ASSERT_EQ(gotResults.size(), 3u);
    EXPECT_FALSE(gotResults[0].has_value());
    EXPECT_EQ(gotResults[1], 2);
    // This is the first call of this done, so it does not count as a double call; the final
    // callback has already run and is not run again.
    first(Error(), 1);
    EXPECT_EQ(calls, 1);
}

TEST_F(AsyncTest, ParallelAllSucceedingGivesResultsByTaskPosition) {
    // Sized up front, because the tasks assign by index instead of appending.
    std::vector<async::ResultDone<std::string>> pending(2);
    async::Results<std::string> got;
    async::parallel<std::string>({[&](auto done) { pending[0] = done; }, [&](auto done) { pending[1] = done; }},
                                 [&](const Error& err, const async::Results<std::string>& r) {
                                     EXPECT_FALSE(err);
                                     got = r;
                                 });
    // The second task finishes first, yet its value must land in slot 1. The copy in got stays
    // empty until both tasks have reported.
    pending[1](Error(), "second");
    EXPECT_TRUE(got.empty());
    pending[0](Error(), "first");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], "first");
    EXPECT_EQ(got[1], "second");
}

TEST_F(AsyncTest, DoneCalledTwiceRaises) {
    async::ResultDone<int> keep;
    async::parallel<int>({[&](async::ResultDone<int> done) { keep = done; }});
    keep(Error(), 1);
    // A try block instead of EXPECT_THROW, since the message is checked too; FAIL() covers the
    // case where nothing is raised.
    try {
        keep(Error(), 2);
        FAIL() << "no error";
    } catch (const velmora::ScriptError& e) {
        EXPECT_STREQ(e.what(), "Callback was already called.");
    }

    async::Done each;
    async::each<int>({1}, [&](const int&, async::Done done) { each = done; });
    each(Error());
    EXPECT_THROW(each(Error()), velmora::ScriptError);
}

// The first task runs inside the series call itself. A task that completes before it returns puts
// the next one off to the following frame, so the frame numbers recorded here rise by one per
// task.
TEST_F(AsyncTest, SeriesOfImmediateTasksRunsTaskKPlusOneOnTheKthFrame) {
    std::vector<std::uint64_t> startedAt;
    std::vector<async::Task<int>> tasks;
    for (int i = 0; i < 4; ++i) {
        // The index is captured by value because the task runs after the loop has moved on; the
        // captured references point to locals that outlive all frames of this test.
        tasks.push_back([&, i](async::ResultDone<int> done) {
            startedAt.push_back(eng().frameCount());
            done(Error(), i * 10);
        });
    }
    bool finished = false;
    std::uint64_t start = eng().frameCount();
    async::series<int>(tasks, [&](const Error& err, const async::Results<int>& r) {
        EXPECT_FALSE(err);
        // A failing ASSERT leaves only this lambda, but finished then stays false and the check at
        // the end fails as well.
        ASSERT_EQ(r.size(), 4u);
        EXPECT_EQ(r[3], 30);
        finished = true;
    });
    EXPECT_EQ(startedAt.size(), 1u);
    frames(2);
    EXPECT_EQ(startedAt.size(), 3u);
    EXPECT_FALSE(finished);
    frames(1);  // n immediate completions take n - 1 frames
    EXPECT_TRUE(finished);
    EXPECT_EQ(startedAt, (std::vector<std::uint64_t>{start, start + 1, start + 2, start + 3}));
}

TEST_F(AsyncTest, EachSeriesGoesOnInsideALaterDoneAndStopsAtTheFirstError) {
    std::vector<int> started;
    async::Done pending;
    std::vector<std::string> outcome;
    async::eachSeries<int>(
        {1, 2, 3},
        [&](const int& v, async::Done done) {
            started.push_back(v);
            pending = done;
        },
        [&](const Error& err) { outcome.push_back(err ? err.text() : "ok"); });
    EXPECT_EQ(started, (std::vector<int>{1}));
    pending(Error());  // completes after its step returned: the next starts at once
    EXPECT_EQ(started, (std::vector<int>{1, 2}));
    // By now pending holds the done of item 2, stored when that step started.
    pending(Error("stop"));
    // Gives a third step put off to a later frame the chance to show up; after an error none may
    // start.
    frames(3);
    EXPECT_EQ(started, (std::vector<int>{1, 2}));
    EXPECT_EQ(outcome, (std::vector<std::string>{"stop"}));
}

TEST_F(AsyncTest, EachEmptyAndAllSucceeding) {
    int calls = 0;
    async::each<int>(
        {}, [](const int&, async::Done) {},
        [&](const Error& err) {
            EXPECT_FALSE(err);
            ++calls;
        });
    // Both empty lists report before the call returns, so two callbacks are counted without a
    // frame passing.
    async::eachSeries<int>(
        {}, [](const int&, async::Done) {},
        [&](const Error& err) {
            EXPECT_FALSE(err);
            ++calls;
        });
    EXPECT_EQ(calls, 2);
    std::vector<async::Done> dones;
    async::each<int>(
        {1, 2}, [&](const int&, async::Done d) { dones.push_back(d); },
        [&](const Error& err) {
            EXPECT_FALSE(err);
            ++calls;
        });
    // Unlike eachSeries, each starts both items without waiting for a done; the final callback
    // comes with the last of the two.
    ASSERT_EQ(dones.size(), 2u);
    dones[0](Error());
    EXPECT_EQ(calls, 2);
    dones[1](Error());
    EXPECT_EQ(calls, 3);
}

// Item 1 gives 1 * 2 = 2 at once. Item 2 runs a frame later and fails, but its -1 is still stored.
// Item 3 never starts, so its slot exists without a value.
TEST_F(AsyncTest, MapSeriesGivesTheErrorWithTheResultsSoFar) {
    async::Results<int> got;
    Error gotErr;
    async::mapSeries<int, int>(
        {1, 2, 3},
        [](const int& v, async::ResultDone<int> done) {
            if (v == 2) return done(Error(42), -1);
            done(Error(), v * 2);
        },
        [&](const Error& err, const async::Results<int>& r) {
            gotErr = err;
            got = r;
        });
    frames(2);
    // An error made from a number remembers that it is one, though text() gives it as a string.
    EXPECT_TRUE(gotErr.isNumber());
    EXPECT_EQ(gotErr.text(), "42");
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], 2);
    EXPECT_EQ(got[1], -1);
    EXPECT_FALSE(got[2].has_value());
}

}  // namespace
