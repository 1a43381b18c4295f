/*
 * Checks how requests to the server are settled: each caller hears back once, with the reply, with
 * a mark that the error was already shown, or with the news that there is no connection. Most
 * tests log in to a scripted server and let frames run until the callback has come; two replace
 * the connection with a transport and hand in the replies themselves. The waiting overlay and the
 * list of alerts are shared by all requests, so they are checked along with the callbacks. The
 * later tests build on this with the queue, the heartbeat and the recovery after a lost
 * connection.
 */
#include "scripts/logic/netHelper.hpp"

#include <gtest/gtest.h>

#include "engine/Json.hpp"
#include "launcher/base.hpp"
#include "scripts/logic/others.hpp"
#include "scripts/ui/shared/alert.hpp"
#include "scripts/ui/shared/tipbox.hpp"
#include "settings/errortips.hpp"
#include "support/NetFixture.hpp"

namespace {

using engine::Value;
namespace base = velmora::base;
namespace netHelper = velmora::netHelper;
using netHelper::Outcome;
using netHelper::Reply;

// Leaves logging in to each test, because a request made before login() is how the case without a
// connection is produced.
class NetHelperTest : public testsupport::NetFixture {
protected:
    void SetUp() override {
        NetFixture::SetUp();
        server().loadScript(fixture("session.json"));
    }
    // The optional tells "no answer yet" apart from "answered without an error", which an empty
    // Error alone could not do.
    void login() {
        std::optional<velmora::Error> got;
        base::loginChannel(true, [&](const velmora::Error& e) { got = e; });
        ASSERT_TRUE(runUntil([&] { return got.has_value(); }));
        ASSERT_FALSE(*got);
    }
    void replyWith(const std::string& cmd, const char* json) { server().answer(cmd, engine::json::parse(json)); }
    static std::vector<std::string> alerts() { return velmora::alert::showing(); }
};

// Looks codes up by number: 100005.0 finds the same entry as 100005, but the text "100005" finds
// none. The count is fixed, so adding or removing an entry means changing it here too. The mark at
// the front is part of the stored text, and 208001 shows that an entry may lack it.
TEST_F(NetHelperTest, ErrorTableHasEveryEntryWithItsMark) {
    EXPECT_EQ(velmora::errortips::count(), 92u);
    struct Case {
        long long code;
        const char* text;
    } cases[] = {
        {11001, "|cff10415d连接拒绝或者失败"},
        {100005, "|cff10415d体力不足"},
        {100013, "|cffdd0a0a钻石不足"},
        {203015, "|cff10415d当前钻石不足，无法进行抽取，充值后在来哦！~亲！"},
        {208001, "挑战次数次用尽"},
        {210002, "|cff10415d未到领取的时间"},
    };
    for (const auto& c : cases) {
        const std::string* m = velmora::errortips::message(Value(c.code));
        ASSERT_TRUE(m) << c.code;
        EXPECT_EQ(*m, c.text);
    }
    EXPECT_TRUE(velmora::errortips::message(Value(100005.0)));
    EXPECT_FALSE(velmora::errortips::message(Value("100005")));
    EXPECT_FALSE(velmora::errortips::message(Value("disconnected")));
    EXPECT_FALSE(velmora::errortips::message(Value(12345)));
}

// An error found in the table is shown by the helper itself, and the caller still gets its
// callback, marked Handled, so that it can clean up without showing the message a second time.
TEST_F(NetHelperTest, KnownErrorIsShownAndSettlesOnceAsHandled) {
    login();
    replyWith("user.buyEnergy", R"({"err": 100005})");
    std::vector<Reply> got;
    EXPECT_TRUE(netHelper::send([&](const Reply& r) { got.push_back(r); }, "user.buyEnergy", Value::table()));
    // The overlay is up as soon as send() returns, before any frame has run.
    EXPECT_TRUE(velmora::tipbox::shown());
    ASSERT_TRUE(runUntil([&] { return !got.empty(); }));
    // Ten more frames give a second callback the chance to turn up; the size check after them
    // would catch it.
    frames(10);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].outcome, Outcome::Handled);
    EXPECT_TRUE(got[0].shown());
    EXPECT_TRUE(netHelper::alreadyShown(netHelper::errorOf(got[0])));
    EXPECT_EQ(alerts(), std::vector<std::string>{"|cff10415d体力不足"});
    EXPECT_FALSE(velmora::tipbox::shown());
    advance(2.1);
    EXPECT_TRUE(alerts().empty()) << "shown for two seconds";
}

// A code missing from the table, such as 999, is left to the caller: the outcome is Answered, ok()
// is false and the error is passed on unchanged. No alert appears for any of the three replies.
TEST_F(NetHelperTest, OtherRepliesReachTheCallerWithTheirError) {
    login();
    struct Case {
        const char* reply;
        bool ok;
        velmora::Error err;
    } cases[] = {
        {R"({"retval": {"n": 1}})", true, velmora::Error()},
        {R"({"err": 999})", false, velmora::Error(999)},
        {R"({"err": "100005"})", false, velmora::Error("100005")},  // text never matches the table
    };
    for (const auto& c : cases) {
        replyWith("x.y", c.reply);
        std::vector<Reply> got;
        netHelper::send([&](const Reply& r) { got.push_back(r); }, "x.y");
        ASSERT_TRUE(runUntil([&] { return !got.empty(); }));
        EXPECT_EQ(got[0].outcome, Outcome::Answered) << c.reply;
        EXPECT_EQ(got[0].ok(), c.ok) << c.reply;
        EXPECT_EQ(netHelper::errorOf(got[0]), c.err) << c.reply;
    }
    EXPECT_TRUE(alerts().empty());
}

// There is no login here. send() returns false and has already run the callback by then, so a
// caller that acts on both would handle the same failure twice.
TEST_F(NetHelperTest, WithoutConnectionTheCallerIsToldAtOnce) {
    std::vector<Reply> got;
    EXPECT_FALSE(netHelper::send([&](const Reply& r) { got.push_back(r); }, "card.getlist"));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].outcome, Outcome::NoConnection);
    EXPECT_TRUE(netHelper::alreadyShown(netHelper::errorOf(got[0])));
    EXPECT_EQ(alerts(), std::vector<std::string>{"|cff10415d网络连接失败！"});
    EXPECT_FALSE(velmora::tipbox::shown());
    // Time for a late second callback or a reconnect attempt to show itself.
    frames(30);
    EXPECT_EQ(got.size(), 1u);
    EXPECT_EQ(server().accepted(), 0) << "no reconnect is started";
}

// Replies handed in through a transport get the handling a connection's get:
// the overlay while out, the error table, one settling; no socket is used.
TEST_F(NetHelperTest, ATransportTakesRequestsInPlaceOfTheConnection) {
    std::vector<std::pair<std::string, Value>> asked;
    // Holds the reply functions given to the transport, so that the test decides when each request
    // is answered.
    std::vector<netHelper::ReplyFn> due;
    netHelper::setTransport([&](const std::string& cmd, const Value& args, netHelper::ReplyFn reply) {
        asked.emplace_back(cmd, args);
        due.push_back(std::move(reply));
    });
    struct Case {
        const char* reply;
        Outcome outcome;
        velmora::Error err;
    } cases[] = {
        {R"({"retval": {"n": 1}})", Outcome::Answered, velmora::Error()},
        {R"({"err": 999})", Outcome::Answered, velmora::Error(999)},
        {R"({"err": 100005})", Outcome::Handled, velmora::Error(netHelper::kShown)},
        {R"([1, 2])", Outcome::Answered, velmora::Error()},
    };
    for (const auto& c : cases) {
        // Emptied on each turn so that due[0] belongs to the request of this case.
        due.clear();
        std::vector<Reply> got;
        Value args = Value::table();
        args.set("index", 3);
        EXPECT_TRUE(netHelper::send([&](const Reply& r) { got.push_back(r); }, "quest.getQuestAward", args));
        EXPECT_TRUE(velmora::tipbox::shown()) << c.reply;
        EXPECT_TRUE(got.empty()) << "answered only when the reply comes";
        ASSERT_EQ(due.size(), 1u);
        // The reply is handled inside this call: the callback has run and the overlay is gone
        // without a frame in between. A bare list such as [1, 2] also counts as an answer without
        // an error.
        due[0](engine::json::parse(c.reply));
        ASSERT_EQ(got.size(), 1u) << c.reply;
        EXPECT_EQ(got[0].outcome, c.outcome) << c.reply;
        EXPECT_EQ(netHelper::errorOf(got[0]), c.err) << c.reply;
        EXPECT_FALSE(velmora::tipbox::shown()) << c.reply;
    }
    ASSERT_EQ(asked.size(), std::size(cases));
    EXPECT_EQ(asked[0].first, "quest.getQuestAward");
    EXPECT_EQ(asked[0].second.get("index"), Value(3));
    // One alert for four replies, since 100005 is the one code among them that is in the table.
    EXPECT_EQ(alerts(), std::vector<std::string>{"|cff10415d体力不足"});
    EXPECT_EQ(server().accepted(), 0);

    // The transport outlives single requests and has to be dropped explicitly. After the reset the
    // helper is back to the real connection, and as none was opened the request ends as
    // NoConnection.
    engine::resetAll();
    std::vector<Reply> got;
    EXPECT_FALSE(netHelper::send([&](const Reply& r) { got.push_back(r); }, "x.y")) << "a reset forgets the transport";
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].outcome, Outcome::NoConnection);
}

// The reply helper hands the caller the typed result or the error, once,
// whatever the reply: answered, refused by its reader, handled or unsent.
TEST_F(NetHelperTest, RequestsSettleOnceWithTheTypedResultOrTheError) {
    std::vector<netHelper::ReplyFn> due;
    netHelper::setTransport(
        [&](const std::string&, const Value&, netHelper::ReplyFn reply) { due.push_back(std::move(reply)); });
    // Reads the level of each card and raises an error naming the exact field when one does not
    // fit. A whole number written as 4.0 is taken as 4.
    auto levels = [](const engine::record::Field& r) {
        return r["retval"]["cards"].list([](const engine::record::Field& c) { return c["lv"].whole<int>(); });
    };
    // The second case is refused as a whole: the 3 read before the bad entry does not reach the
    // caller, who gets an empty list. The path counts from 1, so cards[2] is the second card. In
    // the fourth case the error is passed on although its retval could have been read.
    struct Case {
        const char* reply;
        velmora::Error err;
        std::vector<int> levels;
    } cases[] = {
        {R"({"retval": {"cards": [{"lv": 3}, {"lv": 4.0}]}})", velmora::Error(), {3, 4}},
        {R"({"retval": {"cards": [{"lv": 3}, {"lv": "x"}]}})",
         velmora::Error("retval.cards[2].lv: expected a whole number from -2147483648 to 2147483647, got \"x\""),
         {}},
        {R"({"retval": 5})", velmora::Error("retval.cards: expected a table, got nothing"), {}},
        {R"({"err": 999, "retval": {"cards": []}})", velmora::Error(999), {}},
        {R"({"err": 100005})", velmora::Error(netHelper::kShown), {}},
    };
    for (const auto& c : cases) {
        due.clear();
        std::vector<std::pair<velmora::Error, std::vector<int>>> got;
        EXPECT_TRUE(
            netHelper::request("card.getlist", Value::table(), levels,
                               [&](const velmora::Error& e, const std::vector<int>& v) { got.emplace_back(e, v); }));
        ASSERT_EQ(due.size(), 1u);
        due[0](engine::json::parse(c.reply));
        ASSERT_EQ(got.size(), 1u) << c.reply;
        EXPECT_EQ(got[0].first, c.err) << c.reply;
        EXPECT_EQ(got[0].second, c.levels) << c.reply;
        EXPECT_FALSE(velmora::tipbox::shown()) << c.reply;
    }
    // The log names the command as well as the field, while the error given to the caller names
    // the field alone.
    EXPECT_TRUE(logContains("netHelper: the reply to card.getlist is refused: retval.cards[2].lv: "));

    // A reader that fails in any other way settles too, and so does a void one.
    std::vector<velmora::Error> ends;
    // The text raised by the reader becomes the caller's error, so a failing reader still settles
    // the request.
    netHelper::request(
        "x.y", Value(), [](const engine::record::Field&) -> int { velmora::raise("reader broke"); },
        [&](const velmora::Error& e, int) { ends.push_back(e); });
    // A reader that returns nothing serves as a pure check, and its callback then takes the error
    // alone.
    netHelper::request(
        "x.z", Value(), [](const engine::record::Field& r) { (void)r["retval"].text(); },
        [&](const velmora::Error& e) { ends.push_back(e); });
    // The last case of the loop left its own reply function at index 0, so these two requests are
    // at 1 and 2.
    ASSERT_EQ(due.size(), 3u);
    due[1](engine::json::parse(R"({"retval": 1})"));
    due[2](engine::json::parse(R"({"retval": "ok"})"));
    EXPECT_EQ(ends, (std::vector<velmora::Error>{velmora::Error("reader broke"), velmora::Error()}));

    // Without a connection: the message is shown, false is returned and the caller hears of it at once.
    netHelper::setTransport(nullptr);
    // Cleared because the next comparison expects the one error from the unsent request.
    ends.clear();
    EXPECT_FALSE(netHelper::request("x.y", Value(), netHelper::retval,
                                    [&](const velmora::Error& e, const Value&) { ends.push_back(e); }));
    EXPECT_EQ(ends, std::vector<velmora::Error>{velmora::Error(netHelper::kShown)});
}

// The overlay is not counted per request: the fast reply removes it while the slow one is still a
// second away.
TEST_F(NetHelperTest, OverlayGoesWithTheFirstReplyAndPingNeverShowsIt) {
    login();
    server().delay("slow", 1.0);
    server().answer("slow", Value::table());
    server().answer("fast", Value::table());
    int done = 0;
    netHelper::send([&](const Reply&) { ++done; }, "slow");
    netHelper::send([&](const Reply&) { ++done; }, "fast");
    ASSERT_TRUE(runUntil([&] { return done == 1; }));
    EXPECT_FALSE(velmora::tipbox::shown()) << "a single overlay, removed by the first reply";
    ASSERT_TRUE(runUntil([&] { return done == 2; }, 200));
    velmora::others::load();
    EXPECT_TRUE(netHelper::isFiltered("other.ping"));
    // An empty callback is accepted for a request whose answer nobody needs.
    netHelper::send(nullptr, "other.ping", Value::table());
    EXPECT_FALSE(velmora::tipbox::shown());
    // The counterpart to the ping: an ordinary command does bring the overlay up, so its absence
    // before was due to the filter.
    netHelper::send(nullptr, "card.getlist");
    EXPECT_TRUE(velmora::tipbox::shown());
}

// The text "disconnected" is not in the error table, so both waiting callers receive it as an
// ordinary answer and nothing marks it as shown.
TEST_F(NetHelperTest, DropGivesWaitingRequestsDisconnectedAndRemovesTheOverlay) {
    login();
    server().silence("card.getlist");
    std::vector<Reply> got;
    netHelper::send([&](const Reply& r) { got.push_back(r); }, "card.getlist");
    netHelper::send([&](const Reply& r) { got.push_back(r); }, "card.getlist");
    // Both requests must have reached the server before the drop, so that both are waiting for a
    // reply when the connection goes.
    ASSERT_TRUE(runUntil([&] { return server().count("card.getlist") == 2; }));
    server().dropClients();
    ASSERT_TRUE(runUntil([&] { return got.size() == 2; }));
    for (const auto& r : got) {
        EXPECT_EQ(r.outcome, Outcome::Answered);
        EXPECT_EQ(r.err().asString(), "disconnected");
    }
    EXPECT_FALSE(velmora::tipbox::shown());
    frames(10);
    EXPECT_EQ(got.size(), 2u);
}

// The callback raises an error, which ends up in the log. The overlay must come down all the same,
// or it would stay up because of one broken caller.
TEST_F(NetHelperTest, OverlayIsRemovedEvenWhenTheCallbackFails) {
    login();
    replyWith("x.y", R"({"retval": 1})");
    netHelper::send([](const Reply&) { velmora::raise("caller broke"); }, "x.y");
    ASSERT_TRUE(runUntil([&] { return logContains("caller broke"); }));
    EXPECT_FALSE(velmora::tipbox::shown());
}

// The second request leaves after the first has settled, and an error the helper has already shown
// counts as settling. Were it not so, "b" would wait forever behind "a".
TEST_F(NetHelperTest, SendSyncGoesOneAtATimeAndHandledErrorsDoNotHoldTheQueue) {
    login();
    replyWith("a", R"({"err": 100001})");
    replyWith("b", R"({"retval": 2})");
    std::vector<std::string> order;
    netHelper::sendSync([&](const Reply& r) { order.push_back(r.shown() ? "a-shown" : "a"); }, "a");
    netHelper::sendSync([&](const Reply&) { order.push_back("b"); }, "b");
    netHelper::sendSync([&](const Reply&) { order.push_back("c"); }, "b");
    frames(1);
    // After one frame the server has seen the login and "a"; the two others are still held back.
    EXPECT_EQ(server().receivedCommands().size(), 2u) << "login and the first one only";
    ASSERT_TRUE(runUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (std::vector<std::string>{"a-shown", "b", "c"}));

    base::closeConnection();
    order.clear();
    netHelper::sendSync([&](const Reply& r) { order.push_back(r.outcome == Outcome::NoConnection ? "none" : "?"); },
                        "a");
    netHelper::sendSync([&](const Reply& r) { order.push_back(r.outcome == Outcome::NoConnection ? "none" : "?"); },
                        "b");
    // Without a connection both settle inside sendSync() itself, in order, and the first failure
    // does not block the second.
    EXPECT_EQ(order, (std::vector<std::string>{"none", "none"}));
}

// The second load() must not start a second heartbeat; with two running, the count would go past 1
// at the first beat.
TEST_F(NetHelperTest, HeartbeatPingsEveryFifteenSecondsWhileConnected) {
    login();
    velmora::others::load();
    velmora::others::load();  // once per run
    advance(14.9, 0.1);
    EXPECT_EQ(server().count("other.ping"), 0);
    ASSERT_TRUE(runUntil([&] { return server().count("other.ping") == 1; }, 20, 0.1));
    EXPECT_FALSE(velmora::tipbox::shown());
    advance(15, 0.1);
    ASSERT_TRUE(runUntil([&] { return server().count("other.ping") == 2; }, 20, 0.1));
    EXPECT_NEAR(eng().time(), 30, 0.5);
    EXPECT_TRUE(server().last("other.ping")->body.get("seqid").isInteger());
    // Without a connection the beat is skipped and shows nothing.
    base::closeConnection();
    // Long enough for two beats to come due, both of which must pass without a request or an
    // alert.
    advance(31, 0.1);
    EXPECT_EQ(server().count("other.ping"), 2);
    EXPECT_TRUE(alerts().empty());
}

// Drives the wall clock and the frame step apart to show that the 15 s are measured on the wall
// clock. On the game clock the first 21 s would amount to 5.25 s and bring no ping.
TEST_F(NetHelperTest, HeartbeatKeepsWallClockTimeThroughSlowFramesAndAStall) {
    double wall = 0;
    eng().setWallClock([&] { return wall; });
    login();
    velmora::others::load();
    // The wall clock (and the server) time each ping as it arrives.
    std::vector<double> pings;
    auto run = [&](double wallSeconds, double wallPerFrame, double frameStep) {
        // The small tolerance keeps rounding in the repeated additions from adding one frame too
        // many.
        for (double end = wall + wallSeconds; wall < end - 1e-9;) {
            // The clock moves before the frame, so the heartbeat sees the new time and a ping seen
            // after the frame is noted with it.
            wall += wallPerFrame;
            eng().frame(frameStep);
            while (server().count("other.ping") > int(pings.size())) pings.push_back(wall);
        }
    };
    // A loaded machine: each frame takes a second of wall clock, capped to a quarter.
    run(21, 1, 0.25);
    ASSERT_EQ(pings.size(), 1u) << "one in 21 s, though the game clock saw only 5.25 s";
    EXPECT_NEAR(pings[0], 15, 1.0);
    // Stopped for 10 s six seconds after that ping: the beat due meanwhile goes
    // on the first frames after, once, and the next ones 15 s apart.
    wall += 10;
    // The clock now reads 31, about a second past the beat due at 30, which explains the 31 in the
    // check below.
    run(1, 1.0 / 60, 0.25);
    ASSERT_EQ(pings.size(), 2u) << "within a second of resuming";
    EXPECT_LE(pings[1] - 31, 1.0);
    run(31, 1.0 / 60, 1.0 / 60);
    // The interval restarts from the late ping: sent at about 31, it is followed at about 46 and
    // 61. Keeping to the old rhythm would have put the next one at 45, outside the 0.1 s
    // tolerance.
    ASSERT_EQ(pings.size(), 4u);
    EXPECT_NEAR(pings[2] - pings[1], 15, 0.1);
    EXPECT_NEAR(pings[3] - pings[2], 15, 0.1);
    EXPECT_TRUE(alerts().empty());
}

TEST_F(NetHelperTest, OthersPassResultsAndErrors) {
    login();
    replyWith("other.onLogin", R"({"retval": {"x": 1}, "extra": 2})");
    replyWith("other.getOnlineTimerAward", R"({"retval": {"gold": 10}})");
    replyWith("other.afterShare", R"({"err": 210001})");
    replyWith("other.getBetaTestActiveInfo", R"({"err": 42})");
    std::map<std::string, std::pair<velmora::Error, Value>> got;
    auto keep = [&](const char* name) {
        // The name is copied because it is a parameter of keep() and gone once that returns; the
        // map is held by reference and outlives the callbacks.
        return [&got, name](const velmora::Error& e, const Value& v) { got[name] = {e, v}; };
    };
    velmora::others::onLogin(keep("onLogin"));
    velmora::others::getOnlineTimerAward(keep("award"));
    velmora::others::afterShare(keep("share"));
    velmora::others::getBetaTestActiveInfo(keep("beta"));
    ASSERT_TRUE(runUntil([&] { return got.size() == 4; }));
    // onLogin passes on the whole reply, so "extra" beside retval can be read, while the award
    // call passes on the contents of retval alone.
    EXPECT_EQ(got["onLogin"].second.get("extra").asInt(), 2);
    EXPECT_EQ(got["award"].second.get("gold").asInt(), 10);
    EXPECT_TRUE(logContains(":::::headers:::::"));
    // 210001 is in the error table and arrives as already shown; 42 is not and arrives as it was
    // sent.
    EXPECT_TRUE(netHelper::alreadyShown(got["share"].first));
    EXPECT_EQ(got["beta"].first, velmora::Error(42));
}

TEST_F(NetHelperTest, GlobalSendRequestWaitsForRecoveryAndEndsWhenItGivesUp) {
    login();
    base::ready();
    replyWith("test.addGold", R"({"retval": "ok"})");
    std::vector<Value> got;
    velmora::sendRequest("test.addGold", Value(), [&](const Value& r) { got.push_back(r); });
    ASSERT_TRUE(runUntil([&] { return got.size() == 1; }));
    // This request gives its callback the raw reply, with retval or err still inside.
    EXPECT_EQ(got[0].get("retval").asString(), "ok");
    EXPECT_FALSE(velmora::tipbox::shown());

    // Refusing comes before dropping, so that no reconnect can succeed in between and recovery is
    // bound to fail.
    server().refuseConnections(true);
    server().dropClients();
    ASSERT_TRUE(runUntil([&] { return base::recovering(); }));
    // Sent during recovery, the request is held back. Its callback comes with "disconnected" once
    // recovery has given up, so the caller is not left waiting.
    velmora::sendRequest("test.addGold", Value(), [&](const Value& r) { got.push_back(r); });
    ASSERT_TRUE(runUntil([&] { return got.size() == 2; }, 3000, 0.1));
    EXPECT_EQ(got[1].get("err").asString(), "disconnected");
}

}  // namespace
