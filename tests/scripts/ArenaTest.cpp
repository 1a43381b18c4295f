// The arena against the scripted game server: opponents held in rank order
// with a missing power made up, the top list's count, the purchase
// dialogue's refusals and prices, and a confirmed purchase applied in order.

#include <gtest/gtest.h>

#include "CardFixtures.hpp"
#include "ClubFixture.hpp"
#include "scripts/logic/arena.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/ui/shared/createConfirm.hpp"

namespace {

using clubtest::json;
using engine::Value;
using velmora::Error;
namespace arena = velmora::arena;
namespace userInfo = velmora::userInfo;
namespace createConfirm = velmora::createConfirm;

// Calls the arena logic directly, without opening the arena screen. settle runs one asynchronous
// call and returns the error its callback was given, so EXPECT_FALSE around it means success.
class ArenaTest : public clubtest::ClubTest {
protected:
    void SetUp() override {
        ClubTest::SetUp();
        server().loadScript(fixture("campaign.json"));
    }
    // The account's arena counters, crystals and VIP level.
    static void account(long long rest, long long bought, long long crystal, long long vip) {
        Value r = userInfo::record();
        // A new table replaces the old counters as a whole, so nothing carries over from an
        // earlier case.
        Value times = Value::table();
        times.set("rest", rest);
        times.set("buytimes", bought);
        r.set("arenaTimes", times);
        r.set("crystal", crystal);
        r.set("vip", vip);
    }
    // A downloaded price table in place of the packaged one (read once, so before the first use).
    static void tradeFile(const std::string& arenaConfig) {
        cardfixtures::useDownloads();
        // The argument is pasted in as raw JSON, so it must be a complete value.
        cardfixtures::download("trade.json", R"({"arenaTimesConfig": )" + arenaConfig + "}");
    }
};

TEST_F(ArenaTest, OpponentsAreHeldInRankOrderWithAPowerForEach) {
    Value list;
    EXPECT_FALSE(settle([&](auto cb) {
        arena::getList([&, cb](const Error& e, const Value& l) {
            list = l;
            cb(e);
        });
    }));
    ASSERT_EQ(list.length(), 3u);
    // Positions count from 1, so get(1) is the best rank of the three.
    EXPECT_EQ(list.get(1).get("rank"), Value(2));
    EXPECT_EQ(list.get(2).get("rank"), Value(5));
    EXPECT_EQ(list.get(3).get("rank"), Value(9));
    // The first entry came without a power and gets a whole number from 300 to 500; the second
    // keeps the 420 it came with.
    Value made = list.get(1).get("power");
    EXPECT_TRUE(made.isInteger());
    EXPECT_GE(made.asInt(), 300);
    EXPECT_LE(made.asInt(), 500);
    EXPECT_EQ(list.get(2).get("power"), Value(420));
    EXPECT_EQ(arena::heldList(), list);

    EXPECT_FALSE(settle([](auto cb) { arena::getRank([cb](const Error& e, const Value&) { cb(e); }); }));
    EXPECT_EQ(arena::heldRank(), Value(7));
    // An error keeps what is held.
    server().answer("arena.getlist", json(R"({"err": 8080})"));
    // A reply without an error code still fails if its rank is not a number. That error is a text,
    // while the refused list gives the code 8080.
    server().answer("arena.getrank", json(R"({"retval": {"rank": "first"}})"));
    EXPECT_EQ(settle([](auto cb) { arena::getList([cb](const Error& e, const Value&) { cb(e); }); }), Error(8080));
    EXPECT_TRUE(settle([](auto cb) { arena::getRank([cb](const Error& e, const Value&) { cb(e); }); }).isText());
    EXPECT_EQ(arena::heldList(), list);
    EXPECT_EQ(arena::heldRank(), Value(7));

    Value top;
    EXPECT_FALSE(settle([&](auto cb) {
        arena::gettop5([&, cb](const Error& e, const Value& l) {
            top = l;
            cb(e);
        });
    }));
    // Twenty entries are requested, whatever number the function's name carries.
    EXPECT_EQ(server().last("arena.getTop")->body.get("count"), Value(20));
    EXPECT_EQ(top.get(1).get("nick"), Value("冠军"));

    Value answer = Value::table();
    // The whole match sits under retval, and the callback receives it as a match record.
    answer.set("retval", clubtest::fixtureJson("match/arena.json"));
    server().answer("arena.challenge", answer);
    velmora::level::MatchRecord record;
    EXPECT_FALSE(settle([&](auto cb) {
        arena::challengeTeam(Value(502), [&, cb](const Error& e, const velmora::level::MatchRecord& r) {
            record = r;
            cb(e);
        });
    }));
    EXPECT_EQ(server().last("arena.challenge")->body.get("id"), Value(502));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->flag, "pvp");
    arena::clear();
    EXPECT_TRUE(arena::heldRank().isNil());
}

TEST_F(ArenaTest, EachRefusalOfThePurchaseDialogueShowsItsText) {
    // The packaged prices: 20, 40, 60, 80, then 100 and 120 for VIP players.
    struct Case {
        // The number bought picks the next price. After four purchases the fifth costs 100 and is
        // open to VIP players only: 100 crystals are just enough and 99 are refused. The limit is
        // 4 without VIP and 6 with it.
        long long rest, bought, crystal, vip;
        // 6 is a plain notice with a close button, 8 the question with yes and no.
        int kind;
        std::vector<std::string> shown;
    } cases[] = {
        {1, 0, 9999, 1, 6, {"您的挑战次数还没消耗完，无法购买！"}},
        {0, 4, 9999, 0, 6, {"您的购买次数已用完，无法继续购买！"}},
        {0, 4, 100, 1, 8, {"是否花费：100", "购买5次挑战次数?", "（今日已购买4/6）"}},
        {0, 4, 99, 1, 6, {"您的钻石不足，无法继续购买！"}},
        {0, 0, 20, 0, 8, {"是否花费：20", "购买5次挑战次数?", "（今日已购买0/4）"}},
        {0, 6, 9999, 1, 6, {"您的购买次数已用完，无法继续购买！"}},
    };
    for (const auto& c : cases) {
        std::string label =
            "rest " + std::to_string(c.rest) + " bought " + std::to_string(c.bought) + " vip " + std::to_string(c.vip);
        account(c.rest, c.bought, c.crystal, c.vip);
        arena::buyChallengeTime();
        auto open = createConfirm::showing();
        ASSERT_EQ(open.size(), 1u) << label;
        EXPECT_EQ(open[0]->kind(), c.kind) << label;
        EXPECT_EQ(open[0]->lines(), c.shown) << label;
        EXPECT_TRUE(open[0]->press(c.kind == 8 ? "bt_confirm_arena_add_no" : "bt_confirm_0bt_close")) << label;
        // The dialogue needs a moment to go, and the next case expects exactly one open.
        advance(0.5);
        EXPECT_TRUE(createConfirm::showing().empty()) << label;
    }
    EXPECT_EQ(requests("arena.buy"), 0) << "declining buys nothing";
}

TEST_F(ArenaTest, ATradeFileWithoutValueSellsFive) {
    tradeFile(R"({"price": [30], "vipprice": []})");
    // Nothing bought yet selects the first price, 30, and 500 crystals cover it, so the question
    // appears instead of a refusal.
    account(0, 0, 500, 0);
    EXPECT_EQ(arena::getBuyChallengeTimes(), 5);
    EXPECT_EQ(arena::getBuyTimesCost(), Value(30));
    arena::buyChallengeTime();
    ASSERT_EQ(createConfirm::showing().size(), 1u);
    EXPECT_EQ(createConfirm::showing()[0]->lines()[1], "购买5次挑战次数?");
}

TEST_F(ArenaTest, AConfirmedPurchaseAppliesItsReplyAndAFailedOneNothing) {
    // One purchase made already, so the dialogue offers the second price, 40.
    account(0, 1, 100, 0);
    int done = 0;
    // The challenges are added before the crystals go, the purchase counted after.
    std::vector<long long> atCrystals;
    // Runs in the middle of applying the reply and notes both counters at that moment. {5, 1}
    // shows the tries already added and the purchase not yet counted.
    userInfo::evChangeCrystal().add([&] { atCrystals = {userInfo::getArenaRest(), userInfo::getArenaBuyTimes()}; });
    arena::buyChallengeTime([&] { ++done; });
    ASSERT_EQ(createConfirm::showing().size(), 1u);
    EXPECT_EQ(createConfirm::showing()[0]->record().get("cost"), Value(40));
    EXPECT_TRUE(createConfirm::showing()[0]->press("bt_confirm_arena_add_yes"));
    ASSERT_TRUE(runUntil([&] { return done > 0; }));
    EXPECT_EQ(userInfo::getArenaRest(), 5);
    // The reply decides what is spent, not the 40 shown in the dialogue: 100 becomes 80, and
    // event_13 reports the same -20 once.
    EXPECT_EQ(userInfo::getCrystal(), 80);
    EXPECT_EQ(userInfo::getArenaBuyTimes(), 2);
    EXPECT_EQ(atCrystals, (std::vector<long long>{5, 1}));
    auto spent = sentOf("event_13");
    ASSERT_EQ(spent.size(), 1u);
    EXPECT_EQ(spent[0].value, Value(-20));

    // Fresh counters, so any change made by the failed purchase would show against 0 tries, 2
    // purchases and 100 crystals.
    account(0, 2, 100, 0);
    server().answer("arena.buy", json(R"({"err": 9090})"));
    arena::buyChallengeTime([&] { ++done; });
    advance(0.5);
    EXPECT_TRUE(createConfirm::showing().back()->press("bt_confirm_arena_add_yes"));
    EXPECT_EQ(requests("arena.buy", 2), 2);
    advance(0.5);
    // The callback runs after a successful purchase only, so the count stays at 1.
    EXPECT_EQ(done, 1);
    EXPECT_EQ(userInfo::getCrystal(), 100);
    EXPECT_EQ(userInfo::getArenaRest(), 0);
    EXPECT_EQ(userInfo::getArenaBuyTimes(), 2);
}

}  // namespace
