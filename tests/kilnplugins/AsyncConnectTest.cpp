#include "kilnplugins/async_connect.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/NetFixture.hpp"

namespace {

using engine::net::Socket;

class AsyncConnectTest : public testsupport::NetFixture {};

TEST_F(AsyncConnectTest, HandsOverAConnectedSocket) {
    std::unique_ptr<Socket> got;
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
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(runUntil([&] { return calls > 0; }));
    frames(5);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(err, "Connection refused");
}

// A listener whose accept queue is full drops further handshakes, so a
// connect to it stays in progress.
TEST_F(AsyncConnectTest, ConnectThatNeverCompletesPollsUntilCancelled) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(fd, 0), 0);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    std::uint16_t port = ntohs(a.sin_port);
    std::vector<velmora::AsyncConnectHandle> fillers;
    int filled = 0;
    for (int i = 0; i < 3; ++i)
        fillers.push_back(velmora::async_connect(
            "127.0.0.1", port, [&](std::unique_ptr<Socket> s, const std::string&) { filled += !!s; }));
    frames(30);
    int calls = 0;
    auto h = velmora::async_connect("127.0.0.1", port, [&](std::unique_ptr<Socket>, const std::string&) { ++calls; });
    frames(120);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(h.pending());
    h.cancel();
    EXPECT_FALSE(h.pending());
    frames(5);
    EXPECT_EQ(calls, 0);
    for (auto& f : fillers) f.cancel();
    ::close(fd);
}

}  // namespace
