/*
 * Drives the break-through and awakening screens from the candidate list to the server request and
 * back. A tap on a tile chooses a card and gathers the copies it would consume, and the start
 * button sends one request with both. A successful reply takes the copies out of the held cards
 * and opens a result, while the candidate list is refreshed only after that result is over. Failed
 * requests must leave the cards as they were. The uuids refer to cards the shared training fixture
 * provides, so a change there moves the expected lists here.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "FrameworkFixture.hpp"
#include "TrainingScreensFixture.hpp"
#include "engine/Json.hpp"
#include "scripts/guide/guide.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/ui/traincenter/successBack.hpp"
#include "scripts/ui/traincenter/teamerawake.hpp"
#include "scripts/ui/traincenter/teamerbreak.hpp"

namespace {

using engine::Value;
using trainingscreens::TrainingScreens;
namespace brk = velmora::teamerbreak;
namespace awk = velmora::teamerawake;
using velmora::traincenter::CopyTrainScreen;

// Keeps the order of the cards. Tests that care only about membership sort the result before they
// compare it.
std::vector<long long> uuids(const std::vector<velmora::cards::CardPtr>& cards) {
    std::vector<long long> out;
    for (const auto& c : cards) out.push_back(c->uuid());
    return out;
}

// Adds to the training fixture what both kinds of screen need: opening by module name, reading
// back a request, and touching a node.
class CopyScreens : public TrainingScreens {
protected:
    // T has to be the type the module registered under this name builds; for another type the cast
    // gives null and the expectation fails.
    template <class T>
    std::shared_ptr<T> open(const char* name) {
        auto s = std::dynamic_pointer_cast<T>(velmora::uiManager::newUI(agent, Value(), Value(name)));
        EXPECT_TRUE(s);
        s->show({});
        return s;
    }
    // The last request of that command.
    Value lastSent(const std::string& cmd) {
        // Each match overwrites the one before, so the latest request wins. A command never
        // received leaves the default Value.
        Value body;
        for (const auto& r : server().received())
            if (r.cmd() == cmd) body = r.body;
        return body;
    }
    // A real touch with frames run in between, so touch restrictions apply to it.
    // component::fireTap goes straight to the button's selector instead.
    void tap(const engine::Node::Ptr& n) {
        testsupport::tapNode(n, [this](int k) { frames(k); });
    }
};

TEST_F(CopyScreens, BreakThroughCandidatesAndTheirCopies) {
    auto s = open<brk::BreakScreen>("teamerbreak");
    auto listed = uuids(s->candidates);
    // Sorted because this test is about which cards are listed, not where.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<long long>{3420, 3421, 3423, 3425}))
        << "at the cap with a break-through left: not quality 1 (3429), not at the last (3428), not below the cap "
           "(3430)";
    EXPECT_FALSE(s->memberShown("frame_trainbreak_nocard"));
    EXPECT_TRUE(s->pulsing());
    EXPECT_EQ(velmora::component::textIn(s->layout, "font_trainbreak_tips"), brk::kTips);
    // The cases run in order on one open screen, so each starts from whatever the previous one
    // left. That is why 3421 comes twice: the second time it follows 3420, whose copy 3414 would
    // show up if the materials were not reset.
    struct Case {
        long long uuid;
        std::vector<std::int64_t> materials;  // none: the no-material hint
    } cases[] = {
        {3421, {}},                  // the only copy is locked
        {3423, {}},                  // the only copy is in the line-up
        {3425, {3426}},              // two free copies: the first of them
        {3420, {3414}}, {3421, {}},  // after one with a copy: nothing carries over
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uuid);
        // Needed only after a case that had a copy. After 3425 the card is still chosen and one
        // more tap clears it; after 3421 the screen has already dropped the choice by itself.
        if (s->chosen) s->tapTile(s->chosen->uuid());  // back to nothing chosen
        s->tapTile(c.uuid);
        bool has = !c.materials.empty();
        EXPECT_EQ(s->startEnabled(), has);
        EXPECT_EQ(s->memberShown("frame_trainbreak_nomaterial"), !has);
        EXPECT_EQ(s->memberShown("frame_trainbreak_role_L"), !has) << "the placeholders";
        EXPECT_EQ(s->left != nullptr, has);
        EXPECT_EQ(s->tileOf(c.uuid)->selectState, has) << "a choice without a copy is cleared";
        if (has) {
            EXPECT_EQ(s->materials, c.materials);
        }
        EXPECT_EQ(bool(s->chosen), has);
    }
}

TEST_F(CopyScreens, BreakThroughSendsTheCopyAndTheResultShowsTheCapsAndRefreshes) {
    answerRefreshed();
    auto s = open<brk::BreakScreen>("teamerbreak");
    auto panel = s->layout.node("frame_trainbreak_up");
    // 45 cards are held out of 80 places; the count drops to 44 below, when copy 3414 is consumed.
    EXPECT_EQ(velmora::component::textIn(s->layout, "font_trainbreak_card"), "45/80");
    s->tapTile(3420);
    ASSERT_TRUE(s->startEnabled());
    // Long enough for the panel's move to finish, so the checks below see end values and not
    // positions on the way.
    advance(0.2);
    EXPECT_DOUBLE_EQ(panel->position().y, -240) << "the panel went up";
    EXPECT_TRUE(s->memberShown("bt_trainbreak_mask"));
    EXPECT_FALSE(s->memberShown("bg_trainbreak_rolefont"));
    EXPECT_TRUE(s->memberShown("frame_train_break_names"));
    EXPECT_DOUBLE_EQ(s->middle->scaleX(), 0.8);
    EXPECT_DOUBLE_EQ(s->right->alpha(), 0.5);

    // Both taps come before any frame runs, so the reply cannot have arrived between them. The
    // first has to disable the button at once, or the count below would be 2.
    velmora::component::fireTap(s->layout.selectors, "bt_trainbreak_start");
    velmora::component::fireTap(s->layout.selectors, "bt_trainbreak_start");
    EXPECT_FALSE(s->startEnabled());
    ASSERT_TRUE(runUntil([&] { return !results.empty(); }, 600));
    EXPECT_EQ(server().count("card.breakth"), 1);
    Value body = lastSent("card.breakth");
    // idx is the card that is kept and raised, idx2 the copy that is given up; swapping them would
    // consume the wrong card.
    EXPECT_EQ(body.get("idx").asInt(), 3420);
    EXPECT_EQ(body.get("idx2").asInt(), 3414);
    // The result screen gets four values: the card before, the card after, the name of the calling
    // screen and the refresh step. Level stays at 40 while the cap goes from 40 to 60, which is
    // why the card stops being a candidate.
    const auto& shown = results.back();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].get("lv").asInt(), 40);
    EXPECT_EQ(shown[0].get("maxLv").asInt(), 40) << "before: 40/40";
    EXPECT_EQ(shown[1].get("lv").asInt(), 40);
    EXPECT_EQ(shown[1].get("maxLv").asInt(), 60) << "after: 40/60";
    EXPECT_EQ(shown[2].asString(), "teamerbreak");
    ASSERT_TRUE(shown[3].isFunction()) << "the refresh step, called when the result's effect ends";
    EXPECT_FALSE(velmora::cards::getCards(3414)) << "the copy is consumed";
    EXPECT_EQ(velmora::component::textIn(s->layout, "font_trainbreak_card"), "44/80");
    // The copy has already left the card list here, but the candidates are still the old ones: the
    // two are updated at different times.
    auto before = uuids(s->candidates);
    EXPECT_EQ(std::count(before.begin(), before.end(), 3420), 1) << "not before the callback";

    // Does by hand what the result screen does at the end of its effect.
    shown[3].call();
    auto now = uuids(s->candidates);
    EXPECT_EQ(std::count(now.begin(), now.end(), 3420), 0) << "below its new cap";
    EXPECT_FALSE(s->chosen);
    EXPECT_FALSE(s->left);
    EXPECT_TRUE(s->memberShown("frame_trainbreak_role_L"));
    EXPECT_DOUBLE_EQ(panel->position().y, -240) << "the panel keeps its position";
    // With the panel up, the mask is what brings it back: y returns from -240 to 0 and the role
    // text shows again.
    velmora::component::fireTap(s->layout.selectors, "bt_trainbreak_mask");
    advance(0.2);
    EXPECT_DOUBLE_EQ(panel->position().y, 0);
    EXPECT_TRUE(s->memberShown("bg_trainbreak_rolefont"));
}

// With the real result screen: it reads the records the break-through hands
// it, and its callback runs the refresh step when its effect ends.
TEST_F(CopyScreens, BreakThroughEndsOnTheResultScreenWhoseCallbackRefreshes) {
    answerRefreshed();
    namespace sb = velmora::successBack;
    // Makes the successback module build the real screen. This has to be in place before the start
    // tap below opens it.
    velmora::uiManager::setScreenModule(*velmora::uiManager::moduleOf("successback"),
                                        [](const engine::Agent::Ptr& a, const Value&, const engine::Values&) {
                                            return sb::SuccessBackScreen::make(a);
                                        });
    auto s = open<brk::BreakScreen>("teamerbreak");
    // Reads the candidates afresh at each call, so runUntil can use it to wait for the refresh.
    auto listed = [&] {
        auto now = uuids(s->candidates);
        return std::count(now.begin(), now.end(), 3420) > 0;
    };
    s->tapTile(3420);
    ASSERT_TRUE(s->startEnabled());
    velmora::component::fireTap(s->layout.selectors, "bt_trainbreak_start");
    // The screen's existence alone is not enough: kind must be filled in before it can be
    // compared.
    ASSERT_TRUE(runUntil([] { return sb::current() && !sb::current()->kind.empty(); }, 900));
    auto result = sb::current();
    EXPECT_EQ(result->kind, "teamerbreak");
    EXPECT_GT(result->ceiling, 0) << "the ceiling of the card after";
    EXPECT_TRUE(result->shown("frame_trainfinish_lv_break"));
    EXPECT_TRUE(listed()) << "not refreshed before the result's effect ends";
    ASSERT_TRUE(runUntil([&] { return !listed(); }, 900)) << "refreshed when it ends: below its new cap";
    // Closing comes after the refresh was seen, which shows that the refresh hangs on the effect
    // and not on the close button.
    result->press("bt_trainfinish_close");
    settle(60);
    EXPECT_TRUE(result->hidden());
}

TEST_F(CopyScreens, BreakThroughErrorsKeepStartDisabledUntilTheNextChoice) {
    // One answer per round of the loop: the first start gets 99002, the second 100005.
    server().answerInTurn("card.breakth", {clubtest::json(R"({"err": 99002})"), clubtest::json(R"({"err": 100005})")});
    auto s = open<brk::BreakScreen>("teamerbreak");
    for (int i = 0; i < 2; ++i) {
        s->tapTile(3420);
        // A tap on the chosen tile clears it, so if the first tap took away a choice still held,
        // this one makes it again.
        if (!s->chosen) s->tapTile(3420);
        ASSERT_TRUE(s->startEnabled());
        velmora::component::fireTap(s->layout.selectors, "bt_trainbreak_start");
        settle(60);
        EXPECT_FALSE(s->startEnabled());
        EXPECT_TRUE(results.empty());
        // Copy 3414 is still held: a refused break-through consumes nothing.
        EXPECT_TRUE(velmora::cards::getCards(3414));
        s->tapTile(3420);  // deselect
    }
    // The two codes are handled differently: 99002 reaches the log in this form, 100005 does not.
    EXPECT_TRUE(logged("--error->99002"));
    EXPECT_FALSE(logged("--error->100005"));
}

TEST_F(CopyScreens, TheBreakThroughHookLetsOnlyItsTileBeTappedAndGoesOnAtThatTap) {
    auto s = open<brk::BreakScreen>("teamerbreak");
    // Starts a guide from its JSON steps and returns the newest one running, or null if none is
    // running by then.
    auto run = [&](const char* json) {
        velmora::guideManager::checkWithData(agent, velmora::guide::readScript(engine::json::parse(json), "test"));
        auto all = velmora::guideManager::running();
        return all.empty() ? nullptr : all.back();
    };
    // The hook counts tiles from 1, so 2 means tiles[1]. The touch on tiles[0] below has to be
    // swallowed, and the one on tiles[1] both moves the guide on and chooses the card.
    auto r = run(R"([["guidTrainBreakL", 2]])");
    ASSERT_TRUE(r);
    frames(2);
    EXPECT_FALSE(r->ended());
    tap(s->tiles[0]->member("bt_role_button")->getNode());
    EXPECT_FALSE(s->chosen) << "the other tiles take no touch";
    tap(s->tiles[1]->member("bt_role_button")->getNode());
    frames(3);
    EXPECT_TRUE(r->ended());
    EXPECT_TRUE(r->stopReason().empty());
    ASSERT_TRUE(s->chosen) << "the tile's own action ran";
    EXPECT_EQ(s->chosen->uuid(), s->tiles[1]->cardData->uuid());
    // May already be over when run() looks for it, which is why null is accepted as well as an
    // ended guide.
    auto beyond = run(R"([["guidTrainBreakL", 9]])");
    frames(2);
    EXPECT_TRUE(!beyond || beyond->ended()) << "no ninth tile: the guide stops cleanly";
    // The choice made through the guide raised the panel, so the mask is there to be touched. A
    // restriction left behind by the second guide would block that touch.
    ASSERT_TRUE(s->panelUp);
    tap(s->member("bt_trainbreak_mask")->getNode());
    EXPECT_FALSE(s->panelUp) << "the mask takes a touch again: no restriction left";
}

TEST_F(CopyScreens, AwakeningCandidatesNeedThreeFreeCopies) {
    auto s = open<awk::AwakeScreen>("teamerawake");
    auto listed = uuids(s->candidates);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<long long>{3440, 3445, 3449, 3453})) << "3452 is awakened already";
    EXPECT_TRUE(s->promptPulsing());
    EXPECT_TRUE(s->hintsPulsing());
    EXPECT_FALSE(s->startEnabled());
    struct Case {
        long long uuid;
        std::vector<std::int64_t> materials;
    } cases[] = {{3449, {}}, {3453, {}}, {3440, {3441, 3442, 3443}}};
    // 3449 and 3453 are listed as candidates but have too few free copies, so tapping them only
    // brings up the hint and the prompt keeps pulsing. 3440 has four copies and takes 3441 to
    // 3443.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uuid);
        if (s->chosen) s->tapTile(s->chosen->uuid());
        s->tapTile(c.uuid);
        bool has = !c.materials.empty();
        EXPECT_EQ(s->startEnabled(), has);
        EXPECT_EQ(s->memberShown("frame_trainawake_nomaterial"), !has);
        EXPECT_EQ(s->promptPulsing(), !has);
        if (has) {
            EXPECT_EQ(s->materials, c.materials) << "the first three in list order; the fourth stays";
            ASSERT_TRUE(s->right);
            auto m = s->right->maskColor();
            EXPECT_FLOAT_EQ(m.r, 0.7f);
            EXPECT_FLOAT_EQ(m.a, 0.5f);
        }
    }
    // Written by the first two cases; the log is not cleared between them and here.
    EXPECT_TRUE(logged(awk::kTooFewCopies));
    // Tapping the chosen tile again clears it.
    s->tapTile(3440);
    // Clearing the choice undoes all its effects: the button, the left picture and the prompt go
    // back to how the screen opened.
    EXPECT_FALSE(s->startEnabled());
    EXPECT_FALSE(s->left);
    EXPECT_TRUE(s->promptPulsing());
}

TEST_F(CopyScreens, AwakeningWithoutItsAwakenedTypeShowsNoRightPictureAndStartsNothing) {
    auto s = open<awk::AwakeScreen>("teamerawake");
    s->tapTile(3445);  // 5110003: the tables hold no 6110003
    EXPECT_TRUE(s->left);
    // The left picture needs just the card itself. The right one needs a table entry for the
    // awakened type, here 5110003 + 1000000 = 6110003.
    EXPECT_FALSE(s->right);
    velmora::component::fireTap(s->layout.selectors, "bt_trainawake_start");
    settle();
    EXPECT_EQ(server().count("card.awake"), 0);
    // The start is turned down with the same log line as when no card is chosen, and before
    // anything is sent.
    EXPECT_TRUE(logged(awk::kNoneChosen));
}

TEST_F(CopyScreens, AwakeningConsumesThreeCopiesShowsThePanelAndNeverListsTheAwakenedCardAgain) {
    answerRefreshed();
    auto s = open<awk::AwakeScreen>("teamerawake");
    s->tapTile(3440);
    velmora::component::fireTap(s->layout.selectors, "bt_trainawake_start");
    velmora::component::fireTap(s->layout.selectors, "bt_trainawake_start");
    EXPECT_FALSE(s->startEnabled());
    // Waits for the screen's own panel, because results stays empty for an awakening.
    ASSERT_TRUE(runUntil([&] { return s->presenter->panel() != nullptr; }, 600));
    EXPECT_EQ(server().count("card.awake"), 1) << "two quick taps, one awakening";
    Value body = lastSent("card.awake");
    EXPECT_EQ(body.get("idx1").asInt(), 3440);
    // The three copies travel as one list under idx2s, while a break-through sends a single idx2.
    EXPECT_EQ(body.get("idx2s").length(), 3u);
    EXPECT_TRUE(velmora::cards::getCards(3444)) << "the fourth copy stays";
    EXPECT_FALSE(velmora::cards::getCards(3441));
    EXPECT_TRUE(results.empty()) << "awakening has its own panel";
    advance(3);
    tap(s->presenter->panel()->at("bt_awakenaction_close")->getNode());
    frames(2);
    EXPECT_FALSE(s->presenter->panel());
    // Read after the panel has closed, when the list must already be without 3440.
    auto now = uuids(s->candidates);
    EXPECT_EQ(std::count(now.begin(), now.end(), 3440), 0) << "awakened: never a candidate again";
    EXPECT_FALSE(s->left);
}

TEST_F(CopyScreens, AwakeningErrorsKeepStartDisabled) {
    // Answers are used up in order, one for each round below.
    server().answerInTurn("card.awake", {clubtest::json(R"({"err": 99003})"), clubtest::json(R"({"err": 100005})")});
    auto s = open<awk::AwakeScreen>("teamerawake");
    for (int i = 0; i < 2; ++i) {
        s->tapTile(3440);
        ASSERT_TRUE(s->startEnabled());
        velmora::component::fireTap(s->layout.selectors, "bt_trainawake_start");
        settle(60);
        EXPECT_FALSE(s->startEnabled());
        // 3441 would be the first copy to go, so its presence shows that the refused awakening
        // took none.
        EXPECT_TRUE(velmora::cards::getCards(3441));
        // Clears the choice, so that the single tap of the next round chooses the card instead of
        // dropping it.
        s->tapTile(3440);
    }
    EXPECT_TRUE(logged("--error->99003"));
    EXPECT_FALSE(logged("--error->100005"));
}

TEST_F(CopyScreens, NoCandidatesShowTheNoticeAndTheConsoleLine) {
    // Replaces the whole card list with one level 1 card, which suits neither screen.
    server().answer("card.getlist", clubtest::json(R"({"retval": [{"id": 3110016, "uuid": 1, "lv": 1}]})"));
    bool listed = false;
    velmora::cards::updateCardList([&](const velmora::Error&) { listed = true; });
    // The screens work from the held cards, so the new list must have arrived before either is
    // opened. Waiting also keeps the local flag alive until the callback has written it.
    ASSERT_TRUE(runUntil([&] { return listed; }));
    auto b = open<brk::BreakScreen>("teamerbreak");
    EXPECT_TRUE(b->memberShown("frame_trainbreak_nocard"));
    auto a = open<awk::AwakeScreen>("teamerawake");
    EXPECT_TRUE(a->memberShown("frame_trainawake_nocard"));
    EXPECT_TRUE(logged(awk::kNoCandidates));
}

}  // namespace
