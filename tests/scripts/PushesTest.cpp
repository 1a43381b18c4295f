/*
 * Checks the counters behind the club's red badges and the badges themselves. The push tests log
 * in to a scripted server, set the counters through the two start-up queries, then send pushes or
 * make claims and compare both the counters and one shared list of fired events. A counter is
 * unset until a fetch or a push gives it a value, and the tests keep that apart from 0. The badge
 * tests need no server: they hang badges on plain nodes by slot number and follow their
 * replacement and removal.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "engine/Json.hpp"
#include "launcher/base.hpp"
#include "options.hpp"
#include "scripts/logic/autoRecSerMsg.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/logic/dailyQuest.hpp"
#include "scripts/logic/friends.hpp"
#include "scripts/logic/getNewApplyMsg.hpp"
#include "scripts/logic/mail.hpp"
#include "scripts/logic/netHelper.hpp"
#include "scripts/ui/shared/eventCollection.hpp"
#include "support/NetFixture.hpp"

namespace {

using engine::Value;
using velmora::Error;
namespace base = velmora::base;
namespace counts = velmora::getNewApplyMsg;
namespace events = velmora::eventCollection;

class PushesTest : public testsupport::NetFixture {
protected:
    void SetUp() override {
        NetFixture::SetUp();
        server().loadScript(fixture("session.json"));
        velmora::autoRecSerMsg::load();
        // The listeners write into one list, so a test can check the order between different
        // events as well as their values.
        events::evUpdateFriend().add([this](int n) { fired.push_back("friend " + std::to_string(n)); });
        events::evUpdataMail().add([this](int n) { fired.push_back("mail " + std::to_string(n)); });
        events::evUpdateGiveEnergy().add([this](int n) { fired.push_back("energy " + std::to_string(n)); });
        events::evUpdateBook().add([this](int n) { fired.push_back("book " + std::to_string(n)); });
        events::evdailyQuestAward().add([this](int n) { fired.push_back("quest " + std::to_string(n)); });
    }
    void login() {
        std::optional<Error> got;
        base::loginChannel(true, [&](const Error& e) { got = e; });
        ASSERT_TRUE(runUntil([&] { return got.has_value(); }));
        // An Error that tests false means success, so this asks for a login without an error.
        ASSERT_FALSE(*got);
    }
    // Has to come before the request it answers.
    void replyWith(const std::string& cmd, const char* json) { server().answer(cmd, engine::json::parse(json)); }
    // Runs both start-up queries to their end.
    void fetch(const char* subscribe, const char* quantity) {
        replyWith("user.getSubscribeInfo", subscribe);
        replyWith("quest.getAwardQuantity", quantity);
        // Counts both callbacks, so the replies may arrive in either order.
        int done = 0;
        counts::reqNewCount([&](const Error& e) {
            EXPECT_FALSE(e);
            ++done;
        });
        counts::getAwardQuantity([&](const Error& e) {
            EXPECT_FALSE(e);
            ++done;
        });
        ASSERT_TRUE(runUntil([&] { return done == 2; }));
    }
    void push(const std::string& cmd, const char* fields = "{}") {
        // A rejected push fires no event and only logs, so growth of either list counts as
        // arrival. The sum is taken before the push is sent; taken later it could already include
        // the effect, and the wait would run to its limit.
        std::size_t before = fired.size() + logLines().size();
        server().push(cmd, engine::json::parse(fields));
        runUntil([&] { return fired.size() + logLines().size() > before; });
        // Gives the rest of the same push time to follow its first log line or event before the
        // caller checks.
        frames(2);
    }
    std::vector<std::string> fired;
};

TEST_F(PushesTest, EachPushRaisesItsCounterAndFiresItsEventWithTheNewValue) {
    login();
    fetch(R"({"retval": {"friendReqCount": 2, "newMailCount": 0, "friendEnergy": 5}})", R"({"retval": 1})");
    // A fetch sets the counters silently; events come from pushes and later changes.
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(counts::getNewFriendCount(), 2);
    EXPECT_EQ(counts::getNewMailCount(), 0);
    EXPECT_EQ(counts::getNewEnergyCount(), 5);
    EXPECT_EQ(counts::getNewQuestAwardCount(), 1);
    std::vector<std::string> fields;
    server().last("user.getSubscribeInfo")->body.asTable()->forEach([&](const Value& k, const Value&) {
        fields.push_back(k.asString());
    });
    // The order of keys in a table is not relied on, so the names are sorted before the
    // comparison.
    std::sort(fields.begin(), fields.end());
    EXPECT_EQ(fields, (std::vector<std::string>{"cmd", "seqid"})) << "sent without arguments";

    push("mail.newmail");
    push("mail.newmail");
    push("friend.newFriend");
    push("friend.sendEnergy");
    // The counts go on from the fetched values: mail from 0 to 1 and 2, friends from 2 to 3,
    // energy from 5 to 6.
    EXPECT_EQ(fired, (std::vector<std::string>{"mail 1", "mail 2", "friend 3", "energy 6"}));
    EXPECT_EQ(counts::getNewMailCount(), 2);
    EXPECT_EQ(counts::getNewFriendCount(), 3);
    EXPECT_EQ(counts::getNewEnergyCount(), 6);
    for (const char* line : {"收到新邮件", "收到新好友申请", "收到新好友体力赠送"})
        EXPECT_TRUE(logContains(line)) << line;
}

TEST_F(PushesTest, APushBeforeTheFirstFetchCountsFromZeroAndTheFetchThenSetsTheCount) {
    login();
    // Unset is not the same as 0: nothing has been fetched yet.
    EXPECT_FALSE(counts::getNewFriendCount().has_value());
    EXPECT_FALSE(counts::getNewQuestAwardCount().has_value());
    push("friend.newFriend");
    push("mail.newmail");
    EXPECT_EQ(fired, (std::vector<std::string>{"friend 1", "mail 1"}));
    EXPECT_EQ(counts::getNewFriendCount(), 1);
    EXPECT_FALSE(counts::getNewEnergyCount().has_value()) << "other counters stay unset";
    fetch(R"({"retval": {"friendReqCount": 4, "newMailCount": 1, "friendEnergy": 0}})", R"({"retval": 0})");
    // The fetched number replaces the pushed one; adding them would give 5.
    EXPECT_EQ(counts::getNewFriendCount(), 4);
    EXPECT_EQ(counts::getNewEnergyCount(), 0);
}

TEST_F(PushesTest, QuestAwardPushSetsTheCountAndEachClaimLowersIt) {
    login();
    fetch(R"({"retval": {"friendReqCount": 0, "newMailCount": 0, "friendEnergy": 0}})", R"({"retval": 1})");
    push("quest.award", R"({"quantity": 3})");
    // This push carries the whole count, so 1 becomes 3 and not 4, unlike the mail and friend
    // pushes, which add one.
    EXPECT_EQ(counts::getNewQuestAwardCount(), 3);
    EXPECT_TRUE(logContains("收到新每日任务奖励提示"));

    replyWith("quest.getQuestAward", R"({"retval": {"gold": 100}})");
    replyWith("quest.getActivenessAward", R"({"retval": {"energy": 5}})");
    std::vector<std::string> rewards;
    velmora::dailyQuest::getQuestAward(2, [&](const Error& e, const Value& r) {
        EXPECT_FALSE(e);
        rewards.push_back("gold " + r.get("gold").toString());
    });
    ASSERT_TRUE(runUntil([&] { return rewards.size() == 1; }));
    velmora::dailyQuest::getActivenessAward(4, [&](const Error& e, const Value& r) {
        EXPECT_FALSE(e);
        rewards.push_back("energy " + r.get("energy").toString());
    });
    ASSERT_TRUE(runUntil([&] { return rewards.size() == 2; }));
    EXPECT_EQ(rewards, (std::vector<std::string>{"gold 100", "energy 5"}));
    EXPECT_EQ(server().last("quest.getQuestAward")->body.get("index"), Value(2));
    EXPECT_EQ(server().last("quest.getActivenessAward")->body.get("index"), Value(4));
    // The push gives 3, then each of the two kinds of claim takes one off.
    EXPECT_EQ(fired, (std::vector<std::string>{"quest 3", "quest 2", "quest 1"}));
    EXPECT_TRUE(logContains("____________newDailyQuestAward:1"));

    // A later push replaces the count whatever it was.
    push("quest.award", R"({"quantity": 0})");
    EXPECT_EQ(counts::getNewQuestAwardCount(), 0);
    velmora::dailyQuest::getQuestAward(1, nullptr);
    // The fifth event is the claim's own: three came before, and the push of 0 fired the fourth. A
    // claim without a callback still fires, although the count is already 0.
    ASSERT_TRUE(runUntil([&] { return fired.size() == 5; }));
    EXPECT_EQ(fired.back(), "quest 0") << "never below 0";
}

TEST_F(PushesTest, PushValuesAreCheckedBeforeTheyChangeACounter) {
    login();
    fetch(R"({"retval": {"friendReqCount": 0, "newMailCount": 0, "friendEnergy": 0}})", R"({"retval": 2})");
    // A negative quantity would otherwise be taken as a change; a text, a
    // fraction, a missing or an oversized one is no count.
    for (const char* bad : {R"({"quantity": -2})", R"({"quantity": "3"})", R"({"quantity": 2.5})", R"({})",
                            R"({"quantity": 1e300})", R"({"quantity": [1]})"}) {
        // Emptied for each value, so the message found below belongs to this push and not to an
        // earlier one.
        clearLog();
        push("quest.award", bad);
        // The fetched 2 must stay. Taken as a change, the -2 would have brought it to 0.
        EXPECT_EQ(counts::getNewQuestAwardCount(), 2) << bad;
        EXPECT_TRUE(logContains("Bad quest.award quantity")) << bad;
    }
    push("quest.award", R"({"quantity": 4.0})");
    EXPECT_EQ(counts::getNewQuestAwardCount(), 4) << "a whole real is a count";
    // One event in all, so none of the six rejected values fired.
    EXPECT_EQ(fired, (std::vector<std::string>{"quest 4"}));

    // A notice must be a text; a number is logged and not put in the list.
    push("noticeAll", R"({"content": 7})");
    EXPECT_TRUE(counts::notices().empty());
    EXPECT_TRUE(logContains("Bad noticeAll content"));
}

TEST_F(PushesTest, BadFetchFieldsAndFailedFetchesLeaveTheCountersAsTheyWere) {
    login();
    // The fields are judged one by one: -1 and the text "7" are dropped, while the 2 in the same
    // reply is stored.
    replyWith("user.getSubscribeInfo", R"({"retval": {"friendReqCount": -1, "newMailCount": "7", "friendEnergy": 2}})");
    std::optional<Error> got;
    counts::reqNewCount([&](const Error& e) { got = e; });
    ASSERT_TRUE(runUntil([&] { return got.has_value(); }));
    // Bad fields do not make the query fail; its callback still reports success.
    EXPECT_FALSE(*got);
    EXPECT_FALSE(counts::getNewFriendCount().has_value());
    EXPECT_FALSE(counts::getNewMailCount().has_value());
    EXPECT_EQ(counts::getNewEnergyCount(), 2);
    EXPECT_TRUE(logContains("Bad count friendReqCount: -1"));

    replyWith("user.getSubscribeInfo", R"({"err": 12345})");
    replyWith("quest.getAwardQuantity", R"({"err": "busy"})");
    std::vector<Error> errs;
    counts::reqNewCount([&](const Error& e) { errs.push_back(e); });
    counts::getAwardQuantity([&](const Error& e) { errs.push_back(e); });
    ASSERT_TRUE(runUntil([&] { return errs.size() == 2; }));
    // A server error may be a number or a text, and it reaches the callback in the form it was
    // sent.
    EXPECT_EQ(errs[0], Error(12345));
    EXPECT_EQ(errs[1], Error("busy"));
    EXPECT_EQ(counts::getNewEnergyCount(), 2);
    // A failed first fetch leaves the counter unset and does not turn it into 0.
    EXPECT_FALSE(counts::getNewQuestAwardCount().has_value());
}

TEST_F(PushesTest, ClubModulesLowerTheCountersNeverBelowZero) {
    login();
    // One friend request and one energy gift, so a single step down reaches 0 and the second
    // friend call meets the floor. Mail starts at the floor.
    fetch(R"({"retval": {"friendReqCount": 1, "newMailCount": 0, "friendEnergy": 1}})", R"({"retval": 0})");
    replyWith("mail.getmaildetail", R"({"retval": {"content": "欢迎", "reward": {"gold": 10}}})");
    // The mail is held unread, so opening it lowers the count.
    replyWith("mail.getmails", R"({"retval": {"9": {"title": "欢迎", "read": 0}}})");
    bool listed = false;
    velmora::mail::getMailList([&](const Value&) { listed = true; });
    ASSERT_TRUE(runUntil([&] { return listed; }));
    replyWith("friend.getEnergyByHit", R"({"retval": {"energy": 2, "error": 0}})");
    // "friend.agree" and "friend.refuse" have no script: the server calls them invalid.
    std::vector<std::string> done;
    velmora::mail::getMailContent(Value(9), [&](const Error& e, const Value& entry) {
        EXPECT_FALSE(e);
        done.push_back("mail " + entry.get("content").asString());
    });
    velmora::friends::ensureFriend([&](const Error& e, const Value&) { done.push_back(e ? "agree err" : "agree"); },
                                   Value(77));
    velmora::friends::reject([&](const Error& e, const Value&) { done.push_back(e ? "refuse err" : "refuse"); },
                             Value(78));
    // Read before the server gets a turn, so the lowering cannot come from a reply. Agreeing takes
    // 1 to 0 and refusing leaves 0.
    EXPECT_EQ(counts::getNewFriendCount(), 0) << "lowered before the requests go";
    velmora::friends::getEnergyByHit([&](const Error& e, const Value& reply) {
        EXPECT_FALSE(e);
        done.push_back("energy " + reply.get("retval").get("energy").toString());
    });
    // Waits for four callbacks whatever their order; the two friend calls report back even when
    // the server refuses them.
    ASSERT_TRUE(runUntil([&] { return done.size() == 4; }));
    EXPECT_EQ(server().last("friend.agree")->body.get("userid"), Value(77));
    EXPECT_EQ(velmora::mail::entry(Value(9)).get("reward").get("gold"), Value(10));
    EXPECT_EQ(counts::getNewMailCount(), 0);
    EXPECT_EQ(counts::getNewEnergyCount(), 0);
    // The friend events stand first because they fire at the call itself, while mail and energy
    // wait for their replies. A step that finds 0 still fires, hence "friend 0" twice.
    EXPECT_EQ(fired, (std::vector<std::string>{"friend 0", "friend 0", "mail 0", "energy 0"}));

    // A negative argument lowers the count, and the result is cut at 0.
    counts::setNewMailCount(-1);
    EXPECT_EQ(fired.back(), "mail 0") << "still fires at 0";
    counts::setNewMailCount(5);
    // The count stands at 5 here, and even the most negative 64-bit value ends at 0.
    counts::setNewMailCount(LLONG_MIN);
    EXPECT_EQ(counts::getNewMailCount(), 0);
    counts::setNewMailCount(LLONG_MAX);
    // The second call starts from a count that is already at its upper end, where a plain 64-bit
    // sum with LLONG_MAX would overflow.
    counts::setNewMailCount(LLONG_MAX);
    EXPECT_EQ(counts::getNewMailCount(), INT_MAX) << "saturates, never wraps";
}

TEST_F(PushesTest, EachNoticeFiresTheWholeListWhichTheListenerMayShorten) {
    login();
    std::vector<std::vector<std::string>> seen;
    // Stores a copy of the list at each firing, so later changes to the list do not alter what was
    // seen.
    events::evBigEventShow().add([&](std::vector<std::string>& list) { seen.push_back(list); });
    push("noticeAll", R"({"content": "甲"})");
    push("noticeAll", R"({"content": "乙"})");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], (std::vector<std::string>{"甲", "乙"}));
    EXPECT_TRUE(logContains("收到新大事件消息"));

    // The marquee takes shown entries off the front of the list itself.
    events::evBigEventShow().add([](std::vector<std::string>& list) { list.erase(list.begin()); });
    // The list is 甲, 乙 and becomes 甲, 乙, 丙. The listener gets it by reference and takes the front
    // off, so 乙, 丙 remain in the module's own list.
    counts::setBigNoticeInfo("丙");
    EXPECT_EQ(counts::notices(), (std::vector<std::string>{"乙", "丙"}));
    counts::clear();
    EXPECT_EQ(counts::notices().size(), 2u) << "the notices outlive clear";
}

TEST_F(PushesTest, NewCardsCountTheCardsRecordAndFirstSightings) {
    login();
    // A handle on the live record: what is set through it reaches the card counter, and the
    // entries added later can be read from it again.
    Value rec = velmora::options::cards();
    rec.set("havedCards", Value::list({Value(4100001), Value(5200002)}));
    rec.set("newCards", Value::list({Value(4100001), Value(5200002)}));
    // The record already names two new cards, but the counter takes them over only with the
    // start-up queries.
    EXPECT_EQ(counts::getNewCardCount(), 0);
    fetch(R"({"retval": {"friendReqCount": 0, "newMailCount": 0, "friendEnergy": 0}})", R"({"retval": 0})");
    EXPECT_EQ(counts::getNewCardCount(), 2);

    // The order matters: 4300003 counts the first time and not the second. 4100001 is already
    // among the owned cards. 3100009 and 7100001 do not count although they are unseen, while
    // 6000000 does.
    struct Case {
        long long type;
        bool counts;
    } cases[] = {{4300003, true},  {4300003, false}, {4100001, false},
                 {3100009, false}, {7100001, false}, {6000000, true}};
    for (const auto& c : cases) EXPECT_EQ(velmora::cards::noteFirstSighting(c.type), c.counts) << c.type;
    EXPECT_EQ(counts::getNewCardCount(), 4);
    // Only the two sightings that counted fired, taking the count from 2 to 3 and then to 4.
    EXPECT_EQ(fired, (std::vector<std::string>{"book 3", "book 4"}));
    // The record's list grows together with the counter: the two entries set above and the two new
    // ones.
    EXPECT_EQ(rec.get("newCards").length(), 4u);
    EXPECT_TRUE(std::filesystem::exists(dataDir() / "cards.dat")) << "the cards record is saved";
    // 4 less 10 would be negative, so the count stops at 0.
    counts::setNewCardCount(-10);
    EXPECT_EQ(counts::getNewCardCount(), 0);
}

TEST_F(PushesTest, ClearUnsetsTheCountersAndHandlersOutliveALogout) {
    login();
    fetch(R"({"retval": {"friendReqCount": 3, "newMailCount": 3, "friendEnergy": 3}})", R"({"retval": 3})");
    // Raised first, so that the 0 found below is the work of clear.
    counts::setNewCardCount(2);
    counts::clear();
    EXPECT_FALSE(counts::getNewMailCount().has_value());
    EXPECT_FALSE(counts::getNewQuestAwardCount().has_value());
    // The card counter has no unset state; clear puts it at 0 where the others lose their value.
    EXPECT_EQ(counts::getNewCardCount(), 0);

    base::logout();
    // The push handlers are not loaded again for this second login.
    login();
    fired.clear();
    push("mail.newmail");
    // Exactly one event: the handler was neither lost at the logout nor added twice by the login.
    // It reads 1 because clear left the mail counter unset, and that counts from zero.
    EXPECT_EQ(fired, std::vector<std::string>{"mail 1"});
}

// ---- badges ----

class BadgeTest : public testsupport::EngineFixture {
protected:
    // Every call makes a new agent under the root, so a test can end one agent and leave another
    // running.
    engine::Agent::Ptr agent() { return eng().root()->newAgent(); }
};

TEST_F(BadgeTest, OneBadgePerSlotShownOnlyForAPositiveCount) {
    auto a = agent();
    auto node = engine::Node::create();
    node->setPosition(30, 40);
    // The arguments after the node are the count and then the slot, so both calls address slot 1.
    counts::isShowSign(a, node, 2, 1);
    counts::isShowSign(a, node, 5, 1);
    ASSERT_TRUE(counts::badge(1));
    EXPECT_EQ(node->children().size(), 1u) << "the second call replaced the first badge";
    EXPECT_EQ(counts::badge(1)->count(), 5);
    EXPECT_TRUE(counts::badge(1)->visible());
    EXPECT_TRUE(logContains("show new plist!"));
    // The node's position is logged with six decimals, hence the long form of 30 and 40.
    EXPECT_TRUE(logContains("30.000000 40.000000"));

    // A count of 0 takes the badge off the node and empties the slot, rather than hiding it.
    counts::isShowSign(a, node, 0, 1);
    EXPECT_FALSE(counts::badge(1));
    EXPECT_TRUE(node->children().empty());

    // Either number alone is enough for a badge; two zeros, or -1 with 0, give none.
    struct Case {
        int requests, gifts;
        bool shown;
    } cases[] = {{0, 0, false}, {1, 0, true}, {0, 3, true}, {-1, 0, false}};
    for (const auto& c : cases) {
        counts::isShowFriendSign(a, node, c.requests, c.gifts, 4);
        EXPECT_EQ(counts::badge(4) != nullptr, c.shown) << c.requests << " " << c.gifts;
    }
    // The daily badge is switched by a flag and has no count to judge.
    counts::isShowDailySign(a, node, 5, true);
    EXPECT_TRUE(counts::badge(5));
    counts::isShowDailySign(a, node, 5, false);
    EXPECT_FALSE(counts::badge(5));
}

TEST_F(BadgeTest, BadgesGoWithTheirAgentAndWithClear) {
    auto a = agent();
    auto n1 = engine::Node::create(), n2 = engine::Node::create();
    counts::isShowSign(a, n1, 1, 1);
    auto keep = agent();
    // The counts run 0, 1, 2 over and over, so the slot is emptied, filled and replaced many
    // times. The last pass has i = 49, a count of 1, so the extra call after the loop replaces a
    // standing badge.
    for (int i = 0; i < 50; ++i) counts::isShowSign(keep, n2, i % 3, 2);
    counts::isShowSign(keep, n2, 1, 2);
    // One listener remains, the one for the badge now shown. If each badge left its own on the
    // agent, this list would grow with every replacement.
    EXPECT_EQ(keep->destroyed.size(), 1u) << "replaced badges leave no listener behind";
    a->remove();
    EXPECT_FALSE(counts::badge(1));
    EXPECT_TRUE(n1->children().empty());
    // The badge in slot 2 belongs to the agent that is still running, so it must outlast the
    // removal of the other.
    ASSERT_TRUE(counts::badge(2));
    // Here the agent lives on, so the badge can go only through clear.
    counts::clear();
    EXPECT_FALSE(counts::badge(2));
    EXPECT_TRUE(n2->children().empty());
}

TEST_F(BadgeTest, TheToolkitsBadgeComesFromTheMaker) {
    // Remembers only what it is told. It starts hidden and with a count of 0, so the values
    // checked at the end must have been set from outside.
    struct Dot : counts::Badge {
        bool on = false, gone = false;
        int n = 0;
        bool visible() const override { return on; }
        void setVisible(bool v) override { on = v; }
        int count() const override { return n; }
        void setCount(int c) override { n = c; }
        void remove() override { gone = true; }
        bool removed() const override { return gone; }
    };
    // Keeps every badge alive after its slot lets go of it, so the first one can still be asked
    // whether it was removed.
    std::vector<std::shared_ptr<Dot>> made;
    counts::setBadgeMaker([&](const engine::Agent::Ptr&, const engine::Node::Ptr&) {
        made.push_back(std::make_shared<Dot>());
        return made.back();
    });
    auto node = engine::Node::create();
    counts::isShowSign(agent(), node, 3, 2);
    // The same slot with another agent: the slot number alone decides which badge is replaced.
    counts::isShowSign(agent(), node, 1, 2);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_TRUE(made[0]->gone);
    EXPECT_TRUE(made[1]->on);
    EXPECT_EQ(made[1]->n, 1);
    EXPECT_TRUE(node->children().empty()) << "the custom maker placed it, not the default red dot";
}

}  // namespace
