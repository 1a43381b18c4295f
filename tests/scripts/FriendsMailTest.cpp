// Friends and mail against the scripted game server: the friend list
// gathered only when its ids change, gifts and the gift counter, requests
// answered, a failed gathering; the mailbox rebuilt from each reply, unread
// first, and a mail read twice lowering the counter once.

#include <gtest/gtest.h>

#include "ClubFixture.hpp"
#include "scripts/logic/friends.hpp"
#include "scripts/logic/getNewApplyMsg.hpp"
#include "scripts/logic/mail.hpp"

namespace {

using clubtest::json;
using engine::Value;
using velmora::Error;
namespace friends = velmora::friends;
namespace mail = velmora::mail;
namespace counts = velmora::getNewApplyMsg;

class FriendsMailTest : public clubtest::ClubTest {
protected:
    void SetUp() override {
        ClubTest::SetUp();
        server().loadScript(fixture("campaign.json"));
        server().answer("user.gettarinfo", [this](const testsupport::FakeGameServer::Request& req) {
            Value id = req.body.get("userid");
            if (failFor == id) return json(R"({"err": 5555})");
            return json(R"({"retval": {"teamname": "队)" + id.toString() + R"(", "lv": 5, "resId": 1}})");
        });
    }
    Value list(void (*get)(friends::Callback), Error* err = nullptr) {
        Value got;
        Error e = settle([&](auto cb) {
            get([&, cb](const Error& error, const Value& l) {
                got = l;
                cb(error);
            });
        });
        if (err)
            *err = e;
        else
            EXPECT_FALSE(e);
        return got;
    }
    static std::vector<Value> ids(const Value& entries) {
        std::vector<Value> out;
        for (std::size_t i = 1; i <= entries.length(); ++i)
            out.push_back(entries.get(static_cast<long long>(i)).get("retval").get("userid"));
        return out;
    }
    void loadCounts() {
        ASSERT_FALSE(settle([](auto cb) { counts::reqNewCount(cb); }));
    }
    Value failFor;
};

TEST_F(FriendsMailTest, TheFriendListIsGatheredOnlyWhenItsIdsChange) {
    Value first = list(friends::getList);
    EXPECT_EQ(ids(first), (std::vector<Value>{2001, 2002, 2003}));
    EXPECT_EQ(first.get(1).get("retval").get("teamname"), Value("队2001"));
    EXPECT_EQ(first.get(2).get("retval").get("isGive"), Value(1));
    EXPECT_EQ(requests("user.gettarinfo"), 3);
    EXPECT_EQ(friends::getReciveEnergyTime(), 1);

    // Same ids: no gathering, the same held list, the gift fields of the newest triples.
    server().answer("friend.getlist", json(R"({"retval": [[2001, 2, 1], [2002, 2, 1], [2003, 1, 0]]})"));
    Value second = list(friends::getList);
    EXPECT_EQ(second, first);
    EXPECT_EQ(requests("user.gettarinfo"), 3);
    EXPECT_EQ(first.get(1).get("retval").get("isRecive"), Value(2));

    // A friend replaced by another (same count) and a friend removed both bring a new gathering.
    server().answer("friend.getlist", json(R"({"retval": [[2001, 2, 1], [2004, 1, 0], [2003, 1, 0]]})"));
    EXPECT_EQ(ids(list(friends::getList)), (std::vector<Value>{2001, 2004, 2003}));
    EXPECT_EQ(requests("user.gettarinfo"), 6);
    server().answer("friend.getlist", json(R"({"retval": [[2001, 2, 1], [2003, 1, 0]]})"));
    EXPECT_EQ(ids(list(friends::getList)), (std::vector<Value>{2001, 2003}));
    EXPECT_EQ(requests("user.gettarinfo"), 8);

    // A failed gathering gives its error with what arrived, and keeps the held list; the next call gathers again.
    server().answer("friend.getlist", json(R"({"retval": [[2001, 2, 1], [2005, 1, 0]]})"));
    failFor = Value(2005);
    Error err;
    Value partial = list(friends::getList, &err);
    EXPECT_EQ(err, Error(5555));
    EXPECT_TRUE(partial.get(2).isNil());
    EXPECT_EQ(ids(friends::heldList()), (std::vector<Value>{2001, 2003}));
    failFor = Value();
    EXPECT_EQ(ids(list(friends::getList)), (std::vector<Value>{2001, 2005}));

    // Suggestions and requests are gathered every time, in id order.
    EXPECT_EQ(ids(list(friends::radGetList)), (std::vector<Value>{3001, 3002}));
    EXPECT_EQ(ids(list(friends::getRequestList)), (std::vector<Value>{4001}));
    EXPECT_TRUE(list(friends::radGetList).get(1).get("retval").get("isRecive").isNil());

    friends::clear();
    EXPECT_EQ(friends::heldList().length(), 0u);

    // A gathering answered after a clear (the player left) holds nothing for the next account.
    server().delay("user.gettarinfo", 0.5);
    bool answered = false;
    friends::getList([&](const Error&, const Value&) { answered = true; });
    requests("friend.getlist", 7);
    friends::clear();
    ASSERT_TRUE(runUntil([&] { return answered; }));
    EXPECT_EQ(friends::heldList().length(), 0u);
    EXPECT_EQ(friends::getEnergyTotalTimes(), 0);
}

TEST_F(FriendsMailTest, TheDailyGiftLimitFollowsTheFriendsUpToItsCap) {
    for (int n : {3, 20, 25}) {
        std::string triples;
        for (int i = 0; i < n; ++i) triples += (i ? ", [" : "[") + std::to_string(5000 + i) + ", 0, 0]";
        server().answer("friend.getlist", json(R"({"retval": [)" + triples + "]}"));
        list(friends::getList);
        EXPECT_EQ(friends::getEnergyTotalTimes(), std::min(n, 20)) << n;
    }
}

TEST_F(FriendsMailTest, CollectingGiftsLowersTheCounterByTheGiftsCollected) {
    loadCounts();
    // No list held: every waiting gift was collected.
    EXPECT_FALSE(settle([](auto cb) { friends::getEnergyByHit([cb](const Error& e, const Value&) { cb(e); }); }));
    EXPECT_EQ(counts::getNewEnergyCount(), 0);

    loadCounts();
    list(friends::getList);  // two gifts wait
    EXPECT_FALSE(settle([](auto cb) { friends::getEnergyByHit([cb](const Error& e, const Value&) { cb(e); }); }));
    EXPECT_EQ(counts::getNewEnergyCount(), 3);
    friends::setReciveState();
    EXPECT_EQ(friends::getReciveEnergyTime(), 3);

    // The day's limit stopped the collection: the counter is fetched again.
    server().answer("user.getSubscribeInfo",
                    json(R"({"retval": {"friendReqCount": 2, "newMailCount": 3, "friendEnergy": 1}})"));
    server().answer("friend.getEnergyByHit", json(R"({"retval": {"energy": 40, "error": 1}})"));
    int before = server().count("user.getSubscribeInfo");
    EXPECT_FALSE(settle([](auto cb) { friends::getEnergyByHit([cb](const Error& e, const Value&) { cb(e); }); }));
    EXPECT_EQ(requests("user.getSubscribeInfo", before + 1), before + 1);
    ASSERT_TRUE(runUntil([] { return counts::getNewEnergyCount() == 1; }));

    // A failed collection changes nothing.
    server().answer("friend.getEnergyByHit", json(R"({"err": 7777})"));
    EXPECT_EQ(settle([](auto cb) { friends::getEnergyByHit([cb](const Error& e, const Value&) { cb(e); }); }),
              Error(7777));
    EXPECT_EQ(counts::getNewEnergyCount(), 1);
}

TEST_F(FriendsMailTest, FriendCommandsSendTheirFields) {
    loadCounts();
    struct Case {
        void (*send)(friends::Callback, const Value&);
        const char* cmd;
        int requestsLeft;
    } cases[] = {
        {friends::addFriend, "friend.add", 2},
        {friends::removeFriend, "friend.remove", 2},
        {friends::ensureFriend, "friend.agree", 1},
        {friends::reject, "friend.refuse", 0},
    };
    for (const auto& c : cases) {
        Value got;
        EXPECT_FALSE(settle([&](auto cb) {
            c.send(
                [&, cb](const Error& e, const Value& id) {
                    got = id;
                    cb(e);
                },
                Value(2002));
        }));
        EXPECT_EQ(server().last(c.cmd)->body.get("userid"), Value(2002)) << c.cmd;
        EXPECT_EQ(got, Value(2002)) << c.cmd;
        EXPECT_EQ(counts::getNewFriendCount(), c.requestsLeft) << c.cmd;
    }
    // Answering lowers the counter before sending, so a failed answer still lowers it.
    server().answer("friend.agree", json(R"({"err": 6666})"));
    friends::ensureFriend([](const Error&, const Value&) {}, Value(1));
    EXPECT_EQ(counts::getNewFriendCount(), 0);

    EXPECT_FALSE(
        settle([](auto cb) { friends::sendEnergyToOne(Value(2003), [cb](const Error& e, const Value&) { cb(e); }); }));
    EXPECT_EQ(server().last("friend.sendEnergyToOne")->body.get("target"), Value(2003));

    // A friendly match's record: checked, and a bad one is a data error.
    Value answer = Value::table();
    answer.set("retval", clubtest::fixtureJson("match/friend.json"));
    server().answer("friend.battle", answer);
    velmora::level::MatchRecord record;
    EXPECT_FALSE(settle([&](auto cb) {
        friends::battle(
            [&, cb](const Error& e, const velmora::level::MatchRecord& r) {
                record = r;
                cb(e);
            },
            Value(2002));
    }));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->flag, "friend");
    answer.set("retval", clubtest::fixtureJson("match/malformed.json").get("unknown formation"));
    server().answer("friend.battle", answer);
    EXPECT_TRUE(settle([](auto cb) {
                    friends::battle([cb](const Error& e, const velmora::level::MatchRecord&) { cb(e); }, Value(2002));
                }).isText());
}

TEST_F(FriendsMailTest, TheMailboxIsRebuiltFromEachReplyUnreadFirst) {
    Value got;
    auto fetch = [&] {
        got = Value();
        mail::getMailList([&](const Value& l) { got = l; });
        EXPECT_TRUE(runUntil([&] { return !got.isNil(); }));
        return got;
    };
    Value box = fetch();
    const auto* sent = server().last("mail.getmails");
    EXPECT_EQ(sent->body.asTable()->count(), 2u) << "only the command and the request number";
    ASSERT_EQ(box.length(), 3u);
    EXPECT_TRUE(logContains("mail: skipped the mail \"note\""));
    EXPECT_EQ(box.get(1).get("id"), Value(12));
    EXPECT_EQ(box.get(2).get("id"), Value(13));
    EXPECT_EQ(box.get(3).get("id"), Value(11));
    for (std::size_t i = 1; i <= 3; ++i) EXPECT_EQ(box.get(static_cast<long long>(i)).get("name"), Value("系统"));
    EXPECT_EQ(box.get(3).get("done"), Value(true));
    EXPECT_EQ(box.get(1).get("done"), Value(false));

    // Reading a mail twice lowers the counter once.
    loadCounts();
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(
            settle([](auto cb) { mail::getMailContent(Value(12), [cb](const Error& e, const Value&) { cb(e); }); }));
    EXPECT_EQ(counts::getNewMailCount(), 2);
    EXPECT_EQ(mail::entry(Value(12)).get("content"), Value("欢迎来到联赛"));
    EXPECT_EQ(mail::entry(Value(12)).get("read"), Value(1));

    // A smaller reply leaves only its mails; an empty mailbox calls back with an empty list.
    server().answer("mail.getmails", json(R"({"retval": {"13": {"title": "活动", "read": 0}}})"));
    EXPECT_EQ(fetch().length(), 1u);
    EXPECT_TRUE(mail::entry(Value(12)).isNil());
    server().answer("mail.getmails", json(R"({"retval": {}})"));
    EXPECT_EQ(fetch().length(), 0u);
    // An error reply is dropped: no callback, the list stays.
    server().answer("mail.getmails", json(R"({"err": 3333})"));
    bool called = false;
    mail::getMailList([&](const Value&) { called = true; });
    requests("mail.getmails", 4);
    EXPECT_FALSE(called);

    EXPECT_FALSE(settle([](auto cb) { mail::deleteMail(Value::list({11, 12}), cb); }));
    EXPECT_EQ(server().last("mail.delete")->body.get("ids").length(), 2u);
    EXPECT_FALSE(
        settle([](auto cb) { mail::getMailRewards(Value(13), [cb](const Error& e, const Value&) { cb(e); }); }));
    EXPECT_EQ(server().last("mail.process")->body.get("id"), Value(13));
}

}  // namespace
