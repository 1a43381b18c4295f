/*
 * Runs the line protocol over a real connection to a test server, then checks the packing
 * functions alone. Incoming lines are split into a command and fields, and end up as pushes, as
 * the answer to a waiting request, or as a protocol error.
 */
#include "kilnplugins/wick/protocols/SimpleMessage.hpp"

#include <gtest/gtest.h>

#include "kilnplugins/wick/Connection.hpp"
#include "support/NetFixture.hpp"

namespace {

using engine::Value;
using velmora::wick::ConnectionPtr;

class SimpleMessageTest : public testsupport::NetFixture {};

TEST_F(SimpleMessageTest, LinesWithBodiesRepliesAndFaults) {
    velmora::wick::ConnectArgs a;
    a.address = server().address();
    a.protocol = velmora::wick::SimpleMessage::create();
    std::vector<std::pair<std::string, Value>> pushes;
    std::vector<std::string> errors;
    a.handler.onRequest = [&](const ConnectionPtr&, const std::string& c, const Value& m) {
        pushes.emplace_back(c, m);
    };
    a.handler.onProtocolError = [&](const ConnectionPtr&, const std::string& e) { errors.push_back(e); };
    auto [conn, err] = velmora::wick::Connection::connect(a);
    ASSERT_TRUE(conn) << err;
    ASSERT_TRUE(runUntil([&] { return server().accepted() == 1; }));

    Value reply;
    // The first request on the connection gets reqid 1, the number the server's raw reply below
    // must carry to reach this callback.
    conn->sendRequest([&](const Value& r) { reply = r; }, "ask", Value::table());
    // The empty first line is skipped, "junk" has no equals sign and is ignored, and b is split at
    // its first one only. Three of the five body bytes arrive here.
    server().sendRaw("\nnote;a=1;junk;b=x=y;contentLength=5;\nhel");
    frames(3);
    EXPECT_TRUE(pushes.empty()) << "waits for the whole body";
    server().sendRaw("lo\nresponse;reqid=1;ok=yes;\n");
    ASSERT_TRUE(runUntil([&] { return !reply.isNil(); }));
    // The reply follows the push in the stream, so once it is in, the push has been handled too.
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0].first, "note");
    EXPECT_EQ(pushes[0].second.get("a").asString(), "1");
    EXPECT_EQ(pushes[0].second.get("b").asString(), "x=y");
    EXPECT_EQ(pushes[0].second.get("body").asString(), "hello");
    EXPECT_EQ(reply.get("ok").asString(), "yes");

    server().sendRaw("response;reqid=0;\n");
    ASSERT_TRUE(runUntil([&] { return !errors.empty(); }));
    EXPECT_EQ(errors[0], "Response with invalid reqid.");
}

TEST(SimpleMessagePack, WritesCommandFieldsAndReqid) {
    velmora::wick::SimpleMessage::LineProtocol p;
    Value r = Value::table();
    r.set("k", "v");
    EXPECT_EQ(p.packRequest(4, "cmd", r), "cmd;k=v;reqid=4;\n");
    // A nil value adds no fields; the command and reqid are still written.
    EXPECT_EQ(p.packResponse(2, Value()), "response;reqid=2;\n");
}

}  // namespace
