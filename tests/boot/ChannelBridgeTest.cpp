/*
 * Tests the login, share and statistics bridges to the phone channels, with handlers registered by
 * the tests playing the native side. A handler receives the callback objects as bridge values and
 * calls them at once, on a later frame, twice or not at all, and the tests check what reaches the
 * caller. The bridge's own record of calls shows which went unanswered. Two of the tests also
 * follow the access token to see where it may appear and where it must not.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "SDKLoginHelper.hpp"
#include "WeiXinShare.hpp"
#include "engine/Bridge.hpp"
#include "launcher/android/nineone.hpp"
#include "launcher/android/talkingdata.hpp"
#include "launcher/android/ucube.hpp"
#include "launcher/base.hpp"
#include "options.hpp"
#include "support/NetFixture.hpp"

namespace {

using engine::Value;
using velmora::Error;
namespace bridge = engine::bridge;
namespace sdk = velmora::SDKLoginHelper;

// A text unlikely to occur by chance, so that searching the log and the options file for it gives
// a clear answer.
constexpr const char* kSecret = "tok-5ecret-8812";

class ChannelBridgeTest : public testsupport::NetFixture {
protected:
    // The channel's service answers a login or an account switch with `token`
    // on a later frame (nil: the callback object gets no argument).
    void serviceAnswers(const char* method, Value token) {
        bridge::registerHandler(sdk::kTag, method, [this, token](std::span<const Value> args) {
            Value cb = args[0];
            // Answering on the next tick imitates a service that replies after the call has
            // returned. The callback and the token are captured by value because the handler's
            // arguments are gone by then.
            eng().root()->nextTick([cb, token] { token.isNil() ? cb.call({}) : cb.call({token}); });
            return Value();
        });
    }
    struct Result {
        Error err;
        Value token;
    };
    // Starts a login or an account switch and returns what its callback got. The two frames leave
    // room for an answer given on the next tick; an empty result means that the callback was never
    // called.
    std::optional<Result> run(void (*op)(sdk::LoginCallback)) {
        std::optional<Result> got;
        op([&](const Error& e, const Value& t) { got = Result{e, t}; });
        frames(2);
        return got;
    }
};

TEST_F(ChannelBridgeTest, LoginAndSwitchGiveTheChannelTokenOrError99999) {
    EXPECT_EQ(sdk::getChannel(), "BaiDu");
    serviceAnswers("login", Value(kSecret));
    auto got = run(sdk::login);
    ASSERT_TRUE(got);
    EXPECT_FALSE(got->err);
    EXPECT_EQ(got->token.get("accessToken"), Value(kSecret));
    EXPECT_EQ(got->token.get("channel"), Value("BaiDu"));

    // A token must be a text with something in it; each of these three gives error 99999 instead
    // of a login.
    struct Case {
        const char* what;
        Value token;
    } cases[] = {{"empty", Value("")}, {"missing", Value()}, {"not a text", Value(42)}};
    for (const auto& c : cases) {
        // Registered anew in each round, so that the handler answers with this case's token.
        serviceAnswers("switchAccount", c.token);
        auto r = run(sdk::switchAccount);
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(r->err, Error(99999)) << c.what;
    }
}

TEST_F(ChannelBridgeTest, WithoutTheServiceEveryBridgeAnswersAsAbsent) {
    // The desktop build: no handler anywhere.
    auto login = run(sdk::login);
    ASSERT_TRUE(login) << "answered at once";
    EXPECT_EQ(login->err, Error(99999));
    auto sw = run(sdk::switchAccount);
    ASSERT_TRUE(sw);
    EXPECT_EQ(sw->err, Error(99999));
    // Has no callback to check; the call only has to return when nobody handles it.
    sdk::logout();

    std::vector<std::string> results;
    velmora::WeiXinShare::share2Circle("screenshoot.png", [&](const std::string& r) { results.push_back("c" + r); });
    velmora::WeiXinShare::share2Friend("screenshoot.png", [&](const std::string& r) { results.push_back("f" + r); });
    // No frame runs between the calls and this check, so both callbacks came at once, in order,
    // each with an empty text.
    EXPECT_EQ(results, (std::vector<std::string>{"c", "f"}));

    std::vector<std::string> nine;
    velmora::nineone::login([&](const Value& code, const Value& uid, const Value&) {
        nine.push_back(code.toString() + " " + uid.toString());
    });
    EXPECT_EQ(nine, std::vector<std::string>{"99999 nil"});
    int uc = 0;
    // Adds 1 only when both values are nil, so a total of 1 means one callback that carried
    // neither an id nor a token.
    velmora::ucube::login([&](const Value& id, const Value& tok) { uc += id.isNil() && tok.isNil(); });
    EXPECT_EQ(uc, 1);
    velmora::talkingdata::setAccountLevel(3);

    // Without this check the loop below would pass on an empty record.
    ASSERT_FALSE(bridge::calls().empty());
    for (const auto& c : bridge::calls()) EXPECT_FALSE(c.answered) << c.className << "." << c.method;
}

TEST_F(ChannelBridgeTest, AServiceAnsweringTwiceLogsInOnce) {
    bridge::registerHandler(sdk::kTag, "login", [](std::span<const Value> args) {
        // Both answers come within the one call; the first must win and the second must be
        // dropped.
        args[0].call({Value("a")});
        args[0].call({Value("b")});
        return Value();
    });
    int calls = 0;
    sdk::login([&](const Error&, const Value& t) {
        ++calls;
        EXPECT_EQ(t.get("accessToken"), Value("a"));
    });
    EXPECT_EQ(calls, 1);
}

// Logs in through the channel and then at the game server, and looks for the token in three
// places: it must be in the request body, and in neither the saved options nor any log line.
TEST_F(ChannelBridgeTest, TheAccessTokenReachesTheServerButNeitherTheLogNorTheOptions) {
    server().loadScript(fixture("session.json"));
    serviceAnswers("login", Value(kSecret));
    std::optional<Error> logged;
    sdk::login([&](const Error& e, const Value& token) {
        ASSERT_FALSE(e);
        velmora::base::loginChannel(
            true, [&](const Error& le) { logged = le; }, token);
    });
    // The server's answer takes an unknown number of frames, so the test runs until the login
    // callback has set `logged`.
    ASSERT_TRUE(runUntil([&] { return logged.has_value(); }));
    EXPECT_FALSE(*logged);
    const auto* req = server().last("user.login.login");
    ASSERT_TRUE(req);
    EXPECT_EQ(req->body.get("loginToken").get("accessToken"), Value(kSecret));

    Value kept = velmora::options::option().get("loginToken");
    EXPECT_EQ(kept.get("channel"), Value("BaiDu"));
    // The channel's name is kept for the next start, but the token is taken out before the options
    // are stored.
    EXPECT_TRUE(kept.get("accessToken").isNil());
    std::ifstream file(dataDir() / "options.dat", std::ios::binary);
    std::string saved((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Shows that the file was written and read back; otherwise the next check would pass on an
    // empty text.
    EXPECT_NE(saved.find("BaiDu"), std::string::npos) << "the options file was written";
    EXPECT_EQ(saved.find(kSecret), std::string::npos);
    ASSERT_FALSE(logLines().empty());
    for (const auto& line : logLines()) EXPECT_EQ(line.find(kSecret), std::string::npos) << line;
}

TEST_F(ChannelBridgeTest, NineOneResultsGoToTheLatestLogin) {
    // Keeps the listener the client registers, so that the test can deliver a login result when it
    // chooses.
    Value listener;
    bridge::registerHandler("nineone", "setLoginListener", [&](std::span<const Value> args) {
        listener = args[0];
        return Value();
    });
    // Accepts the login without answering, so both logins are still waiting when the listener is
    // called.
    bridge::registerHandler("nineone", "login", [](auto) { return Value(); });
    std::vector<std::string> got;
    velmora::nineone::login(
        [&](const Value&, const Value& uid, const Value&) { got.push_back("first " + uid.toString()); });
    velmora::nineone::login([&](const Value& code, const Value& uid, const Value& sid) {
        got.push_back(code.toString() + " " + uid.toString() + " " + sid.toString());
    });
    ASSERT_TRUE(listener.isFunction());
    listener.call({Value(0), Value(1234), Value("sid")});
    // The single result went to the second callback; the first one was replaced and hears nothing.
    EXPECT_EQ(got, std::vector<std::string>{"0 1234 sid"});
    int listeners = 0;
    // Adds 1 for each matching call, so two logins with one registration give 1.
    for (const auto& c : bridge::calls()) listeners += c.method == "setLoginListener";
    EXPECT_EQ(listeners, 1) << "registered once";

    bool confirmed = false;
    // Calls its argument at once, as if the player had confirmed the exit.
    bridge::registerHandler("nineone", "showExit", [](std::span<const Value> args) {
        args[0].call({});
        return Value();
    });
    velmora::nineone::showExit([&] { confirmed = true; });
    EXPECT_TRUE(confirmed);
}

TEST_F(ChannelBridgeTest, UCubePrintsTheGameIdButNeverTheToken) {
    struct Case {
        const char* op;
        const char* line;
        bool loggedIn;
    } cases[] = {{"success", "Login Success. game-7", true},
                 {"failure", "Login Failed.no network", false},
                 {"cancel", "Login Canceled.", false}};
    for (const auto& c : cases) {
        std::string op = c.op;
        bridge::registerHandler("activity", "ucubeLogin", [op](std::span<const Value> args) {
            // The client passes one table with a function for each outcome, and the handler picks
            // the one named by the case.
            Value fn = args[0].get(op);
            if (op == "success")
                fn.call({Value("game-7"), Value(kSecret)});
            else if (op == "failure")
                fn.call({Value("no network")});
            else
                fn.call({});
            return Value();
        });
        // Each round starts with an empty log, so a line left by an earlier case can't satisfy the
        // check.
        clearLog();
        std::optional<std::pair<Value, Value>> got;
        velmora::ucube::login([&](const Value& id, const Value& tok) { got.emplace(id, tok); });
        ASSERT_TRUE(got) << c.op;
        EXPECT_TRUE(logContains(c.line)) << c.op;
        // Failure and cancel still call back, with a nil id, so the caller isn't left waiting.
        EXPECT_EQ(got->first.isNil(), !c.loggedIn) << c.op;
        if (c.loggedIn) {
            EXPECT_EQ(got->second, Value(kSecret));
        }
        for (const auto& line : logLines()) EXPECT_EQ(line.find(kSecret), std::string::npos) << line;
    }
}

}  // namespace
