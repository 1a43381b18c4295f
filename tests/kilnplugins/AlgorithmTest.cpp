/*
 * Pins down the results of small helpers: interpolation, queues and stacks, a falling-object
 * stepper, number and distance functions, random draws and the frame-rate log. Most cases call a
 * helper directly with inputs small enough to work out by hand. The two cases on the engine
 * fixture are the random ranges and the frame-rate log, and the latter steps frames by hand and
 * then reads the captured log lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kilnplugins/algorithm.hpp"
#include "kilnplugins/debugfps.hpp"
#include "kilnplugins/geomatry2d.hpp"
#include "kilnplugins/queue.hpp"
#include "support/EngineFixture.hpp"

namespace {

using engine::Value;
namespace algorithm = velmora::algorithm;

class AlgorithmTest : public testsupport::EngineFixture {};

TEST(Algorithm, LinearIntervalOverNumbersAndTables) {
    // A quarter of the way from 0 to 8: 0 + 0.25 * (8 - 0) = 2.
    EXPECT_DOUBLE_EQ(algorithm::linearInterval(0.25, Value(0), Value(8)).asNumber(), 2);
    EXPECT_DOUBLE_EQ(algorithm::linearInterval(0.5, Value(3)).asNumber(), 3);  // max defaults to min
    Value min = Value::table(), max = Value::table();
    min.set("r", 0);
    min.set("g", 1);
    max.set("r", 1);
    max.set("b", 1);  // only in max: ignored
    // Tables are interpolated key by key over min's keys: r gives 0 + 0.5 * (1 - 0) = 0.5, and g
    // has no max, so it stays at 1.
    Value mid = algorithm::linearInterval(0.5, min, max);
    EXPECT_DOUBLE_EQ(mid.get("r").asNumber(), 0.5);
    EXPECT_DOUBLE_EQ(mid.get("g").asNumber(), 1);  // a missing max counts as min
    EXPECT_TRUE(mid.get("b").isNil());
    try {
        algorithm::linearInterval(0.5, Value("red"));
        FAIL();
    } catch (const velmora::ScriptError& e) {
        EXPECT_STREQ(e.what(), "string Interval not supported.");
    }
}

TEST(Algorithm, QueueAndStackOrders) {
    algorithm::Queue<int> q;
    EXPECT_EQ(q.pop(), std::nullopt);
    for (int i = 1; i <= 4; ++i) q.push(i);
    EXPECT_EQ(q.first(), 1);
    EXPECT_EQ(q.last(), 4);
    // Values leave from the front, so 4 is still queued and clear() has something to remove.
    EXPECT_EQ(q.popValues(3), (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(q.isEmpty());
    q.clear();
    EXPECT_TRUE(q.isEmpty());

    algorithm::Stack<int> s;
    s.pushValues(1, 2, 3, 4);
    EXPECT_EQ(s.top(), 4);
    EXPECT_EQ(s.popValues(2), (std::vector<int>{3, 4}));  // in the order they were pushed
    EXPECT_EQ(s.pop(), 2);
    EXPECT_EQ(s.pop(), 1);
    EXPECT_EQ(s.pop(), std::nullopt);
}

TEST(Algorithm, PriorityQueueOrdersAndEmptyError) {
    std::vector<int> input{5, 1, 4, 1, 9, 2, 6};
    // The queue is taken by value, so each ordering drains its own instance over the same input,
    // duplicates included.
    auto drain = [&](velmora::PriorityQueue<int> q) {
        for (int v : input) q.push(v);
        std::vector<int> out;
        while (!q.empty()) out.push_back(q.pop());
        return out;
    };
    EXPECT_EQ(drain(velmora::PriorityQueue<int>(true)), (std::vector<int>{1, 1, 2, 4, 5, 6, 9}));
    EXPECT_EQ(drain(velmora::PriorityQueue<int>(false)), (std::vector<int>{9, 6, 5, 4, 2, 1, 1}));
    // The comparator ranks by remainder of 3. Both 9 and 6 have remainder 0, so only the remainder
    // of the first value is checked, not which of the two comes out first.
    EXPECT_EQ(drain(velmora::PriorityQueue<int>([](const int& a, const int& b) { return a % 3 < b % 3; }))[0] % 3, 0);
    velmora::PriorityQueue<int> empty(true);
    for (auto op : {0, 1}) {
        try {
            if (op == 0)
                empty.top();
            else
                empty.pop();
            FAIL();
        } catch (const velmora::ScriptError& e) {
            EXPECT_STREQ(e.what(), "队列为空!");
        }
    }
}

TEST(Algorithm, DropWithGravityBouncesAtHalfSpeedAndStopsWhenSlow) {
    std::vector<std::pair<double, double>> at;
    // The bounce limit is 10, with x speed 1, y speed 40 and no gravity. The first half second
    // moves y by 40 * 0.5 = 20, which is reported as it is rather than clamped to 10; the speed
    // then turns to -20, so each later step takes 10 off y.
    auto worker = algorithm::generateDropPositionWithGravity(10, 0, 0, 1, 40, 0,
                                                             [&](double x, double y) { at.emplace_back(x, y); });
    worker(0, 0.5);  // y 20 > 10: bounce, vy -20
    worker(0, 0.5);  // y 10: no bounce
    worker(0, 0.5);  // y 0
    EXPECT_EQ(at, (std::vector<std::pair<double, double>>{{0.5, 20}, {1, 10}, {1.5, 0}}));

    Value obj = Value::table();
    auto slow = algorithm::generateDropPositionWithGravity(0, 0, 0, 0, 8, 0, algorithm::fieldSetter(obj));
    slow(0, 1);  // bounce at 8: under 10, so this is the last step
    // A worker still running would move y back from 8, so the unchanged value shows that this call
    // does nothing.
    slow(0, 1);
    EXPECT_DOUBLE_EQ(obj.get("y").asNumber(), 8);
}

TEST(Algorithm, NumberHelpers) {
    EXPECT_EQ(algorithm::divmod(7, 2), (std::pair<double, double>{3, 1}));
    // The quotient rounds down, not toward zero: -3.5 becomes -4, and the remainder is -7 - (-4 *
    // 2) = 1.
    EXPECT_EQ(algorithm::divmod(-7, 2), (std::pair<double, double>{-4, 1}));
    EXPECT_EQ(algorithm::signal(-0.5), -1);
    Value t = Value::list({1, 2});
    algorithm::uniqueInsert(t, 2);
    algorithm::uniqueInsert(t, 3);
    EXPECT_EQ(t.length(), 3u);
    EXPECT_NEAR(velmora::geomatry2d::distance(0, 0, 3, 4), 5, 1e-12);
    EXPECT_DOUBLE_EQ(velmora::geomatry2d::distance2(1, 1, 4, 5), 25);
    auto [nx, ny] = velmora::geomatry2d::normalize(0, 2);
    EXPECT_DOUBLE_EQ(nx, 0);
    EXPECT_DOUBLE_EQ(ny, 1);
}

TEST_F(AlgorithmTest, RandomHelpersStayInTheirRanges) {
    int hits = 0;
    for (int i = 0; i < 2000; ++i) {
        double f = algorithm::randomf(2, 3);
        EXPECT_GE(f, 2);
        EXPECT_LT(f, 3);
        double v = algorithm::variance(10, 0.5);
        EXPECT_GE(v, 9.5);
        EXPECT_LT(v, 10.5);
        if (algorithm::checkRandom(25)) ++hits;
    }
    // A 25 percent chance over 2000 draws gives about 500 hits with a standard deviation near 19,
    // so bounds 100 away leave room for chance.
    EXPECT_GT(hits, 400);
    EXPECT_LT(hits, 600);
    EXPECT_FALSE(algorithm::checkRandom(0));
    EXPECT_TRUE(algorithm::checkRandom(100));
}

TEST_F(AlgorithmTest, DebugFpsPrintsEveryFiveSeconds) {
    velmora::debugfps::start();
    // Fifty steps of 0.1 s print nothing; the next frame writes the line, and 51 / 5 = 10.2.
    advance(5.0, 0.1);
    EXPECT_TRUE(logLines().empty());
    frames(1, 0.1);
    EXPECT_EQ(logLines(), (std::vector<std::string>{"FPS:10.2"}));  // 51 frames counted in the first 5 s
}

}  // namespace
