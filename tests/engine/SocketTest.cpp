/*
 * Exercises the socket wrapper against a fake server on the loopback address, in both non-blocking
 * and blocking use. Non-blocking tests start a connect, poll it until it leaves InProgress, then
 * repeat receive until it gives the result they wait for. The return values carry the contract: a
 * positive count is data, zero is the peer's close, and -1 means looking at lastError.
 */
#include "engine/Socket.hpp"

#include <gtest/gtest.h>

#include "support/NetFixture.hpp"

namespace {

using engine::net::Socket;
using State = Socket::ConnectState;

class SocketTest : public testsupport::NetFixture {
protected:
    // A non-blocking socket connected to the fake server.
    Socket connected() {
        Socket s;
        EXPECT_TRUE(s.open());
        EXPECT_TRUE(s.setNonBlocking());
        State st = s.connect("127.0.0.1", server().port());
        EXPECT_NE(st, State::Failed);
        // The connect may finish at once or stay in progress, so polling happens only while the
        // state is not yet Connected, and stops on Connected or Failed alike. The checks here are
        // EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
        EXPECT_TRUE(runUntil([&] { return st == State::Connected || (st = s.pollConnect()) != State::InProgress; }));
        EXPECT_EQ(st, State::Connected);
        // The client can see the connection before the server has accepted it; waiting here keeps
        // later calls such as dropClients from running too early. The exact count allows one
        // connection per test.
        EXPECT_TRUE(runUntil([&] { return server().accepted() == 1; }));
        return s;
    }
};

TEST_F(SocketTest, SendsAndReceivesFramesWithTheServer) {
    Socket s = connected();
    std::string req = testsupport::FakeGameServer::frame(R"({"cmd":"x.y","seqid":1})");
    server().answer("x.y", engine::Value::table());
    ASSERT_EQ(s.send(req.data(), req.size()), static_cast<long>(req.size()));
    char buf[256];
    long n = -1;
    // Until the answer arrives receive gives -1, so the loop waits for a positive count. The
    // buffer gets no terminator, hence the length passed to the string below.
    ASSERT_TRUE(runUntil([&] { return (n = s.receive(buf, sizeof buf)) > 0; }));
    std::string got(buf, static_cast<std::size_t>(n));
    EXPECT_NE(got.find("\"response\""), std::string::npos);
    EXPECT_EQ(server().count("x.y"), 1);
}

TEST_F(SocketTest, EmptyReceiveIsWouldBlockAndPeerCloseIsZero) {
    Socket s = connected();
    char buf[16];
    EXPECT_EQ(s.receive(buf, sizeof buf), -1);
    EXPECT_TRUE(Socket::isWouldBlock(s.lastError()));
    EXPECT_EQ(s.lastError(), Socket::wouldBlockCode());
    server().dropClients();
    long n = -1;
    // Waiting for zero or more skips the would-block results, so the loop ends on the close
    // itself.
    ASSERT_TRUE(runUntil([&] { return (n = s.receive(buf, sizeof buf)) >= 0; }));
    EXPECT_EQ(n, 0);
}

TEST_F(SocketTest, RefusedConnectFailsWithThePlatformText) {
    Socket s;
    ASSERT_TRUE(s.open());
    ASSERT_TRUE(s.setNonBlocking());
    State st = s.connect("127.0.0.1", testsupport::closedPort());
    // A refusal may be reported by connect itself or by a later poll; the state is tested first so
    // that a finished attempt is not polled again.
    ASSERT_TRUE(runUntil([&] { return st != State::InProgress || (st = s.pollConnect()) != State::InProgress; }));
    EXPECT_EQ(st, State::Failed);
    EXPECT_EQ(s.lastErrorText(), "Connection refused");
}

TEST_F(SocketTest, BlockingConnectAndClose) {
    Socket s;
    ASSERT_TRUE(s.open());
    EXPECT_EQ(s.connect("localhost", server().port()), State::Connected);
    EXPECT_TRUE(s.isOpen());
    s.close();
    EXPECT_FALSE(s.isOpen());
    EXPECT_EQ(s.describe(), "socket#closed");
    char c = 'x';
    EXPECT_EQ(s.send(&c, 1), -1);
    // A closed socket's error must differ from would-block, or a caller would keep retrying the
    // send.
    EXPECT_FALSE(Socket::isWouldBlock(s.lastError()));
}

TEST_F(SocketTest, UnknownHostFails) {
    Socket s;
    ASSERT_TRUE(s.open());
    // The .invalid domain is reserved and never resolves, so this fails at the name lookup.
    EXPECT_EQ(s.connect("no-such-host.invalid", 80), State::Failed);
    EXPECT_FALSE(s.lastErrorText().empty());
}

}  // namespace
