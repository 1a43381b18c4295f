/*
 * Drives the session functions in velmora::base against a scripted game server: the server list,
 * connecting, login, pushes, and recovery after a lost connection. A typical test logs in with
 * loginLocal, calls ready() to turn recovery on, then makes the server drop, refuse or misanswer,
 * and runs frames until a callback, log line or dialog shows the outcome. The session state is
 * shared by the whole namespace, so the order of these calls decides the result: a drop before
 * ready() only clears the session, while a drop after it starts reconnect attempts. Attempts are
 * counted by the lines they log.
 */
#include "launcher/base.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/Files.hpp"
#include "engine/Json.hpp"
#include "engine/NativeDialog.hpp"
#include "engine/Socket.hpp"
#include "kilnplugins/wick/protocols/jsondata.hpp"
#include "launcher/sessionLinks.hpp"
#include "support/NetFixture.hpp"

namespace {

using engine::Value;
using velmora::Error;
namespace base = velmora::base;

// Loads the scripted answers before each test, so a plain login succeeds unless the test replaces
// an answer. The helpers cover what many tests share: logging in, counting recovery attempts and
// dropping the connection.
class SessionTest : public testsupport::NetFixture {
protected:
    void SetUp() override {
        NetFixture::SetUp();
        server().loadScript(fixture("session.json"));
    }

    // Logs in with a local account token and waits for the result.
    Error loginLocal(bool firstTime = true) {
        Value token = Value::table();
        token.set("user", "tester");
        token.set("channel", "pre");
        // An empty optional means that no answer has come yet, while an Error that tests false
        // means that the login succeeded.
        std::optional<Error> got;
        base::loginChannel(
            firstTime, [&](const Error& e) { got = e; }, token);
        EXPECT_TRUE(runUntil([&] { return got.has_value(); }));
        // A login that is never answered comes back as an error too, so ASSERT_FALSE(loginLocal())
        // stops the test instead of reading an empty optional.
        return got.value_or(Error("no answer"));
    }

    // Each recovery attempt logs this prefix followed by its number, so counting the lines counts
    // the attempts. rfind with position 0 matches only at the start of a line, and the comparison
    // adds 1 or 0. clearLog() sets the count back to 0.
    int recoveryPrints() const {
        int n = 0;
        for (const auto& l : logLines()) n += l.rfind("RECOVERYXXXXXXXXX", 0) == 0;
        return n;
    }

    // Drops the server side and waits until the session has seen it.
    void dropAndWait() {
        // The count is taken before the drop, so an earlier disconnect cannot end the wait. It
        // only rises if countDisconnects() was called first; without that the wait runs out and
        // the test fails.
        int before = disconnects;
        server().dropClients();
        ASSERT_TRUE(runUntil([&] { return disconnects > before; }));
    }

    void countDisconnects() {
        base::onDisconnect().add([this] { ++disconnects; });
    }

    int disconnects = 0;
};

TEST_F(SessionTest, ServerListPositionsCountFromOne) {
    // Each entry holds the addresses, the id, the name and the status. The two addresses joined by
    // ";" belong to one server, so this list counts as 2 servers, and getServerId(1) gives 7 from
    // the first entry.
    writeServerList(R"([["127.0.0.1:1;127.0.0.1:2", 7, "一服", 1], ["127.0.0.1:3", 8, "二服", 2]])");
    EXPECT_EQ(base::getServerCount(), 2);
    EXPECT_EQ(base::selectedServerId(), 1);
    EXPECT_EQ(base::getServerName(2), "二服");
    EXPECT_EQ(base::getServerId(1).asInt(), 7);
    EXPECT_EQ(base::getServerStatus(2).asInt(), 2);
    // Asking whether a position exists gives null, whereas selecting it or reading its details
    // throws, as the loop below checks for 0, 3 and -1.
    EXPECT_EQ(base::hasServer(3), nullptr);
    for (int bad : {0, 3, -1}) {
        EXPECT_THROW(base::selectServer(bad), velmora::ScriptError);
        EXPECT_THROW(base::getServerInfo(bad), velmora::ScriptError);
    }
    try {
        base::getServerName(9);
    } catch (const velmora::ScriptError& e) {
        EXPECT_STREQ(e.what(), "不存在的服务器！");
    }
    base::selectServer(2);
    EXPECT_EQ(base::selectedServerId(), 2);
}

TEST_F(SessionTest, BadServerListGivesAnEmptyListAndAClearMessage) {
    // The text stops in the middle of an entry, so it cannot be parsed as JSON. The list then
    // counts as empty, and connect() reports a missing server instead of throwing.
    writeServerList("[[\"127.0.0.1:1\", 1, ");
    EXPECT_EQ(base::getServerCount(), 0);
    EXPECT_TRUE(logContains("serverlist.json is damaged: "));
    auto [conn, err] = base::connect();
    EXPECT_FALSE(conn);
    EXPECT_EQ(err, "不存在的服务器！");
}

TEST_F(SessionTest, RandomAddressIsDrawnFromTheNonEmptyItems) {
    // Split at ";", the text gives four items of which only the second is not empty. An even draw
    // over all four would hit the address five times running only once in 4^5 = 1024 runs, so five
    // good connects show that the empty items are left out.
    writeServerList("[[\";" + server().address() + ";;\", 1, \"s\", 1]]");
    for (int i = 0; i < 5; ++i) {
        auto [conn, err] = base::connect();
        ASSERT_TRUE(conn) << err;
        conn->close();
    }
    EXPECT_TRUE(runUntil([&] { return server().accepted() == 5; }));
}

TEST_F(SessionTest, LoginSetsTheSessionAndRemembersTheTokenWithoutItsAccessToken) {
    int logins = 0;
    // The handler gets the same first-time flag that was passed to loginChannel, together with the
    // connection in use.
    base::onLogined().add([&](bool first, base::ConnectionPtr c) {
        ++logins;
        EXPECT_TRUE(first);
        EXPECT_TRUE(c);
    });
    Value token = Value::table();
    token.set("accessToken", "channel-secret");
    token.set("channel", "BaiDu");
    std::optional<Error> got;
    base::loginChannel(
        true, [&](const Error& e) { got = e; }, token);
    ASSERT_TRUE(runUntil([&] { return got.has_value(); }));
    EXPECT_FALSE(*got);
    EXPECT_TRUE(base::isLogined());
    EXPECT_EQ(base::userid(), 1001);
    EXPECT_EQ(base::rolename().value_or(""), "测试队");
    EXPECT_EQ(base::guid(), "guid-1001");
    EXPECT_EQ(logins, 1);
    // The request carries the whole token; the stored one has no access token.
    const auto* req = server().last("user.login.login");
    ASSERT_TRUE(req);
    EXPECT_EQ(req->body.get("loginToken").get("accessToken").asString(), "channel-secret");
    // No session id exists before the first login, so the request has none to send. Only a later
    // re-login carries one.
    EXPECT_TRUE(req->body.get("guid").isNil());
    Value kept = velmora::sessionLinks::options().get("loginToken");
    EXPECT_EQ(kept.get("channel").asString(), "BaiDu");
    EXPECT_TRUE(kept.get("accessToken").isNil());
    // The file is searched as raw text, so the access token would be found under whatever key it
    // had been stored.
    auto saved = engine::files::read("data://options.dat");
    ASSERT_TRUE(saved);
    EXPECT_NE(saved->find("BaiDu"), std::string::npos);
    EXPECT_EQ(saved->find("channel-secret"), std::string::npos);
    EXPECT_FALSE(logContains("channel-secret"));
    EXPECT_FALSE(logContains("guid-1001"));
}

TEST_F(SessionTest, LoginWhileLoggedInOrInProgressSendsOneRequest) {
    std::vector<Error> results;
    base::loginChannel(true, [&](const Error& e) { results.push_back(e); });
    // This call comes while the first login is still running. It joins that login: both callbacks
    // get the result, but the server sees a single request.
    base::loginChannel(true, [&](const Error& e) { results.push_back(e); });
    ASSERT_TRUE(runUntil([&] { return results.size() == 2; }));
    EXPECT_EQ(server().count("user.login.login"), 1);
    base::loginChannel(false, [&](const Error& e) { results.push_back(e); });
    EXPECT_EQ(results.size(), 3u) << "called back at once when logged in";
    // A stray request would need some frames to reach the server, so the count is checked again
    // only after them.
    frames(5);
    EXPECT_EQ(server().count("user.login.login"), 1);
    for (const auto& e : results) EXPECT_FALSE(e);
}

// A server error may arrive as a number or as text. Text made of digits becomes a number, so
// "100007" equals Error(100007), while "banned" stays text. Callers can then compare error codes
// without caring how they were sent.
TEST_F(SessionTest, LoginErrorsReachEveryWaiterAsNumbersWhenNumeric) {
    struct Case {
        const char* reply;
        Error expected;
    } cases[] = {
        {R"({"err": 3})", Error(3)},
        {R"({"err": "100007"})", Error(100007)},
        {R"({"err": "banned"})", Error("banned")},
    };
    for (const auto& c : cases) {
        // Each case starts without a connection, so the login has to connect anew and gets the
        // answer set below. In the first round there is nothing to close, and the call must cope
        // with that.
        base::closeConnection();
        server().answer("user.login.login", engine::json::parse(c.reply));
        EXPECT_EQ(loginLocal(), c.expected) << c.reply;
        EXPECT_FALSE(base::isLogined());
    }
}

TEST_F(SessionTest, LoginWithoutServerReportsTheConnectError) {
    // Nothing listens on this port, so the system refuses the connect at once, and that text
    // reaches the login callback unchanged.
    writeServerList("[[\"127.0.0.1:" + std::to_string(testsupport::closedPort()) + "\", 1, \"s\", 1]]");
    EXPECT_EQ(loginLocal(), Error("Connection refused"));
}

// A game server that never answers the connect fails the login once the
// connect time-out has passed (shortened here), instead of holding it for good.
TEST_F(SessionTest, LoginToAServerThatNeverAnswersReportsATimedOutConnect) {
    testsupport::UnansweredPort silent;
    engine::net::Socket::setConnectTimeout(0.2);
    writeServerList("[[\"127.0.0.1:" + std::to_string(silent.port()) + "\", 1, \"s\", 1]]");
    EXPECT_EQ(loginLocal(), Error("Connection timed out"));
    EXPECT_FALSE(base::getConnection().first);
}

TEST_F(SessionTest, TestLoginRemembersTheNameButNeverThePassword) {
    // This reply has an id and a team name but no session id, which is why guid() is expected to
    // be empty below.
    server().answer("user.test.login", engine::json::parse(R"({"retval":{"id":5,"teamname":"t"}})"));
    std::optional<Error> got;
    base::login(
        true, [&](const Error& e) { got = e; }, "dev", "pw-1");
    ASSERT_TRUE(runUntil([&] { return got.has_value(); }));
    EXPECT_EQ(base::userid(), 5);
    EXPECT_EQ(base::guid(), "");
    Value opts = velmora::sessionLinks::options();
    EXPECT_EQ(opts.get("accoutName").asString(), "dev");
    // The options are encoded as a whole and then searched, so the password would be found under
    // any key and at any depth.
    EXPECT_EQ(velmora::wick::jsondata::encode(opts).find("pw-1"), std::string::npos);
    EXPECT_FALSE(logContains("pw-1"));
}

TEST_F(SessionTest, DropWithRecoveryOffOnlyClearsTheSession) {
    countDisconnects();
    ASSERT_FALSE(loginLocal());
    std::vector<std::string> errs;
    // The server never answers this request, so the only thing that can end it is the lost
    // connection, which must call its callback with "disconnected".
    server().silence("card.getlist");
    auto conn = base::getConnection().first;
    conn->sendRequest([&](const Value& r) { errs.push_back(r.get("err").asString()); }, "card.getlist");
    dropAndWait();
    EXPECT_EQ(disconnects, 1);
    EXPECT_FALSE(base::isLogined());
    EXPECT_FALSE(base::getConnection().first);
    EXPECT_EQ(base::getConnection().second, "|cff10415d网络连接失败！");
    EXPECT_EQ(errs, std::vector<std::string>{"disconnected"});
    // These frames give a reconnect the chance to happen. Without them the two checks below would
    // pass even if one were about to start.
    frames(120);
    EXPECT_EQ(server().accepted(), 1) << "no reconnect without ready";
    EXPECT_EQ(recoveryPrints(), 0);
}

TEST_F(SessionTest, DropWithRecoveryOnReconnectsLogsInAgainAndServesTheWaiters) {
    countDisconnects();
    ASSERT_FALSE(loginLocal());
    // From here on a lost connection is recovered. The test above, which leaves this call out,
    // shows the other case.
    base::ready();
    int queries = 0;
    // Recovery runs these queries after the re-login and counts as finished only when done is
    // called. Here that happens when user.getinfo is answered, so the waiters are served after
    // that.
    base::setStartupQueries([&](std::function<void()> done) {
        ++queries;
        // Like the start-up queries: requests on the new connection, done when answered.
        base::getConnection().first->sendRequest([done](const Value&) { done(); }, "user.getinfo");
    });
    std::vector<std::string> errs;
    server().silence("card.getlist");
    base::getConnection().first->sendRequest([&](const Value& r) { errs.push_back(r.get("err").asString()); },
                                             "card.getlist");
    dropAndWait();
    EXPECT_EQ(errs, std::vector<std::string>{"disconnected"});
    EXPECT_TRUE(base::recovering());
    std::vector<base::ConnectionPtr> served;
    // Asked for during recovery, the connection is not handed over at once. The callback is kept
    // until recovery ends and then gets the new connection.
    base::getLoginedConnection([&](const base::ConnectionPtr& c) { served.push_back(c); });
    ASSERT_TRUE(runUntil([&] { return !served.empty(); }));
    ASSERT_TRUE(served[0]);
    EXPECT_EQ(served[0], base::getConnection().first);
    EXPECT_FALSE(served[0]->recoverying);
    EXPECT_TRUE(base::isLogined());
    EXPECT_EQ(queries, 1);
    EXPECT_EQ(server().accepted(), 2);
    EXPECT_EQ(recoveryPrints(), 1) << "exactly one recovery";
    // The re-login carries only the session id.
    const auto* relogin = server().last("user.login.login");
    ASSERT_TRUE(relogin);
    // Client 2 is the second connection the server accepted, so this is the login made by the
    // recovery and not the first one.
    EXPECT_EQ(relogin->client, 2);
    EXPECT_EQ(relogin->body.get("guid").asString(), "guid-1001");
    EXPECT_TRUE(relogin->body.get("loginToken").isNil());
    EXPECT_EQ(server().last("user.getinfo")->client, 2) << "queries ran before the waiters were served";
}

TEST_F(SessionTest, FiftyOneRefusedAttemptsEndInTheDialog) {
    ASSERT_FALSE(loginLocal());
    base::ready();
    server().refuseConnections(true);
    server().dropClients();
    ASSERT_TRUE(runUntil([&] { return !engine::dialogs::history().empty(); }, 3000, 0.1));
    // The attempts count from 0, so 0 to 50 are 51 tries. Number 51 is logged as well, but it
    // opens the dialog instead of connecting, which makes 52 lines.
    EXPECT_EQ(recoveryPrints(), 52) << "attempts 0 to 50, then the one that gives up";
    EXPECT_TRUE(logContains("RECOVERYXXXXXXXXX50"));
    EXPECT_TRUE(logContains("RECOVERYXXXXXXXXX51"));
    const auto& d = engine::dialogs::history().back();
    EXPECT_EQ(d.title, "连接失败");
    EXPECT_EQ(d.message, "网络连接丢失,请重新登录");
    EXPECT_EQ(d.buttons, std::vector<std::string>{"確定"});
    // The dialog is followed by one load of the main module, and recovery is switched off, so the
    // lost session cannot start another round by itself.
    ASSERT_TRUE(runUntil([&] { return velmora::sessionLinks::mainModuleLoads() == 1; }));
    EXPECT_FALSE(base::recoveryOn());
    EXPECT_FALSE(base::recovering());
    // About one second between attempts: 51 attempts take at least 50 seconds.
    EXPECT_GE(eng().time(), 50.0);
    // More frames after the end show that no retry timer is left running.
    frames(100, 0.1);
    EXPECT_EQ(recoveryPrints(), 52);
}

TEST_F(SessionTest, RetriesAreOneWallClockSecondApartWhateverTheFrames) {
    // Headless at full speed the game clock runs ahead of the wall; under
    // load with capped frames it falls behind. The spacing follows the wall.
    struct Case {
        const char* what;
        double frameStep, wallPerFrame;
    } cases[] = {{"frames faster than the wall", 1.0 / 60, 0.002}, {"capped slow frames", 0.25, 0.5}};
    // The test moves this clock itself, so the wall time and the frame step can drift apart by a
    // known amount. One second of game time is 60 frames in the first case, only 0.12 s on this
    // clock, and 4 frames in the second, which is 2 s.
    double wall = 0;
    eng().setWallClock([&] { return wall; });
    ASSERT_FALSE(loginLocal());
    base::ready();
    for (const auto& c : cases) {
        clearLog();
        server().refuseConnections(true);
        server().dropClients();
        // Holds the wall time at which each attempt's log line was first seen. The log is cleared
        // at the start of each case, so the line count and this list both begin at 0.
        std::vector<double> attempts;
        auto frame = [&] {
            // The clock moves before the frame runs, so an attempt logged in this frame is stamped
            // with the same time the session saw.
            wall += c.wallPerFrame;
            eng().frame(c.frameStep);
            while (recoveryPrints() > int(attempts.size())) attempts.push_back(wall);
            std::this_thread::sleep_for(std::chrono::microseconds(200));  // for loopback delivery
        };
        for (int i = 0; i < 20000 && attempts.size() < 5; ++i) frame();
        ASSERT_EQ(attempts.size(), 5u) << c.what;
        for (std::size_t i = 1; i < attempts.size(); ++i) {
            double gap = attempts[i] - attempts[i - 1];
            // The tiny allowance covers rounding from adding up many small steps. The upper limit
            // below grows with the frame: 1.104 s in the first case and 2.1 s in the second, where
            // one frame alone takes 0.5 s.
            EXPECT_GE(gap, 1.0 - 1e-9) << c.what << ", attempt " << i;
            // A frame or two to see the refused connect, then the second.
            EXPECT_LE(gap, 1.1 + 2 * c.wallPerFrame) << c.what << ", attempt " << i;
        }
        // Let the next attempt in, so the next case starts logged in.
        server().refuseConnections(false);
        for (int i = 0; i < 20000 && (!base::isLogined() || base::recovering()); ++i) frame();
        ASSERT_TRUE(base::isLogined() && !base::recovering()) << c.what;
    }
}

TEST_F(SessionTest, ReloginRefusedWithThreeRetriesAndWithOneShowsTheDialog) {
    ASSERT_FALSE(loginLocal());
    base::ready();
    int refusals = 0;
    // This answer is set after the normal login, so it only meets the re-logins. The first gets
    // error 3, which is retried, and the second gets error 1, which ends the recovery.
    server().answer("user.login.login", [&](const testsupport::FakeGameServer::Request&) {
        Value r = Value::table();
        r.set("err", ++refusals == 1 ? 3 : 1);
        return r;
    });
    std::vector<base::ConnectionPtr> served;
    server().dropClients();
    // The waiter must be added while recovery is running. Before that the session may still look
    // logged in, and the callback would not have to wait for the outcome.
    ASSERT_TRUE(runUntil([&] { return base::recovering(); }));
    base::getLoginedConnection([&](const base::ConnectionPtr& c) { served.push_back(c); });
    ASSERT_TRUE(runUntil([&] { return !engine::dialogs::history().empty(); }, 600, 0.05));
    EXPECT_EQ(refusals, 2);
    EXPECT_EQ(recoveryPrints(), 2) << "error 3 retried, error 1 ends it";
    EXPECT_EQ(engine::dialogs::history().back().message, "网络连接丢失,请重新登录");
    ASSERT_EQ(served.size(), 1u) << "the waiter learns that no connection comes";
    EXPECT_FALSE(served[0]);
    EXPECT_EQ(base::guid(), "");
}

TEST_F(SessionTest, KickOffClosesAndReturnsToTheLoginScreenWithoutRecovery) {
    ASSERT_FALSE(loginLocal());
    base::ready();
    // The server must have registered the client before it pushes, or the message would have
    // nobody to go to.
    ASSERT_TRUE(runUntil([&] { return server().openClients() == 1; }));
    server().push("kickOff");
    ASSERT_TRUE(runUntil([&] { return velmora::sessionLinks::mainModuleLoads() == 1; }));
    EXPECT_TRUE(logContains("LOGOUT"));
    EXPECT_FALSE(base::getConnection().first);
    EXPECT_FALSE(base::recoveryOn());
    // Recovery was on, so a plain drop would have led to a reconnect. These frames show that being
    // kicked off does not.
    frames(120);
    EXPECT_EQ(recoveryPrints(), 0);
    EXPECT_EQ(server().accepted(), 1);
    EXPECT_TRUE(engine::dialogs::history().empty()) << "no message";
}

TEST_F(SessionTest, PushesReachTheirRegisteredHandler) {
    ASSERT_FALSE(loginLocal());
    std::vector<std::string> got;
    base::registerModule("mail.newmail", [&](const base::ConnectionPtr&, const std::string& cmd, const Value& m) {
        got.push_back(cmd + ":" + m.get("id").toString());
    });
    // A second registration under the same name replaces the first, so a push calls one handler,
    // the last one registered.
    base::registerModule("mail.newmail", [&](const base::ConnectionPtr&, const std::string& cmd, const Value& m) {
        got.push_back("second " + cmd + ":" + m.get("id").toString());
    });
    Value m = Value::table();
    m.set("id", 4);
    server().push("mail.newmail", m);
    // A push that nobody registered for is passed over: it calls no handler here.
    server().push("nobody.listens", m);
    ASSERT_TRUE(runUntil([&] { return !got.empty(); }));
    // The wait above ends with the first delivery. These frames let the second push arrive as
    // well, so an extra call would show up in the list.
    frames(5);
    EXPECT_EQ(got, std::vector<std::string>{"second mail.newmail:4"});
}

TEST_F(SessionTest, ProtocolErrorClosesTheConnectionSoRequestsEndAndRecoveryRuns) {
    ASSERT_FALSE(loginLocal());
    base::ready();
    std::vector<std::string> errs;
    server().silence("card.getlist");
    base::getConnection().first->sendRequest([&](const Value& r) { errs.push_back(r.get("err").asString()); },
                                             "card.getlist");
    // The request has to be on the server before the bad data is sent, so that it is certainly
    // unanswered when the connection closes.
    ASSERT_TRUE(runUntil([&] { return server().count("card.getlist") == 1; }));
    // The frame around the text is well formed and only its content is not JSON, so the error
    // comes from parsing the message and not from the framing.
    server().sendRaw(testsupport::FakeGameServer::frame("{not json"));
    ASSERT_TRUE(runUntil([&] { return !errs.empty(); }));
    EXPECT_EQ(errs, std::vector<std::string>{"disconnected"});
    EXPECT_TRUE(logContains("Protocol error:Invalid JSON."));
    ASSERT_TRUE(runUntil([&] { return base::isLogined() && !base::recovering(); }));
    EXPECT_EQ(server().accepted(), 2);
}

TEST_F(SessionTest, NotReadyLoginedConnectionWarnsAndGivesNone) {
    int calls = 0;
    base::getLoginedConnection([&](const base::ConnectionPtr& c) {
        ++calls;
        EXPECT_FALSE(c);
    });
    // The callback has already run when getLoginedConnection returns, and it got no connection:
    // before ready() there is no recovery to wait for.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(logContains("Warning: try to recovery when not ready"));
}

TEST_F(SessionTest, CloseConnectionDuringRecoveryStopsItForGood) {
    ASSERT_FALSE(loginLocal());
    base::ready();
    server().refuseConnections(true);
    server().dropClients();
    // Two logged attempts mean that recovery is in the middle of its retries, with the server
    // still refusing.
    ASSERT_TRUE(runUntil([&] { return recoveryPrints() >= 2; }, 600, 0.1));
    int waiterCalls = 0;
    base::getLoginedConnection([&](const base::ConnectionPtr& c) {
        ++waiterCalls;
        EXPECT_FALSE(c);
    });
    base::closeConnection();
    // The waiter is told within closeConnection itself, with a null connection, so nobody keeps
    // waiting for a recovery that has been stopped.
    EXPECT_EQ(waiterCalls, 1);
    int prints = recoveryPrints();
    // The server accepts again, so a retry left over from the stopped recovery would now connect
    // and be noticed.
    server().refuseConnections(false);
    frames(100, 0.1);
    EXPECT_EQ(recoveryPrints(), prints);
    EXPECT_FALSE(base::getConnection().first);
    EXPECT_TRUE(engine::dialogs::history().empty());
}

TEST_F(SessionTest, DeviceIdIsKeptOnlyWhenItHas32Characters) {
    EXPECT_FALSE(base::getDeviceID());
    base::saveDeviceID("0123456789abcdef0123456789abcdef");
    EXPECT_EQ(base::getDeviceID().value_or(""), "0123456789abcdef0123456789abcdef");
    EXPECT_TRUE(engine::files::exists("data://deviceid.dat"));
    // An id of the wrong length leaves getDeviceID() with nothing, even though a valid one was
    // stored just before.
    base::saveDeviceID("short");
    EXPECT_FALSE(base::getDeviceID());
    // Text after the line break does not spoil the id: the 32 characters before it are what
    // counts.
    engine::files::write("data://deviceid.dat", "0123456789abcdef0123456789abcdef\nmore");
    EXPECT_TRUE(base::getDeviceID());
}

TEST_F(SessionTest, TeamCreationMarksTheSessionLoggedIn) {
    int logins = 0;
    base::onLogined().add([&](bool, base::ConnectionPtr) { ++logins; });
    base::connect();
    // The session is marked as logged in without any login request. The values are the first-time
    // flag, the user id, the role name and the registration time, and the login handlers are told
    // just as after a normal login.
    base::_logined(true, 77, std::string("新队"), Value(1700000000));
    EXPECT_TRUE(base::isLogined());
    EXPECT_EQ(base::userid(), 77);
    EXPECT_EQ(base::rolename().value_or(""), "新队");
    EXPECT_EQ(base::regTime().asInt(), 1700000000);
    EXPECT_EQ(logins, 1);
}

}  // namespace

namespace {

TEST_F(SessionTest, ReplacedConnectionIsClosedSoItsRequestsEnd) {
    auto first = base::connect().first;
    ASSERT_TRUE(first);
    server().silence("card.getlist");
    std::vector<std::string> errs;
    first->sendRequest([&](const Value& r) { errs.push_back(r.get("err").asString()); }, "card.getlist");
    auto second = base::connect().first;
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    // No frames run between the two connects, so the old request has ended inside the second
    // connect() call. A caller waiting on the replaced connection is therefore never left without
    // an answer.
    EXPECT_EQ(errs, std::vector<std::string>{"disconnected"});
    EXPECT_FALSE(first->hasSocket());
    EXPECT_EQ(base::getConnection().first, second);
}

}  // namespace
