/*
 * Covers the stores of the player's cards and equipment: what an insert keeps, what it refuses and
 * how the two work together. Both keep records under a numeric uuid, also when the server sends it
 * as text. Inserting a card also notes its type in the options' lists of seen and new cards, and
 * the seen list outlives cards::clear(). A card finds its equipment through the uuids in `equips`,
 * and the bonus is added when an attribute is read.
 */
#include <gtest/gtest.h>

#include "engine/Json.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "options.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/logic/equip.hpp"
#include "scripts/logic/getNewApplyMsg.hpp"
#include "support/EngineFixture.hpp"

namespace {

using engine::Value;
namespace cards = velmora::cards;
namespace equip = velmora::equip;
using Attr = velmora::Card::Attr;

Value json(const char* text) { return engine::json::parse(text); }

class OwnedStores : public testsupport::EngineFixture {};

TEST_F(OwnedStores, AnInsertedCardIsTheStoredRecordAndALaterOneOfItsUuidReplacesIt) {
    Value first = json(R"({"id": 5110003, "uuid": 21, "lv": 1})");
    auto card = cards::insertMyCard(first);
    EXPECT_EQ(card->record(), first) << "the record itself, not a copy";
    EXPECT_EQ(cards::getCards(21), card);
    // The uuid arrives as the text "21" and has to meet the number 21 already stored; otherwise
    // there would be two cards.
    cards::insertMyCard(json(R"({"id": 5110003, "uuid": "21", "lv": 9})"));
    EXPECT_EQ(cards::getCards(21)->lv(), 9) << "a uuid in digits is the same card";
    EXPECT_EQ(cards::count(), 1u);
    Value haved = velmora::options::cards().get("havedCards");
    ASSERT_TRUE(haved.isTable());
    EXPECT_EQ(haved.length(), 1u) << "the same type once";
    EXPECT_EQ(velmora::getNewApplyMsg::getNewCardCount(), 1);
    cards::clear();
    EXPECT_EQ(cards::count(), 0u);
    EXPECT_EQ(velmora::options::cards().get("havedCards").length(), 1u) << "the seen cards stay";

    // Each record breaks one thing, such as a missing uuid, a missing id, an id with a letter in
    // it or an unknown type. isCardRecord and insertMyCard have to agree on all of them, and a
    // refused record must leave the store empty.
    for (const char* bad : {R"(42)", R"({"id": 3110016})", R"({"uuid": 3})", R"({"id": "x3110016", "uuid": 3})",
                            R"({"id": 9999999, "uuid": 3})", R"({"id": 3110016, "uuid": 3, "visibility": 5})"}) {
        EXPECT_FALSE(cards::isCardRecord(json(bad))) << bad;
        EXPECT_THROW(cards::insertMyCard(json(bad)), velmora::ScriptError) << bad;
    }
    EXPECT_EQ(cards::count(), 0u);
}

TEST_F(OwnedStores, TheFirstSightingStartsBothListsWhenNoCardWasSeenYet) {
    // `record` shares the options' own table, so the list set here is what insertMyCard finds, and
    // the lists it writes can be read back through the same value.
    Value record = velmora::options::cards();
    record.set("newCards", json("[4110001]"));  // left without its seen list
    cards::insertMyCard(json(R"({"id": 5110003, "uuid": 1})"));
    for (const char* list : {"havedCards", "newCards"}) {
        // With no seen list, the old new-card list is started afresh too: 4110001 is gone and both
        // lists hold just the inserted type. List positions count from 1.
        Value ids = record.get(list);
        ASSERT_EQ(ids.length(), 1u) << list;
        EXPECT_EQ(ids.get(Value(1)), Value(5110003)) << list;
    }
}

TEST_F(OwnedStores, WornEquipmentAddsItsValueToEachOfItsAttributes) {
    equip::insertMyEquips(json(R"({"id": 3010001, "uuid": 5, "attrs": [1, 3], "belong": 31})"));
    equip::insertMyEquips(json(R"({"id": 4020002, "uuid": 6, "attrs": [2, 9], "belong": 31})"));
    // What each card shows above what it shows bare (its record's value, else the derived one).
    struct Case {
        // The rows show that uuid 5 gives 20 to str and to sho, and uuid 6 gives 15 to spe and to
        // fig, so each attribute gets the full value and not a share. Both pieces say they belong
        // to card 31, yet card 32 gets the bonus, so `equips` decides. A slot of 0 is empty, and
        // 99, which nobody inserted, adds nothing.
        const char* card;
        double str, sho, spe, fig;
    } cases[] = {
        {R"({"id": 3110016, "uuid": 31, "equips": [5, 0, 0, 0], "str": 50})", 20, 20, 0, 0},
        {R"({"id": 3110016, "uuid": 32, "equips": [5, 6, 0, 0]})", 20, 20, 15, 15},
        {R"({"id": 3110016, "uuid": 33, "equips": [0, 0, 99, 0], "str": 50})", 0, 0, 0, 0},
        {R"({"id": 3110016, "uuid": 34, "str": 50})", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        auto card = cards::insertMyCard(json(c.card));
        // The value without equipment: the record's own field wins, else the derived one. Card 31
        // has str 50 in its record, so attribute() must give 70.
        auto bare = [&](Attr a) {
            Value own = card->record().get(Value(std::string(velmora::skillMaxTable::field(a))));
            return own.isNil() ? card->derived(velmora::skillMaxTable::field(a)).asNumber() : own.asNumber();
        };
        EXPECT_EQ(card->attribute(Attr::str) - bare(Attr::str), c.str) << c.card;
        EXPECT_EQ(card->attribute(Attr::sho) - bare(Attr::sho), c.sho) << c.card;
        EXPECT_EQ(card->attribute(Attr::spe) - bare(Attr::spe), c.spe) << c.card;
        EXPECT_EQ(card->attribute(Attr::fig) - bare(Attr::fig), c.fig) << c.card;
        EXPECT_EQ(card->record().get("str").isNil(), std::string(c.card).find("\"str\"") == std::string::npos)
            << "the bonus is never written into the record: " << c.card;
    }
}

TEST_F(OwnedStores, EquipmentRecordsAreThePrototypeWithTheServerFieldsOver) {
    auto rec = equip::insertMyEquips(json(R"({"id": "4020002", "uuid": "8", "attrs": [2], "belong": 0})"));
    EXPECT_EQ(rec->id, 4020002);
    EXPECT_EQ(rec->uuid, 8);
    // The server's record carries neither quality nor type; both come from the prototype of
    // 4020002.
    EXPECT_EQ(rec->prototype->quality, 4);
    EXPECT_EQ(rec->prototype->type, 2);
    EXPECT_EQ(rec->attrs, std::vector<int>{2});
    EXPECT_EQ(equip::getEquipData(8), rec) << "kept under the uuid as a number";
    auto proto = equip::getEquipBaseData(4020002);
    ASSERT_TRUE(proto);
    proto->quality = 1;
    EXPECT_EQ(equip::getEquipBaseData(4020002)->quality, 4) << "each copy fresh";

    // The numbers need checking before they are turned into integers: 1e300 doesn't fit and
    // 3010001.5 is not whole. An attribute of 10 is refused, while 9 was accepted in the test
    // above.
    for (const char* bad : {R"({"id": 9999999, "uuid": 1})", R"({"uuid": 1})", R"({"id": 3010001})", R"(3010001)",
                            R"({"id": 1e300, "uuid": 1})", R"({"id": 3010001, "uuid": -1e300})",
                            R"({"id": 3010001.5, "uuid": 1})", R"({"id": 3010001, "uuid": 1, "attrs": [10]})"}) {
        EXPECT_FALSE(equip::canInsert(json(bad))) << bad;
        EXPECT_THROW(equip::insertMyEquips(json(bad)), velmora::ScriptError) << bad;
    }
    equip::clear();
    EXPECT_FALSE(equip::getEquipData(8));
}

TEST_F(OwnedStores, ABareTypeMakesALevelOneCardAndTheWarehouseIsHandedOutAsACopy) {
    auto card = cards::newWithId(4110001);
    EXPECT_EQ(card->lv(), 1);
    EXPECT_EQ(card->get("skillLevel"), Value(1));
    EXPECT_EQ(cards::count(), 0u) << "stored nowhere";
    // Caught by hand instead of with EXPECT_THROW because the message is checked too; it ends in
    // the id that was not found.
    try {
        cards::newWithId(4119999);
        ADD_FAILURE() << "an unknown type made a card";
    } catch (const velmora::ScriptError& e) {
        EXPECT_STREQ(e.what(), "找不到正确的卡片ID4119999");
    }
    Value wares = cards::getAllWares();
    ASSERT_TRUE(wares.isTable()) << "the packaged warehouse file is read";
    // Writes into the table that was handed out; the next call must not show the new key.
    wares.set("x", Value(1));
    EXPECT_TRUE(cards::getAllWares().get("x").isNil());
}

}  // namespace
