/*
 * Checks that notices, counts and questions raised by the game logic go through one replaceable
 * port. Some tests keep the screens' own port and look at the dialogs, tipbox, alerts and events
 * it drives. Others declare a NoticeRecording, which stands in as the port for its scope, then
 * compare the recorded calls and check that the screens stayed untouched. Requests are answered
 * inside the process by a transport lambda that the fixture installs, so the order of port calls
 * around a request can be compared exactly.
 */
#include "scripts/logic/noticePort.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FrameworkFixture.hpp"
#include "engine/Json.hpp"
#include "scripts/logic/arena.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/logic/getNewApplyMsg.hpp"
#include "scripts/logic/netHelper.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/ui/shared/alert.hpp"
#include "scripts/ui/shared/createConfirm.hpp"
#include "scripts/ui/shared/eventCollection.hpp"
#include "scripts/ui/shared/tipbox.hpp"
#include "support/RecordingNotices.hpp"

namespace {

using engine::Value;
using velmora::noticePort::Count;
using velmora::noticePort::Dialog;
namespace noticePort = velmora::noticePort;
namespace ec = velmora::eventCollection;

using Lines = std::vector<std::string>;

class NoticePortTest : public testsupport::FrameworkFixture {
protected:
    // Requests answered here: the account below, "arena.buy" with nothing, any other with `reply`.
    void answerRequests() {
        // The lambda holds `this`, so it must be taken out before the fixture goes; TearDown does
        // that. It reads `reply` when a request arrives, so a test can change the answer between
        // two sends. Each command is noted in `sent` before it is answered.
        velmora::netHelper::setTransport([this](const std::string& cmd, const Value&, velmora::netHelper::ReplyFn r) {
            sent.push_back(cmd);
            // The account is built for the refusals tested below: a bag that holds 0 cards is full
            // while empty, energy stands at 400 against a max of 60, and 2 arena tries are left.
            if (cmd == "user.getinfo")
                return r(engine::json::parse(
                    R"({"retval": {"lv": 10, "crystal": 100, "maxHeroBag": 0,
                                   "energy": {"count": 400, "max": 60}, "arenaTimes": {"rest": 2}}})"));
            r(reply);
        });
    }
    void loadAccount() {
        answerRequests();
        bool loaded = false;
        velmora::userInfo::updateUserInfo([&](const velmora::Error&) { loaded = true; });
        frames(2);
        // A fatal assertion leaves only this helper, so a caller has to wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(loaded);
    }
    void TearDown() override {
        // Goes before the base class is torn down, because the installed lambda still points at
        // this fixture.
        velmora::netHelper::setTransport(nullptr);
        FrameworkFixture::TearDown();
    }
    Value reply = engine::json::parse(R"({"retval": {}})");
    Lines sent;
};

TEST_F(NoticePortTest, TheScreensPortIsInPlaceFromTheStart) {
    noticePort::notice(agent, "通知");
    auto dialogs = velmora::createConfirm::showing();
    ASSERT_EQ(dialogs.size(), 1u);
    // A plain notice is kind 6, the same number that the recorded "dialog 6" lines and the logged
    // "notice 6" carry.
    EXPECT_EQ(dialogs[0]->kind(), 6);
    EXPECT_EQ(dialogs[0]->text(), "通知");

    auto port = noticePort::port();
    port->busy();
    EXPECT_TRUE(velmora::tipbox::shown());
    port->idle();
    EXPECT_FALSE(velmora::tipbox::shown());
    port->alert("网络");
    EXPECT_EQ(velmora::alert::showing(), Lines{"网络"});
    advance(2.1);
    EXPECT_TRUE(velmora::alert::showing().empty()) << "shown for two seconds";
}

TEST_F(NoticePortTest, TheScreensPortFiresEachAppEvent) {
    struct Case {
        Count which;
        ec::CountEvent& event;
    } cases[] = {
        {Count::FriendRequests, ec::evUpdateFriend()},  {Count::UnreadMail, ec::evUpdataMail()},
        {Count::EnergyGifts, ec::evUpdateGiveEnergy()}, {Count::NewCards, ec::evUpdateBook()},
        {Count::QuestAwards, ec::evdailyQuestAward()},  {Count::CardsLeft, ec::evCardsUpdata()},
    };
    // -1 stands for "not fired", since the counts sent below start at 10.
    std::vector<int> got(std::size(cases), -1);
    std::vector<engine::ListenerId> ids;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        ids.push_back(cases[i].event.add([&got, i](int n) { got[i] = n; }));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(testsupport::RecordingNotices::name(cases[i].which));
        noticePort::port()->count(cases[i].which, static_cast<int>(10 + i));
        // All slots are checked after each step, so a count wired to the wrong event shows at
        // once. After i = 2 the slots read 10, 11, 12, -1, -1, -1.
        for (std::size_t k = 0; k < std::size(cases); ++k) EXPECT_EQ(got[k], k <= i ? int(10 + k) : -1);
    }
    // The listeners refer to the local `got`, so they come off before it goes out of scope.
    for (std::size_t i = 0; i < std::size(cases); ++i) cases[i].event.remove(ids[i]);

    int sold = 0;
    auto soldId = ec::evSellCards().add([&] { ++sold; });
    noticePort::port()->cardsSold();
    EXPECT_EQ(sold, 1);
    ec::evSellCards().remove(soldId);

    // The listeners get the list itself: what the marquee takes off is gone from it.
    auto noticesId = ec::evBigEventShow().add([](std::vector<std::string>& list) { list.erase(list.begin()); });
    std::vector<std::string> list{"a", "b"};
    noticePort::port()->notices(list);
    EXPECT_EQ(list, Lines{"b"});
    ec::evBigEventShow().remove(noticesId);
}

TEST_F(NoticePortTest, RequestsRaiseTheBusyOverlayAndAlertKnownErrorsThroughThePort) {
    testsupport::NoticeRecording notices;
    answerRequests();
    // A command listed here is sent without the busy call, but idle still follows its answer, as
    // the last case shows.
    velmora::netHelper::filterCmd({"other.ping"});
    struct Case {
        const char* what;
        const char* cmd;
        const char* reply;
        // The exact port calls in order. For a known error the alert falls between busy and idle.
        Lines calls;
    } cases[] = {
        {"answered", "user.getdailyreward", R"({"retval": {}})", {"busy", "idle"}},
        {"an error of the table", "user.buyEnergy", R"({"err": 100005})", {"busy", "alert |cff10415d体力不足", "idle"}},
        {"an error for the caller", "user.buyEnergy", R"({"err": 12345})", {"busy", "idle"}},
        {"a command without the overlay", "other.ping", R"({"retval": {}})", {"idle"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        notices->calls.clear();
        reply = engine::json::parse(c.reply);
        // The sender's callback has to run exactly once per request, also when the answer is an
        // error that the port has already alerted.
        int settled = 0;
        velmora::netHelper::send([&](const velmora::netHelper::Reply&) { ++settled; }, c.cmd, Value::table());
        EXPECT_EQ(settled, 1);
        EXPECT_EQ(notices->calls, c.calls);
    }
    EXPECT_FALSE(velmora::tipbox::shown()) << "the screens saw nothing";
    EXPECT_TRUE(velmora::alert::showing().empty());
}

TEST_F(NoticePortTest, CountsAndNoticesReachThePortInsteadOfTheScreens) {
    testsupport::NoticeRecording notices;
    // Counts the app's own mail event. It has to stay 0, because with the recording in place
    // setNewMailCount must not reach the event by another way.
    int heard = 0;
    auto id = ec::evUpdataMail().add([&](int) { ++heard; });
    namespace msg = velmora::getNewApplyMsg;
    // The order of the cases matters for the notices: the list grows, so the second one reports
    // both texts. A count of -5 is reported as 0, and deleting card 77, which was never inserted
    // here, still reports the cards left.
    struct Case {
        std::function<void()> change;
        const char* line;
    } cases[] = {
        {[] { msg::setNewFriendCount(2); }, "count friends 2"},
        {[] { msg::setNewMailCount(3); }, "count mail 3"},
        {[] { msg::setNewMailCount(-5); }, "count mail 0"},
        {[] { msg::setNewEnergyCount(1); }, "count energy 1"},
        {[] { msg::setNewCardCount(4); }, "count cards 4"},
        {[] { msg::setNewQuestAwardCount(6); }, "count quests 6"},
        {[] { msg::setBigNoticeInfo("甲"); }, "notices 甲"},
        {[] { msg::setBigNoticeInfo("乙"); }, "notices 甲 乙"},
        {[] { velmora::cards::deleterConsumeCard(77); }, "count cardsLeft 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        notices->calls.clear();
        c.change();
        EXPECT_EQ(notices->calls, Lines{c.line});
    }
    EXPECT_EQ(heard, 0);
    ec::evUpdataMail().remove(id);
}

TEST_F(NoticePortTest, AccountRefusalsAndPurchasesAskThroughThePort) {
    testsupport::NoticeRecording notices;
    ASSERT_NO_FATAL_FAILURE(loadAccount());
    // Loading the account sends a request of its own, whose calls must not mix with the ones
    // compared below.
    notices->calls.clear();

    // The query has a side effect: finding the bag full, it also asks dialog 7, which is the first
    // line expected below.
    EXPECT_TRUE(velmora::cards::isCardsIsFull()) << "a bag of 0";
    velmora::userInfo::buyEnergy();
    velmora::arena::buyChallengeTime();
    EXPECT_EQ(notices->calls,
              (Lines{"dialog 7 卡牌数量已达上限，请消耗卡牌！", "dialog 6 体力太多啦，赶紧去打比赛运动运动吧！",
                     std::string("dialog 6 ") + velmora::arena::kChallengesLeftText}));
    EXPECT_TRUE(velmora::createConfirm::showing().empty()) << "the screens saw nothing";

    // No tries left: the purchase is asked with its record, and confirming it sends the purchase.
    velmora::userInfo::costArenaRest(-2);
    // `calls` keeps one line of text per call, while `dialogs` keeps the whole question with its
    // content and its confirm callback. Emptied here so that index 0 is the purchase.
    notices->dialogs.clear();
    velmora::arena::buyChallengeTime();
    ASSERT_EQ(notices->dialogs.size(), 1u);
    // Refers into the recording, so `dialogs` must not be cleared while `asked` is in use.
    const auto& asked = notices->dialogs[0];
    EXPECT_EQ(asked.dialog, Dialog::BuyChallenges);
    EXPECT_EQ(asked.content.get("buyTime"), Value(0));
    ASSERT_TRUE(asked.onConfirm);
    // `sent` still holds the account request; without this the comparison below would see two
    // commands.
    sent.clear();
    asked.onConfirm();
    EXPECT_EQ(sent, Lines{"arena.buy"});
}

TEST_F(NoticePortTest, WithoutAPortTextsAreLoggedAndTheRecordingPortGivesTheScreensBack) {
    {
        testsupport::NoticeRecording notices;
        // Installing null takes the recording out as well. port() can still be called afterwards,
        // and the texts end up in the log instead.
        noticePort::install(nullptr);
        noticePort::notice(agent, "无人");
        noticePort::port()->alert("无声");
        noticePort::port()->busy();
        EXPECT_TRUE(logContains("notice 6: 无人"));
        EXPECT_TRUE(logContains("notice: 无声"));
        EXPECT_TRUE(notices->calls.empty());
        EXPECT_TRUE(velmora::createConfirm::showing().empty());
        EXPECT_FALSE(velmora::tipbox::shown());
    }
    // The recording's scope has ended, so this notice must reach the screens again, although the
    // port was null when the scope closed.
    noticePort::notice(agent, "回来");
    ASSERT_EQ(velmora::createConfirm::showing().size(), 1u);
    EXPECT_EQ(velmora::createConfirm::showing()[0]->text(), "回来");
}

}  // namespace
