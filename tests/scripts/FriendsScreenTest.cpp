/*
 * Plays the friends screen, its add-friend popup and the team panel through their own calls, with
 * server answers the tests can set and time moved forward by hand. A screen test starts with
 * open(), calls one action, lets the request settle, advances the clock past the animation, and
 * only then reads rows, texts and buttons. Where an action asks for confirmation, yes() has to
 * follow before anything is sent on. The two tests at the end build the team panel directly from a
 * record, without the friends screen, and two plain tests check the texts and team values with no
 * screen at all.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CardSocialFixture.hpp"
#include "MatchRoadStandIns.hpp"
#include "StandIns.hpp"
#include "engine/Screen.hpp"
#include "engine/TextEntry.hpp"
#include "scripts/logic/friends.hpp"
#include "scripts/logic/getNewApplyMsg.hpp"
#include "scripts/ui/component/FootballerCard.hpp"
#include "scripts/ui/friends.hpp"
#include "scripts/ui/friendsInfo.hpp"
#include "scripts/ui/socialCommon.hpp"
#include "scripts/uiManager.hpp"

namespace {

using clubtest::json;
using engine::Value;
namespace uf = velmora::uiFriends;
namespace confirm = velmora::createConfirm;

// In the tests below the bare name FriendsScreen means this fixture, so the screen itself is
// written uf::FriendsScreen.
class FriendsScreen : public cardsocial::CardSocialTest {
protected:
    // The waits follow the order of the opening: a few frames until the screen is registered as
    // current, then time and requests for the list, then a second for the rows to slide in.
    // Shortening the last wait would leave input locked and the rows off their resting place.
    std::shared_ptr<uf::FriendsScreen> open() {
        velmora::uiManager::showUI(agent, Value(), Value("friends"));
        frames(3);
        auto s = uf::current();
        EXPECT_TRUE(s);
        advance(0.8);
        settleRequests(60);
        advance(1);
        return s;
    }
    // Collects user ids in the order of the row keys. Those keys are positions starting at 1, not
    // user ids: in the opening list rows.at(1) is user 2001, and removeFriend and agree take the
    // position too.
    static std::vector<long long> ids(const std::shared_ptr<uf::FriendsScreen>& s) {
        std::vector<long long> out;
        for (auto& [k, row] : s->rows) out.push_back(row->userid());
        return out;
    }
    // Answers the dialog opened last. The ASSERT leaves only this helper, so a test whose dialog
    // never came still runs on to its later checks.
    void yes() {
        auto d = confirm::showing();
        ASSERT_FALSE(d.empty());
        d.back()->press("bt_confirm_yes");
        settleRequests(40);
        advance(1);
    }
};

// The first argument of collectionNotice picks the wording and the second is the energy gained: 1
// announces the last gift within the 40 limit, 2 says the store of 500 is full, 0 is the plain
// message. Line breaks and the mixed comma widths are part of the expected text.
TEST(FriendsTexts, CounterAndCollectionNotices) {
    EXPECT_EQ(uf::counterText(1, 3), "1/3");
    EXPECT_EQ(uf::collectionNotice(1, 8), "恭喜您，\n获得最后好友赠送8点体力,\n40体力已领满！");
    EXPECT_EQ(uf::collectionNotice(2, 4), "恭喜您，获得4点体力,\n体力已达到500，\n请消耗体力再来获取好友体力");
    EXPECT_EQ(uf::collectionNotice(0, 4), "恭喜您，获得4点体力！");
    EXPECT_FALSE(uf::collectionNotice(0, 0)) << "nothing collected and no limit: no notice";
}

TEST_F(FriendsScreen, OpensTheFriendListWithItsCounterAndTheRequestMarker) {
    auto s = open();
    EXPECT_EQ(ids(s), (std::vector<long long>{2001, 2002, 2003}));
    EXPECT_EQ(s->textOf("font_social_allgot"), "1/3");
    EXPECT_TRUE(s->shown("bg_social_newapply"));
    // 2 is the resting x of a row, reached only when its slide is over.
    EXPECT_EQ(s->rows.at(1)->root->getNode()->position().x, 2) << "slid in";
    EXPECT_FALSE(velmora::tipbox::locked());
    // Either outcome passes, a hidden gift button or one that is shown but disabled.
    EXPECT_FALSE(s->rows.at(2)->shown("bt_socialselect_give") &&
                 velmora::social::isEnabled(s->rows.at(2)->member("bt_socialselect_give")))
        << "given today: disabled";
    // Opening must let a waiting tutorial go on. The loop looks for the call anywhere in the
    // record, so other recorded calls do not matter.
    bool resumed = false;
    for (const auto& c : velmora::guideManager::calls()) resumed |= c.op == "resume";
    EXPECT_TRUE(resumed);
}

TEST_F(FriendsScreen, InputIsLockedWhileRowsMove) {
    auto s = open();
    // Showing the list again replaces the rows even though it is the same list, which makes it an
    // easy way to start both slides. The lock has to span the gap between them, hence the check at
    // 0.35 s as well as at the first frame.
    s->backToFriends();
    frames(1);
    EXPECT_TRUE(velmora::tipbox::locked()) << "the rows slide out";
    advance(0.35);
    EXPECT_TRUE(velmora::tipbox::locked()) << "and the new ones in, one after another";
    advance(1);
    EXPECT_FALSE(velmora::tipbox::locked());
    EXPECT_EQ(s->rows.at(3)->root->getNode()->position().x, 2);
}

TEST_F(FriendsScreen, AFailedDeleteOrGiftLeavesTheListAsItWas) {
    // The refused round runs first because it must leave all three friends in place; the accepted
    // round then ends with two. Each round answers both requests the same way, so a gift and a
    // removal are checked against one outcome.
    for (bool fails : {true, false}) {
        SCOPED_TRACE(fails ? "refused" : "taken");
        server().answer("friend.remove", json(fails ? R"({"err": 5555})" : R"({"retval": {}})"));
        server().answer("friend.sendEnergyToOne", json(fails ? R"({"err": 5555})" : R"({"retval": {}})"));
        auto s = open();
        auto row = s->rows.at(1);
        s->give(row->data, *row);
        yes();
        // A refused gift leaves the button enabled for another try, while an accepted one disables
        // it.
        EXPECT_EQ(velmora::social::isEnabled(row->member("bt_socialselect_give")), fails);
        s->removeFriend(1);
        yes();
        EXPECT_EQ(ids(s).size(), fails ? 3u : 2u);
        EXPECT_EQ(velmora::friends::heldList().length(), fails ? 3u : 2u) << "the module's own list";
        s->hide();
        advance(1);
    }
}

// Two rules are checked together: a call within 1.8 s of the last is dropped, and the entry opened
// last does not open twice running. The 2 s waits step over the first rule so that only the second
// can explain an unchanged count.
TEST_F(FriendsScreen, TheTeamPanelsDebounceAndRepeatRule) {
    auto s = open();
    Value a = s->rows.at(1)->data, b = s->rows.at(2)->data;
    s->openPanel(a);
    settleRequests(20);
    EXPECT_EQ(server().count("user.gettarforminfo"), 1);
    EXPECT_TRUE(s->rows.at(1)->shown("bg_framesocial_bt_s"));
    s->openPanel(b);
    EXPECT_EQ(server().count("user.gettarforminfo"), 1) << "within 1.8 s: ignored";
    advance(2);
    // The dropped call for b must not have been remembered as the last entry. Had it been, this
    // call for a would count as a change and send a second request.
    s->openPanel(a);
    settleRequests(20);
    EXPECT_EQ(server().count("user.gettarforminfo"), 1) << "the same entry again: nothing";
    advance(2);
    s->openPanel(b);
    settleRequests(20);
    advance(2);
    s->openPanel(a);
    settleRequests(20);
    EXPECT_EQ(server().count("user.gettarforminfo"), 3) << "after another entry it opens again";
    auto panel = velmora::friendsInfo::current();
    ASSERT_TRUE(panel);
    advance(1);
    EXPECT_TRUE(panel->filled());
    EXPECT_EQ(panel->textOf("font_social_teamname"), "南海队");
}

TEST_F(FriendsScreen, AcceptingTheLastApplicantGoesBackToTheFriendList) {
    auto s = open();
    s->showApplicants();
    advance(1);
    ASSERT_EQ(ids(s), (std::vector<long long>{4001}));
    EXPECT_TRUE(s->shown("frame_social_apply"));
    // User 4001 is the only applicant, so accepting empties the list and the screen returns to the
    // friends by itself, with no backToFriends() here. The new friend joins at the end, and the
    // counter goes from 1/3 to 1/4 because its second number follows the length of the list.
    s->agree(1);
    settleRequests(40);
    advance(1);
    EXPECT_EQ(ids(s), (std::vector<long long>{2001, 2002, 2003, 4001}));
    EXPECT_FALSE(s->shown("frame_social_apply"));
    EXPECT_TRUE(s->shown("frame_social_friend"));
    EXPECT_FALSE(s->shown("bg_social_newapply"));
    EXPECT_FALSE(s->enabled("bt_social_applylist"));
    EXPECT_EQ(s->textOf("font_social_allgot"), "1/4");
}

TEST_F(FriendsScreen, AddAllSkipsThoseAskedAndWaitsForANewList) {
    auto s = open();
    s->showSuggestions();
    settleRequests(40);
    advance(1);
    ASSERT_EQ(ids(s), (std::vector<long long>{3001, 3002}));
    // Asking 3001 singly first gives addAll() something to skip: two requests in total, where
    // asking everyone again would make three.
    s->addOne(*s->rows.at(1), s->rows.at(1)->data);
    settleRequests(10);
    s->addAll();
    settleRequests(20);
    EXPECT_EQ(server().count("friend.add"), 2) << "3001 once, then 3002";
    EXPECT_TRUE(s->rows.at(2)->shown("frame_framesocial_addfriend_1"));
    EXPECT_FALSE(s->enabled("bt_social_alladd"));
    // An empty entry and a number one above the limit get the same notice.
    for (auto id : {std::optional<long long>(), std::optional<long long>(uf::kMaxUserId + 1)}) {
        s->addById(id);
        auto d = confirm::showing();
        ASSERT_FALSE(d.empty());
        EXPECT_EQ(d.back()->text(), uf::kBadId);
        d.back()->press("bt_confirm_0bt_close");
        advance(1);
    }
    s->addById(4242);
    settleRequests(20);
    EXPECT_EQ(server().last("friend.add")->body.get("userid"), Value(4242));
}

TEST_F(FriendsScreen, TheAddFriendPopupOpensCentredAndWholeAtEverySize) {
    // Whenever a text field asks for input, the responder types the id at once, in place of a
    // keyboard. It is shared by the whole program, so it is cleared at the end of the test.
    engine::textentry::setResponder([](const engine::textentry::FieldPtr& f) { f->type("4243"); });
    for (engine::screen::Size size : {engine::screen::Size{960, 640}, engine::screen::Size{1280, 720}}) {
        std::string what = std::to_string(int(size.width)) + "x" + std::to_string(int(size.height));
        // View and content get the same size, so Fit has nothing to scale and stage positions can
        // be compared directly with the field's view rectangle.
        engine::screen::setViewSize(size);
        engine::screen::setContentSize(size, engine::screen::ContentMode::Fit);
        auto s = open();
        s->showSuggestions();
        settleRequests(40);
        advance(1);
        ASSERT_TRUE(s->press("bt_addsocial_addfriend")) << what;
        advance(0.6);
        auto popup = s->addFriendPopup;
        ASSERT_TRUE(popup && popup->isShown()) << what;
        // Gives a member's origin on the stage. A missing member yields a point far outside, so
        // the position checks fail with a message instead of following an end iterator.
        auto at = [&](const char* member) {
            auto it = popup->symbols.find(member);
            return it == popup->symbols.end() ? engine::Vec2{-1e9, -1e9} : it->second->getNode()->localToStage({0, 0});
        };
        engine::Vec2 centre = at("bg_addfriend_panel");
        EXPECT_NEAR(centre.x, size.width / 2, 1e-6) << what;
        EXPECT_NEAR(centre.y, size.height / 2, 1e-6) << what;
        // Both buttons (44 high) stand inside the content area.
        for (const char* button : {"bt_addfriend_add", "bt_addfriend_close"}) {
            engine::Vec2 p = at(button);
            // 22 is half the button height, used as the margin on all four sides. At 960x640 the
            // origin must lie within 22 to 938 across and 22 to 618 down.
            EXPECT_TRUE(p.x >= 22 && p.x <= size.width - 22 && p.y >= 22 && p.y <= size.height - 22)
                << what << " " << button << " at " << p.x << ", " << p.y;
        }
        // The field lies over the panel, inside the view.
        ASSERT_TRUE(popup->view()) << what;
        auto r = popup->view()->rect();
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= size.width && r.y + r.height <= size.height) << what;
        EXPECT_NEAR(r.x + r.width / 2, size.width / 2, 1) << what;
        popup->add();
        settleRequests(20);
        EXPECT_EQ(server().last("friend.add")->body.get("userid"), Value(4243)) << what;
        s->hide();
        advance(1);
    }
    engine::textentry::setResponder({});
}

TEST_F(FriendsScreen, ACollectionOfNothingShowsNoNoticeButMarksTheGifts) {
    // The answer succeeds but brings no energy. The gifts still count as collected, so the counter
    // moves from 1/3 to 3/3 while the player's energy stays as it was.
    server().answer("friend.getEnergyByHit", json(R"({"retval": {"energy": 0, "error": 0}})"));
    auto s = open();
    auto energy = velmora::userInfo::getEnergyCount();
    s->collectAll();
    settleRequests(40);
    EXPECT_TRUE(confirm::showing().empty());
    EXPECT_EQ(velmora::userInfo::getEnergyCount(), energy);
    EXPECT_EQ(s->textOf("font_social_allgot"), "3/3");
}

TEST_F(FriendsScreen, AFriendlyMatchOpensTheVersusScreenThatStartsByItself) {
    matchroad::useStandIns();
    auto s = open();
    s->battle(s->rows.at(1)->data);
    settleRequests(40);
    ASSERT_FALSE(velmora::standIns::shows().empty());
    const auto& shown = velmora::standIns::shows().back();
    EXPECT_EQ(shown.name, "garenaVs");
    ASSERT_EQ(shown.args.size(), 4u);
    EXPECT_EQ(shown.args[3], Value(1));
}

// The divisors are fixed at 10 and 11, not the number of footballers given, and absent attributes
// count as nothing. Results are cut down to whole numbers: (25 + 77) / 11 is 9.27 and gives 9, 65
// / 10 is 6.5 and gives 6. A null list gives five zeros.
TEST(FriendTeamValues, DivisorsAndMissingValues) {
    auto roles = clubtest::json(R"([
        {"id": 1110001, "sho": 60, "str": 40, "ste": 30, "int": 20, "awa": 50, "pas": 70, "dri": 80, "spe": 90},
        {"id": 1140001, "fig": 77}])");
    auto v = velmora::friendsInfo::teamValues(roles);
    EXPECT_EQ(v[0], 5) << "(60+40)/2 / 10";
    EXPECT_EQ(v[1], 9) << "((30+20)/2 + 77) / 11";
    EXPECT_EQ(v[2], 9);
    EXPECT_EQ(v[3], 6) << "(80+50)/2 / 10";
    EXPECT_EQ(v[4], 6);
    auto none = velmora::friendsInfo::teamValues(Value());
    EXPECT_EQ(none, (std::array<long long, 5>{0, 0, 0, 0, 0}));
}

}  // namespace

namespace {

TEST_F(FriendsScreen, TheTeamPanelPutsElevenHeadsOnItsPitchAndRemovesItOnHide) {
    Value record = clubtest::fixtureJson("cardsocial.json").get("answers").get("user.gettarforminfo").get("retval");
    auto panel = std::dynamic_pointer_cast<velmora::friendsInfo::FriendInfoScreen>(
        velmora::uiManager::newUI(agent, Value(), Value("friendsInfo")));
    ASSERT_TRUE(panel);
    panel->show({record});
    EXPECT_FALSE(panel->filled()) << "filled when the slide-in ends";
    advance(0.5);
    ASSERT_TRUE(panel->filled());
    ASSERT_TRUE(panel->pitch);
    EXPECT_EQ(panel->pitch->headCount(), 11u);
    EXPECT_EQ(panel->pitch->flag, 3);
    EXPECT_EQ(panel->textOf("font_social_attck"), "50") << "(60+40)/2 × 10 / 10";
    EXPECT_EQ(panel->textOf("font_social_def"), "29") << "(25 × 10 + 77) / 11, down";
    EXPECT_EQ(panel->textOf("font_social_teamlv"), "12");
    // Position 11 is the keeper's.
    auto keeper = panel->pitch->head(11);
    ASSERT_TRUE(keeper);
    EXPECT_FALSE(velmora::component::cardName(*keeper->data).empty())
        << "a footballer without a name takes the prototype's";
    panel->hide();
    advance(1);
    EXPECT_FALSE(panel->pitch);
    EXPECT_FALSE(panel->shownNow());
}

TEST_F(FriendsScreen, ATeamRecordOfFewFootballersOrAnUnknownFormationStillFills) {
    Value record =
        clubtest::json(R"({"tname": "少人队", "lv": 3, "formId": 999, "roles": [{"id": 1110001, "sho": 10}]})");
    auto panel = std::dynamic_pointer_cast<velmora::friendsInfo::FriendInfoScreen>(
        velmora::uiManager::newUI(agent, Value(), Value("friendsInfo")));
    // An unknown formation must cost only the pitch, not the texts. One footballer with a shot of
    // 10 gives (10 + 0) / 2 = 5, and 5 / 10 is cut to 0.
    panel->show({record});
    advance(0.5);
    EXPECT_TRUE(panel->filled());
    EXPECT_FALSE(panel->pitch) << "no formation, no pitch";
    EXPECT_EQ(panel->textOf("font_social_attck"), "0");
}

}  // namespace
