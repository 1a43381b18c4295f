/*
 * Drives velmora::async_connect through success, refusal, cancellation and time-out, using local
 * ports that accept, refuse or never answer. Outcomes arrive through the callback while frames are
 * stepped, so each asynchronous case runs frames before checking what was reported. The last case
 * covers the blocking connect on Socket directly.
 */
#include "kilnplugins/async_connect.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include "support/NetFixture.hpp"

namespace {

using engine::net::Socket;

class AsyncConnectTest : public testsupport::NetFixture {};

TEST_F(AsyncConnectTest, HandsOverAConnectedSocket) {
    std::unique_ptr<Socket> got;
    // Success reports an empty error string, so a different starting value is needed to tell that
    // the callback has run.
    std::string err = "pending";
    auto h = velmora::async_connect("127.0.0.1", server().port(), [&](std::unique_ptr<Socket> s, const std::string& e) {
        got = std::move(s);
        err = e;
    });
    ASSERT_TRUE(runUntil([&] { return err != "pending"; }));
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->isOpen());
    EXPECT_EQ(err, "");
    h.cancel();  // after the hand-over the socket is the caller's
    EXPECT_TRUE(got->isOpen());
}

TEST_F(AsyncConnectTest, RefusedConnectReportsThePlatformError) {
    int calls = 0;
    std::string err;
    velmora::async_connect("127.0.0.1", testsupport::closedPort(),
                           [&](std::unique_ptr<Socket> s, const std::string& e) {
                               ++calls;
                               EXPECT_FALSE(s);
                               err = e;
                           });
    // Even a refusal is not reported from inside the call itself; the callback waits for a later
    // frame.
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(runUntil([&] { return calls > 0; }));
    // Extra frames would expose a second report of the same failure.
    frames(5);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(err, "Connection refused");
}

TEST_F(AsyncConnectTest, ConnectThatNeverCompletesPollsUntilCancelled) {
    testsupport::UnansweredPort silent;
    int calls = 0;
    auto h = velmora::async_connect("127.0.0.1", silent.port(),
                                    [&](std::unique_ptr<Socket>, const std::string&) { ++calls; });
    frames(120);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(h.pending());
    h.cancel();
    EXPECT_FALSE(h.pending());
    frames(5);
    EXPECT_EQ(calls, 0);
}

// Past the connect time-out in wall-clock seconds, however many frames ran,
// the connect fails as timed out.
TEST_F(AsyncConnectTest, ConnectPastItsDeadlineFailsAsTimedOut) {
    testsupport::UnansweredPort silent;
    double wall = 0;
    // The clock reads wall by reference, so assigning to it moves time. It is installed before
    // connecting so that the attempt is timed from 0.
    eng().setWallClock([&] { return wall; });
    int calls = 0;
    std::string err;
    velmora::async_connect("127.0.0.1", silent.port(), [&](std::unique_ptr<Socket> s, const std::string& e) {
        ++calls;
        EXPECT_FALSE(s);
        err = e;
    });
    // Far more than the ten-second limit in frame time, so a deadline counted in frames would
    // already have fired.
    frames(3000);  // 50 s of frames in no wall-clock time
    EXPECT_EQ(calls, 0);
    wall = 9.9;
    frames(1);
    EXPECT_EQ(calls, 0);
    wall = 10;
    frames(2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(err, Socket::errorText(Socket::timedOutCode()));
}

// A blocking connect gives up at the same time-out.
TEST_F(AsyncConnectTest, BlockingConnectGivesUpAtTheTimeOut) {
    testsupport::UnansweredPort silent;
    Socket::setConnectTimeout(0.2);
    Socket s;
    ASSERT_TRUE(s.open());
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(s.connect("127.0.0.1", silent.port()), Socket::ConnectState::Failed);
    EXPECT_EQ(s.lastError(), Socket::timedOutCode());
    // The bound is loose enough for a slow machine, yet below the ten seconds seen in the case
    // above, so it shows that the 0.2 s setting took effect.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
}

}  // namespace
