/*
 * Tests a client connection against a fake game server: framing, matching of replies, partial
 * writes, cancelling, closing and logging. The fixture opens conn with the JSON protocol and
 * gathers what its handlers report in seen. Tests prepare replies with answer(), or silence a
 * command and send hand-written bytes with sendRaw(). Network traffic moves while frames run, so
 * runUntil() steps them until a condition holds. Requests are numbered from 1 on a new connection,
 * which is why tests can write seqid 1 into a reply by hand.
 */
#include "kilnplugins/wick/Connection.hpp"

#include <gtest/gtest.h>

#include "engine/Json.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/wick/protocols/jsondata.hpp"
#include "support/NetFixture.hpp"

namespace {

using engine::Value;
using testsupport::FakeGameServer;
using velmora::wick::Connection;
using velmora::wick::ConnectionPtr;

// Filled by the handlers of every connection made by open(), so a test that reconnects has to
// reset it.
struct Seen {
    std::vector<std::pair<std::string, Value>> pushes;
    std::vector<std::string> protocolErrors;
    int disconnects = 0;
};

class ConnectionTest : public testsupport::NetFixture {
protected:
    void SetUp() override {
        NetFixture::SetUp();
        conn = open();
    }

    ConnectionPtr open() {
        velmora::wick::ConnectArgs a;
        a.address = server().address();
        a.protocol = velmora::wick::jsondata::create();
        a.handler.onRequest = [this](const ConnectionPtr&, const std::string& cmd, const Value& msg) {
            seen.pushes.emplace_back(cmd, msg);
        };
        a.handler.onProtocolError = [this](const ConnectionPtr&, const std::string& e) {
            seen.protocolErrors.push_back(e);
        };
        a.handler.onDisconnect = [this](const ConnectionPtr&) { ++seen.disconnects; };
        ConnectionPtr c;
        // Waiting for this count to grow makes sure the server has taken the connection too, so
        // raw bytes sent right after open() have a receiver.
        int before = server().accepted();
        std::string err = "pending";
        Connection::asyncConnect(a, [&](ConnectionPtr got, const std::string& e) {
            c = got;
            err = e;
        });
        EXPECT_TRUE(runUntil([&] { return err != "pending"; }));
        EXPECT_TRUE(c) << err;
        EXPECT_TRUE(runUntil([&] { return server().accepted() > before; }));
        return c;
    }

    // A message as the server frames it.
    static std::string msg(const std::string& json) { return FakeGameServer::frame(json); }

    Seen seen;
    ConnectionPtr conn;
};

TEST_F(ConnectionTest, RequestGetsItsReplyAndNumbersCountFromOne) {
    server().answer("level.getprogress", engine::json::parse(R"({"retval":{"nation":3}})"));
    std::vector<Value> replies;
    conn->sendRequest([&](const Value& r) { replies.push_back(r); }, "level.getprogress", Value::table());
    conn->sendRequest([&](const Value& r) { replies.push_back(r); }, "level.getprogress");
    ASSERT_TRUE(runUntil([&] { return replies.size() == 2; }));
    EXPECT_EQ(replies[0].get("retval").get("nation").asInt(), 3);
    EXPECT_EQ(replies[0].get("seqid").asInt(), 1);
    EXPECT_EQ(replies[1].get("seqid").asInt(), 2);
    // Without a record the request holds only "seqid" and "cmd".
    EXPECT_EQ(server().received()[1].body.asTable()->count(), 2u);
    EXPECT_EQ(conn->waitingRequests(), 0u);
}

TEST_F(ConnectionTest, MessageSplitOverReceivesIsTakenWithItsLastByte) {
    std::string m = msg(R"({"cmd":"mail.newmail","n":1})");
    // A four-byte header and 28 bytes of JSON make 32 bytes, sent as ten pieces of 3 and one of 2;
    // the first piece ends inside the header.
    for (std::size_t i = 0; i < m.size(); i += 3) {
        ASSERT_TRUE(seen.pushes.empty()) << "taken before its last byte";
        server().sendRaw(m.substr(i, 3));
        frames(2);
    }
    ASSERT_TRUE(runUntil([&] { return !seen.pushes.empty(); }));
    EXPECT_EQ(seen.pushes.size(), 1u);
    EXPECT_EQ(seen.pushes[0].first, "mail.newmail");
}

TEST_F(ConnectionTest, SeveralMessagesInOneReceiveAreAllHandledInOrderThatFrame) {
    server().sendRaw(msg(R"({"cmd":"a"})") + msg(R"({"cmd":"b"})") + msg(R"({"cmd":"c"})"));
    ASSERT_TRUE(runUntil([&] { return !seen.pushes.empty(); }));
    // runUntil() returns after the first frame with a push, so finding three here shows they came
    // out of one frame.
    ASSERT_EQ(seen.pushes.size(), 3u);
    EXPECT_EQ(seen.pushes[0].first, "a");
    EXPECT_EQ(seen.pushes[1].first, "b");
    EXPECT_EQ(seen.pushes[2].first, "c");
}

TEST_F(ConnectionTest, BufferHoldsExactlyTheLimitAndOneByteMoreIsAnError) {
    // A length that is never reached, so every byte stays buffered.
    std::string head = msg("");
    head[0] = head[1] = head[2] = '\xff';
    head[3] = '\x00';
    const std::size_t limit = velmora::wick::jsondata::kMaxBuffer;
    // 4 header bytes and limit - 4 spaces fill the buffer to exactly limit, which is still
    // allowed; the single space sent later is the byte too many.
    server().sendRaw(head + std::string(limit - 4, ' '));
    ASSERT_TRUE(runUntil([&] { return conn->parser() && conn->parser()->buffered() == limit; }, 2000));
    EXPECT_TRUE(seen.protocolErrors.empty());
    server().sendRaw(" ");
    ASSERT_TRUE(runUntil([&] { return !seen.protocolErrors.empty(); }));
    EXPECT_EQ(seen.protocolErrors[0], "Buffer size exceeded.");
    EXPECT_TRUE(logContains("【errror】buffer size exceeded."));
}

TEST_F(ConnectionTest, FramingFaultsAreProtocolErrorsAndLaterDataIsIgnored) {
    // The first two are valid JSON without a cmd, the next three are responses whose seqid is 0,
    // absent or not a number, and the last is cut off inside its frame, so the length fits but the
    // text does not parse.
    struct Case {
        std::string bytes;
        const char* error;
    } cases[] = {
        {msg(R"({"seqid":1})"), "Missing command."},
        {msg(R"([1,2])"), "Missing command."},
        {msg(R"({"cmd":"response","seqid":0})"), "Response with invalid reqid."},
        {msg(R"({"cmd":"response"})"), "Response with invalid reqid."},
        {msg(R"({"cmd":"response","seqid":"abc"})"), "Response with invalid reqid."},
        {msg(R"({"cmd":"response","seqid":)"), "Invalid JSON."},
    };
    for (const auto& c : cases) {
        // A framing error ends reading on a connection for good, so every case needs a new one.
        server().dropClients();  // the earlier case's connection
        frames(2);
        conn = open();
        // Must come before the send: a protocol error left from the last case would satisfy
        // runUntil() at once.
        seen = Seen{};
        // The message after the fault tests the rest of the same send; the one called later, sent
        // below, tests a receive of its own.
        server().sendRaw(c.bytes + msg(R"({"cmd":"after"})"));
        ASSERT_TRUE(runUntil([&] { return !seen.protocolErrors.empty(); })) << c.error;
        EXPECT_EQ(seen.protocolErrors[0], c.error);
        server().sendRaw(msg(R"({"cmd":"later"})"));
        frames(5);
        EXPECT_TRUE(seen.pushes.empty()) << c.error;
        EXPECT_TRUE(conn->hasSocket()) << "stays open after a framing error";
        EXPECT_EQ(conn->parser(), nullptr);
    }
}

TEST_F(ConnectionTest, TextSeqidAnswersItsRequest) {
    // silence() keeps the server from answering, so the only reply is the one written here.
    server().silence("x.y");
    Value got;
    conn->sendRequest([&](const Value& r) { got = r; }, "x.y");
    ASSERT_TRUE(runUntil([&] { return server().count("x.y") == 1; }));
    server().sendRaw(msg(R"({"cmd":"response","seqid":"1","retval":5})"));
    ASSERT_TRUE(runUntil([&] { return !got.isNil(); }));
    EXPECT_EQ(got.get("retval").asInt(), 5);
}

// A whole number answers its request however the JSON writes it; a number
// with a fraction answers none and is logged.
TEST_F(ConnectionTest, WholeSeqidInAnyFormAnswersItsRequest) {
    server().silence("x.y");
    // The forms are used with seqid 1 to 8 in turn, so the last one becomes 80e-1, which equals 8.
    const char* whole[] = {"%d", "\"%d\"", "%d.0", "\"%d.0\"", "%de0", "%d.000", "\" %d.0 \"", "%d0e-1"};
    for (const char* form : whole) {
        Value got;
        auto h = conn->sendRequest([&](const Value& r) { got = r; }, "x.y");
        char seq[32];
        std::snprintf(seq, sizeof seq, form, static_cast<int>(h.seq()));
        ASSERT_TRUE(runUntil([&] { return server().count("x.y") == static_cast<int>(h.seq()); }));
        server().sendRaw(msg(std::string(R"({"cmd":"response","retval":5,"seqid":)") + seq + "}"));
        ASSERT_TRUE(runUntil([&] { return !got.isNil(); })) << seq;
        EXPECT_EQ(got.get("retval").asInt(), 5) << seq;
    }
    int calls = 0;
    auto h = conn->sendRequest([&](const Value&) { ++calls; }, "x.y");
    // Eight requests came before, so this is 9; neither 9.5 nor 9.25 may be cut down to it.
    ASSERT_EQ(h.seq(), 9);
    ASSERT_TRUE(runUntil([&] { return server().count("x.y") == 9; }));
    server().sendRaw(msg(R"({"cmd":"response","seqid":9.5})") + msg(R"({"cmd":"response","seqid":"9.25"})"));
    ASSERT_TRUE(runUntil([&] { return logContains("Invalid request id.9.25"); }));
    EXPECT_TRUE(logContains("Invalid request id.9.5"));
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(seen.protocolErrors.empty());
}

TEST_F(ConnectionTest, StrayReplyAndThrowingCallbackAreLoggedAndReadingGoesOn) {
    server().silence("x.y");
    conn->sendRequest([](const Value&) { velmora::raise("callback broke"); }, "x.y");
    ASSERT_TRUE(runUntil([&] { return server().count("x.y") == 1; }));
    // All three go out together: a stray id, the request whose callback throws and a push that
    // proves reading went on past both.
    server().sendRaw(msg(R"({"cmd":"response","seqid":7})") + msg(R"({"cmd":"response","seqid":1})") +
                     msg(R"({"cmd":"still.reading"})"));
    ASSERT_TRUE(runUntil([&] { return !seen.pushes.empty(); }));
    EXPECT_TRUE(logContains("Invalid request id.7"));
    EXPECT_TRUE(logContains("callback broke"));
    EXPECT_TRUE(seen.protocolErrors.empty());
    EXPECT_EQ(seen.pushes[0].first, "still.reading");
}

TEST_F(ConnectionTest, CancelledRequestTurnsItsReplyStray) {
    server().silence("x.y");
    int calls = 0;
    auto h = conn->sendRequest([&](const Value&) { ++calls; }, "x.y");
    h.cancel();
    // The request still reaches the server: cancel() drops the callback, not the message.
    ASSERT_TRUE(runUntil([&] { return server().count("x.y") == 1; }));
    server().sendRaw(msg(R"({"cmd":"response","seqid":1})"));
    ASSERT_TRUE(runUntil([&] { return logContains("Invalid request id.1"); }));
    EXPECT_EQ(calls, 0);
}

TEST_F(ConnectionTest, PartialWritesSendTheRestInOrder) {
    server().pauseReading(true);
    // 64 records of 128 KiB make 8 MiB, more than the socket is expected to take while the server
    // is not reading.
    for (int i = 0; i < 64; ++i) {
        Value r = Value::table();
        r.set("i", i);
        r.set("pad", std::string(128 * 1024, 'p'));
        conn->sendMessage("bulk", r);
    }
    frames(3);
    // Without a remainder the test would prove nothing about partial writes, hence the fatal
    // check.
    ASSERT_GT(conn->unwrittenBytes(), 0u) << "the socket took everything at once";
    server().pauseReading(false);
    ASSERT_TRUE(runUntil([&] { return server().count("bulk") == 64; }, 5000));
    for (int i = 0; i < 64; ++i) EXPECT_EQ(server().received()[static_cast<std::size_t>(i)].body.get("i").asInt(), i);
    EXPECT_EQ(conn->unwrittenBytes(), 0u);
    EXPECT_TRUE(server().faults().empty());
}

TEST_F(ConnectionTest, CancelAllRequestCallsEveryWaiterOnceWithDisconnected) {
    server().silence("x.y");
    std::map<int, std::vector<std::string>> got;
    for (int i = 1; i <= 3; ++i)
        conn->sendRequest([&, i](const Value& r) { got[i].push_back(r.get("err").asString()); }, "x.y");
    conn->cancelAllRequest();
    // No frame has run since the call, so the callbacks were made inside cancelAllRequest()
    // itself.
    ASSERT_EQ(got.size(), 3u);
    for (auto& [i, errs] : got) EXPECT_EQ(errs, std::vector<std::string>{"disconnected"});
    // Later requests end the same way at once.
    std::string late;
    conn->sendRequest([&](const Value& r) { late = r.get("err").asString(); }, "x.y");
    EXPECT_EQ(late, "disconnected");
    // Seqid 1 was already ended above; a real reply arriving now must not call its waiter again.
    server().sendRaw(msg(R"({"cmd":"response","seqid":1})"));
    frames(5);
    for (auto& [i, errs] : got) EXPECT_EQ(errs.size(), 1u);
}

TEST_F(ConnectionTest, PeerCloseClosesOnceAndLaterSendsStayQueued) {
    server().dropClients();
    ASSERT_TRUE(runUntil([&] { return seen.disconnects > 0; }));
    EXPECT_TRUE(logContains("Socket read error:closed"));
    EXPECT_EQ(seen.disconnects, 1);
    EXPECT_FALSE(conn->hasSocket());
    // isConnected() does not follow the socket: it stays true after the peer has closed, so use
    // hasSocket() to ask about the socket.
    EXPECT_TRUE(conn->isConnected());
    conn->sendMessage("late", Value::table());
    frames(5);
    EXPECT_GT(conn->queuedBytes(), 0u);
    conn->close();
    EXPECT_EQ(seen.disconnects, 1);
}

TEST_F(ConnectionTest, RawDataHookAndConnectionsWithoutProtocol) {
    std::vector<std::string> chunks;
    velmora::wick::ConnectArgs a;
    a.host = "127.0.0.1";
    a.port = std::to_string(server().port());
    // The returned text replaces the received bytes, so hi reaches onData as hi!.
    a.handler.onRawData = [](const ConnectionPtr&, std::string_view b) { return std::string(b) + "!"; };
    a.handler.onData = [&](const ConnectionPtr&, std::string_view b) { chunks.emplace_back(b); };
    auto [raw, err] = Connection::connect(a);
    ASSERT_TRUE(raw) << err;
    ASSERT_TRUE(runUntil([&] { return server().accepted() == 2; }));
    server().sendRaw("hi");
    ASSERT_TRUE(runUntil([&] { return !chunks.empty(); }));
    EXPECT_EQ(chunks, std::vector<std::string>{"hi!"});
    EXPECT_EQ(seen.pushes.size(), 0u);
}

TEST_F(ConnectionTest, ConnectNeedsAnAddressAndReportsRefusal) {
    velmora::wick::ConnectArgs none;
    try {
        // Missing arguments are a mistake of the caller and throw, while a refused connection
        // comes back as a null pointer with a message.
        Connection::connect(none);
        FAIL() << "no error";
    } catch (const velmora::ScriptError& e) {
        EXPECT_STREQ(e.what(),
                     "Arguments \"host\" and \"port\" or \"address\" must be specified for wick.Connection.connect.");
    }
    velmora::wick::ConnectArgs refused;
    refused.address = "127.0.0.1:" + std::to_string(testsupport::closedPort());
    refused.protocol = velmora::wick::jsondata::create();
    auto [c, err] = Connection::connect(refused);
    EXPECT_FALSE(c);
    EXPECT_EQ(err, "Connection refused");
    std::string asyncErr;
    Connection::asyncConnect(refused, [&](ConnectionPtr got, const std::string& e) {
        EXPECT_FALSE(got);
        asyncErr = e;
    });
    // The caller may rely on the callback coming after asyncConnect has returned, even for a
    // failure.
    EXPECT_TRUE(asyncErr.empty()) << "never inside the call";
    ASSERT_TRUE(runUntil([&] { return !asyncErr.empty(); }));
    EXPECT_EQ(asyncErr, "Connection refused");
}

TEST(SplitAddress, HostUpToFirstColonAndAlphanumericPort) {
    using velmora::wick::splitAddress;
    EXPECT_EQ(splitAddress("10.0.0.1:9100")->first, "10.0.0.1");
    EXPECT_EQ(splitAddress("10.0.0.1:9100")->second, "9100");
    // The first colon ends the host and the port stops at the first character that is not
    // alphanumeric, so 80:90 gives 80.
    EXPECT_EQ(splitAddress("host:80:90")->second, "80");
    EXPECT_EQ(splitAddress("host:http")->second, "http");
    // Without a colon, a port or a host the result is empty, so it must be tested before use.
    EXPECT_FALSE(splitAddress("host"));
    EXPECT_FALSE(splitAddress("host:"));
    EXPECT_FALSE(splitAddress(":80"));
}

TEST_F(ConnectionTest, LogsLeaveOutSecretValues) {
    server().answer("user.login.login", engine::json::parse(R"({"retval":{"id":5,"guid":"server-guid-1"}})"));
    Value req = Value::table();
    req.set("guid", "old-guid-9");
    req.set("password", "pw-secret");
    Value tok = Value::table();
    tok.set("user", "alice");
    req.set("loginToken", tok);
    Value reply;
    conn->sendRequest([&](const Value& r) { reply = r; }, "user.login.login", req);
    ASSERT_TRUE(runUntil([&] { return !reply.isNil(); }));
    // Shows that both messages were logged at all; otherwise the absence checks below would pass
    // on an empty log.
    EXPECT_TRUE(logContains("Send:"));
    EXPECT_TRUE(logContains("【Recv】"));
    for (const char* secret : {"old-guid-9", "pw-secret", "alice", "server-guid-1"})
        EXPECT_FALSE(logContains(secret)) << secret;
    // Only the log hides the value; the server must still get the real password.
    EXPECT_EQ(server().last("user.login.login")->body.get("password").asString(), "pw-secret");
}

}  // namespace
