/*
 * Pins how the listener list behaves: listeners run in the order they were added, a handle removes
 * just the listener it came from, and a listener may change the list while fire is running it.
 * Each test has its own dispatcher and records calls in locals captured by reference, so nothing
 * carries over between tests.
 */
#include "engine/Dispatcher.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Dispatcher, CallsInOrderAndRemovesByHandle) {
    engine::Dispatcher<int> d;
    std::vector<int> calls;
    auto a = d.add([&](int v) { calls.push_back(v); });
    d.add([&](int v) { calls.push_back(v * 10); });
    d.fire(1);
    EXPECT_TRUE(d.remove(a));
    // The handle is spent after one removal, so a second try reports false.
    EXPECT_FALSE(d.remove(a));
    d.fire(2);
    EXPECT_EQ(calls, (std::vector<int>{1, 10, 20}));
}

// Many listeners removed in the order they came, others added between, as
// a torn-down layout's sprites do: the rest still run in order of adding.
TEST(Dispatcher, ManyRemovalsKeepTheRestInOrder) {
    engine::Dispatcher<> d;
    std::vector<int> calls;
    std::vector<engine::ListenerId> ids;
    for (int i = 0; i < 100; ++i) ids.push_back(d.add([&calls, i] { calls.push_back(i); }));
    for (int i = 0; i < 90; ++i) {
        EXPECT_TRUE(d.remove(ids[i]));
        if (i % 30 == 0) d.add([&calls, i] { calls.push_back(1000 + i); });
    }
    EXPECT_FALSE(d.remove(ids[0]));
    EXPECT_FALSE(d.has(ids[89]));
    EXPECT_TRUE(d.has(ids[90]));
    // 100 added, 90 removed, and one more added at i = 0, 30 and 60: 10 + 3 = 13.
    EXPECT_EQ(d.size(), 13u);
    d.fire();
    EXPECT_EQ(calls, (std::vector<int>{90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 1000, 1030, 1060}));
    d.clear();
    EXPECT_TRUE(d.empty());
}

TEST(Dispatcher, ListenerAddedDuringCallRunsFromTheNextCall) {
    engine::Dispatcher<> d;
    int late = 0;
    d.add([&] { d.add([&] { ++late; }); });
    d.fire();
    EXPECT_EQ(late, 0);
    d.fire();
    // The second fire runs the increment added by the first and adds another, which has to wait in
    // turn, so late is 1 and not 2.
    EXPECT_EQ(late, 1);
}

TEST(Dispatcher, ListenerRemovedDuringCallIsNotCalled) {
    engine::Dispatcher<> d;
    int second = 0;
    engine::ListenerId b = 0;
    // Captured by reference, since b gets its handle only after this listener is added.
    d.add([&] { d.remove(b); });
    b = d.add([&] { ++second; });
    d.fire();
    d.fire();
    EXPECT_EQ(second, 0);
}

TEST(Dispatcher, OnceListenerRunsOnceAndCanBeRemovedEarly) {
    engine::Dispatcher<int> d;
    int n = 0, m = 0;
    d.addOnce([&](int) { ++n; });
    auto early = d.addOnce([&](int) { ++m; });
    d.remove(early);
    d.fire(1);
    d.fire(2);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(m, 0);
    EXPECT_TRUE(d.empty());
}

TEST(Dispatcher, ClearDuringCallStopsTheRest) {
    engine::Dispatcher<> d;
    int after = 0;
    d.add([&] { d.clear(); });
    d.add([&] { ++after; });
    d.fire();
    EXPECT_EQ(after, 0);
}

}  // namespace
