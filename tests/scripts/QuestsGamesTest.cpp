// Daily quests, mini-game results, the gold ranking and the sample
// achievements against the scripted game server, and the mini-games' grade
// conversion.

#include <gtest/gtest.h>

#include <cmath>

#include "ClubFixture.hpp"
#include "scripts/logic/achievement.hpp"
#include "scripts/logic/dailyQuest.hpp"
#include "scripts/logic/getNewApplyMsg.hpp"
#include "scripts/logic/rank.hpp"
#include "scripts/logic/train.hpp"
#include "settings/actions/games/gamesResult.hpp"

namespace {

using clubtest::json;
using engine::Value;
using velmora::Error;
namespace dailyQuest = velmora::dailyQuest;
namespace counts = velmora::getNewApplyMsg;

// The campaign script answers the quest, mini-game and ranking commands, and a test that needs
// another reply replaces it for one command with server().answer.
class QuestsGamesTest : public clubtest::ClubTest {
protected:
    void SetUp() override {
        ClubTest::SetUp();
        server().loadScript(fixture("campaign.json"));
    }
};

TEST_F(QuestsGamesTest, QuestsAreOrderedByTheirFlagsAndTheDefinitionsStayAsRead) {
    auto before = dailyQuest::getQuestInitInfo();
    ASSERT_EQ(before.size(), 10u);
    // The same -1 marks a quest as unfinished once progress has arrived, so a flag alone does not
    // tell "not loaded" from "not done".
    for (const auto& q : before) EXPECT_EQ(q.flag, -1) << "no progress yet";
    // settle hands the lambda a callback and returns the Error that reaches it, so a false result
    // means success. The lambda drops the Progress argument because the list is read back through
    // getQuestInitInfo.
    ASSERT_FALSE(settle(
        [](auto cb) { dailyQuest::dailyQuestProgress([cb](const Error& e, const dailyQuest::Progress&) { cb(e); }); }));
    // questAward [1, -1, 0, -1, 1, 0]: claimable 1 and 5, unfinished 2 and 4, claimed 3 and 6;
    // quests 7 to 10 have no entry yet and count as unfinished.
    for (int round = 0; round < 2; ++round) {
        // The list is built twice on purpose: if sorting reordered the shared definitions, the
        // second round would give another order or pair an entry with the wrong quest.
        auto list = dailyQuest::getQuestInitInfo();
        std::vector<int> order, flags;
        for (const auto& q : list) {
            order.push_back(q.uiIndex);
            flags.push_back(q.flag);
            // uiIndex counts from 1 and the definitions from 0, so quest 5 is found at element 4.
            EXPECT_EQ(q.quest, dailyQuest::quests()[static_cast<std::size_t>(q.uiIndex - 1)]) << "paired by uiIndex";
        }
        // Flags rank 1, then -1, then 0, and equal flags keep ascending uiIndex: claimable 1 and
        // 5, unfinished 2, 4 and 7 to 10, claimed 3 and 6.
        EXPECT_EQ(order, (std::vector<int>{1, 5, 2, 4, 7, 8, 9, 10, 3, 6})) << round;
        EXPECT_EQ(flags, (std::vector<int>{1, 1, -1, -1, -1, -1, -1, -1, 0, 0})) << round;
        EXPECT_EQ(list[0].progress, 3);
        EXPECT_EQ(list[0].quest->name, "完成3场联赛");
    }
    EXPECT_EQ(dailyQuest::getActInitInfo().size(), 4u);
    EXPECT_EQ(dailyQuest::progress()->activenessValue, 40);

    // A claim lowers the award counter by one, whatever the award.
    ASSERT_FALSE(settle([](auto cb) { counts::getAwardQuantity(cb); }));
    Value reward;
    EXPECT_FALSE(settle([&](auto cb) {
        dailyQuest::getQuestAward(5, [&, cb](const Error& e, const Value& r) {
            reward = r;
            cb(e);
        });
    }));
    EXPECT_EQ(server().last("quest.getQuestAward")->body.get("index"), Value(5));
    EXPECT_EQ(reward.get("gold"), Value(1000));
    // One claim leaves 1, so the counter stood at 2 once getAwardQuantity had settled.
    EXPECT_EQ(counts::getNewQuestAwardCount(), 1);

    // The flag is raised first so that the false seen after clear() can only come from clear().
    dailyQuest::setIsCanRefresh(true);
    EXPECT_TRUE(dailyQuest::getIsCanRefresh());
    dailyQuest::clear();
    EXPECT_FALSE(dailyQuest::getIsCanRefresh());
    // After clear() there is no progress object, so callers have to test progress() before reading
    // through it.
    EXPECT_FALSE(dailyQuest::progress());
}

TEST_F(QuestsGamesTest, AMiniGameResultCarriesWhatWasSent) {
    Value record;
    EXPECT_FALSE(settle([&](auto cb) {
        // Score 7 in game 10002 converts to grade 3. The grade is what the request sends as
        // result, while the raw 7 comes back as score in the record handed to the callback.
        velmora::train::miniGameResult(
            [&, cb](const Error& e, const Value& r) {
                record = r;
                cb(e);
            },
            10002, 7, Value(31));
    }));
    const auto* sent = server().last("train.minigame");
    EXPECT_EQ(sent->body.get("id"), Value(10002));
    EXPECT_EQ(sent->body.get("result"), Value(3));
    EXPECT_EQ(sent->body.get("uuid"), Value(31));
    EXPECT_EQ(record.get("id"), Value(10002)) << "the reply's own id is written over";
    EXPECT_EQ(record.get("result"), Value(3));
    EXPECT_EQ(record.get("score").asNumber(), 7);
    EXPECT_EQ(record.get("currentLevel"), Value(2));

    // A game no route opens sends no uuid; an error is told apart from a record.
    server().answer("train.minigame", json(R"({"err": 4444})"));
    // The last argument is left out here, which is how a game without a route calls this.
    Error err = settle([&](auto cb) {
        velmora::train::miniGameResult(
            [&, cb](const Error& e, const Value& r) {
                record = r;
                cb(e);
            },
            10004, 1);
    });
    EXPECT_EQ(err, Error(4444));
    // The variable still held the record of the first call, so nil shows that the failing call
    // passed nil along with its error.
    EXPECT_TRUE(record.isNil());
    EXPECT_TRUE(server().last("train.minigame")->body.get("uuid").isNil());
}

TEST_F(QuestsGamesTest, ScoresBecomeGradesAtTheBoundaries) {
    // Most rows sit on either side of a boundary. In game 10001 a score of 5 is still grade 1 and
    // 5.5 is already 2, and 15 gives 3 where 16 gives 4. Game 10008 runs the other way, so low
    // scores earn the high grade: 5 gives 4, 5.5 gives 3, 7 gives 2 and 8 gives 1.
    struct Case {
        int game;
        double score;
        // Empty for a game id without a conversion, such as 10000 or 10009, and for a NaN score.
        // NaN compares false with any number, so range checks alone could let it slip through to a
        // last branch.
        std::optional<int> grade;
    } cases[] = {
        {10001, 0, 1},
        {10001, 5, 1},
        {10001, 5.5, 2},
        {10001, 10, 2},
        {10001, 15, 3},
        {10001, 16, 4},
        {10001, 99, 4},
        {10002, 3, 1},
        {10002, 4, 2},
        {10002, 9, 3},
        {10002, 10, 4},
        {10003, 7, 3},
        {10004, 2, 1},
        {10004, 3, 2},
        {10004, 8, 4},
        {10005, 5, 3},
        {10007, 4, 1},
        {10007, 13, 4},
        {10006, 0, 1},
        {10006, 2, 1},
        {10006, 3, 2},
        {10006, 5, 4},
        {10006, 9, 4},
        {10008, 0, 4},
        {10008, 5, 4},
        {10008, 5.5, 3},
        {10008, 7, 2},
        {10008, 8, 1},
        {10008, 20, 1},
        {10008, -3, 4},
        {10000, 5, std::nullopt},
        {10009, 5, std::nullopt},
        {10001, NAN, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(velmora::gamesResult::conversionResult(c.game, c.score), c.grade) << c.game << " " << c.score;
}

TEST_F(QuestsGamesTest, TheGoldRankingGathersEveryIdOfItsText) {
    // The handler echoes the requested userid, which lets the final check match each gathered
    // reply to its request.
    server().answer("friends.getFriendsInfo", [](const testsupport::FakeGameServer::Request& req) {
        return json(R"({"retval": {"userid": )" + req.body.get("userid").toString() + "}}");
    });
    Value replies;
    EXPECT_FALSE(settle([&](auto cb) {
        velmora::rank::getRankInfo(10, [&, cb](const Error& e, const Value& r) {
            replies = r;
            cb(e);
        });
    }));
    EXPECT_EQ(server().last("rank.goldRank")->body.get("limit"), Value(10));
    // The ranking text yields three ids, and each costs one request for that friend's info.
    EXPECT_EQ(requests("friends.getFriendsInfo"), 3);
    ASSERT_EQ(replies.length(), 3u);
    // Value lists count from 1, so the replies have to come as 3001, 3002 and 3003, in that order.
    for (long long i = 1; i <= 3; ++i) EXPECT_EQ(replies.get(i).get("retval").get("userid"), Value(3000 + i));
}

TEST_F(QuestsGamesTest, TheSampleAchievementsAreOneList) {
    Value list = velmora::achievement::getAchieveList();
    EXPECT_EQ(velmora::achievement::getAchieveList(), list);
    ASSERT_EQ(list.length(), 11u);
    std::vector<long long> types, golds, states;
    for (long long i = 1; i <= 11; ++i) {
        Value e = list.get(i);
        EXPECT_EQ(e.get("name"), Value("进球如麻"));
        EXPECT_EQ(e.get("desc"), Value("1场进5个球"));
        // A reward is a list of pairs: the first element of the first pair names the kind and the
        // second is the amount.
        EXPECT_EQ(e.get("reward").get(1).get(1), Value("gold"));
        types.push_back(e.get("type").asInt());
        golds.push_back(e.get("reward").get(1).get(2).asInt());
        states.push_back(e.get("state").asInt());
    }
    EXPECT_EQ(types, (std::vector<long long>{1, 2, 2, 3, 3, 3, 4, 4, 5, 5, 5}));
    // The gold follows the type at 1000 a step, so the three entries of type 3 carry 3000 each.
    EXPECT_EQ(golds, (std::vector<long long>{1000, 2000, 2000, 3000, 3000, 3000, 4000, 4000, 5000, 5000, 5000}));
    EXPECT_EQ(states, (std::vector<long long>{1, 2, 2, 0, 0, 0, 2, 2, 2, 2, 2}));
    EXPECT_FALSE(
        settle([](auto cb) { velmora::achievement::getAchievement([cb](const Error& e, const Value&) { cb(e); }); }));
    // Counts the keys of the request body, so a field added to or dropped from it shows up here.
    EXPECT_EQ(server().last("achievement.getachievement")->body.asTable()->count(), 2u);
}

}  // namespace
