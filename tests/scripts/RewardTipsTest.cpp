/*
 * Checks how rewards are presented: the tooltip for a single reward, a card list or a box, the
 * gift tiles inside it, the equipment icon and the award popup. JSON text is parsed into an engine
 * value and given to a component, and the test then reads back label texts, tile counts, positions
 * and visibility. Tests move time on themselves with advance, so fades and delayed callbacks must
 * be stepped through before their effects are checked. The popup is also followed into the tooltip
 * its tile opens and into the guide manager's record of calls.
 */
#include <gtest/gtest.h>

#include "FrameworkFixture.hpp"
#include "engine/Json.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/ui/component/CreateOneGift.hpp"
#include "scripts/ui/component/CreateTopTips.hpp"
#include "scripts/ui/createShowAward.hpp"

namespace {

using engine::Value;
namespace component = velmora::component;
namespace award = velmora::createShowAward;

Value json(const char* text) { return engine::json::parse(text); }

class RewardTips : public testsupport::FrameworkFixture {
protected:
    // The value is JSON text, so a string amount needs quotes of its own, as in "lots" below,
    // while the kind is passed as a plain string.
    component::TopTipsPtr tip(const char* value, const char* kind) {
        auto t = component::createTopTips(agent);
        t->initAwardTipsInfo(json(value), Value(kind));
        return t;
    }
};

TEST_F(RewardTips, ASingleRewardShowsItsLabelAmountAndExplanation) {
    struct Case {
        // A null second skips the check of the explanation, whereas an empty string demands that
        // the label be empty.
        const char *value, *kind, *first, *second;
        std::size_t tiles;
    } cases[] = {
        {"300", "gold", "|cffffb700金币增加：|cffffffff300", "金币可以用来做好多事情哦~阵型升级，战术升级等等...", 1},
        {"12.5", "exp", "|cffffb700经验增加：|cffffffff12.5", "去世界巅峰挑战赛可以获得大量经验哦~", 1},
        {"20", "crystal", "|cffffb700钻石增加：|cffffffff20", nullptr, 1},
        {"5", "energy", "|cffffb700体力增加：|cffffffff5", nullptr, 1},
        // Equipment: the first record's, as a list of records, a list of ids or one record.
        {R"([{"id": 3010001, "uuid": 1}, {"id": 4020002, "uuid": 2}])", "equips",
         "|cffffb700属性数量：|cffffffff2\n|cffffb700属性增加：|cffffffff20", "提升球员的力量与射门。", 1},
        {"[3010001]", "equips", "|cffffb700属性数量：|cffffffff2\n|cffffb700属性增加：|cffffffff20", nullptr, 1},
        {R"({"id": 3010001})", "equips", "|cffffb700属性数量：|cffffffff2\n|cffffb700属性增加：|cffffffff20", nullptr,
         1},
        // An unknown equipment, a wrong-shaped amount and an unknown kind leave the tooltip empty.
        {"[9999999]", "equips", "", "", 0},
        {R"("lots")", "gold", "", "", 0},
        {"3", "medals", "", "", 0},
        {R"({"1001": 2})", "items", "|cffffb700扭蛋币增加：|cffffffff2", "1号抽奖机抽取球员所需的合同。", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.value);
        auto t = tip(c.value, c.kind);
        EXPECT_EQ(t->text("font_itemtips_1"), c.first);
        if (c.second) {
            EXPECT_EQ(t->text("font_itemtips_2"), c.second);
        }
        // Stops the test on a wrong count, because the first tile is indexed just below.
        ASSERT_EQ(t->gifts().size(), c.tiles);
        if (c.tiles) {
            EXPECT_FALSE(t->gifts()[0]->member("bt_framesignin_tips")->getNode()->visible())
                << "a tile in a tooltip has no tip button of its own";
        }
    }
}

TEST_F(RewardTips, TrainingCardsAreCountedFirstThenTheOthersOneByOne) {
    std::string name1 = velmora::cards::getPrototype(7000001)->name;
    std::string other = velmora::cards::getPrototype(3110016)->name;
    std::string third = velmora::cards::getPrototype(5110003)->name;
    // Records and bare ids may be mixed. The two 7000001 entries merge into one line with X 2 and
    // move ahead of 3110016, which came first in the input. Only the record with lv gets the level
    // prefix. Each line ends by opening the colour of the next, so the text finishes with a colour
    // code and nothing after it.
    EXPECT_EQ(component::cardListText(json(R"([{"id": 3110016, "lv": 4}, 7000001, {"id": 7000001}, 5110003])")),
              "|cffffb700" + name1 + "|cffffffff X 2\n|cffffb700" + "4级" + other + "|cffffffff X 1\n|cffffb700" +
                  third + "|cffffffff X 1\n|cffffb700");
    auto t = tip(R"([7000001, 7000001, 3110016])", "cards");
    EXPECT_EQ(t->text("font_itemtips_1"),
              "|cffffb700" + name1 + "|cffffffff X 2\n|cffffb700" + other + "|cffffffff X 1\n|cffffb700");
    EXPECT_EQ(t->text("font_itemtips_2"), "球员卡牌宝箱，在奖励中可以获得~有可能会出现不同级别的卡牌哦~");
}

TEST_F(RewardTips, ABoxShowsItsTilesOnTheGridAndItsCaption) {
    auto t = component::createTopTips(agent);
    t->initBoxAwardTips(json(R"({"gold": 100, "crystal": 5})"), "daily", 3);
    ASSERT_EQ(t->gifts().size(), 2u);
    // Two tiles are centred on zero and stand 80 apart, which gives -40 and 40.
    EXPECT_EQ(t->gifts()[0]->rootNode->position().x, -40);
    EXPECT_EQ(t->gifts()[1]->rootNode->position().x, 40);
    EXPECT_EQ(t->text("font_itemtips_2"), "活跃度70奖励");
    EXPECT_EQ(component::boxCaption("level", 3), "精锐宝箱通关奖励");
    EXPECT_EQ(component::boxCaption("level", 4), "");
    auto empty = component::createTopTips(agent);
    // A nil reward gives no tiles, yet the caption is still set because it comes from the box kind
    // and number alone.
    empty->initBoxAwardTips(Value(), "level", 1);
    EXPECT_TRUE(empty->gifts().empty());
    EXPECT_EQ(empty->text("font_itemtips_2"), "普通宝箱通关奖励");
}

TEST_F(RewardTips, ACloseTapHidesTheButtonAtOnceAndTheTipAfterItsFade) {
    auto t = tip("300", "gold");
    advance(0.4);
    auto close = t->rootNode->member("bt_itemtips_close")->getNode();
    tap(close);
    EXPECT_FALSE(close->visible());
    EXPECT_TRUE(t->isShown()) << "still fading";
    advance(0.4);
    EXPECT_FALSE(t->isShown());
}

TEST_F(RewardTips, AnAwardTilesTipButtonOpensTheRealTooltip) {
    auto p = award::create(agent, nullptr, json(R"({"gold": 300})"));
    p->initGetAwardInfo();
    auto gift = p->gifts().at(0);
    // Time has to pass before the tile's button is tapped.
    advance(1);
    tap(gift->member("bt_framesignin_tips")->getNode());
    auto shown = component::shownTips();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->text("font_itemtips_1"), "|cffffb700金币增加：|cffffffff300");
    EXPECT_EQ(shown[0]->gifts().size(), 1u);
}

TEST_F(RewardTips, TheEquipmentIconDrawsItsPictureAndARandomOneWithinTheIndex) {
    auto parent = velmora::gameui::newCCB(agent, velmora::gameui::Father(), component::kGiftLayout).root;
    auto proto = velmora::equip::getEquipBaseData(4020002);
    ASSERT_TRUE(proto);
    auto icon = component::createEquip::create(agent, parent, *proto, 10, 20);
    EXPECT_EQ(icon->frame(), "4020002");
    EXPECT_EQ(icon->rootNode->position().x, 10);
    // The same icon takes the new picture in place, so no second icon is created.
    icon->changeReward(*velmora::equip::getEquipBaseData(3010001));
    EXPECT_EQ(icon->frame(), "3010001");
    // The packaged index is shorter than 24: every draw lands on one of its ids.
    for (int i = 0; i < 30; ++i) {
        // Without a prototype the icon picks one at random, so a single draw would prove little
        // about the range.
        auto any = component::createEquip::create(agent, parent);
        ASSERT_TRUE(any->data) << "draw " << i;
        EXPECT_FALSE(any->frame().empty());
    }
}

}  // namespace

namespace {

TEST_F(RewardTips, ClosingTheAwardPopupResumesTheTutorialThroughTheManager) {
    auto p = award::create(agent, nullptr, json(R"({"gold": 1})"));
    p->initGetAwardInfo();
    // The callback holds the popup weakly; a strong pointer would keep the popup alive for as long
    // as the callback itself is kept.
    std::weak_ptr<award::CreateShowAward> weak = p;
    p->playAwardAction([weak] {
        if (auto q = weak.lock()) q->AddCloseListener();
    });
    // The close listener is added only inside the callback, so the callback must have run before
    // the tap can close the popup.
    advance(1);
    tap(p->symbols.at(award::kClose)->getNode());
    ASSERT_FALSE(p->isShown());
    const auto& calls = velmora::guideManager::calls();
    ASSERT_FALSE(calls.empty());
    // Only the last recorded call is compared, so earlier guide calls do not disturb the check.
    EXPECT_EQ(calls.back().op, "resume");
    EXPECT_EQ(calls.back().agent, p->rtAgent.get());
}

}  // namespace
