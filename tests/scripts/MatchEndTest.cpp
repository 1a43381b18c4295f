// The end of a whole headless match as the game sees it: the report through
// the request module to the scripted game server, and the result screen's
// arguments, whatever the report's fate.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Json.hpp"
#include "engine/Modules.hpp"
#include "engine/Platform.hpp"
#include "launcher/base.hpp"
#include "scripts/core/headlessMatch.hpp"
#include "scripts/debugcfg.hpp"
#include "scripts/matchLinks.hpp"
#include "support/NetFixture.hpp"

namespace {

using engine::Value;
namespace m = velmora::match;

// Plays whole headless matches against the scripted game server and checks both what the server
// received and what the result screen would be given. play builds the input, the options and the
// reporter and returns when the match is over; reports and reactedAfterEnd then read the outcome
// from the server's log and from the trace. Logging in and scripting an answer have to come before
// play, since the report goes out while it runs.
class MatchEndTest : public testsupport::NetFixture {
protected:
    void SetUp() override {
        NetFixture::SetUp();
        server().loadScript(fixture("session.json"));
    }
    void login() {
        // An optional keeps "not called yet" apart from "called without an error": the wait below
        // needs a callback of either kind, and the last assertion then demands an empty error.
        std::optional<velmora::Error> got;
        velmora::base::loginChannel(true, [&](const velmora::Error& e) { got = e; });
        ASSERT_TRUE(runUntil([&] { return got.has_value(); }));
        ASSERT_FALSE(*got);
    }
    static m::MatchInput sample(const char* name) { return m::readMatchInput(engine::modules::run(name), name); }
    // A whole match of the sample, reported through netHelper; `short` plays 2 clock units, a goalless draw.
    m::HeadlessResult play(const char* name, bool brief, std::optional<int> flag = {}) {
        // Held in a member, not a local, because the result's balance points at this very object.
        // A second play overwrites it, so the pointer in an earlier result then sees the later
        // match.
        input = sample(name);
        m::MatchDebug config = velmora::matchLinks::freshConfiguration();
        // Cutting the clock from the default 180 to 2 leaves the score at 0:0, which the draw and
        // the failed-report cases count on.
        if (brief) config.totalTime = 2;
        m::HeadlessOptions o;
        o.flag = flag;
        o.report = std::make_shared<velmora::matchLinks::NetHelperReport>();
        // reactedAfterEnd searches this text, so the trace has to be kept.
        o.keepTraceText = true;
        return m::runHeadlessMatch(input, 5, config, m::SkillPolicy::never(), 1.0 / 60, o);
    }
    std::vector<std::string> reports() {
        std::vector<std::string> out;
        // The prefix leaves out the login traffic, so an empty list means that no match result was
        // sent.
        for (const auto& r : server().received())
            if (r.cmd().rfind("level.", 0) == 0) out.push_back(r.cmd());
        return out;
    }
    static bool has(const std::vector<std::string>& list, const std::string& s) {
        return std::find(list.begin(), list.end(), s) != list.end();
    }
    // Whether any footballer celebrated or showed dismay after the final whistle.
    static bool reactedAfterEnd(const m::HeadlessResult& r) {
        // The second search starts at the end marker, so a line ending in 12 from earlier play
        // does not count. A trace without the marker gives false.
        std::size_t end = r.traceText.find(" end ");
        return end != std::string::npos && r.traceText.find(" 12\n", end) != std::string::npos;
    }
    m::MatchInput input;
};

TEST_F(MatchEndTest, AWonCampaignMatchReportsLevelWinAndPassesTheRewardOnUnread) {
    login();
    // Finding extra in the reward further down shows that the retval is handed over whole rather
    // than rebuilt from known fields.
    server().answer("level.win", engine::json::parse(R"({"retval": {"exp": 120, "gold": 500, "cards": [],
        "equips": [], "flag": 1, "extra": "kept"}})"));
    m::HeadlessResult r = play("settings.offlinebattle", false);
    ASSERT_TRUE(r.balanced);
    EXPECT_GT(r.score.first, r.score.second);
    EXPECT_EQ(reports(), (std::vector<std::string>{"level.win"}));
    EXPECT_TRUE(has(r.cutIns, "battleEnd win"));
    ASSERT_TRUE(r.balance.withReward);
    EXPECT_EQ(r.balance.reward.get("gold").asInt(), 500);
    EXPECT_EQ(r.balance.reward.get("extra").asString(), "kept");
    EXPECT_EQ(r.balance.records[0].score, r.score.first);
    EXPECT_EQ(r.balance.input, &input);
    EXPECT_TRUE(reactedAfterEnd(r));
}

TEST_F(MatchEndTest, AGoallessDrawPlaysTheLossAndReportsLevelLose) {
    login();
    server().answer("level.lose", engine::json::parse(R"({"retval": {"exp": 10}})"));
    m::HeadlessResult r = play("settings.offlinebattle", true);
    ASSERT_TRUE(r.balanced);
    EXPECT_EQ(r.score, (std::pair<int, int>{0, 0}));
    EXPECT_EQ(r.result[0], "win");  // fixed to win, but the report follows the score
    EXPECT_TRUE(has(r.cutIns, "battleEnd loss"));
    // The cut-in and the command agree on a loss although result[0] says win: 0:0 is not a win for
    // the player.
    EXPECT_EQ(reports(), (std::vector<std::string>{"level.lose"}));
    EXPECT_EQ(r.balance.reward.get("exp").asInt(), 10);
}

TEST_F(MatchEndTest, AReportWithoutReplyStillReachesTheResultScreenWithoutReward) {
    struct Case {
        const char* name;
        std::function<void(testsupport::FakeGameServer&)> script;
        // The case without a login has to stay first, because the later ones log in and the
        // connection then lasts into the next case.
        bool loggedIn;
    } cases[] = {
        {"no connection", [](auto&) {}, false},
        {"an error the table shows", [](auto& s) { s.answer("level.lose", engine::json::parse(R"({"err": 100005})")); },
         true},
        {"an error for the caller", [](auto& s) { s.answer("level.lose", engine::json::parse(R"({"err": 999})")); },
         true},
        {"a drop",
         [](auto& s) {
             // Dropping the clients inside the handler means the server has the request but the
             // match gets no reply to it.
             s.answer("level.lose", [&s](const testsupport::FakeGameServer::Request&) {
                 s.dropClients();
                 return Value();
             });
         },
         true},
        {"a retval that is no record", [](auto& s) { s.answer("level.lose", engine::json::parse(R"({"retval": 7})")); },
         true},
    };
    for (const Case& c : cases) {
        // Asking for the connection lets the case after the drop log in anew, while the others
        // reuse the session they have.
        if (c.loggedIn && !velmora::base::getConnection().first) login();
        c.script(server());
        // Cleared for each case, so the log check after the loop speaks for the last case alone,
        // the one whose retval is 7.
        clearLog();
        m::HeadlessResult r = play("settings.offlinebattle", true);
        EXPECT_TRUE(r.balanced) << c.name;
        EXPECT_FALSE(r.balance.withReward) << c.name;
        EXPECT_TRUE(r.balance.reward.isNil()) << c.name;
        EXPECT_EQ(r.balance.records[0].score, 0) << c.name;
    }
    EXPECT_TRUE(logContains("level.lose: the reply's retval is not a record; the result screen gets no reward"));
}

TEST_F(MatchEndTest, ArenaAndFriendMatchesEndWithoutCutInReportOrReactions) {
    login();
    for (const char* name : {"settings.offlinebattle", "settings.offlinebattle_pvp"}) {
        // The draw test plays settings.offlinebattle just as briefly and gets both a cut-in and
        // level.lose, so their absence here comes from the flag 1.
        m::HeadlessResult r = play(name, true, 1);
        ASSERT_TRUE(r.balanced) << name;
        EXPECT_FALSE(r.balance.withReward) << name;
        EXPECT_FALSE(std::any_of(r.cutIns.begin(), r.cutIns.end(), [](const std::string& c) {
            return c.rfind("battleEnd", 0) == 0;
        })) << name;
        EXPECT_FALSE(reactedAfterEnd(r)) << name;
    }
    EXPECT_TRUE(reports().empty());
}

TEST_F(MatchEndTest, ADecidedMatchWithoutTheFlagEndsWithAnEmptyRewardAndNoReport) {
    login();
    m::HeadlessResult r = play("settings.offlinebattle_pvp", false);
    ASSERT_TRUE(r.balanced);
    // An empty table differs from the nil left by a failed report: here the result screen is told
    // that there is a reward, with nothing in it.
    ASSERT_TRUE(r.balance.withReward);
    ASSERT_TRUE(r.balance.reward.isTable());
    EXPECT_TRUE(r.balance.reward.asTable()->empty());
    EXPECT_TRUE(reports().empty());
    EXPECT_EQ(r.result[0], "win");  // the server's verdict
    EXPECT_EQ(r.prompts, 0);        // no skills in a decided match
}

TEST_F(MatchEndTest, EachMatchTakesAFreshCopyOfTheBuildsDebugDefaults) {
    velmora::debugcfg::current().totalTime = 30;  // as a test scene might
    velmora::debugcfg::current().debugRole = false;
    m::MatchDebug c = velmora::matchLinks::freshConfiguration();
    EXPECT_EQ(c.totalTime, 180);
    EXPECT_EQ(c.debugRole, engine::platform::isDesktop());
    // The reset reaches the shared configuration and not just the returned copy, so the 30 written
    // above cannot leak into a later match.
    EXPECT_EQ(velmora::debugcfg::current().totalTime, 180);
}

}  // namespace
