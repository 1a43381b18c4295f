// The start of a game against the scripted server: the eleven start-up
// queries, the start-up module, cache clearing, and the way from the login
// to the main screen, recovery included.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Bridge.hpp"
#include "engine/Json.hpp"
#include "engine/Platform.hpp"
#include "kilnplugins/director.hpp"
#include "launcher/base.hpp"
#include "options.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/logic/clearLogic.hpp"
#include "scripts/logic/equip.hpp"
#include "scripts/logic/formation.hpp"
#include "scripts/logic/getNewApplyMsg.hpp"
#include "scripts/logic/netHelper.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/login.hpp"
#include "scripts/startGame.hpp"
#include "scripts/ui/createPlayerTeam.hpp"
#include "scripts/ui/launcher.hpp"
#include "support/NetFixture.hpp"

namespace {

using engine::Value;
namespace login = velmora::login;

// Each test gets a server scripted from startgame.json. The helpers log in, run the start-up
// queries to their end and read back which commands the server received. Expected commands and
// counts are measured against login::commands(), so the order of that list is what the tests pin
// down. fetch expects the run to end without an error, and logIn comes before it in the tests that
// use both.
class StartGameTest : public testsupport::NetFixture {
protected:
    void SetUp() override {
        NetFixture::SetUp();
        server().loadScript(fixture("startgame.json"));
    }

    // The optional tells "no answer yet" from "answered without an error", which a plain Error
    // could not. An ASSERT that fails here leaves only this helper, so the calling test still runs
    // on.
    void logIn() {
        std::optional<velmora::Error> got;
        velmora::base::loginChannel(true, [&](const velmora::Error& e) { got = e; });
        ASSERT_TRUE(runUntil([&] { return got.has_value(); }));
        ASSERT_FALSE(*got);
    }

    // Runs fetchInfo to its end; the positions in the order they finished.
    std::vector<int> fetch() {
        std::vector<int> order;
        bool done = false;
        login::fetchInfo([&](int i) { order.push_back(i); },
                         [&](const velmora::Error& e) {
                             EXPECT_FALSE(e);
                             done = true;
                         });
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot stand
        // in a method that returns one. After a timeout the positions gathered so far still come
        // back.
        EXPECT_TRUE(runUntil([&] { return done; }, 900));
        return order;
    }

    // Filters the server's log down to the start-up commands, leaving out the login and other
    // traffic. Arrival order and repeats are kept, so comparing the result with the list catches a
    // missing, doubled or misplaced query.
    std::vector<std::string> startupRequests() {
        std::vector<std::string> out;
        for (const auto& cmd : server().receivedCommands())
            if (std::find(login::commands().begin(), login::commands().end(), cmd) != login::commands().end())
                out.push_back(cmd);
        return out;
    }

    // One count for each start-up command, in list order and not in order of arrival. The counts
    // add up over repeated runs, so a command that was asked again in a second run shows 2.
    std::vector<int> counts() {
        std::vector<int> out;
        for (const auto& cmd : login::commands()) out.push_back(server().count(cmd));
        return out;
    }
};

TEST_F(StartGameTest, TheElevenGoOutTogetherInListOrderEquipmentBeforeCards) {
    logIn();
    EXPECT_EQ(login::getFuncCount(), 11);
    auto order = fetch();
    // Only the number of finished positions is checked here, since replies may finish in another
    // order than the queries were sent. The sending order is pinned by the next check.
    EXPECT_EQ(order.size(), 11u);
    EXPECT_EQ(startupRequests(), login::commands());
    auto cmds = login::commands();
    // An earlier place in the list is a smaller iterator. If equip.getlist were missing, find
    // would give end() and the check would fail as well.
    EXPECT_LT(std::find(cmds.begin(), cmds.end(), "equip.getlist"),
              std::find(cmds.begin(), cmds.end(), "card.getlist"));
    // What they loaded is held: the cards carry their equipment's bonus once both are in.
    EXPECT_EQ(velmora::userInfo::getLV(), 9);
    EXPECT_EQ(velmora::cards::getMyCardsNum(), 4u);
    EXPECT_EQ(velmora::equip::store().size(), 2u);
}

TEST_F(StartGameTest, HeldDataAnswersAtOnceAndClearUserMakesTheFirstFiveAskAgain) {
    logIn();
    fetch();
    // The parentheses matter: this is eleven ones, while braces would make a vector of the two
    // numbers 11 and 1.
    EXPECT_EQ(counts(), std::vector<int>(11, 1));

    // Now the first five are held: they finish inside the call, before any reply.
    std::vector<int> order;
    bool done = false;
    // Called directly and not through fetch(), which would run frames until the end and hide what
    // happened inside the call itself.
    login::fetchInfo([&](int i) { order.push_back(i); }, [&](const velmora::Error&) { done = true; });
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5})) << "the held queries' progress comes first";
    // The other six still need a reply from the server, and no frame has run since the call, so
    // the end cannot have been reported yet.
    EXPECT_FALSE(done);
    ASSERT_TRUE(runUntil([&] { return done; }));
    // The first five stay at 1 because they were answered from held data; the remaining six were
    // sent again and stand at 2.
    EXPECT_EQ(counts(), (std::vector<int>{1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2}));

    velmora::clearLogic::clearUser();
    EXPECT_EQ(velmora::cards::getMyCardsNum(), 0u);
    EXPECT_TRUE(velmora::equip::store().empty());
    // Two forms count as cleared: no record at all, or a record without a level. The nil test
    // comes first, so get is reached only when there is a record.
    EXPECT_TRUE(velmora::userInfo::record().isNil() || velmora::userInfo::record().get("lv").isNil());
    fetch();
    // After the clearing all eleven go out again: the first five rise from 1 to 2, the other six
    // from 2 to 3.
    EXPECT_EQ(counts(), (std::vector<int>{2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3}));
}

TEST_F(StartGameTest, AStartUpEndsWhateverItsQueriesMeet) {
    struct Case {
        const char* what;
        // Runs after the login and before the queries, so a case disturbs the start-up and leaves
        // the login alone.
        std::function<void(testsupport::FakeGameServer&)> arrange;
    };
    std::vector<Case> cases{
        {"a query refused with a code of the error table",
         [](testsupport::FakeGameServer& s) { s.answer("user.getinfo", engine::json::parse(R"({"err": 21001})")); }},
        {"a query refused with an unknown code",
         [](testsupport::FakeGameServer& s) { s.answer("card.getlist", engine::json::parse(R"({"err": 99})")); }},
        {"a reply the module cannot use",
         [](testsupport::FakeGameServer& s) {
             s.answer("level.getprogress", engine::json::parse(R"({"retval": 7})"));
         }},
        {"no connection at all", [](testsupport::FakeGameServer&) { velmora::base::closeConnection(); }},
    };
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // exchange returns the old value, so the first case uses the set-up that gtest has already
        // made and each later case rebuilds it by hand. The tear-down that gtest runs at the end
        // then pairs with the last SetUp here.
        if (!std::exchange(first, false)) {
            TearDown();
            SetUp();
        }
        logIn();
        c.arrange(server());
        auto order = fetch();
        // Failed and answered queries may finish in any order. Sorted, the list must be exactly 1
        // to 11, which shows that each position was reported once even when its query failed.
        std::sort(order.begin(), order.end());
        EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    }
}

TEST_F(StartGameTest, TheBarFollowsThePositionJustFinished) {
    logIn();
    // Every query but the last waits, so the last answers first.
    for (std::size_t i = 0; i + 1 < login::commands().size(); ++i) server().delay(login::commands()[i], 0.3);
    std::vector<double> bar;
    // The replacement preload hands over its bar setter at once, so the start-up goes straight on
    // and each value it sets is recorded in order.
    velmora::startGame::setPreload(
        [&](const engine::Agent::Ptr&, std::function<void(velmora::startGame::SetBar)> loaded) {
            loaded([&](double r) { bar.push_back(r); });
        });
    velmora::director::load(Value(velmora::startGame::kModule));
    ASSERT_TRUE(runUntil([&] { return velmora::director::currentModule() == Value("ui.mainui"); }, 900));
    // Twelve values: the empty bar at the start and one for each of the eleven queries.
    ASSERT_EQ(bar.size(), 12u);
    EXPECT_EQ(bar[0], 0) << "the bar starts empty once the preload has finished";
    // The value comes from the position, 11 of 11. A bar that counted finished queries would stand
    // at 1/11 here.
    EXPECT_DOUBLE_EQ(bar[1], 1.0) << "the eleventh finished first and fills the bar";
}

TEST_F(StartGameTest, StartUpPrintsInOrderRegistersPushesOnceAndReportsTheAccount) {
    engine::platform::setOsName("android");
    std::vector<engine::Values> accounts;
    engine::bridge::registerHandler("talkingdata", "setAccount", [&](std::span<const Value> args) {
        // The span only views the caller's arguments, so they are copied to be checked after the
        // call has ended.
        accounts.emplace_back(args.begin(), args.end());
        return Value();
    });
    engine::bridge::registerHandler("talkingdata", "setAccountLevel", [](auto) { return Value(); });
    logIn();
    // Both runs share one login. The log is emptied before each run, so its lines can be counted
    // per run, and the user data is cleared after each, so the second run starts without it.
    for (int run = 0; run < 2; ++run) {
        clearLog();
        velmora::director::load(Value(velmora::startGame::kModule));
        ASSERT_TRUE(runUntil([&] { return velmora::director::currentModule() == Value("ui.mainui"); }, 900));
        std::vector<std::string> lines;
        for (const auto& l : logLines())
            if (l.rfind("index\t", 0) == 0 || l == velmora::startGame::kLoaded ||
                l == "ui.mainui: the main screen is up")
                lines.push_back(l);
        // Thirteen lines: eleven for the queries, one for the finished loading and one for the
        // main screen. ASSERT stops the test here, so the indexes 11 and 12 below exist.
        ASSERT_EQ(lines.size(), 13u) << run;
        EXPECT_EQ(lines[11], velmora::startGame::kLoaded);
        EXPECT_EQ(lines[12], "ui.mainui: the main screen is up");
        velmora::clearLogic::clearUser();
    }
    // One report for each start-up, so two runs give two entries.
    ASSERT_EQ(accounts.size(), 2u);
    EXPECT_EQ(accounts[0], (engine::Values{Value("1001"), Value("REGISTERED"), Value("测试服"), Value("测试队")}));
    // A push reaches its handler once, however often the start-up ran.
    clearLog();
    server().push("friend.newFriend");
    ASSERT_TRUE(runUntil([&] { return logContains("收到新好友申请"); }));
    // The wait above ends at the first print. These frames give a second handler, had one been
    // registered, the time to print too before the lines are counted.
    frames(5);
    EXPECT_EQ(std::count(logLines().begin(), logLines().end(), std::string("收到新好友申请")), 1);
    EXPECT_EQ(velmora::getNewApplyMsg::getNewFriendCount(), 1);
}

// Drives the same start through the login screen. enterGame returns right after the tap, before
// the login has an outcome, so each test then waits for the result it expects.
class LoginStandInTest : public StartGameTest {
protected:
    bool atMainScreen() const { return velmora::director::currentModule() == Value("ui.mainui"); }
    static Value storedToken() { return velmora::options::option().get("loginToken"); }
    // Opens the login screen and taps "enter the game".
    void enterGame() {
        velmora::director::load(Value(velmora::uiLauncher::kModule));
        // The screen may not exist as soon as the module is loaded, and the press below goes
        // through this pointer, so the test waits until it is set.
        ASSERT_TRUE(runUntil([] { return velmora::uiLauncher::current() != nullptr; }, 60));
        velmora::uiLauncher::current()->press("bt_launcher_entergame");
    }
};

TEST_F(LoginStandInTest, LogsInTurnsRecoveryOnRunsTheStartUpAndReachesTheMainScreen) {
    enterGame();
    ASSERT_TRUE(runUntil([&] { return atMainScreen(); }, 900));
    EXPECT_TRUE(velmora::base::recoveryOn());
    EXPECT_EQ(server().count("user.login.login"), 1);
    EXPECT_EQ(counts(), std::vector<int>(11, 1));
    EXPECT_EQ(velmora::options::option().get("lastChoosedServer"), Value(1));

    // A fresh local token: "user" and sixteen digits, stored without an access token, never printed.
    Value token = storedToken();
    ASSERT_TRUE(token.isTable());
    std::string user = token.get("user").asString();
    // Four letters and sixteen digits make 20 characters.
    ASSERT_EQ(user.size(), 20u);
    EXPECT_EQ(user.rfind("user", 0), 0u);
    EXPECT_EQ(token.get("channel"), Value("pre"));
    EXPECT_TRUE(token.get("accessToken").isNil());
    EXPECT_EQ(server().last("user.login.login")->body.get("loginToken").get("user").asString(), user);
    for (const auto& line : logLines()) EXPECT_EQ(line.find(user), std::string::npos) << line;

    // A dropped connection: recovery logs in again, reruns the queries, and a waiting request goes on.
    server().dropClients();
    std::optional<Value> reply;
    // Waits until the client itself has noticed the drop. The request below is then made while
    // logged out and has to wait for the recovery.
    ASSERT_TRUE(runUntil([&] { return !velmora::base::isLogined(); }, 120));
    velmora::sendRequest("quest.getAwardQuantity", Value::table(), [&](const Value& r) { reply = r; });
    ASSERT_TRUE(runUntil([&] { return reply.has_value(); }, 1200));
    EXPECT_EQ(reply->get("retval"), Value(1));
    EXPECT_EQ(server().count("user.login.login"), 2);
    EXPECT_EQ(server().count("card.getlist"), 2) << "recovery reran the start-up queries";
    auto sent = server().receivedCommands();
    // Searching backwards finds the last occurrence, and a smaller reverse iterator lies later in
    // the log. If the log ended with login, other.onLogin, quest.getAwardQuantity, their distances
    // from the end would be 2, 1 and 0, so "less than" below means "sent later".
    auto relogin = std::find(sent.rbegin(), sent.rend(), "user.login.login");
    auto rerun = std::find(sent.rbegin(), sent.rend(), "other.onLogin");
    auto waited = std::find(sent.rbegin(), sent.rend(), "quest.getAwardQuantity");
    EXPECT_LT(rerun, relogin) << "the queries came after the new login";
    EXPECT_LE(waited, rerun) << "the waiting request went after them";
}

TEST_F(LoginStandInTest, ASecondStartReusesTheStoredNameAndAnAccountWithoutATeamOpensTeamCreation) {
    enterGame();
    ASSERT_TRUE(runUntil([&] { return atMainScreen(); }, 900));
    std::string user = storedToken().get("user").asString();

    // Ends the first session, so that the second tap has to log in again and meets the reply set
    // below, which names an account but no team.
    velmora::base::closeConnection();
    server().answer("user.login.login", engine::json::parse(R"({"retval": {"id": 1002, "guid": "g"}})"));
    clearLog();
    enterGame();
    ASSERT_TRUE(runUntil([&] { return velmora::createPlayerTeam::current() != nullptr; }, 600));
    EXPECT_EQ(server().last("user.login.login")->body.get("loginToken").get("user").asString(), user);
    // Gives an unwanted start-up time to leave the login screen before the module is checked.
    frames(30);
    EXPECT_EQ(velmora::director::currentModule(), Value(velmora::uiLauncher::kModule)) << "no start-up without a team";
}

TEST_F(LoginStandInTest, AFailedLoginIsRaisedAndTheScreenStays) {
    server().refuseConnections(true);
    enterGame();
    ASSERT_TRUE(runUntil([&] { return logContains(velmora::uiLauncher::kCannotConnect); }, 1200));
    // The message alone does not show that the screen stays, so a few more frames run before the
    // module is checked.
    frames(10);
    EXPECT_EQ(velmora::director::currentModule(), Value(velmora::uiLauncher::kModule));
}

}  // namespace
