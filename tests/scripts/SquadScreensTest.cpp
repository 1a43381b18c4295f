/*
 * Drives the squad list, the equipment list and the warehouse through taps and button presses, and
 * checks what they show against a scripted server and hand-computed prices and positions. A card
 * test opens the screen, turns to the card's page, taps its tile, presses sell on the panel and
 * answers the dialog; frames must then run before the reply shows in the selection, the pages and
 * the gold. Only tiles on built pages can be tapped, so the fixture's helpers turn pages first.
 * The plain tests of property texts and grid cells need no screen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SquadFixture.hpp"
#include "engine/NumberText.hpp"
#include "scripts/logic/equip.hpp"
#include "scripts/logic/item.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/ui/component/CreateItemSelection.hpp"
#include "scripts/ui/component/equipCom.hpp"
#include "scripts/ui/component/footballerInfoSelect.hpp"
#include "scripts/ui/managecenter/teamMember.hpp"
#include "scripts/ui/managecenter/teamequipment.hpp"
#include "scripts/ui/managecenter/teamgrid.hpp"
#include "scripts/ui/managecenter/teamwarehouse.hpp"

namespace {

using engine::Value;
namespace tm = velmora::teamMember;
namespace te = velmora::teamequipment;
namespace tw = velmora::teamwarehouse;
namespace comp = velmora::component;
namespace pager = velmora::component::FootballerCardPage;

constexpr std::int64_t kPlainCard = 3001;     // quality 1, level 1
constexpr std::int64_t kFielded = 3020;       // quality 4, level 10, in the line-up, wears 4101 and 4102
constexpr std::int64_t kSenior = 3040;        // quality 5, on the bench
constexpr std::int64_t kMissingPiece = 3011;  // wears a piece the store lacks

class SquadScreens : public squadtest::SquadTest {
protected:
    // Returns a pointer, so it can use only EXPECT checks: gtest's ASSERT macros need a function
    // returning void. A null result is therefore possible, and callers assert on it before they go
    // on.
    std::shared_ptr<tm::TeamMemberScreen> openSquad() {
        open("teamMembers");
        auto s = tm::current();
        EXPECT_TRUE(s);
        if (s) {
            EXPECT_TRUE(s->shownNow());
        }
        return s;
    }
    // Taps a card's tile as a touch would.
    void pick(const std::shared_ptr<tm::TeamMemberScreen>& s, std::int64_t uuid) {
        // The page has to be turned first, because tileOf finds a tile only on a page that is
        // built. The ASSERTs below leave just this helper, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        showCard(uuid);
        auto tile = s->tileOf(uuid);
        ASSERT_TRUE(tile) << uuid << " on no built page; pages: " << pagesBuilt();
        ASSERT_TRUE(comp::fireTap(tile->selectors, "bt_role_button")) << uuid;
    }
    // Keeps the order of the selection, so comparisons with a list also check the order in which
    // the cards were picked.
    static std::vector<std::int64_t> picked(const std::shared_ptr<tm::TeamMemberScreen>& s) {
        std::vector<std::int64_t> out;
        for (const auto& c : s->selection) out.push_back(c->uuid());
        return out;
    }
    // Text for failure messages: page number, colon, tile count. Two full pages read "1:14 2:14 ".
    static std::string pagesBuilt() {
        std::string out;
        for (const auto& [page, slots] : pager::tiles())
            out += std::to_string(page) + ":" + std::to_string(slots.size()) + " ";
        return out;
    }
    // Turns the pages until the card's tile is built.
    void showCard(std::int64_t uuid) {
        // Starts from page 1 and stops as soon as the tile exists; a card already on a built page
        // turns nothing. For an unknown card the loop ends after the last page, and the caller has
        // to notice the missing tile.
        auto s = tm::current();
        for (int page = 1; s && !s->tileOf(uuid) && page <= pager::pageCount(); ++page) turnTo(page);
    }
    void turnTo(int page) {
        // Reporting the page only starts the change. The 40 frames give the pager time to build
        // the tiles, so code after this call may read them.
        pager::reportPage(page);
        frames(40);
    }
    std::shared_ptr<te::TeamEquipmentScreen> openEquipment() {
        open("teamequipment");
        auto s = te::current();
        EXPECT_TRUE(s);
        return s;
    }
};

TEST_F(SquadScreens, SellPricesAndTheirSumFollowLevelAndQuality) {
    struct Case {
        std::int64_t id, lv;
        double price;
    };
    // Level and quality both move the price: 1110001 at level 1 costs 1000, while 6120001 at the
    // same level costs 1750. The four prices add up to 17596.
    const Case cases[] = {{1110001, 1, 1000}, {4110001, 10, 3224}, {6120001, 1, 1750}, {5120001, 30, 11622}};
    std::vector<velmora::cards::CardPtr> all;
    double sum = 0;
    for (const auto& c : cases) {
        // All four cards carry uuid 1, so the sum over them comes out right only if sellPrice
        // counts list entries and not distinct uuids.
        auto card = velmora::CardClass::createCard(clubtest::json(
            R"({"id": )" + std::to_string(c.id) + R"(, "uuid": 1, "lv": )" + std::to_string(c.lv) + "}"));
        EXPECT_DOUBLE_EQ(tm::sellPrice({card}), c.price) << c.id;
        // A card counts as senior from quality 4 upwards; the sell dialog picks its question by
        // this.
        EXPECT_EQ(tm::isSenior(*card), card->quality() > 3);
        all.push_back(card);
        sum += c.price;
    }
    EXPECT_DOUBLE_EQ(tm::sellPrice(all), sum);
}

TEST_F(SquadScreens, PagesOfFourteenLineUpFirstWithTheirMarks) {
    auto s = openSquad();
    ASSERT_TRUE(s);
    // 44 cards at 14 a page fill three pages (42 cards) and leave 2 for a fourth.
    EXPECT_EQ(s->pageText(), "1/4") << "44 footballer cards, the training card left out";
    ASSERT_TRUE(pager::built(1));
    ASSERT_EQ(pager::tiles().at(1).size(), 14u);
    int fielded = 0;
    for (const auto& [slot, tile] : pager::tiles().at(1)) {
        // The expected mark is taken from the formation data and not from the tile, so a tile that
        // shows the wrong mark can't confirm itself.
        bool plays = velmora::formation::getFormationPos(tile->cardData->uuid()).has_value();
        EXPECT_EQ(tile->shown("bg_role_infield"), plays) << slot;
        if (slot <= 11) {
            EXPECT_TRUE(plays) << "the line-up's eleven come first";
        }
        fielded += plays;
    }
    // Slots 1 to 11 have each been checked to play, so a total of 11 also proves that slots 12 to
    // 14 hold cards outside the line-up.
    EXPECT_EQ(fielded, 11);
    EXPECT_FALSE(s->panel->sellEnabled()) << "an empty panel's sell button starts disabled";
    EXPECT_FALSE(s->panel->lockEnabled());
}

TEST_F(SquadScreens, PickingShowsTheCardAndTheSellDialogNamesThePrice) {
    auto s = openSquad();
    ASSERT_TRUE(s);
    turnTo(4);
    ASSERT_NO_FATAL_FAILURE(pick(s, kPlainCard));
    EXPECT_EQ(s->panel->card->uuid(), kPlainCard);
    EXPECT_EQ(s->panel->textOf("font_teamrole_2_property_10"), "等级");
    EXPECT_EQ(s->panel->textOf("font_teamrole_2_10"), "1");
    EXPECT_EQ(s->panel->textOf("font_teamrole_2_title"), "球员简介");
    EXPECT_TRUE(s->panel->sellEnabled());
    EXPECT_FALSE(s->panel->lockEnabled()) << "the lock button is never enabled";
    s->panel->pressSell();
    ASSERT_TRUE(dialog());
    EXPECT_EQ(dialog()->kind(), 3);
    EXPECT_EQ(dialog()->lines(), (std::vector<std::string>{tm::kPlainQuestion, "售价：1000"}));
    // Going back closes the dialog but keeps the selection. The next pick therefore adds to it,
    // and the list below holds both cards.
    press("bt_sellconfirm_back");
    ASSERT_NO_FATAL_FAILURE(pick(s, kSenior));
    EXPECT_EQ(picked(s), (std::vector<std::int64_t>{kPlainCard, kSenior}));
    s->panel->pressSell();
    ASSERT_TRUE(dialog());
    // One senior card among those picked is enough to change the question for the whole sale, and
    // the price becomes the sum of both cards.
    double both = tm::sellPrice({velmora::cards::getCards(kPlainCard), velmora::cards::getCards(kSenior)});
    EXPECT_EQ(dialog()->lines(), (std::vector<std::string>{tm::kSeniorQuestion, "售价：" + engine::numberText(both)}));
    press("bt_sellconfirm_back");
    EXPECT_EQ(server().count("card.sell"), 0);
}

TEST_F(SquadScreens, ALineUpCardIsShownButItsSaleIsRefused) {
    // The equipment store is loaded before the screen opens, and settle must end without an error.
    // The panel can then find the pieces the card wears, which the icon count of 2 below relies
    // on.
    ASSERT_FALSE(settle([](auto done) {
        velmora::equip::getList([done](const velmora::Error& e, const velmora::equip::Store&) { done(e); });
    }));
    auto s = openSquad();
    ASSERT_TRUE(s);
    ASSERT_NO_FATAL_FAILURE(pick(s, kFielded));
    EXPECT_EQ(s->panel->card->uuid(), kFielded);
    EXPECT_TRUE(s->panel->sellEnabled()) << "the selection decides over the panel's line-up rule";
    EXPECT_EQ(s->panel->equipIcons.size(), 2u) << "both worn pieces";
    // The refusal comes only at the press: the button is enabled for a line-up card, but the
    // dialog is a plain notice of kind 6 and not the sale question of kind 3.
    s->panel->pressSell();
    ASSERT_TRUE(dialog());
    EXPECT_EQ(dialog()->kind(), 6);
    EXPECT_EQ(dialog()->text(), tm::kLineUpRefused);
    press("bt_confirm_0bt_close");
    // Deselecting the last card disables the sell button; the panel keeps the card.
    ASSERT_NO_FATAL_FAILURE(pick(s, kFielded));
    // A second tap on the same tile takes the card out again. The panel's card and the selection
    // are separate state, so the one stays while the other is empty.
    EXPECT_TRUE(picked(s).empty());
    EXPECT_FALSE(s->panel->sellEnabled());
    EXPECT_EQ(s->panel->card->uuid(), kFielded);
    EXPECT_EQ(server().count("card.sell"), 0);
}

TEST_F(SquadScreens, ThePanelShowsEighteenRowsAndSkipsAPieceTheStoreLacks) {
    auto s = openSquad();
    ASSERT_TRUE(s);
    turnTo(2);
    ASSERT_NO_FATAL_FAILURE(pick(s, kMissingPiece));
    EXPECT_TRUE(s->panel->equipIcons.empty());
    auto card = velmora::cards::getCards(kMissingPiece);
    // Rows count from 1 to kInfoRows. The panel's texts are compared with the table functions for
    // each row, and the fixed labels below then pin the table itself at both ends.
    for (int k = 1; k <= comp::kInfoRows; ++k) {
        EXPECT_EQ(s->panel->textOf("font_teamrole_2_property_" + std::to_string(k)), comp::infoLabel(k)) << k;
        EXPECT_EQ(s->panel->textOf("font_teamrole_2_" + std::to_string(k)), comp::infoValue(*card, k)) << k;
    }
    EXPECT_EQ(comp::infoLabel(1), "速度");
    EXPECT_EQ(comp::infoLabel(18), "技能");
    EXPECT_EQ(comp::infoValue(*card, 12), velmora::cards::locationNames().at(card->location()));
    // Rows outside 1 to 18 give an empty string on either side, so 0 and 19 are the nearest cases
    // that must yield no text.
    EXPECT_EQ(comp::infoValue(*card, 0), "");
    EXPECT_EQ(comp::infoValue(*card, 19), "") << "nothing past the table";
}

TEST_F(SquadScreens, ASaleRebuildsThePagesAndEmptiesTheSelectionAlsoAfterAnError) {
    auto s = openSquad();
    ASSERT_TRUE(s);
    turnTo(4);
    ASSERT_NO_FATAL_FAILURE(pick(s, kPlainCard));
    ASSERT_NO_FATAL_FAILURE(pick(s, kSenior));
    // Gold is read before the sale because the account's starting amount is not fixed here; the
    // check below looks at the difference.
    double gold = velmora::userInfo::getGold();
    s->panel->pressSell();
    press("bt_sellconfirm_sell");
    frames(60);
    ASSERT_EQ(server().count("card.sell"), 1);
    // The last request need not be the sale, since others may follow it. The loop then overwrites
    // this first value with the ids of the card.sell request, which the count above has shown to
    // exist exactly once.
    Value ids = server().received().back().body.get("ids");
    for (const auto& r : server().received())
        if (r.cmd() == "card.sell") ids = r.body.get("ids");
    ASSERT_EQ(ids.length(), 2u);
    // The list is indexed from 1, and the ids go out in the order of picking.
    EXPECT_EQ(ids.get(Value(1)).asInt(), kPlainCard);
    EXPECT_EQ(ids.get(Value(2)).asInt(), kSenior);
    EXPECT_FALSE(velmora::cards::getCards(kPlainCard));
    EXPECT_DOUBLE_EQ(velmora::userInfo::getGold(), gold + 4224);
    EXPECT_TRUE(s->selection.empty());
    // 44 less the 2 sold leaves 42, which fills three pages of 14 exactly, so no empty fourth page
    // may be counted.
    EXPECT_EQ(s->pageText(), "1/3") << "42 cards left";
    EXPECT_FALSE(s->panel->card) << "a new empty panel";
    // The second sale fails; the screen is rebuilt all the same.
    turnTo(3);
    auto tile = pager::tiles().at(3).begin()->second;
    // Page 3 begins at the 29th card, well past the eleven of the line-up, so this card's sale
    // isn't refused before it reaches the server.
    std::int64_t third = tile->cardData->uuid();
    ASSERT_NO_FATAL_FAILURE(pick(s, third));
    s->panel->pressSell();
    press("bt_sellconfirm_sell");
    frames(60);
    EXPECT_EQ(server().count("card.sell"), 2);
    EXPECT_TRUE(velmora::cards::getCards(third)) << "the card stays";
    EXPECT_TRUE(s->selection.empty());
    // The test stood on page 3 before the sale, so being back on page 1 shows that the rebuild
    // also runs after a failed reply.
    EXPECT_EQ(pager::currentPage(), 1) << "pages laid out afresh";
}

TEST_F(SquadScreens, APageBuiltAgainMarksTheCardsStillPicked) {
    auto s = openSquad();
    ASSERT_TRUE(s);
    auto first = pager::tiles().at(1);
    // The uuids are kept as numbers because the tiles of page 1 go away during the page turns.
    // Slots 12 and 14 lie behind the line-up's eleven.
    std::int64_t a = first.at(12)->cardData->uuid(), b = first.at(14)->cardData->uuid();
    ASSERT_NO_FATAL_FAILURE(pick(s, a));
    ASSERT_NO_FATAL_FAILURE(pick(s, b));
    turnTo(2);
    turnTo(3);
    turnTo(4);
    EXPECT_FALSE(pager::built(1)) << "page 1 was dropped on the way";
    turnTo(3);
    turnTo(2);
    turnTo(1);
    ASSERT_TRUE(pager::built(1));
    for (const auto& [slot, tile] : pager::tiles().at(1)) {
        std::int64_t uuid = tile->cardData->uuid();
        // New tiles start from the selection: two of the fourteen must be marked and the other
        // twelve must not, so a page that marks nothing or everything fails.
        EXPECT_EQ(tile->selectState, uuid == a || uuid == b) << slot;
    }
    // A rebuilt tile tapped again unpicks its card.
    ASSERT_NO_FATAL_FAILURE(pick(s, a));
    EXPECT_EQ(picked(s), (std::vector<std::int64_t>{b}));
}

// ---- the equipment row ----

TEST(EquipRow, PropertyTextsByAttributeCode) {
    auto piece = std::make_shared<velmora::equip::Equipment>();
    auto proto = std::make_shared<velmora::equip::Prototype>();
    // One value serves every attribute code of the piece, so 8 appears behind each label below.
    proto->propertyValue = 8;
    piece->prototype = proto;
    struct Case {
        std::vector<int> attrs;
        std::string text;
    };
    const Case cases[] = {{{}, ""},
                          {{9}, "扑救:8\n"},
                          {{1, 3}, "力量:8\n射门:8\n"},
                          {{4, 5, 6}, "盘带:8\n传球:8\n意识:8\n"},
                          {{2, 0, 10, 7}, "速度:8\n抢断:8\n"}};
    // Each known code adds label, colon, value and a line break, in the order of the codes. With
    // {2, 0, 10, 7} the codes 0 and 10 add nothing, not even an empty line, and 2 still comes
    // before 7.
    for (const auto& c : cases) {
        piece->attrs = c.attrs;
        EXPECT_EQ(comp::propertyText(*piece), c.text);
    }
    EXPECT_FALSE(comp::attributeLabel(0));
    EXPECT_EQ(*comp::attributeLabel(8), "拦截");
}

// ---- the equipment list ----

TEST(SquadGrid, CellsRunSevenARow) {
    struct Case {
        int c;
        double x, y;
    };
    // Cells count from 1, with columns 134 apart and rows 186 apart. Cell 14 is the seventh of its
    // row: x = 6 * 134 = 804, y = 186. Cell 15 wraps to x 0 and y 2 * 186 = 372.
    const Case cases[] = {{1, 0, 0}, {7, 804, 0}, {8, 0, 186}, {14, 804, 186}, {15, 0, 372}};
    for (const auto& c : cases) EXPECT_EQ(velmora::teamgrid::cell(c.c), std::make_pair(c.x, c.y)) << c.c;
    EXPECT_EQ(velmora::teamgrid::rows(0), 0);
    EXPECT_EQ(velmora::teamgrid::rows(7), 1);
    // A started row counts as a whole one: 15 cells need 3 rows, hence the content height of 3 *
    // 186 = 558.
    EXPECT_EQ(velmora::teamgrid::rows(15), 3);
    EXPECT_DOUBLE_EQ(velmora::teamgrid::contentHeight(15), 558);
}

TEST_F(SquadScreens, FifteenPiecesInThreeRowsWithTheWornOnesMarked) {
    auto s = openEquipment();
    ASSERT_TRUE(s);
    EXPECT_EQ(server().count("equip.getlist"), 1);
    ASSERT_EQ(s->rows.size(), 15u);
    EXPECT_DOUBLE_EQ(s->scroll->contentHeight, 558);
    EXPECT_FALSE(s->memberShown("bg_teamequip_noequip"));
    auto last = s->rows.back()->rootNode->getNode()->position();
    EXPECT_DOUBLE_EQ(last.x, 0);
    EXPECT_DOUBLE_EQ(last.y, 372) << "the fifteenth opens the third row";
    int worn = 0;
    for (const auto& r : s->rows) {
        // A piece is worn when belong is not 0, and the mark has to agree with that on each row,
        // not just in the total of 3.
        EXPECT_EQ(r->shown("bg_frameequip_equipped"), r->data->belong != 0) << r->data->uuid;
        worn += r->data->belong != 0;
    }
    EXPECT_EQ(worn, 3);
    EXPECT_EQ(s->rowOf(4103)->propertyFrame(), 3);
    EXPECT_EQ(s->rowOf(4108)->propertyFrame(), 0) << "a piece without codes shows no frame";
    // Opened again, the list comes from the store.
    s->hide();
    openEquipment();
    // The count is still 1 after the second opening, so no second request went out.
    EXPECT_EQ(server().count("equip.getlist"), 1);
}

TEST_F(SquadScreens, AWornPieceIsRefusedAndAFreeOneAsksWithItsGrade) {
    auto s = openEquipment();
    ASSERT_TRUE(s);
    // The rule is checked at the tap: a worn piece gets the notice of kind 6 and never reaches the
    // question of kind 2 that a free piece gets.
    ASSERT_TRUE(s->rowOf(4101)->tap());
    ASSERT_TRUE(dialog());
    EXPECT_EQ(dialog()->kind(), 6);
    EXPECT_EQ(dialog()->text(), comp::kWornNotSold);
    press("bt_confirm_0bt_close");
    ASSERT_TRUE(s->rowOf(4106)->tap()) << "quality 5";
    ASSERT_TRUE(dialog());
    EXPECT_EQ(dialog()->kind(), 2);
    EXPECT_EQ(dialog()->lines().front(), "这件装备品质是S级的，\n如果出售后则不可找回！");
    EXPECT_TRUE(dialog()->symbols.at("frame_sellconfirm_warning")->getNode()->visible());
    press("bt_sellconfirm_back");
    EXPECT_EQ(server().count("equip.sell"), 0);
    EXPECT_EQ(s->rows.size(), 15u);
}

TEST_F(SquadScreens, ASoldPieceLeavesAtOnceAndComesBackWhenTheSaleFails) {
    auto s = openEquipment();
    ASSERT_TRUE(s);
    double gold = velmora::userInfo::getGold();
    struct Case {
        std::int64_t uuid;
        bool sold;
    };
    // The fixture answers a success, an error and an error of the error table, in turn.
    const Case cases[] = {{4104, true}, {4105, false}, {4107, false}};
    for (const auto& c : cases) {
        ASSERT_TRUE(s->rowOf(c.uuid)->tap()) << c.uuid;
        dialog()->press("bt_sellconfirm_sell");
        // These two checks must run before time advances. Once the reply is in, a failed sale has
        // put the piece back, and the removal at the tap could no longer be seen.
        EXPECT_FALSE(velmora::equip::getEquipData(c.uuid)) << "gone from the store at the tap";
        EXPECT_FALSE(s->rowOf(c.uuid)) << "and from the grid";
        advance(0.5);
        settleRequests(60);
        EXPECT_EQ(bool(velmora::equip::getEquipData(c.uuid)), !c.sold) << c.uuid;
        EXPECT_EQ(bool(s->rowOf(c.uuid)), !c.sold) << c.uuid;
    }
    EXPECT_EQ(server().count("equip.sell"), 3);
    // Of the three pieces only 4104 stays away, so 15 - 1 = 14 rows remain and the two returned
    // pieces are counted once each.
    EXPECT_EQ(s->rows.size(), 14u);
    EXPECT_DOUBLE_EQ(velmora::userInfo::getGold(), gold + 600) << "only the sale that succeeded pays";
}

TEST_F(SquadScreens, AnEmptyOrFailedStoreShowsTheEmptyNotice) {
    // The reply has to be set before the screen opens, because opening is what asks for the list.
    server().answer("equip.getlist", clubtest::json(R"({"err": 3201})"));
    auto s = openEquipment();
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->rows.empty());
    EXPECT_TRUE(s->memberShown("bg_teamequip_noequip"));
    EXPECT_DOUBLE_EQ(s->scroll->contentHeight, 0);
}

// ---- the warehouse ----

TEST_F(SquadScreens, WarehouseItemsOfAmountZeroLeaveNoGap) {
    open("teamwarehouse");
    auto s = tw::current();
    ASSERT_TRUE(s);
    ASSERT_EQ(s->rows.size(), 3u);
    // Positions follow the rows shown and not the ids: the second shown item is 1003, and it
    // stands one column of 134 further, right beside 1001.
    const std::pair<std::int64_t, double> want[] = {{1001, 0}, {1003, 134}, {2001, 268}};
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(s->rows[k]->data.id, want[k].first);
        // The node sits in the middle of its cell, half of 134 and half of 186 from the corner.
        // The third item's x is 268 + 67 = 335.
        EXPECT_DOUBLE_EQ(s->rows[k]->rootNode->getNode()->position().x, want[k].second + 67) << k;
        EXPECT_DOUBLE_EQ(s->rows[k]->rootNode->getNode()->position().y, 93) << k;
    }
    EXPECT_EQ(s->rows[2]->textOf("font_framestorage_number"), "7");
    EXPECT_EQ(s->rows[0]->textOf("font_framestorage_name"), "普通球探合同");
    EXPECT_FALSE(s->memberShown("bg_teamstorage_noitem"));
    EXPECT_DOUBLE_EQ(s->scroll->contentHeight, 186);
}

TEST_F(SquadScreens, AWarehouseWhoseItemsFailShowsTheEmptyNotice) {
    // An error for the items leads to the same state as an empty warehouse: no rows, and the
    // notice shown.
    server().answer("item.getItemsInfo", clubtest::json(R"({"err": 3202})"));
    open("teamwarehouse");
    auto s = tw::current();
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->rows.empty());
    EXPECT_TRUE(s->memberShown("bg_teamstorage_noitem"));
}

}  // namespace
