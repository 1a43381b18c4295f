// One footballer through the whole training centre against one scripted
// server (tests/fixtures/trainingrun.json): the hub opens each screen by its
// tile; feeding, star training and the break-through each play their
// presenter and the real result screen; then he is equipped. The card store
// and the gold end as the replies say.
#include <gtest/gtest.h>

#include <algorithm>

#include "TrainingFixture.hpp"
#include "scripts/logic/equip.hpp"
#include "scripts/ui/shared/createConfirm.hpp"
#include "scripts/ui/traincenter/successBack.hpp"
#include "scripts/ui/traincenter/teamerbreak.hpp"
#include "scripts/ui/traincenter/teamerequipment.hpp"
#include "scripts/ui/traincenter/teamerscoop.hpp"
#include "scripts/ui/traincenter/teamertrain.hpp"
#include "scripts/ui/traincenter/traincenter.hpp"

namespace {

namespace tc = velmora::traincenter;
namespace sb = velmora::successBack;
using Ids = std::vector<std::int64_t>;

constexpr std::int64_t kHim = 9001;      // quality 3, level 39 of 40, in the line-up
constexpr std::int64_t kCopy = 9002;     // his free copy: the break-through's material
constexpr std::int64_t kSameQ = 9003;    // quality 3: the star training's material
constexpr std::int64_t kExpCard = 9004;  // quality-3 experience card: fed to him
constexpr std::int64_t kSpare = 9005;    // never touched
constexpr std::int64_t kJersey = 9101;

class TrainingRun : public training::TrainingTest {
protected:
    TrainingRun() { script = "trainingrun.json"; }

    // Taps the hub's tile as a player does and waits for its flash to open the screen.
    template <class Current>
    auto openTile(const std::shared_ptr<tc::TrainCenterScreen>& hub, std::size_t tile, Current current) {
        tap(hub->tiles.at(tile)->button()->getNode());
        advance(0.5);
        auto s = current();
        EXPECT_TRUE(s) << "tile " << tile + 1;
        frames(2);
        return s;
    }
    // The result screen that a training opened after `before`, once its kind is shown.
    std::shared_ptr<sb::SuccessBackScreen> resultAfter(const std::shared_ptr<sb::SuccessBackScreen>& before) {
        EXPECT_TRUE(
            runUntil([&] { return sb::current() && sb::current() != before && !sb::current()->kind.empty(); }, 900));
        return sb::current() != before ? sb::current() : nullptr;
    }
    void closeResult(const std::shared_ptr<sb::SuccessBackScreen>& result) {
        result->press("bt_trainfinish_close");
        advance(0.5);
        EXPECT_TRUE(result->hidden());
    }
    static Ids owned() {
        Ids out;
        for (const auto& c : velmora::cards::getMyCards()) out.push_back(c->uuid());
        for (const auto& c : velmora::cards::getMyExpCards()) out.push_back(c->uuid());
        std::sort(out.begin(), out.end());
        return out;
    }
    static velmora::cards::CardPtr him() { return velmora::cards::getCards(kHim); }
};

TEST_F(TrainingRun, OneFootballerIsFedStarTrainedBrokenThroughAndEquippedAsTheRepliesSay) {
    auto hub = open<tc::TrainCenterScreen>("traincenter");
    advance(1.5);
    ASSERT_EQ(hub->tiles.size(), 5u);
    ASSERT_EQ(velmora::userInfo::getGold(), 50000);

    // Feeding: the experience card takes him to his cap of 40.
    auto feed = openTile(hub, 0, [] { return velmora::teamertrain::current(); });
    ASSERT_TRUE(feed);
    ASSERT_TRUE(feed->tileOf(kHim));
    ASSERT_TRUE(velmora::component::fireTap(feed->tileOf(kHim)->selectors, "bt_role_button"));
    frames(1);
    ASSERT_TRUE(feed->tileOf(kExpCard));
    ASSERT_TRUE(velmora::component::fireTap(feed->tileOf(kExpCard)->selectors, "bt_role_button"));
    frames(1);
    EXPECT_EQ(feed->selection(), (Ids{kExpCard}));
    EXPECT_EQ(feed->textOf("font_trainremove_spendgold"), "5000");
    advance(2.3);  // the preview's turn
    EXPECT_EQ(feed->textOf("font_trainremove_lv_1"), "40") << "the preview agrees with the reply: 6000 past 4946";
    feed->press("bt_trainremove_start");
    auto fed = resultAfter(nullptr);
    ASSERT_TRUE(fed);
    EXPECT_EQ(fed->kind, "teamertrain");
    ASSERT_TRUE(runUntil([&] { return !feed->feeding(); }, 900)) << "the result's success ends in the refresh";
    EXPECT_EQ(velmora::userInfo::getGold(), 45000);
    EXPECT_EQ(feed->gold->gold(), "45000");
    EXPECT_EQ(him()->lv(), 40);
    EXPECT_FALSE(velmora::cards::getCards(kExpCard));
    EXPECT_FALSE(velmora::tipbox::locked());
    closeResult(fed);
    feed->press("bt_trainremove_close");
    advance(1);

    // Star training: one material of his quality, and the reply's record has his first star.
    auto scoop = openTile(hub, 2, [] { return velmora::teamerscoop::current(); });
    ASSERT_TRUE(scoop);
    scoop->tapTile(kHim);
    ASSERT_EQ(scoop->target, him()) << "the refreshed record is the one listed";
    scoop->tapTile(kSameQ);
    EXPECT_EQ(scoop->selection(), (Ids{kSameQ}));
    EXPECT_EQ(velmora::component::textIn(scoop->layout, "font_trainscoop_spendgold"), "11000");
    scoop->press("bt_trainscoop_start");
    auto starred = resultAfter(fed);
    ASSERT_TRUE(starred);
    EXPECT_EQ(starred->kind, "teamerscoop");
    EXPECT_TRUE(runUntil([&] { return starred->shown("bg_trainfinish_star_1"); }, 900)) << "the star he won";
    EXPECT_EQ(velmora::userInfo::getGold(), 34000);
    EXPECT_EQ(scoop->header().gold()->gold(), "34000");
    EXPECT_EQ(him()->intsylv(), 1);
    EXPECT_EQ(scoop->target->intsylv(), 1);
    EXPECT_FALSE(velmora::cards::getCards(kSameQ));
    closeResult(starred);
    scoop->press("bt_trainscoop_close");
    advance(1);

    // The notice that the rate is full takes every touch until it is closed.
    auto notices = velmora::createConfirm::showing();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0]->kind(), 6);
    notices[0]->press("bt_confirm_0bt_close");
    advance(1);

    // Break-through: at his cap with a free copy; the result shows the caps.
    auto brk = openTile(hub, 1, [] { return velmora::teamerbreak::current(); });
    ASSERT_TRUE(brk);
    brk->tapTile(kHim);
    EXPECT_EQ(brk->materials, (Ids{kCopy}));
    ASSERT_TRUE(brk->startEnabled());
    brk->press("bt_trainbreak_start");
    auto broken = resultAfter(starred);
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->kind, "teamerbreak");
    EXPECT_TRUE(broken->shown("frame_trainfinish_lv_break"));
    auto listed = [&] {
        return std::any_of(brk->candidates.begin(), brk->candidates.end(),
                           [](const auto& c) { return c->uuid() == kHim; });
    };
    ASSERT_TRUE(runUntil([&] { return !listed(); }, 900)) << "refreshed when the result ends: below his new cap";
    EXPECT_EQ(him()->breakthlv(), 1);
    EXPECT_EQ(him()->maxLv(), 60);
    EXPECT_FALSE(velmora::cards::getCards(kCopy));
    EXPECT_EQ(velmora::userInfo::getGold(), 34000) << "a break-through costs no gold";
    closeResult(broken);
    brk->press("bt_trainbreak_close");
    advance(1);

    // Equipment: the free jersey goes into his empty second slot.
    auto eq = openTile(hub, 4, [] { return velmora::teamerequipment::current(); });
    ASSERT_TRUE(eq);
    settleRequests(60);
    eq->press("bt_trainequip_role_0");
    advance(0.4);
    auto tile =
        std::find_if(eq->tiles.begin(), eq->tiles.end(), [](const auto& t) { return t->cardData->uuid() == kHim; });
    ASSERT_NE(tile, eq->tiles.end());
    ASSERT_TRUE(velmora::component::fireTap((*tile)->selectors, "bt_role_button"));
    advance(0.4);
    ASSERT_EQ(eq->chosen, him());
    EXPECT_EQ(eq->chosen->breakthlv(), 1) << "the equipment screen shows him as trained";
    eq->slots->select(engine::Value("bt_switch_trainequip_2"));
    advance(0.4);
    ASSERT_EQ(eq->rows.size(), 1u) << "the one free jersey";
    ASSERT_TRUE(eq->rows[0]->tap());
    ASSERT_TRUE(runUntil([&] { return eq->worn[1] && eq->worn[1]->data; }, 300));
    EXPECT_EQ(eq->worn[1]->data->uuid, kJersey);
    int changes = 0;
    velmora::equip::evEquipChange().add([&] { ++changes; });
    advance(0.4);
    eq->press("bt_trainequip_close");
    advance(1);
    EXPECT_EQ(changes, 1);

    // What the replies said, and nothing more.
    EXPECT_EQ(owned(), (Ids{kHim, kSpare}));
    auto card = him();
    EXPECT_EQ(card->lv(), 40);
    EXPECT_EQ(card->intsylv(), 1);
    EXPECT_EQ(card->breakthlv(), 1);
    EXPECT_EQ(card->equips(), (std::vector<std::int64_t>{0, kJersey, 0, 0}));
    EXPECT_EQ(velmora::equip::getEquipData(kJersey)->belong, kHim);
    EXPECT_EQ(velmora::equip::getEquipData(9102)->belong, 0);
    EXPECT_EQ(velmora::userInfo::getGold(), 34000) << "50000 − 5000 feeding − 11000 star training";
    for (const char* cmd : {"card.eat", "card.intsy", "card.breakth", "equip.equip"})
        EXPECT_EQ(server().count(cmd), 1) << cmd;
    EXPECT_EQ(server().count("card.getInfo"), 3) << "one refresh per training";
    EXPECT_FALSE(velmora::tipbox::locked());
}

}  // namespace
