// Equipment and items against the scripted game server: the bonus of what a
// card wears, the equipment commands and the item counts.

#include <gtest/gtest.h>

#include "ClubFixture.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/logic/equip.hpp"
#include "scripts/logic/item.hpp"
#include "scripts/logic/netHelper.hpp"

namespace {

using clubtest::json;
using engine::Value;
using Attr = velmora::Card::Attr;
namespace cards = velmora::cards;
namespace equip = velmora::equip;
namespace item = velmora::item;

// Both lists are loaded before each test body, because the bonus read here depends on the cards
// and on the equipment they wear.
class EquipTest : public clubtest::ClubTest {
protected:
    void SetUp() override {
        ClubTest::SetUp();
        // `getList` hands its callback an error and the store, while these tests settle on the
        // error alone, so the lambda drops the store.
        ASSERT_FALSE(
            settle([](auto cb) { equip::getList([cb](const velmora::Error& e, const equip::Store&) { cb(e); }); }));
        ASSERT_FALSE(settle([](auto cb) { cards::updateCardList(cb); }));
    }
    // What worn equipment adds to each of the card's numbered attributes.
    static std::vector<double> bonus(long long uuid) {
        // The bonus is the card's full attribute less its derived value of the same field, so
        // whatever else makes up the attribute cancels out. Attribute n lands at index n - 1.
        auto card = cards::getCards(uuid);
        std::vector<double> out;
        for (int n = 1; n <= 9; ++n) {
            Attr a = *velmora::skillMaxTable::ofNumber(n);
            out.push_back(card->attribute(a) - card->derived(velmora::skillMaxTable::field(a)).asNumber());
        }
        return out;
    }
};

TEST_F(EquipTest, ABonusCountsWhileTheItemIsWornAndStopsWhenItComesOff) {
    //                                 str spe sho dri pas awa ste int fig
    EXPECT_EQ(bonus(32), (std::vector<double>{0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Optional, so that a callback that never ran differs from one that saw owner 0.
    std::optional<long long> ownerAtCallback;
    EXPECT_FALSE(settle([&](auto cb) {
        equip::equip(
            [&, cb](const velmora::Error& e) {
                ownerAtCallback = equip::getEquipData(6)->belong;
                cb(e);
            },
            32, 6);
    }));
    EXPECT_EQ(server().last("equip.equip")->body.get("cid"), Value(32));
    EXPECT_EQ(server().last("equip.equip")->body.get("eid"), Value(6));
    // Slots are numbered from 1 on the card but sit in this vector from index 0: item 6 in slot 2
    // is element 1.
    EXPECT_EQ(cards::getCards(32)->equips(), (std::vector<std::int64_t>{0, 6, 0, 0}));
    EXPECT_EQ(bonus(32), (std::vector<double>{0, 15, 0, 0, 0, 0, 0, 0, 15}));
    EXPECT_EQ(ownerAtCallback, 0) << "the owner changes after the callback";
    EXPECT_EQ(equip::getEquipData(6)->belong, 32);

    // The unequip reply is keyed, slots by card id and owners by item id, whereas the equip
    // replies scripted in the next test carry one bare slot list and one bare owner.
    server().answer("equip.unequip", json(R"({"retval": {"cardeqp": {"32": [0, 0, 0, 0]}, "eqpbelong": {"6": 0}}})"));
    EXPECT_FALSE(settle([](auto cb) { equip::unequip(cb, 32, 2); }));
    EXPECT_EQ(server().last("equip.unequip")->body.get("pos"), Value(1)) << "the slot counted from 0 on the wire";
    EXPECT_EQ(bonus(32), (std::vector<double>{0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(equip::getEquipData(6)->belong, 0);
    // The raw record is keyed by the slot number itself, so key 2 here is the same slot as element
    // 1 of `equips()`.
    EXPECT_EQ(cards::getCards(32)->record().get("equips").get(Value(2)), Value(0)) << "the record's slots follow";
}

TEST_F(EquipTest, EquippingOverAnOccupiedSlotLeavesOnlyTheNewBonus) {
    // Card 31 starts with item 5 in slot 1, worth 20 on the first and third attributes. Item 8
    // goes to the same slot and is worth 12 on the first two, so a leftover of item 5 would show
    // as 32 or as a third value of 20.
    EXPECT_EQ(bonus(31), (std::vector<double>{20, 0, 20, 0, 0, 0, 0, 0, 0}));
    server().answer("equip.equip", json(R"({"retval": {"cardeqp": [8, 0, 0, 0], "eqpbelong": 31}})"));
    EXPECT_FALSE(settle([](auto cb) { equip::equip(cb, 31, 8); }));
    EXPECT_EQ(bonus(31), (std::vector<double>{12, 12, 0, 0, 0, 0, 0, 0, 0}));
    // Kept as the server left it: the item that left the slot still names the card until the next list.
    EXPECT_EQ(equip::getEquipData(5)->belong, 31);
    // Equipping the same item again adds nothing more.
    EXPECT_FALSE(settle([](auto cb) { equip::equip(cb, 31, 8); }));
    EXPECT_EQ(bonus(31), (std::vector<double>{12, 12, 0, 0, 0, 0, 0, 0, 0}));

    // An unequip whose reply leaves the card out still takes the slot's item off.
    server().answer("equip.unequip", json(R"({"retval": {"cardeqp": {}, "eqpbelong": {"8": 0}}})"));
    // The empty `cardeqp` gives no slots for card 31, so slot 1 has to be cleared from the call's
    // own arguments.
    EXPECT_FALSE(settle([](auto cb) { equip::unequip(cb, 31, 1); }));
    EXPECT_EQ(bonus(31), (std::vector<double>{0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // A failed command changes nothing.
    server().answer("equip.equip", json(R"({"err": 205999})"));
    // The `err` number arrives as the callback's error, and the four slots stay empty as the
    // unequip left them.
    EXPECT_EQ(settle([](auto cb) { equip::equip(cb, 31, 5); }), velmora::Error(205999));
    EXPECT_EQ(cards::getCards(31)->equips(), (std::vector<std::int64_t>{0, 0, 0, 0}));
}

TEST_F(EquipTest, AnEmptySlotIsTakenOffAtOnceWithoutARequest) {
    // Besides empty slots, the pairs cover positions 0 and 5, outside the four slots, and card
    // 999.
    for (auto [card, pos] : {std::pair{32LL, 1}, {32LL, 4}, {31LL, 2}, {31LL, 0}, {31LL, 5}, {999LL, 1}}) {
        bool answered = false;
        // No frame runs between the call and the check, so the callback has to fire inside
        // `unequip` itself, and without an error.
        equip::unequip([&](const velmora::Error& e) { answered = !e; }, card, pos);
        EXPECT_TRUE(answered) << card << " slot " << pos;
    }
    EXPECT_EQ(requests("equip.unequip"), 0);
}

TEST_F(EquipTest, TheListIsAskedForOnlyWhileEmptyButRefreshedAlways) {
    // This one request comes from `SetUp`, and the later counts build on it.
    EXPECT_EQ(requests("equip.getlist"), 1);
    bool answered = false;
    equip::getList([&](const velmora::Error& e, const equip::Store& store) { answered = !e && store.size() == 4; });
    EXPECT_TRUE(answered) << "a held store answers at once";
    EXPECT_EQ(requests("equip.getlist"), 1);

    // The second entry has an id without a definition: it is logged and left out while the first
    // is kept. The log counts entries from 1, hence `retval[2]`.
    server().answer("equip.getlist", json(R"({"retval": [{"id": 3010001, "uuid": 5, "attrs": [1], "belong": 31},
                                                         {"id": 9999999, "uuid": 9}]})"));
    equip::refreshList();
    EXPECT_EQ(requests("equip.getlist", 2), 2);
    EXPECT_EQ(equip::store().size(), 1u) << "the refreshed list alone";
    EXPECT_TRUE(logContains("equip: retval[2].id: no equipment of id 9999999"));
    // Item 5 now lists attribute 1 alone, so its former 20 on the third attribute is gone without
    // any equip command.
    EXPECT_EQ(bonus(31), (std::vector<double>{20, 0, 0, 0, 0, 0, 0, 0, 0})) << "the bonus follows the list";

    server().answer("equip.getlist", json(R"({"err": 999})"));
    equip::refreshList();
    EXPECT_EQ(requests("equip.getlist", 3), 3);
    EXPECT_EQ(equip::store().size(), 1u) << "an error keeps the store";

    Value sold;
    EXPECT_FALSE(settle([&](auto cb) {
        // The sale's result goes to the caller as a second argument, and the store still holds
        // item 5 afterwards, so removing it is left to whoever sells.
        equip::sellEquip(5, [&, cb](const velmora::Error& e, const Value& rv) {
            sold = rv;
            cb(e);
        });
    }));
    EXPECT_EQ(sold.get("gold"), Value(300));
    EXPECT_EQ(server().last("equip.sell")->body.get("eid"), Value(5));
    EXPECT_TRUE(equip::getEquipData(5)) << "the seller removes the item";
}

class ItemTest : public clubtest::ClubTest {
protected:
    // Keeps the order of `item::items()`, so comparing with a plain vector checks the sorting too.
    std::vector<long long> ids() {
        std::vector<long long> out;
        for (const auto& i : item::items()) out.push_back(i.id);
        return out;
    }
};

TEST_F(ItemTest, TheListIsTheLastReplysItemsAlone) {
    // The keys are deliberately out of order, and 9999 has no definition.
    server().answer("item.getItemsInfo", json(R"({"retval": {"2001": 7, "1003": 1, "1001": 3, "9999": 4}})"));
    EXPECT_FALSE(settle([](auto cb) { item::getItemsInfo([cb](const velmora::Error& e, const auto&) { cb(e); }); }));
    EXPECT_EQ(ids(), (std::vector<long long>{1001, 1003, 2001})) << "sorted, the unknown id left out";
    EXPECT_EQ(item::items()[0].name, "普通球探合同");
    EXPECT_EQ(item::items()[0].amount, 3);
    EXPECT_TRUE(logContains("item: no item of id 9999"));
    server().answer("item.getItemsInfo", json(R"({"retval": {"1002": 2}})"));
    EXPECT_FALSE(settle([](auto cb) { item::getItemsInfo([cb](const velmora::Error& e, const auto&) { cb(e); }); }));
    // Nothing of the earlier three items survives: a reply replaces the list and is not merged
    // into it.
    EXPECT_EQ(ids(), std::vector<long long>{1002});
    EXPECT_EQ(server().last("item.getItemsInfo")->body.get("cmd"), Value("item.getItemsInfo"));
}

TEST_F(ItemTest, ContractsAreCountedFromAFreshReplyEveryTime) {
    struct Case {
        const char* reply;
        int machine;
        double amount;
    } cases[] = {
        {R"({"retval": {"1001": 3, "1003": 1}})", 3, 1},
        {R"({"retval": {"1001": 3}})", 3, 0},
        {R"({"err": 999})", 1, 0},
        {R"({"err": 100005})", 1, 0},
    };
    // Raised by one for each case, so a count answered from a held list without a request fails
    // the comparison.
    int asked = 0;
    for (const auto& c : cases) {
        server().answer("item.getItemsInfo", json(c.reply));
        // Tells a callback that has not come yet from an amount of 0, which three of the four
        // cases expect.
        std::optional<double> got;
        item::getContractNum(c.machine, [&](double n) { got = n; });
        ASSERT_TRUE(runUntil([&] { return got.has_value(); })) << c.reply;
        // Machine 3 reads item 1003: 1 in the first case, not the 3 of item 1001, and 0 when the
        // reply lacks it. An error also counts as 0 rather than leaving the callback waiting.
        EXPECT_EQ(*got, c.amount) << c.reply;
        EXPECT_EQ(server().count("item.getItemsInfo"), ++asked) << c.reply;
    }
    server().answer("item.getItemsInfo", json(R"({"retval": {"1002": 2}})"));
    std::optional<double> got;
    item::getContractNum(2, [&](double n) { got = n; });
    ASSERT_TRUE(runUntil([&] { return got.has_value(); }));
    // Consuming is all or nothing: 3 of 2 leaves 2, then 2 of 2 leaves 0. The item stays in the
    // list at amount 0.
    item::consumeContractNum(2, 3);
    EXPECT_EQ(item::items()[0].amount, 2) << "more than listed takes nothing";
    item::consumeContractNum(2, 2);
    EXPECT_EQ(item::items()[0].amount, 0);

    auto added = item::insertMyItem(json(R"({"1001": 5})"));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->amount, 5);
    item::insertMyItem(json(R"({"1002": 1})"));
    // Item 1001 was inserted after 1002 was listed yet stands first, so inserting keeps the order
    // by id.
    EXPECT_EQ(ids(), (std::vector<long long>{1001, 1002}));
    EXPECT_EQ(item::items()[1].amount, 1);
    EXPECT_EQ(item::getItemProInfo(1004)->name, "十连抽合同");
    EXPECT_FALSE(item::getItemProInfo(1005));
    item::clear();
    EXPECT_TRUE(item::items().empty());
}

}  // namespace
