/*
 * Drives the line-up management screen against a scripted server and checks both what the screen
 * shows and what reached the wire. Tests built on the fixture open the screen, choose a head on
 * the pitch to fill the candidate strip, tap a candidate into the panel, then swap, or press the
 * best line-up button. A canned answer has to be registered before the tap whose request it
 * answers, and frames or time must be advanced before a deferred effect is read. Card ids, power
 * and leadership come from the shared account state, so expected line-ups are computed before the
 * press that changes it.
 */
#include <gtest/gtest.h>

#include "ManageFixture.hpp"
#include "StandIns.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/ui/managecenter/managecenter.hpp"
#include "scripts/ui/managecenter/teamMember.hpp"
#include "scripts/ui/managecenter/teamform.hpp"
#include "scripts/ui/managecenter/testFormFilter.hpp"
#include "scripts/ui/shared/alert.hpp"
#include "scripts/ui/shared/createConfirm.hpp"
#include "scripts/uiManager.hpp"
#include "support/Taps.hpp"

namespace {

namespace mc = velmora::managecenter;
using engine::Value;
using managetest::ManageTest;

// Keeps the order of the cards, so comparing the result with a list checks the sorting as well as
// the membership.
std::vector<std::int64_t> uuidsOf(const std::vector<velmora::cards::CardPtr>& cards) {
    std::vector<std::int64_t> out;
    for (const auto& c : cards) out.push_back(c->uuid());
    return out;
}

class ManageCentre : public ManageTest {
protected:
    mc::ManageCenterPtr open() {
        auto s =
            std::dynamic_pointer_cast<mc::ManageCenter>(velmora::uiManager::newUI(host, Value(), Value(mc::kName)));
        EXPECT_TRUE(s);
        s->show({});
        // Lets the opening run to its end, so tests start from a settled screen; the opening test
        // relies on this when it expects the radar to have stopped growing.
        advance(2);
        return s;
    }
    // Taps a strip card's button as a touch would.
    void tapCandidate(const mc::ManageCenterPtr& s, std::int64_t uuid) {
        // Searches the tiles made so far. On a long strip a candidate whose page has not been made
        // yet is not found, so the page must be reached first.
        for (const auto& t : s->strip())
            if (t->cardData->uuid() == uuid) {
                velmora::component::fireTap(t->selectors, "bt_role_button");
                frames(1);
                // Leaves at once after the first match, because the tap may change the strip being
                // walked.
                return;
            }
        // Records a failure without stopping the test, so the checks after a missed tap still run
        // and may fail as a consequence.
        ADD_FAILURE() << "no candidate " << uuid;
    }
    std::string lastNotice() {
        auto shown = velmora::createConfirm::showing();
        // With no notice up this gives an empty text, so a comparison fails cleanly instead of
        // reading the back of an empty list.
        return shown.empty() ? "" : shown.back()->text();
    }
    // The form commands received from the n-th request on.
    std::vector<std::string> formCommands(std::size_t from) {
        std::vector<std::string> out;
        auto all = server().receivedCommands();
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test. A start index at or past the end gives an empty list.
        for (std::size_t i = from; i < all.size(); ++i)
            if (all[i].rfind("form.", 0) == 0) out.push_back(all[i]);
        return out;
    }
};

}  // namespace

TEST(ManageCentreRules, CellsOfTheCandidateStrip) {
    struct Case {
        int n, page;
        double x, y;
    };
    // Positions count from 1, with four columns, two rows and 540 between pages. For n = 13 the
    // zero-based index is 12: page 12 / 8 + 1 = 2, fifth place on that page, so first column of
    // the second row, giving x = 540 and y = 170.
    for (auto c : {Case{1, 1, 0, 0}, Case{4, 1, 399, 0}, Case{5, 1, 0, 170}, Case{8, 1, 399, 170}, Case{9, 2, 540, 0},
                   Case{13, 2, 540, 170}, Case{17, 3, 1080, 0}}) {
        auto cell = mc::cellOf(c.n);
        EXPECT_EQ(cell.page, c.page) << c.n;
        EXPECT_EQ(cell.x, c.x) << c.n;
        EXPECT_EQ(cell.y, c.y) << c.n;
    }
    auto t = mc::radarTargets({10, 20, 30, 40, 50});
    EXPECT_EQ(t, (velmora::pentagon::Values{1580, 1360, 1770, 1550, 1540}));
}

TEST_F(ManageCentre, CandidateFilterAsATable) {
    // A copy, so putting another footballer in slot 1 further down does not touch the line-up the
    // account holds.
    auto lineUp = *velmora::formation::lineUp();
    auto owned = velmora::cards::getMyCards();
    struct Case {
        const char* what;
        // Slots count from 1, while the ids in the line-up count from 0.
        int slot;
        std::vector<std::int64_t> want;
    };
    const Case cases[] = {
        // Forwards next to a quality-4 4110001: his own type is out, 6110001 (same digits) is in.
        {"forward", 1, {3313, 3330, 3327, 3326}},
        // Midfielders next to a quality-5 5120001: every x120001 is out; 4120002's type is out,
        // but 5120002 (same digits as a quality-4 footballer) is in.
        {"midfielder", 4, {3325, 3324, 3323, 3317, 3322, 3321, 3320, 3319, 3318}},
        {"defender", 8, {3329}},
        {"goalkeeper", 11, {3328}},
    };
    // The lists are compared in order, so a change in how candidates are sorted fails here even
    // when the same cards are offered.
    for (const Case& c : cases) EXPECT_EQ(uuidsOf(mc::candidates(lineUp, c.slot, owned)), c.want) << c.what;
    // A quality-6 forward on the pitch drops every card with his digits 2 to 7.
    lineUp.Ids[0] = 3313;
    // Slot 2 is being filled, so the new man in slot 1 counts as a teammate. Compared with the
    // forward row of the table, 3313 and 3326 drop out and the other two keep their order.
    EXPECT_EQ(uuidsOf(mc::candidates(lineUp, 2, owned)), (std::vector<std::int64_t>{3330, 3327}))
        << "2110001 shares the digits too";
}

TEST_F(ManageCentre, OpensWithTheClubTheRadarGrownAndTheHeadsIn) {
    auto s = open();
    EXPECT_TRUE(s->rootNode->getNode()->visible());
    EXPECT_EQ(s->textOf("font_managecenter_leadpower"), "80/88");
    EXPECT_EQ(s->textOf("font_lineup_leadership"), "80/88");
    // Taken from the formation code instead of a literal, so this checks that the label follows
    // the account and not the power formula itself.
    auto power = std::to_string(velmora::formation::getFightAndLeader().power);
    EXPECT_EQ(s->textOf("font_managecenter_fightpower"), power);
    EXPECT_EQ(s->textOf("font_managecenter_lv"), "30");
    ASSERT_TRUE(s->radar());
    EXPECT_FALSE(s->radar()->growing());
    auto ratings = velmora::formation::combatAttribute(velmora::formation::getFormationData());
    // The radar holds the converted targets, while the labels below it print the raw ratings.
    // Labels count from 1 and ratings from 0, so label 5 shows ratings[4].
    EXPECT_EQ(s->radar()->values(), mc::radarTargets(ratings));
    EXPECT_EQ(s->textOf("font_managecenter_1"), std::to_string(ratings[0]));
    EXPECT_EQ(s->textOf("font_managecenter_5"), std::to_string(ratings[4]));
    ASSERT_EQ(s->pitch()->headCount(), 11u);
    EXPECT_FALSE(s->editing());
    // The club information and the editing content take turns: one is shown while the other is
    // hidden, and choosing a head flips the pair.
    EXPECT_TRUE(s->shown("frame_managecenter_info"));
    EXPECT_FALSE(s->shown("frame_formation_father_content"));
    EXPECT_TRUE(velmora::guideManager::symbols("team"));
    for (const char* hook : {"guidePosCard", "guideAddTapCallback", "guidewaitButton"})
        EXPECT_TRUE(velmora::guideManager::getFunc(hook)) << hook;
}

TEST_F(ManageCentre, ChoosingAFootballerShowsTheStripInPagesAndThePanel) {
    auto s = open();
    s->chooseHead(4);
    EXPECT_TRUE(s->editing());
    EXPECT_FALSE(s->shown("frame_managecenter_info"));
    EXPECT_TRUE(s->shown("frame_formation_father_content"));
    ASSERT_TRUE(s->panel());
    EXPECT_EQ(s->panel()->data->uuid(), 3304);
    EXPECT_TRUE(s->panel()->takeOffShown());
    // The guide finds controls by group; the main view registers "team" and the editing view adds
    // "lineup".
    EXPECT_TRUE(velmora::guideManager::symbols("lineup"));
    for (int slot = 1; slot <= 11; ++slot) {
        auto h = s->pitch()->head(slot);
        // With a footballer chosen, his head alone keeps the role button and the selection
        // background; the other ten lose both until the choice is cleared.
        EXPECT_EQ(h->shown("bt_people_2_role"), slot == 4) << slot;
        EXPECT_EQ(h->shown("bg_people_2_s"), slot == 4) << slot;
    }
    // Nine candidates at eight to a page make two pages, with the ninth alone on the second.
    ASSERT_EQ(s->strip().size(), 9u);
    EXPECT_EQ(s->textOf("font_lineup_page"), "1/2");
    EXPECT_EQ(s->strip()[8]->page, 2);
    s->pageReached(2);
    EXPECT_EQ(s->textOf("font_lineup_page"), "2/2");

    // A candidate shows on the right with a mark per row; tapped again it goes.
    tapCandidate(s, 3325);
    ASSERT_TRUE(s->panel()->rData);
    EXPECT_EQ(s->panel()->rData->uuid(), 3325);
    auto left = s->panel()->data, right = s->panel()->rData;
    for (int row = 1; row <= 9; ++row) {
        const char* attr = velmora::lineupPanel::kAttributes[std::size_t(row - 1)];
        // The expected mark comes from the panel's own rule, so this checks the wiring: row to
        // attribute, and left against right in that order. Rows count from 1 and the attribute
        // table from 0.
        EXPECT_EQ(s->panel()->mark(row), velmora::lineupPanel::markOf(left->number(attr), right->number(attr))) << row;
    }
    tapCandidate(s, 3324);
    EXPECT_EQ(s->panel()->rData->uuid(), 3324);
    // The first tile is 3325, tapped just before. Selecting 3324 has to release it, or two tiles
    // would look chosen while the panel compares one.
    EXPECT_FALSE(s->strip()[0]->selectState) << "one candidate at a time";
    // The second tap on the selected tile works as a toggle and also wipes the comparison marks.
    tapCandidate(s, 3324);
    EXPECT_FALSE(s->panel()->rData);
    EXPECT_EQ(s->panel()->mark(1), "");

    // The left card: heads restored, both sides cleared, the strip stays.
    tapCandidate(s, 3323);
    velmora::component::fireTap(s->panel()->selectors, "bt_lineup_leftcard");
    frames(1);
    EXPECT_FALSE(s->panel()->data);
    EXPECT_FALSE(s->panel()->rData);
    EXPECT_FALSE(s->panel()->takeOffShown());
    EXPECT_EQ(s->strip().size(), 9u);
    for (int slot = 1; slot <= 11; ++slot) EXPECT_TRUE(s->pitch()->head(slot)->shown("bt_people_2_role"));
    // A candidate tapped now stays unselected.
    tapCandidate(s, 3323);
    EXPECT_FALSE(s->panel()->rData);
    // Tile 2 is 3323, the third midfielder. With the left side empty there is nobody to compare
    // him with, so his tile must not stay lit either.
    EXPECT_FALSE(s->strip()[2]->selectState);
    // Another midfielder keeps the strip and its cards.
    auto first = s->strip()[0];
    s->chooseHead(6);
    // Compares the tile objects, not their cards: moving from slot 4 to slot 6 keeps the same
    // position, so the strip must be reused and not rebuilt.
    EXPECT_EQ(s->strip()[0], first);
}

TEST_F(ManageCentre, ALongStripMakesTwoPagesAtOnceAndTheRestAPageAFrame) {
    // 20 more midfielders of a candidate's type: 29 candidates, four pages.
    for (int i = 0; i < 20; ++i)
        velmora::cards::insertMyCard(clubtest::json(R"({"id": 4120003, "uuid": )" + std::to_string(4000 + i) +
                                                    R"(, "lv": 1, "leadernum": 6, "equips": [0, 0, 0, 0]})"));
    auto s = open();
    s->chooseHead(4);
    const auto want = s->candidatesShown();
    // The nine usual midfielders plus these twenty; at eight to a page that is three full pages
    // and one of five.
    ASSERT_EQ(want.size(), 29u);
    EXPECT_EQ(s->strip().size(), 16u) << "the page in view and the next";
    EXPECT_EQ(s->textOf("font_lineup_page"), "1/4");
    frames(1);
    EXPECT_EQ(s->strip().size(), 24u);
    s->pageReached(4);
    // Pages 1 to 3 exist by now, 24 tiles, so the jump adds the remaining five without waiting for
    // a frame.
    ASSERT_EQ(s->strip().size(), 29u) << "a page scrolled to is made at once";
    for (std::size_t k = 0; k < want.size(); ++k) {
        auto cell = mc::cellOf(int(k) + 1);
        // Tiles made in separate batches must still line up with the candidate list, each with its
        // own card, page and running number from 1.
        EXPECT_EQ(s->strip()[k]->cardData, want[k]) << k;
        EXPECT_EQ(s->strip()[k]->page, cell.page) << k;
        EXPECT_EQ(s->strip()[k]->count, int(k) + 1) << k;
    }
    // A tile made late answers its own taps.
    velmora::component::fireTap(s->strip()[28]->selectors, "bt_role_button");
    frames(1);
    ASSERT_TRUE(s->panel()->rData);
    EXPECT_EQ(s->panel()->rData, want[28]);
    frames(3);
    // The page-by-page filling must notice that the last page was already made by the scroll and
    // stop there.
    EXPECT_EQ(s->strip().size(), 29u) << "no tile is made twice";
}

TEST_F(ManageCentre, SwapsWithinTheLeadershipLimitAndRefusesANameOnThePitch) {
    auto s = open();
    s->chooseHead(2);       // 1110002, leadership 2; headroom 8
    // The limit counts the outgoing man's share as freed: 80 - 2 + 11 = 89, over 88.
    tapCandidate(s, 3330);  // leadership 11: one above the limit
    velmora::component::fireTap(s->panel()->selectors, "bt_lineup_replace");
    frames(5);
    EXPECT_EQ(lastNotice(), velmora::lineupPanel::kOverLeadership);
    tapCandidate(s, 3313);  // 林海涛, already on the pitch in slot 1
    velmora::component::fireTap(s->panel()->selectors, "bt_lineup_replace");
    frames(5);
    EXPECT_EQ(lastNotice(), velmora::lineupPanel::kOnThePitch);
    // Both refusals are decided before anything is sent, so the server must not have seen a swap.
    EXPECT_EQ(server().count("form.changePos"), 0);
    EXPECT_EQ(s->panel()->rData->uuid(), 3313) << "a refusal keeps both footballers";

    // An error changes nothing.
    server().answer("form.changePos", clubtest::json(R"({"err": 990001})"));
    // Here 80 - 2 + 10 = 88, and reaching the limit exactly is allowed.
    tapCandidate(s, 3327);  // leadership 10: exactly the limit
    velmora::component::fireTap(s->panel()->selectors, "bt_lineup_replace");
    ASSERT_EQ(requests("form.changePos", 1), 1);
    EXPECT_EQ(s->panel()->rData->uuid(), 3327);
    // Slot 2 is index 1. After an error the held line-up must still have the old footballer there,
    // with the candidate left selected for another try.
    EXPECT_EQ(heldIds()[1], 3302);

    // The success reply carries no line-up, so the new ids checked below come from what the client
    // applied itself.
    server().answer("form.changePos", clubtest::json(R"({"retval": {}})"));
    // Keeps the old radar object alive, so the comparison at the end can tell a rebuilt radar from
    // an updated one.
    auto radar = s->radar();
    velmora::component::fireTap(s->panel()->selectors, "bt_lineup_replace");
    ASSERT_EQ(requests("form.changePos", 2), 2);
    auto sent = server().last("form.changePos")->body;
    EXPECT_EQ(sent.get("pos").asInt(), 1) << "slot 2 is 1 on the wire";
    EXPECT_EQ(sent.get("cid").asInt(), 3327);
    EXPECT_EQ(heldIds()[1], 3327);
    EXPECT_EQ(s->pitch()->head(2)->data->uuid(), 3327);
    // Starts false, so it also catches the outgoing footballer being absent from the strip; he
    // must be there and unselected.
    bool outgoingShown = false;
    for (const auto& t : s->strip()) {
        EXPECT_NE(t->cardData->uuid(), 3327);
        if (t->cardData->uuid() == 3302) outgoingShown = !t->selectState;
    }
    EXPECT_TRUE(outgoingShown) << "the candidate's card now shows the outgoing footballer";
    EXPECT_FALSE(s->panel()->data);
    EXPECT_TRUE(s->editing());
    EXPECT_EQ(s->textOf("font_managecenter_leadpower"), "88/88");
    EXPECT_EQ(s->textOf("font_lineup_leadership"), "88/88");
    EXPECT_NE(s->radar(), radar) << "the change event rebuilds the radar";
}

TEST_F(ManageCentre, TheLineUpNoticeClosesWithItsButtonAndGoesWithItsScreen) {
    auto s = open();
    s->chooseHead(2);
    auto refuse = [&] {
        // Selecting another candidate first makes the helper repeatable. A refusal leaves 3313
        // selected, so on the second call a direct tap would deselect him and there would be
        // nobody to swap in.
        tapCandidate(s, 3330);
        tapCandidate(s, 3313);  // already on the pitch
        velmora::component::fireTap(s->panel()->selectors, "bt_lineup_replace");
        frames(5);
        auto shown = velmora::createConfirm::showing();
        return shown.empty() ? nullptr : shown.back();
    };
    auto notice = refuse();
    ASSERT_TRUE(notice);
    ASSERT_EQ(notice->text(), velmora::lineupPanel::kOnThePitch);
    advance(1);
    // Goes through the node as real input does, so a notice covered by something or unable to take
    // touches would fail here, unlike firing the callback directly.
    testsupport::tapNode(notice->symbols.at("bt_confirm_0bt_close")->getNode());
    advance(1);
    EXPECT_FALSE(notice->isShown()) << "its close button, tapped as a player taps";

    notice = refuse();
    ASSERT_TRUE(notice);
    auto stage = notice->rootNode->getStage();
    ASSERT_TRUE(stage);
    // Holds the notice's stage so its removal can still be asked about after the screen has let go
    // of it.
    auto kept = std::static_pointer_cast<engine::Stage2D>(stage->shared_from_this());
    s->press("bt_formation_close");  // back to the main view: the swap panel goes
    s->press("bt_managecenter_close");
    frames(2);
    EXPECT_FALSE(notice->isShown());
    EXPECT_TRUE(kept->isRemoved()) << "nothing of it stays drawn over the hub";
    EXPECT_TRUE(velmora::createConfirm::showing().empty());
}

TEST_F(ManageCentre, BestLineUpShowsTheRiseOrTheBestMarkAndAlwaysLifts) {
    server().answer("form.setform", clubtest::json(R"({"retval": {}})"));
    auto s = open();
    long long before = velmora::formation::getFightAndLeader().power;
    // Worked out before the press, while the account is in the state the button will see.
    auto want = velmora::testFormFilter::computeNow(433);
    s->press("bt_lineup_onebt");
    // Checked before any frame runs: the lock has to be on as soon as the button is pressed, or a
    // second press could send another request.
    EXPECT_TRUE(s->locked());
    ASSERT_EQ(requests("form.setform", 1), 1);
    auto sent = server().last("form.setform")->body;
    EXPECT_EQ(sent.get("fid").asInt(), 433);
    EXPECT_EQ(idsOf(sent), want.idList());
    long long after = velmora::formation::getFightAndLeader().power;
    ASSERT_GT(after, before);
    ASSERT_TRUE(s->badge());
    EXPECT_TRUE(s->badge()->shown("bg_fightchange_green"));
    // A rise is printed as a bare number, without a plus sign.
    EXPECT_EQ(s->badge()->textOf("font_fightchange"), std::to_string(after - before));
    EXPECT_TRUE(s->locked()) << "until the badge has finished";
    advance(2);
    EXPECT_TRUE(s->badge()->finished());
    EXPECT_FALSE(s->locked());
    for (int slot = 1; slot <= 11; ++slot)
        EXPECT_EQ(s->pitch()->head(slot)->data->uuid(), want.ids[std::size_t(slot - 1)]);

    // The same again: equal power, the best mark in and out.
    s->press("bt_lineup_onebt");
    // The best line-up is already held, so the power difference is 0 and the best mark takes the
    // place of the badge.
    ASSERT_EQ(requests("form.setform", 2), 2);
    EXPECT_TRUE(s->shown("frame_managecenter_best"));
    advance(1.2);
    EXPECT_FALSE(s->shown("frame_managecenter_best"));
    EXPECT_FALSE(s->locked());

    // Errors of every kind lift the lock: refused, handled from the table, no connection.
    for (const char* reply : {R"({"err": 990002})", R"({"err": 100001})"}) {
        server().answer("form.setform", clubtest::json(reply));
        // Counted afresh for each reply, since earlier presses have already sent requests.
        int n = server().count("form.setform");
        s->press("bt_lineup_onebt");
        ASSERT_EQ(requests("form.setform", n + 1), n + 1) << reply;
        EXPECT_FALSE(s->locked()) << reply;
    }
    server().refuseConnections(true);
    server().dropClients();
    // Gives the client some frames to notice the dropped connection before the press.
    frames(10);
    s->press("bt_lineup_onebt");
    // No request can arrive, so the wait is on the lock itself, with a long bound for the
    // connection attempt to fail.
    EXPECT_TRUE(runUntil([&] { return !s->locked(); }, 2000));
}

TEST_F(ManageCentre, BestLineUpBelowTheHeldPowerShowsTheDropAndAnOpenSlotIsSentAndExplained) {
    server().answer("form.setform", clubtest::json(R"({"retval": {}})"));
    // A line-up above the account's limit (set elsewhere) is stronger than the best one within it.
    std::vector<std::int64_t> strong{3313, 3330, 3301, 3314, 3304, 3325, 3329, 3310, 3308, 3309, 3328};
    ASSERT_FALSE(settle([&](auto cb) {
        // The formation call hands back an error and a result while the waiting helper takes just
        // the error, so this adapter drops the second argument. No error means the line-up is in
        // place.
        velmora::formation::setFormationInfo([cb](const velmora::Error& e, const auto&) { cb(e); }, 433, strong);
    }));
    auto s = open();
    long long before = velmora::formation::getFightAndLeader().power;
    s->press("bt_lineup_onebt");
    ASSERT_TRUE(runUntil([&] { return s->badge() != nullptr; }));
    long long after = velmora::formation::getFightAndLeader().power;
    ASSERT_LT(after, before);
    EXPECT_TRUE(s->badge()->shown("bg_fightchange_red"));
    // The difference is negative here, so its own minus sign is the one shown.
    EXPECT_EQ(s->badge()->textOf("font_fightchange"), std::to_string(after - before));
    advance(2);
    EXPECT_FALSE(s->locked());

    // No goalkeeper left to own: the line-up goes with slot 11 open, the
    // pitch shows it empty and the player reads why.
    velmora::cards::deleterConsumeCard(3311);
    velmora::cards::deleterConsumeCard(3328);
    auto want = velmora::testFormFilter::computeNow(433).idList();
    ASSERT_EQ(want[10], 0);
    int n = server().count("form.setform");
    s->press("bt_lineup_onebt");
    ASSERT_EQ(requests("form.setform", n + 1), n + 1);
    // The open slot travels as a 0 in its place instead of shortening the list, so the other ten
    // keep their positions.
    EXPECT_EQ(idsOf(server().last("form.setform")->body), want);
    EXPECT_EQ(heldIds(), want);
    for (int slot = 1; slot <= 10; ++slot) {
        ASSERT_TRUE(s->pitch()->head(slot)) << slot;
        EXPECT_EQ(s->pitch()->head(slot)->data->uuid(), want[std::size_t(slot - 1)]) << slot;
    }
    EXPECT_FALSE(s->pitch()->head(11)) << "the open slot has no head";
    EXPECT_TRUE(velmora::alert::showing().empty()) << "not over the change of power";
    // The explanation is held back until the badge has finished and the lock lifts, which is why
    // no alert was expected just before.
    ASSERT_TRUE(runUntil([&] { return !s->locked(); }, 200));
    EXPECT_EQ(velmora::alert::showing(), std::vector<std::string>{"|cff10415d阵容有空位：\n缺少1名门将"});
    advance(2.5);

    // The goalkeeper back: the open slot gets its head again.
    ASSERT_FALSE(settle([](auto cb) { velmora::cards::updateCardList(cb); }));
    s->press("bt_lineup_onebt");
    ASSERT_EQ(requests("form.setform", n + 2), n + 2);
    ASSERT_TRUE(s->pitch()->head(11));
    EXPECT_EQ(s->pitch()->head(11)->data->uuid(), heldIds()[10]);
    EXPECT_NE(heldIds()[10], 0);
    advance(2);
    EXPECT_FALSE(s->locked());
}

TEST_F(ManageCentre, ClosesTwiceAndReturnsFromTheFormationScreen) {
    auto s = open();
    // Keeps the container of the heads, so object identity tells whether the pitch was rebuilt on
    // return.
    auto heads = s->pitch()->teamIcon;
    s->press("bt_managecenter_2");
    frames(3);
    auto form = velmora::teamFormScreen::current();
    ASSERT_TRUE(form);
    form->press("bt_formation_close");
    frames(2);
    EXPECT_EQ(s->pitch()->teamIcon, heads) << "no formation set: the heads stay";

    s->press("bt_managecenter_2");
    frames(3);
    form = velmora::teamFormScreen::current();
    // Tile 1, counting from 0, is formation 442, as the line-up shows once the screen is back.
    velmora::component::fireTap(form->tiles()[1]->selectors, "bt_frameformation_formation");
    ASSERT_EQ(requests("form.setform", 1), 1);
    form->press("bt_formation_close");
    advance(2);
    EXPECT_EQ(s->lineUp()->fid, 442);
    EXPECT_NE(s->pitch()->teamIcon, heads);
    EXPECT_EQ(std::get<velmora::formation::LineUpPtr>(s->pitch()->data)->fid, 442);

    // Editing view → main view → closed.
    s->chooseHead(3);
    // The same press leads one level back each time: out of the editing view first, with the strip
    // emptied, while the screen itself stays open.
    s->press("bt_formation_close");
    EXPECT_FALSE(s->editing());
    EXPECT_TRUE(s->open());
    EXPECT_TRUE(s->shown("frame_managecenter_header"));
    EXPECT_TRUE(s->strip().empty());
    // Still answering real taps: leaving the editing view does not make the screen inert.
    frames(2);
    testsupport::tapNode(s->layout().node("bt_managecenter_close"));
    frames(2);
    EXPECT_FALSE(s->open());
    EXPECT_FALSE(s->rootNode->getNode()->visible());
    // Closing also lets go of the radar, so the next opening has to make a new one.
    EXPECT_FALSE(s->radar());
}

TEST_F(ManageCentre, HooksAndTheScreensItOpens) {
    auto s = open();
    // The hook takes the slot as its argument and must have the same effect as choosing head 4:
    // the editing view with 3304 on the left. The continuation is empty, so the hook has to cope
    // with having nothing to call next.
    velmora::guideManager::getFunc("guidePosCard")(velmora::guideManager::Next(), {Value(4)});
    EXPECT_TRUE(s->editing());
    EXPECT_EQ(s->panel()->data->uuid(), 3304);
    EXPECT_FALSE(s->strip().empty());
    // Both hooks are called without arguments and nothing is checked afterwards; the test is that
    // they return normally.
    velmora::guideManager::getFunc("guideAddTapCallback")(velmora::guideManager::Next(), {});
    velmora::guideManager::getFunc("guidewaitButton")(velmora::guideManager::Next(), {});
    s->press("bt_formation_close");

    // The squad opens at once through its screen name; the adjust button shows the empty panel.
    s->press("bt_managecenter_1");
    frames(3);
    ASSERT_TRUE(velmora::teamMember::current());
    EXPECT_TRUE(velmora::teamMember::current()->shownNow());
    s->press("bt_lineup_adjust");
    EXPECT_TRUE(s->editing());
    // Entering through the adjust button chooses nobody, so the panel is empty and all eleven
    // heads keep their role button.
    EXPECT_FALSE(s->panel()->data);
    EXPECT_FALSE(s->panel()->takeOffShown());
    for (int slot = 1; slot <= 11; ++slot) EXPECT_TRUE(s->pitch()->head(slot)->shown("bt_people_2_role"));
    int resumes = 0;
    // Each comparison adds 1 when the recorded call is a resume and 0 otherwise.
    for (const auto& c : velmora::guideManager::calls()) resumes += c.op == "resume";
    EXPECT_GE(resumes, 3) << "after show, the adjust button and the close";
}

TEST_F(ManageCentre, TheRunAgainstTheScriptedServer) {
    // Marks the point before the screen is shown, so requests made while setting up the account
    // stay out of the comparison.
    std::size_t from = server().received().size();
    // Opens through the screen's registered name as the game would, so the instance is fetched
    // afterwards instead of being returned.
    velmora::uiManager::showUI(host, Value(), Value(mc::kName));
    advance(3);
    auto s = mc::current();
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->rootNode->getNode()->visible());
    server().answer("form.changePos", clubtest::json(R"({"retval": {}})"));
    server().answer("form.setform", clubtest::json(R"({"retval": {}})"));
    // Swap the second forward for 朱雷霆 (3327).
    s->chooseHead(2);
    tapCandidate(s, 3327);
    velmora::component::fireTap(s->panel()->selectors, "bt_lineup_replace");
    ASSERT_EQ(requests("form.changePos", 1), 1);
    // The best line-up, then 4-4-2 on the formation screen.
    auto best = velmora::testFormFilter::computeNow(433);
    s->press("bt_lineup_onebt");
    ASSERT_EQ(requests("form.setform", 1), 1);
    advance(2);
    s->press("bt_managecenter_2");
    frames(3);
    auto form = velmora::teamFormScreen::current();
    ASSERT_TRUE(form);
    // Computed before the tile is tapped, for the same reason as the first.
    auto for442 = velmora::testFormFilter::computeNow(442);
    velmora::component::fireTap(form->tiles()[1]->selectors, "bt_frameformation_formation");
    ASSERT_EQ(requests("form.setform", 2), 2);
    form->press("bt_formation_close");
    advance(2);

    // Checks the exact order and that nothing extra was sent. The level request between the two
    // line-ups comes from opening the formation screen.
    EXPECT_EQ(formCommands(from),
              (std::vector<std::string>{"form.changePos", "form.setform", "form.getformlv", "form.setform"}));
    auto swap = sentArgs("form.changePos")[0];
    EXPECT_EQ(swap.get("pos").asInt(), 1);
    EXPECT_EQ(swap.get("cid").asInt(), 3327);
    auto sets = sentArgs("form.setform");
    EXPECT_EQ(sets[0].get("fid").asInt(), 433);
    EXPECT_EQ(idsOf(sets[0]), best.idList());
    EXPECT_EQ(sets[1].get("fid").asInt(), 442);
    // Each of the two requests must carry the line-up computed for its own formation, so the 4-3-3
    // ids cannot be sent again under 442.
    EXPECT_EQ(idsOf(sets[1]), for442.idList());
    EXPECT_EQ(s->lineUp()->fid, 442);
}
