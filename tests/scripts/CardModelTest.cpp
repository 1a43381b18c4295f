// The card model: the values it derives from the server's record and the
// prototype, the lookup order, the checks at the edge and the prototype
// store's handling of bad files.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "CardFixtures.hpp"
#include "engine/DataTables.hpp"
#include "engine/Json.hpp"
#include "scripts/logic/CardClass.hpp"
#include "scripts/logic/initCardPrototype.hpp"
#include "settings/cards/role_base.hpp"
#include "support/EngineFixture.hpp"

namespace {

using engine::Value;
using velmora::Card;
using Attr = velmora::Card::Attr;
namespace CardClass = velmora::CardClass;
namespace protos = velmora::initCardPrototype;

Value json(const std::string& text) { return engine::json::parse(text); }

// Each test starts from the same seven shadowed prototypes and makes its cards from JSON text
// through the real creation call, so the checks on a record run every time. The base set-up goes
// first, and the fixture files and their filter are put on top of it. Prototypes are read when
// first needed: a test that changes the files after making a card must call engine::resetAll and
// then switch the downloads on again.
class CardModel : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        cardfixtures::downloadPrototypes();
    }
    static Card::Ptr card(const std::string& record) { return CardClass::createCard(json(record)); }
};

// Every derived value of the table, worked out by hand. With x = lv - 1 and
// q = 1 + 0.15 (quality - 1); str = floor(100 A + 10 G lv), A and G the sums
// of the multiplier parts of quality, special training, breakthrough and fame.
TEST_F(CardModel, DerivedValuesFollowTheFormulas) {
    // The first five columns go into the record, the rest are what the card must answer. The
    // quality is left to the prototype. The level parts in the rows below fit 1000 + 100x + 4x²
    // for the price, 100 + 2.5x + 2.5x² for upgradeExp and 75 + 2x + 2x² for eatedExp, while
    // eatCost is half the price except on training cards. At x 29 and q 1.3 that gives 7264 q =
    // 9443.2, kept as 9443. These help when adding a row.
    struct Case {
        long long type;
        int lv, intsylv, breakthlv, visibility;
        double price, upgradeExp, eatCost, eatedExp, scoopExp, str, maxLv;
    } cases[] = {
        // x 0, q 1: 1000; 100; 500; 75 * 0.7 = 52.5; p 0: 5000; A 1, G 1: 100 + 10.
        {1110099, 1, 0, 0, 1, 1000, 100, 500, 52, 5000, 110, 40},
        // x 9, q 1.45: 2224 q = 3224.8; 325 q = 471.25; 1112 q = 1612.4; 255 q 0.7 = 258.8;
        // p 3: 17000; A 1.375, G 1.3: 137.5 + 130.
        {4130099, 10, 0, 0, 1, 3224, 471, 1612, 258, 17000, 267, 40},
        // Special training 2: scoop 17000 * 3; A 1.875, G 1.8: 187.5 + 180.
        {4130099, 10, 2, 0, 1, 3224, 471, 1612, 258, 51000, 367, 40},
        // x 0, q 1.3: 1300; 130; 650; 75 q 0.7 = 68.25; p 2: 11000; A 1.25, G 1.2: 125 + 12.
        {3120099, 1, 0, 0, 1, 1300, 130, 650, 68, 11000, 137, 40},
        // x 24, q 1.15: 5704 q = 6559.6; 1600 q is 1840 on paper, but 1.15 is stored a
        // little below itself and the floor gives 1839; 2852 q = 3279.8; 1275 q 0.7 = 1026.4;
        // p 1: 7000 * 2; A 1.825, G 1.85: 182.5 + 462.5.
        {2110099, 25, 1, 2, 2, 6559, 1839, 3279, 1026, 14000, 645, 80},
        // x 59, q 1.3: 20824 q = 27071.2; 8950 q; 10412 q = 13535.6; 7155 q 0.7 = 6511.05;
        // p 2: 11000 * 4; A 2.7, G 2.7: 270 + 1620.
        {3120099, 60, 3, 2, 3, 27071, 11635, 13535, 6511, 44000, 1890, 80},
        // x 39, q 1.75: 10984 q = 19222; 4000 q; 5492 q = 9611; 3195 q 0.7 = 3913.9;
        // p 5: 35000 * 6; A 4.1, G 3.875: 410 + 1550.
        {6140099, 40, 5, 1, 4, 19222, 7000, 9611, 3913, 210000, 1960, 60},
        // The top of every table: x 149; A 4.5, G 4.5: 450 + 6750.
        {6140099, 150, 5, 5, 4, 183232, 97956, 91616, 54849, 210000, 7200, 150},
        // Training cards feed 1250 and 1500 times 2^(quality - 1) at any level.
        {7000099, 30, 0, 0, 1, 9443, 2957, 5000, 6000, 11000, 485, 40},
        {7000098, 7, 0, 0, 1, 1744, 205, 1250, 1500, 5000, 170, 40},
    };
    for (const auto& c : cases) {
        std::string label = std::to_string(c.type) + " lv " + std::to_string(c.lv) + " intsy " +
                            std::to_string(c.intsylv) + " breakth " + std::to_string(c.breakthlv) + " fame " +
                            std::to_string(c.visibility);
        auto k = card(R"({"id": )" + std::to_string(c.type) + R"(, "uuid": 1, "lv": )" + std::to_string(c.lv) +
                      R"(, "intsylv": )" + std::to_string(c.intsylv) + R"(, "breakthlv": )" +
                      std::to_string(c.breakthlv) + R"(, "visibility": )" + std::to_string(c.visibility) + "}");
        // The comparisons are exact, with no tolerance: the card must floor where the table does,
        // and a result one off fails.
        EXPECT_EQ(k->price(), c.price) << label;
        EXPECT_EQ(k->sell(), c.price) << label;
        EXPECT_EQ(k->upgradeExp(), c.upgradeExp) << label;
        EXPECT_EQ(k->eatCost(), c.eatCost) << label;
        EXPECT_EQ(k->eatedExp(), c.eatedExp) << label;
        EXPECT_EQ(k->scoopExp(), c.scoopExp) << label;
        EXPECT_EQ(k->attribute(Attr::str), c.str) << label;
        EXPECT_EQ(k->maxLv(), c.maxLv) << label;
        EXPECT_EQ(k->get("growLv"), Value(c.lv - 1)) << label;
    }
    auto k = card(R"({"id": 3120099, "uuid": 2, "lv": 5, "awakeLevel": 3, "isAwake": 1})");
    // The prototype's exp list holds the factors of a quadratic in the level, highest power first:
    // at level 5, [2, 3, 4] gives 50 + 15 + 4 = 69.
    EXPECT_EQ(k->get("nextExp"), Value(2 * 25 + 3 * 5 + 4));
    EXPECT_EQ(k->get("leaderP"), Value(15)) << "leadership base 12 and the awakening level";
    EXPECT_EQ(k->get("maxExp"), Value(6000));
    EXPECT_EQ(k->get("skillupRate").asNumber(), 3 * 0.05);
    EXPECT_EQ(k->get("isExpCard"), Value(false));
    EXPECT_EQ(card(R"({"id": 7000099, "uuid": 3})")->get("isExpCard"), Value(true));
    EXPECT_EQ(k->get("pos"), Value(2)) << "a copy of the line";
    // A name that neither the record, the prototype nor the derived values know answers nil and
    // does not throw, so a mistyped name shows up only as a missing value.
    EXPECT_TRUE(k->get("nothing").isNil());
}

TEST_F(CardModel, TheLevelCapRisesWithEachBreakthrough) {
    const double caps[] = {40, 60, 80, 100, 120, 150};
    // The breakthrough level serves as the index into the caps, so the list needs one entry for
    // each level from 0 to 5; a record with 6 is refused when the card is made.
    for (int b = 0; b <= 5; ++b)
        EXPECT_EQ(card(R"({"id": 1110099, "uuid": 1, "breakthlv": )" + std::to_string(b) + "}")->maxLv(), caps[b]) << b;
    EXPECT_EQ(card(R"({"id": 1110099, "uuid": 1})")->maxLv(), 40) << "no breakthrough level counts as 0";
    // The training result bar: 180 (1 + 1.25) + 18 (1 + 1.25) 40; 180 * 4.5 + 18 * 4.5 * 150.
    EXPECT_EQ(velmora::role_base::getMaxP(*card(R"({"id": 1110099, "uuid": 1, "intsylv": 2})")), 2025);
    // The level factor is the cap and not the card's own level: 40 without a breakthrough in the
    // check above, 150 at breakthrough 5 here. The sum is 810 + 12150 = 12960.
    EXPECT_EQ(velmora::role_base::getMaxP(
                  *card(R"({"id": 6140099, "uuid": 1, "breakthlv": 5, "visibility": 4, "intsylv": 0})")),
              12960);
}

TEST_F(CardModel, TheRatingTakesAGoalkeepersSaveWhereAFieldPlayerDefends) {
    // The record gives the attributes itself, so neither growth nor multipliers enter the sums.
    // The field player's exact total is 90 + 60 + 121 / 3 = 190.33, of which the whole part is
    // kept.
    const char* attrs = R"("str": 100, "spe": 90, "sho": 80, "dri": 70, "pas": 60, "awa": 50, "ste": 40,
                           "int": 31, "fig": 20)";
    // (100 + 90 + 80) / 3 + (70 + 60 + 50) / 3 + (50 + 40 + 31) / 3, or + (100 + 20) / 2 in goal.
    EXPECT_EQ(card(R"({"id": 1110099, "uuid": 1, )" + std::string(attrs) + "}")->att(), 190);
    // In goal the last third is replaced by (100 + 20) / 2 = 60, so strength counts twice: once
    // among the first three attributes and once here.
    EXPECT_EQ(card(R"({"id": 6140099, "uuid": 2, )" + std::string(attrs) + "}")->att(), 210);
    // From the derived values, str 110 at level 1: 93 + 60 + 40.
    EXPECT_EQ(card(R"({"id": 1110099, "uuid": 3})")->att(), 193);
    // A line the record gives hides the prototype's.
    EXPECT_EQ(card(R"({"id": 1110099, "uuid": 4, "location": 4, )" + std::string(attrs) + "}")->att(), 210);
}

TEST_F(CardModel, TheRecordHidesThePrototypeWhichHidesTheDerivedValue) {
    // At level 1 and quality 3 the derived price is 1000 * 1.3 = 1300. The record overrides the
    // price with 5, yet sell stays at 1300 because it is not read from the overridden field.
    auto k = card(R"({"id": 3120099, "uuid": 7, "lv": 1, "price": 5, "name": "服务器的名字", "str": 3,
                      "leaderPower": false})");
    EXPECT_EQ(k->price(), 5) << "the record's own field";
    EXPECT_EQ(k->sell(), 1300) << "the derived value where the record has none";
    EXPECT_EQ(k->get("name"), Value("服务器的名字"));
    EXPECT_EQ(k->attribute(Attr::str), 3);
    EXPECT_EQ(k->get("leaderPower"), Value(false)) << "the record's own, even when false";
    auto bare = card(R"({"id": 3120099, "uuid": 8})");
    EXPECT_EQ(bare->get("name"), Value("测试3120099")) << "the prototype's";
    EXPECT_EQ(bare->get("quality"), Value(3));
    // Lists inside a Value count from 1, so key 2 is the middle entry of [2, 3, 4]. The write
    // below must land in a copy, because every card of this type shares one prototype.
    EXPECT_EQ(bare->get("exp").get(Value(2)), Value(3));
    bare->get("exp").set(Value(2), Value(99));
    EXPECT_EQ(bare->get("exp").get(Value(2)), Value(3)) << "no caller changes the shared prototype";
    EXPECT_EQ(bare->get("str"), Value(137)) << "the derived value";
    EXPECT_EQ(bare->record().get("str"), Value()) << "nothing is written into the record";
}

// The typed read of an attribute answers what the lookup by name answers, whoever gives the value.
TEST_F(CardModel, AnAttributeReadsAsItsFieldDoesWithTheBonusOnTop) {
    auto k = card(R"({"id": 3120099, "uuid": 9, "lv": 7, "str": 50, "spe": false, "sho": "x", "bal": 12.5})");
    // Each index gets a different bonus, 1.5 times its position, so an amount added to the wrong
    // attribute is noticed. The last check expects fig to gain 1.5 * 8 = 12 over its derived
    // value.
    std::array<double, velmora::skillMaxTable::kNumbered> bonus{};
    for (std::size_t i = 0; i < bonus.size(); ++i) bonus[i] = 1.5 * static_cast<double>(i);
    k->setBonus(bonus);
    // The loop runs over all the attributes, including balance, which has no bonus, and the
    // damaged fields of the record, so both ways of reading must agree in those cases too.
    for (std::size_t i = 0; i < velmora::skillMaxTable::kAttributes; ++i) {
        auto a = static_cast<Attr>(i);
        EXPECT_EQ(k->attribute(a), k->number(velmora::skillMaxTable::field(a))) << velmora::skillMaxTable::field(a);
    }
    EXPECT_EQ(k->attribute(Attr::str), 50);
    EXPECT_EQ(k->attribute(Attr::spe), 0) << "a value that is no number reads as 0";
    EXPECT_EQ(k->attribute(Attr::bal), 12.5) << "balance takes no bonus";
    EXPECT_EQ(k->attribute(Attr::fig), k->derived("fig").asNumber() + 12);
}

TEST_F(CardModel, RecordsOutsideTheTablesAreRefusedNamingTheField) {
    // The whole message is compared, so rewording an error in the card code means changing it here
    // as well. Positions in a list are counted from 1: in [5, "x"] the bad entry is equips[2]. The
    // upper limit for lv is 2^53 - 1, the end of the range in which a double holds every whole
    // number exactly.
    struct Case {
        const char* record;
        const char* error;
    } cases[] = {
        {R"({"id": 1110099, "uuid": 1, "visibility": 5})", "visibility: expected a whole number from 1 to 4, got 5"},
        {R"({"id": 1110099, "uuid": 1, "visibility": 0})", "visibility: expected a whole number from 1 to 4, got 0"},
        {R"({"id": 1110099, "uuid": 1, "breakthlv": 6})", "breakthlv: expected a whole number from 0 to 5, got 6"},
        {R"({"id": 1110099, "uuid": 1, "intsylv": -1})", "intsylv: expected a whole number from 0 to 5, got -1"},
        {R"({"id": 1110099, "uuid": 1, "quality": 7})", "quality: expected a whole number from 1 to 6, got 7"},
        {R"({"id": 1110099, "uuid": 1, "lv": 0})", "lv: expected a whole number from 1 to 9007199254740991, got 0"},
        {R"({"id": 1110099, "uuid": 1, "lv": 2.5})", "lv: expected a whole number from 1 to 9007199254740991, got 2.5"},
        {R"({"id": 1110099, "uuid": "1a"})", "uuid: expected a whole number or its digits, got \"1a\""},
        {R"({"id": 1110099, "uuid": 1, "equips": [5, "x"]})",
         "equips[2]: expected a whole number or its digits, got \"x\""},
        {R"({"id": 9110099, "uuid": 1})", "找不到正确的卡片ID9110099"},
        {R"([1110099])", "id: expected a whole number, got nothing"},
    };
    for (const auto& c : cases) {
        try {
            // Reaching the next line means that the record was accepted. ADD_FAILURE records this
            // and lets the loop go on, so one run reports every record that is wrongly taken.
            card(c.record);
            ADD_FAILURE() << "taken: " << c.record;
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), c.error) << c.record;
        }
    }
    // Digits in quotes are accepted for the ids and inside equips, where the text "1a" above is
    // not. Zeros in equips are kept, so the other entries stay at their positions.
    auto ok = card(R"({"id": "1110099", "uuid": "12", "equips": ["7", 0, 8, 0]})");
    EXPECT_EQ(ok->id(), 1110099);
    EXPECT_EQ(ok->uuid(), 12) << "ids in digits become numbers";
    EXPECT_EQ(ok->equips(), (std::vector<std::int64_t>{7, 0, 8, 0}));
}

TEST_F(CardModel, TrainingCardsAreThoseOfARoleIdFrom7000000) {
    EXPECT_FALSE(velmora::isTrainingCard(6999999));
    EXPECT_TRUE(velmora::isTrainingCard(7000000));
    EXPECT_TRUE(velmora::isTrainingCard(7000001));
    EXPECT_TRUE(card(R"({"id": 7000099, "uuid": 1})")->isTrainingCard());
    EXPECT_FALSE(card(R"({"id": 6140099, "uuid": 1})")->isTrainingCard());
    // The type id decides only through the prototype's footballer id.
    cardfixtures::download("cards/cardsIndex.json", "[7000097]");
    // The file is named for type 7000097, above the limit, but its roleId is 2110097, below it. A
    // check on the type id would call this a training card.
    cardfixtures::download("cards/role_7000097.json", cardfixtures::prototype(2, 1, 2110097));
    // The cards made above have already loaded the store with the old index. The reset drops it
    // but also drops the download filter, which must be added again before the next card is made;
    // the written files remain.
    engine::resetAll();
    cardfixtures::useDownloads();
    EXPECT_FALSE(card(R"({"id": 7000097, "uuid": 1})")->isTrainingCard());
}

TEST_F(CardModel, TheStoreLeavesOutABadPrototypeAndNamesItsFile) {
    cardfixtures::download("cards/cardsIndex.json", "[1110099, 2110099, 3120099, 5110098]");
    cardfixtures::download("cards/role_2110099.json", R"({"name": "坏", "quality": 9, "location": 1, "resId": 1})");
    cardfixtures::download("cards/role_3120099.json", "{");
    EXPECT_EQ(protos::store().size(), 1u);
    EXPECT_TRUE(protos::find(1110099));
    EXPECT_EQ(protos::nameOf(1110099), "测试1110099") << "the name the match shows for a type";
    EXPECT_FALSE(protos::nameOf(2110099));
    EXPECT_TRUE(
        logContains("initCardPrototype: res://settings/cards/role_2110099.json.quality: expected a whole number from 1 "
                    "to 6, got 9"));
    EXPECT_TRUE(logContains("initCardPrototype: res://settings/cards/role_3120099.json is damaged: "));
    EXPECT_TRUE(logContains("initCardPrototype: Cannot open uri res://settings/cards/role_5110098.json"));

    // A damaged index leaves the store empty, said once.
    cardfixtures::download("cards/cardsIndex.json", "[1110099,");
    engine::resetAll();
    cardfixtures::useDownloads();
    // The log is emptied before the store is read again, so the count below covers only this load.
    // Reading the store twice shows that the failed load is remembered: a second attempt would log
    // the damage again.
    clearLog();
    EXPECT_TRUE(protos::store().empty());
    EXPECT_TRUE(protos::store().empty());
    EXPECT_EQ(
        std::count_if(logLines().begin(), logLines().end(),
                      [](const std::string& l) { return l.find("cardsIndex.json is damaged") != std::string::npos; }),
        1);
}

TEST_F(CardModel, ThePackagedSampleDataIsWhole) {
    engine::resetAll();  // the packaged files alone
    const auto& store = protos::store();
    // The store is read before the log is checked, because loading is what writes the messages.
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty log.
    EXPECT_TRUE(logLines().empty()) << logLines().front();
    for (long long id : {1110001, 1110002, 1110003, 1120001, 1120002, 1120003, 1130001, 1130002, 1130003, 1140001,
                         7000001, 7000002, 7000003, 7000004, 7000005})
        EXPECT_TRUE(store.count(id)) << id;
    std::set<int> qualities, lines;
    for (const auto& [id, p] : store) {
        qualities.insert(p->quality);
        lines.insert(p->location);
        EXPECT_EQ(p->isTrainingCard(), id >= 7000000) << id;
        if (!p->isTrainingCard()) {
            // A footballer's type id carries its quality in the millions and its line in the
            // ten-thousands: 3110016 / 1000000 = 3, and 311 % 10 = 1. Training cards do not follow
            // this rule and are left out of it.
            EXPECT_EQ(p->quality, id / 1000000) << id;
            EXPECT_EQ(p->location, id / 10000 % 10) << id;
        }
    }
    EXPECT_EQ(qualities, (std::set<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(lines, (std::set<int>{1, 2, 3, 4}));
}

}  // namespace
