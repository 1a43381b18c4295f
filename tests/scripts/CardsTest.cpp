// The owned cards against the scripted game server: the card list, the bag,
// first sightings, equipment bonuses, the training commands, sales and draws.

#include <gtest/gtest.h>

#include "ClubFixture.hpp"
#include "engine/Files.hpp"
#include "options.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/logic/equip.hpp"
#include "scripts/logic/getNewApplyMsg.hpp"
#include "scripts/logic/netHelper.hpp"
#include "scripts/ui/shared/createConfirm.hpp"
#include "scripts/ui/shared/eventCollection.hpp"

namespace {

using clubtest::json;
using engine::Value;
using Attr = velmora::Card::Attr;
namespace cards = velmora::cards;
namespace equip = velmora::equip;
namespace netHelper = velmora::netHelper;
namespace userInfo = velmora::userInfo;

// Shares the store helpers. In these tests an Error is true when something failed, so ASSERT_FALSE
// around settle means success.
class CardsTest : public clubtest::ClubTest {
protected:
    void loadCards() {
        // The equipment is fetched before the cards, so the bonuses are known when the cards come
        // in. The lambda drops the store argument, since settle wants a callback that takes the
        // error alone.
        ASSERT_FALSE(
            settle([](auto cb) { equip::getList([cb](const velmora::Error& e, const equip::Store&) { cb(e); }); }));
        ASSERT_FALSE(settle([](auto cb) { cards::updateCardList(cb); }));
    }
};

TEST_F(CardsTest, TheListKeepsEveryGoodCardAndReportsTheRest) {
    // Held before the list arrives and missing from it, so it must be gone afterwards.
    cards::insertMyCard(json(R"({"id": 1110001, "uuid": 999})"));
    // Three of the six entries are usable: 31, the one whose id and uuid are text, and 35 without
    // a level. The others have an unknown type, a visibility outside 1 to 4, or are no table at
    // all.
    server().answer("card.getlist", json(R"({"retval": [
        {"id": 5110003, "uuid": 31, "lv": 12},
        {"id": 9999999, "uuid": 32},
        {"id": 3110016, "uuid": 33, "visibility": 9},
        "junk",
        {"id": "7000002", "uuid": "34"},
        {"id": 1140001, "uuid": 35}]})"));
    // Bad entries do not fail the update; they are skipped and logged.
    EXPECT_FALSE(settle([](auto cb) { cards::updateCardList(cb); }));
    EXPECT_EQ(cards::count(), 3u);
    for (long long uuid : {31, 34, 35}) EXPECT_TRUE(cards::getCards(uuid)) << uuid;
    EXPECT_FALSE(cards::getCards(999)) << "the list replaces what was held";
    EXPECT_TRUE(logContains("cards: 找不到正确的卡片ID9999999"));
    // The logged index counts from 1, so retval[3] is the entry with uuid 33.
    EXPECT_TRUE(logContains("cards: retval[3].visibility: expected a whole number from 1 to 4, got 9"));
    EXPECT_TRUE(logContains("cards: retval[4]: expected a table, got \"junk\""));

    // A failed or malformed list changes nothing.
    for (const char* reply : {R"({"err": 999})", R"({"retval": 5})"}) {
        // The first reply is an error from the server, the second a success whose list is a
        // number. Both must be refused before the store is cleared.
        server().answer("card.getlist", json(reply));
        EXPECT_TRUE(settle([](auto cb) { cards::updateCardList(cb); })) << reply;
        EXPECT_EQ(cards::count(), 3u) << reply;
    }
}

TEST_F(CardsTest, WornEquipmentShowsOnTopOfTheDerivedValues) {
    loadCards();
    auto worn = cards::getCards(31);
    ASSERT_TRUE(worn);
    // Card 31 wears equipment worth 20 on str and sho; spe, checked next, gets nothing.
    for (Attr a : {Attr::str, Attr::sho})
        EXPECT_EQ(worn->attribute(a), worn->derived(velmora::skillMaxTable::field(a)).asNumber() + 20);
    EXPECT_EQ(worn->attribute(Attr::spe), worn->derived("spe").asNumber());
    auto bare = cards::getCards(32);
    for (Attr a : {Attr::str, Attr::sho, Attr::spe, Attr::fig})
        EXPECT_EQ(bare->attribute(a), bare->derived(velmora::skillMaxTable::field(a)).asNumber()) << "empty slots";
    // The rating counts the bonus: 20 more str and sho lift the attacking part by 40 / 3.
    auto twin = velmora::CardClass::createCard(worn->record());
    // The twin is made from the same record but outside the store, so it carries no bonus. 40 / 3
    // is 13.3 and the ratings differ by 13.
    EXPECT_EQ(worn->att() - twin->att(), 13);

    // A second equipment list, and the same card again: the bonus counts once.
    equip::refreshList();
    // The 2 counts the request made by loadCards as the first.
    requests("equip.getlist", 2);
    // Inserting a uuid already held replaces the card. The bonus must be worked out from the
    // derived value again, or str would end 40 above it.
    cards::insertMyCard(worn->record());
    EXPECT_EQ(cards::getCards(31)->attribute(Attr::str), worn->derived("str").asNumber() + 20);
}

TEST_F(CardsTest, ABagAtTheAccountsSizeCountsTrainingCardsAndSaysSo) {
    // 79 cards are one short of the account's 80, so the next insert, whatever its kind, fills the
    // bag.
    for (long long uuid = 1; uuid <= 79; ++uuid)
        cards::insertMyCard(json(R"({"id": 1110001, "uuid": )" + std::to_string(uuid) + "}"));
    // The check opens the dialog itself when the bag is full, so the negative case is asked first
    // and must show none.
    EXPECT_FALSE(cards::isCardsIsFull());
    EXPECT_TRUE(velmora::createConfirm::showing().empty());
    cards::insertMyCard(json(R"({"id": 7000001, "uuid": 80})"));
    // The two counts are kept apart, yet the fullness check adds them: 79 + 1 = 80.
    EXPECT_EQ(cards::getMyCardsNum(), 79u);
    EXPECT_EQ(cards::getMyExpCardsNum(), 1u);
    for (const auto& c : cards::getMyCards()) EXPECT_FALSE(c->isTrainingCard());
    EXPECT_TRUE(cards::isCardsIsFull());
    auto dialogs = velmora::createConfirm::showing();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->kind(), 7);
    EXPECT_EQ(dialogs[0]->text(), "卡牌数量已达上限，请消耗卡牌！");
}

TEST_F(CardsTest, AHighQualityTypeIsSeenOnceAndTheCardsFileWritten) {
    // A card enters when its quality is 4 or more, its type has not been seen and it is no
    // training card. The second case repeats a type under a new uuid, the fourth has quality 3.
    struct Case {
        const char* record;
        bool enters;
    } cases[] = {
        {R"({"id": 5110003, "uuid": 1})", true},  {R"({"id": 5110003, "uuid": 2})", false},
        {R"({"id": 4110001, "uuid": 3})", true},  {R"({"id": 3110016, "uuid": 4})", false},
        {R"({"id": 7000004, "uuid": 5})", false},  // a quality-4 training card
    };
    // Grows with the cases, so each pass checks the whole list and its order, and a card that does
    // not enter must leave both lists as they were.
    std::vector<long long> want;
    for (const auto& c : cases) {
        cards::insertMyCard(json(c.record));
        if (c.enters) want.push_back(json(c.record).get("id").asInt());
        for (const char* list : {"havedCards", "newCards"}) {
            Value ids = velmora::options::cards().get(list);
            std::vector<long long> got;
            // The tables count from 1.
            for (std::size_t i = 1; i <= ids.length(); ++i) got.push_back(ids.get(Value(i)).asInt());
            EXPECT_EQ(got, want) << list << " after " << c.record;
        }
        // The count of new cards follows the newCards list after every insert.
        EXPECT_EQ(velmora::getNewApplyMsg::getNewCardCount(), static_cast<int>(want.size())) << c.record;
    }
    // No save is called here: the insert wrote the file. The ids are searched for as plain text.
    auto file = engine::files::read("data://cards.dat");
    ASSERT_TRUE(file);
    EXPECT_NE(file->find("5110003"), std::string::npos);
    EXPECT_NE(file->find("4110001"), std::string::npos);
    EXPECT_EQ(file->find("3110016"), std::string::npos);
}

// Requests go through a transport here, so that the order of what is sent,
// removed and announced shows.
class CardCommandsTest : public CardsTest {
protected:
    void SetUp() override {
        CardsTest::SetUp();
        // Loaded while the scripted server still answers; once the transport below is set, a
        // request waits until a test answers it.
        loadCards();
        // Replies are stored, not called, so a test chooses when each command ends and can look at
        // the state in between.
        netHelper::setTransport([this](const std::string& cmd, const Value& args, netHelper::ReplyFn reply) {
            steps.push_back("send " + cmd);
            asked.emplace_back(cmd, args);
            due.emplace_back(cmd, std::move(reply));
        });
        // The listeners are added after the loading, so its own announcements do not reach steps.
        // All of them write to the one list, which makes the order across events visible.
        velmora::eventCollection::evCardsUpdata().add(
            [this](int left) { steps.push_back("left " + std::to_string(left)); });
        cards::evChangCardList().add([this] { steps.push_back("changed"); });
        velmora::eventCollection::evSellCards().add([this] { steps.push_back("sold"); });
        userInfo::evChangeGold().add([this] { steps.push_back("gold " + std::to_string(userInfo::getGold())); });
    }
    // Answers the oldest request of that command.
    void answer(const std::string& cmd, const char* reply) {
        for (auto it = due.begin(); it != due.end(); ++it)
            if (it->first == cmd) {
                // The reply is moved out and its entry erased before it is called, because it may
                // send further requests that append to due and would invalidate the iterator.
                auto fn = std::move(it->second);
                due.erase(it);
                fn(json(reply));
                return;
            }
        // Fails the test but lets it go on, so the checks after it still report.
        ADD_FAILURE() << "no " << cmd << " is out";
    }
    // A fresh store of four cards: 31, the target 32 and the materials 33 and 35.
    void fourCards() {
        // Starts from an empty store, since each command consumes cards and the next case needs
        // them back.
        cards::clear();
        for (const char* r : {R"({"id": 5110003, "uuid": 31})", R"({"id": 3110016, "uuid": 32, "lv": 3})",
                              R"({"id": 3110016, "uuid": 33})", R"({"id": 1140001, "uuid": 35})"})
            cards::insertMyCard(json(r));
        // Cleared last, so whatever the inserts announced or reported does not count towards the
        // command under test.
        steps.clear(), asked.clear(), due.clear(), sent.clear();
    }
    std::vector<std::string> steps;
    std::vector<std::pair<std::string, Value>> asked;
    std::vector<std::pair<std::string, netHelper::ReplyFn>> due;
};

TEST_F(CardCommandsTest, TrainingCommandsConsumeTheirMaterialsAroundTheRefresh) {
    // The reported values come from this record and not from the old one: LV:9, num1 for
    // breakthlv, num2 for intsylv and num1 for isAwake.
    const char* refreshed = R"({"retval": {"id": 3110016, "uuid": 32, "lv": 9, "breakthlv": 1, "intsylv": 2,
                                           "isAwake": 1}})";
    // Each case holds the call, the arguments it must send, the steps after its reply, the number
    // of materials used and the event reported once the refresh is in.
    struct Case {
        const char* cmd;
        std::function<void(cards::TargetCallback)> start;
        const char* args;
        std::vector<std::string> steps;  // once the command's reply came
        std::size_t materials;
        const char* event;
        const char* value;
    } cases[] = {
        {"card.eat",
         [](auto cb) {
             // Two materials leave the store of four one at a time, so "left 3" and "left 2" are
             // both announced, with a single "changed" after them.
             cards::eatCard(32, {33, 35}, cb);
         },
         R"({"idx1": 32, "idx2s": [33, 35]})",
         {"send card.getInfo", "left 3", "left 2", "changed", "send equip.getlist"},
         2,
         "event_4",
         "id:3110016,LV:9"},
        // A breakthrough's material leaves before the refresh goes out.
        {"card.breakth",
         [](auto cb) { cards::breakth(32, 33, cb); },
         R"({"idx": 32, "idx2": 33})",
         {"left 3", "send card.getInfo", "changed", "send equip.getlist"},
         1,
         "event_5",
         "id:3110016,LV:9,num1"},
        {"card.intsy",
         [](auto cb) { cards::intsy(32, {33}, cb); },
         R"({"idx1": 32, "idx2s": [33]})",
         {"send card.getInfo", "left 3", "changed", "send equip.getlist"},
         1,
         "event_6",
         "id:3110016,LV:9,num2"},
        {"card.awake",
         [](auto cb) { cards::awake(32, {33}, cb); },
         R"({"idx1": 32, "idx2s": [33]})",
         {"send card.getInfo", "left 3", "changed", "send equip.getlist"},
         1,
         "event_7",
         "id:3110016,LV:9,num1"},
    };
    for (const auto& c : cases) {
        fourCards();
        std::vector<std::pair<velmora::Error, long long>> got;
        c.start([&](const velmora::Error& e, long long target) { got.emplace_back(e, target); });
        ASSERT_EQ(asked.size(), 1u) << c.cmd;
        EXPECT_EQ(engine::json::stringify(asked[0].second), engine::json::stringify(json(c.args))) << c.cmd;
        // Drops the "send" of the command itself; the list then holds only what its reply sets
        // off.
        steps.clear();
        answer(c.cmd, R"({"retval": {}})");
        EXPECT_EQ(steps, c.steps) << c.cmd;
        // The refresh is the second request in every case and asks for the target, not for a
        // material.
        EXPECT_EQ(asked[1].second.get("idx"), Value(32)) << c.cmd;
        EXPECT_TRUE(got.empty()) << "the callback waits for the refresh: " << c.cmd;
        answer("card.getInfo", refreshed);
        // Exactly one callback, even though the equipment request is still unanswered.
        ASSERT_EQ(got.size(), 1u) << c.cmd;
        EXPECT_EQ(got[0], std::make_pair(velmora::Error(), 32LL)) << c.cmd;
        EXPECT_EQ(cards::getCards(32)->lv(), 9) << "the refreshed record: " << c.cmd;
        auto reported = sentOf(c.event);
        ASSERT_EQ(reported.size(), 1u) << c.cmd;
        EXPECT_EQ(reported[0].key, Value(32)) << c.cmd;
        EXPECT_EQ(reported[0].value, Value(c.value)) << c.cmd;
        auto removed = sentOf("event_3");
        ASSERT_EQ(removed.size(), c.materials) << c.cmd;
        // Materials leave in the order given, so 33 is first for all four commands. Its record has
        // no lv and is reported as LV:1.
        EXPECT_EQ(removed[0].key, Value(33)) << c.cmd;
        EXPECT_EQ(removed[0].value, Value("id:3110016,LV:1")) << c.cmd;
    }
    // fourCards clears sent, so only the last case's report is left, and the label is the one for
    // awakening.
    EXPECT_EQ(sentOf("event_3")[0].label, "球员觉醒");
}

TEST_F(CardCommandsTest, AFailedRefreshStillEndsInSuccessAndAFailedCommandChangesNothing) {
    // Three ways for the refresh to fail: two error codes and a record of an unknown type.
    for (const char* refresh :
         {R"({"err": 999})", R"({"err": 100002})", R"({"retval": {"id": 9999999, "uuid": 32}})"}) {
        fourCards();
        std::vector<std::pair<velmora::Error, long long>> got;
        cards::eatCard(32, {33}, [&](const velmora::Error& e, long long t) { got.emplace_back(e, t); });
        answer("card.eat", R"({"retval": {}})");
        answer("card.getInfo", refresh);
        ASSERT_EQ(got.size(), 1u) << refresh;
        // The server has already carried out the command, so the caller gets success and the
        // material is gone, while the target keeps level 3 and no event is reported.
        EXPECT_EQ(got[0], std::make_pair(velmora::Error(), 32LL)) << refresh;
        EXPECT_FALSE(cards::getCards(33)) << refresh;
        EXPECT_EQ(cards::getCards(32)->lv(), 3) << "the old record stays: " << refresh;
        EXPECT_TRUE(sentOf("event_4").empty()) << refresh;
    }
    fourCards();
    std::vector<velmora::Error> got;
    cards::breakth(32, 33, [&](const velmora::Error& e, long long) { got.push_back(e); });
    // Here the command itself fails. The error reaches the caller as it is, and all four cards
    // stay.
    answer("card.breakth", R"({"err": 203999})");
    EXPECT_EQ(got, std::vector<velmora::Error>{velmora::Error(203999)});
    EXPECT_EQ(cards::count(), 4u);
    EXPECT_EQ(steps, std::vector<std::string>{"send card.breakth"}) << "no removal, no refresh, no equipment list";
}

TEST_F(CardCommandsTest, ASaleRemovesAddsTheGoldCallsBackThenAnnouncesAndFetchesTheEquipment) {
    fourCards();
    // Taken before the sale, so the expected amount does not depend on what the account starts
    // with.
    long long gold = userInfo::getGold();
    std::vector<velmora::Error> got;
    cards::sell(
        [&](const velmora::Error& e) {
            // The callback writes to steps as well, which shows that it runs after the gold is
            // added and before the sale is announced.
            got.push_back(e);
            steps.push_back("callback");
        },
        {33, 35});
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(engine::json::stringify(asked[0].second), R"({"ids":[33,35]})");
    steps.clear();
    answer("card.sell", R"({"retval": {"gold": 1200}})");
    // 33 leaves first with three cards left, then 35 with two. The gold rises once by the whole
    // 1200 and not per card.
    EXPECT_EQ(steps, (std::vector<std::string>{"left 3", "left 2", "gold " + std::to_string(gold + 1200), "callback",
                                               "sold", "send equip.getlist"}));
    EXPECT_EQ(got, std::vector<velmora::Error>{velmora::Error()});
    auto earned = sentOf("event_10");
    ASSERT_EQ(earned.size(), 1u);
    EXPECT_EQ(earned[0].label, "出售球员");
    // One removal report per card sold, besides the single one for the gold.
    EXPECT_EQ(sentOf("event_3").size(), 2u);
    EXPECT_EQ(sentOf("event_3")[1].label, "球员出售");

    // A reply without its gold, or an error, sells nothing here.
    for (const char* reply : {R"({"retval": {}})", R"({"err": 204999})"}) {
        // Emptied for each reply, so one callback per sale can be asserted.
        got.clear();
        cards::sell([&](const velmora::Error& e) { got.push_back(e); }, {31});
        answer("card.sell", reply);
        ASSERT_EQ(got.size(), 1u) << reply;
        EXPECT_TRUE(got[0]) << reply;
        // The card leaves the store only once a usable reply is in, so a refused sale keeps it.
        EXPECT_TRUE(cards::getCards(31)) << reply;
    }
}

TEST_F(CardsTest, DrawsStoreTheirCardsAndReportEach) {
    // The label ends with the machine: 2 as passed to lottery, 4 for the batch draw. The guided
    // draw stores its card but reports nothing, hence the empty values. The single and the batch
    // draw also write their values in different forms.
    struct Case {
        std::function<void(cards::DrawCallback)> draw;
        std::vector<long long> uuids;
        std::vector<std::string> values;  // of event_8, label "摇奖机获得" + machine
        const char* label;
    } cases[] = {
        {[](auto cb) { cards::lottery(cb, 2); }, {41}, {"id:4110001"}, "摇奖机获得2"},
        {[](auto cb) { cards::batchLottery(cb); }, {51, 52}, {"id1110001,LV1", "id2110001,LV2"}, "摇奖机获得4"},
        {[](auto cb) { cards::guidelottery(cb, 1); }, {61}, {}, ""},
    };
    for (const auto& c : cases) {
        sent.clear();
        Value retval;
        EXPECT_FALSE(settle([&](auto cb) {
            // Keeps the returned table for the cost check and passes only the error on to settle.
            c.draw([cb, &retval](const velmora::Error& e, const Value& rv) {
                retval = rv;
                cb(e);
            });
        }));
        EXPECT_TRUE(retval.get("cost").isTable()) << "the draw screen applies the cost";
        for (long long uuid : c.uuids) EXPECT_TRUE(cards::getCards(uuid)) << uuid;
        auto reported = sentOf("event_8");
        // An assertion that stops the test is needed here, because the loop below indexes values
        // and uuids by the number of reports.
        ASSERT_EQ(reported.size(), c.values.size());
        for (std::size_t i = 0; i < reported.size(); ++i) {
            EXPECT_EQ(reported[i].label, c.label);
            EXPECT_EQ(reported[i].key, Value(std::to_string(c.uuids[i]))) << "the uuid as text";
            EXPECT_EQ(reported[i].value, Value(c.values[i]));
        }
    }
    // The argument given to each draw goes out as flag.
    EXPECT_EQ(server().last("card.lottery")->body.get("flag"), Value(2));
    EXPECT_EQ(server().last("card.guideLottery")->body.get("flag"), Value(1));

    // A full bag reaches the draw screen as the error itself.
    server().answer("card.lottery", json(R"({"err": 203011})"));
    // Counted just before the failing draw, since the draws above have already added cards.
    std::size_t held = cards::count();
    EXPECT_EQ(settle([](auto cb) { cards::lottery([cb](const velmora::Error& e, const Value&) { cb(e); }, 1); }),
              velmora::Error(203011));
    EXPECT_EQ(cards::count(), held);
}

TEST_F(CardsTest, RefreshesComeBackInTheOrderAskedOrWithTheFirstError) {
    loadCards();
    // The reply is built from the uuid asked for, so a swapped result would show; 77 stands for a
    // refresh that fails.
    server().answer("card.getInfo", [](const testsupport::FakeGameServer::Request& r) {
        long long uuid = r.body.get("idx").asInt();
        if (uuid == 77) return json(R"({"err": 100002})");
        return json(R"({"retval": {"id": 3110016, "lv": 20, "uuid": )" + std::to_string(uuid) + "}}");
    });
    int announced = 0;
    cards::evRefreshCardInfo().add([&](const cards::CardPtr&) { ++announced; });
    // Empty until the callback has run, which tells no answer yet apart from an answer with an
    // empty list.
    std::optional<std::pair<velmora::Error, std::vector<long long>>> got;
    auto collect = [&](const velmora::Error& e, const std::vector<cards::CardPtr>& list) {
        std::vector<long long> uuids;
        for (const auto& c : list) uuids.push_back(c->uuid());
        got.emplace(e, uuids);
    };
    // Asked in descending order, so a result sorted by uuid would not pass.
    cards::refreshCardListInfo({33, 32}, collect);
    ASSERT_TRUE(runUntil([&] { return got.has_value(); }));
    EXPECT_EQ(got->first, velmora::Error());
    EXPECT_EQ(got->second, (std::vector<long long>{33, 32}));
    EXPECT_EQ(cards::getCards(33)->lv(), 20);
    // One announcement for each refreshed card, not one for the batch.
    EXPECT_EQ(announced, 2);
    EXPECT_TRUE(sentOf("event_4").empty()) << "these refreshes report nothing";

    got.reset();
    cards::refreshCardListInfo({77}, collect);
    ASSERT_TRUE(runUntil([&] { return got.has_value(); }));
    // The server's 100002 arrives as kShown and not as its own number, so a caller compares with
    // that constant.
    EXPECT_EQ(got->first, velmora::Error(netHelper::kShown));
    got.reset();
    cards::refreshCardListInfo({}, collect);
    // No frame runs between the call and this check, so the callback must have been called inside
    // refreshCardListInfo.
    ASSERT_TRUE(got.has_value()) << "nothing to refresh answers at once";
}

}  // namespace
