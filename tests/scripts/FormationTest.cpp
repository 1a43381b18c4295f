// The line-up module against the scripted game server: the held line-up and
// its commands, team power and leadership over owned cards, the ratings and
// small pitch of any side, the formation levels and their bonus texts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CardFixtures.hpp"
#include "ClubFixture.hpp"
#include "engine/Engine.hpp"
#include "scripts/core/tables.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/logic/formation.hpp"
#include "scripts/logic/tactics.hpp"
#include "scripts/logic/teamform.hpp"
#include "settings/descriptions.hpp"
#include "settings/formation/formationInfo.hpp"

namespace {

using clubtest::json;
using engine::Value;
namespace cards = velmora::cards;
namespace formation = velmora::formation;
namespace m = velmora::match;
namespace userInfo = velmora::userInfo;
using velmora::Error;

// The card types the tests own. Power and ratings add a kForward card to the outfield sums and
// take a kKeeper card as the goalkeeper, so the type decides where a card's attributes count.
constexpr long long kForward = 1110001, kKeeper = 1140001;

// Helpers here turn callback calls into plain returns: settle hands back the error the callback
// received, while the lambda copies the result out on the way. The replies of lineup.json are
// loaded before each test, and a test that wants a different line-up scripts its own reply and
// clears the held one first.
class FormationTest : public clubtest::ClubTest {
protected:
    void SetUp() override {
        ClubTest::SetUp();
        server().loadScript(fixture("lineup.json"));
    }

    // An owned card whose record gives every attribute the line-up counts, and its leadership.
    static void own(long long uuid, long long type, double each, double lead, double fig = 0, double str = -1) {
        std::string n = std::to_string(each);
        // A negative str stands for "same as the others". So own(111, kKeeper, 10, 6, 60, 40)
        // writes str 40, fig 60, leadernum 6 and 10 for the remaining seven attributes, while the
        // outfield calls leave str out and get 30 everywhere.
        cards::insertMyCard(json(R"({"id": )" + std::to_string(type) + R"(, "uuid": )" + std::to_string(uuid) +
                                 R"(, "str": )" + std::to_string(str < 0 ? each : str) + R"(, "spe": )" + n +
                                 R"(, "sho": )" + n + R"(, "dri": )" + n + R"(, "pas": )" + n + R"(, "awa": )" + n +
                                 R"(, "ste": )" + n + R"(, "int": )" + n + R"(, "fig": )" + std::to_string(fig) +
                                 R"(, "leadernum": )" + std::to_string(lead) + "}"));
    }

    // Returns the shared pointer the module passes to its callback, not a copy, so tests can
    // compare it for identity and watch later commands change the record. An error fails the test
    // here, so error cases call getFormationInfo themselves.
    formation::LineUpPtr fetch() {
        formation::LineUpPtr got;
        EXPECT_FALSE(settle([&](auto cb) {
            formation::getFormationInfo([&, cb](const Error& e, const formation::LineUpPtr& l) {
                got = l;
                cb(e);
            });
        }));
        return got;
    }

    // The index is the formation's place in the selector, counted from 1, and not its id: 1 gives
    // 433, 2 gives 442 and 7 gives 424.
    formation::Detail formData(int index) {
        formation::Detail got;
        EXPECT_FALSE(settle([&](auto cb) {
            formation::getFormData(index, [&, cb](const Error& e, const formation::Detail& d) {
                got = d;
                cb(e);
            });
        }));
        return got;
    }

    // A line-up of 433 with these uuids, fetched afresh.
    void holdLineUp(const std::vector<long long>& ids) {
        // Without this the held line-up would answer the fetch below, no request would go out, and
        // the reply scripted here would never be read.
        formation::clear();
        Value list = Value::table();
        for (long long id : ids) list.push(Value(id));
        Value retval = Value::table();
        retval.set("fid", 433);
        retval.set("Ids", list);
        Value reply = Value::table();
        reply.set("retval", retval);
        server().answer("form.getformroles", reply);
        fetch();
    }

    // The same uuids the scripted line-up holds, in slot order: slot n holds 100 + n. A test that
    // finds 105 in slot 5 relies on this.
    std::vector<long long> slots() const { return {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111}; }
};

// Two kinds of identity are checked: a second fetch yields the same record without a request, and
// getFormIds refers to that record's own list. Slots count from 1, so 12 is out of range and gives
// no value, while getFormationPos is the inverse lookup from uuid to slot.
TEST_F(FormationTest, AHeldLineUpAnswersWithoutARequestUntilCleared) {
    auto first = fetch();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->fid, 433);
    EXPECT_EQ(first->Ids, (std::vector<std::int64_t>{101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111}));
    EXPECT_EQ(first->pos[0].x, -50);
    EXPECT_EQ(first->pos[0].y, -155);
    EXPECT_EQ(first->pos[10].delay, 0.3);
    EXPECT_EQ(fetch(), first) << "the held record itself";
    EXPECT_EQ(requests("form.getformroles"), 1);
    EXPECT_EQ(formation::getFid(), 433);
    EXPECT_EQ(&formation::getFormIds(), &first->Ids);
    EXPECT_EQ(formation::getFormationUuid(11), 111);
    EXPECT_EQ(formation::getFormationUuid(12), std::nullopt);
    EXPECT_EQ(formation::getFormationPos(111), 11);

    // Clearing drops the record from the module, but first still keeps its own share of it. The
    // fetch that follows therefore has to ask the server again, which brings the count to two.
    formation::clear();
    EXPECT_FALSE(formation::lineUp());
    EXPECT_TRUE(formation::getFormIds().empty());
    fetch();
    EXPECT_EQ(requests("form.getformroles"), 2);
}

TEST_F(FormationTest, ChangesSendTheWirePositionsAndFireAfterTheirCallbacks) {
    // Kept for the whole test: a successful changePos writes into this very record, so its Ids
    // show the change without another fetch.
    auto held = fetch();
    std::vector<std::string> order;
    // Events and callbacks write to one list, which is what makes their order checkable. Kind 1
    // comes from changing one slot, kind 2 from setting a whole formation.
    formation::evChangFormation().add([&](int kind) { order.push_back("event " + std::to_string(kind)); });
    auto change = [&](long long uuid, int slot) {
        return settle([&](auto cb) {
            formation::changePos(
                [&, cb](const Error& e) {
                    order.push_back("callback");
                    cb(e);
                },
                uuid, slot);
        });
    };
    // Both ends of the range, because slots count from 1 in the module and from 0 on the wire:
    // slot 1 is sent as pos 0 and slot 11 as pos 10.
    for (auto [uuid, slot] : {std::pair{201LL, 1}, {211LL, 11}}) {
        order.clear();
        EXPECT_FALSE(change(uuid, slot));
        const auto* sent = server().last("form.changePos");
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->body.get("pos").asInt(), slot - 1);
        EXPECT_EQ(sent->body.get("cid").asInt(), uuid);
        EXPECT_EQ(held->Ids[std::size_t(slot - 1)], uuid) << "the held record itself changes";
        EXPECT_EQ(order, (std::vector<std::string>{"callback", "event 1"}));
    }

    // A refused change keeps the slot and fires nothing.
    order.clear();
    server().answer("form.changePos", json(R"({"err": 999})"));
    EXPECT_EQ(change(301, 5), Error(999));
    // Index 4 is slot 5. It still holds 105, so the new uuid is written to the record once the
    // server has accepted it, not before.
    EXPECT_EQ(held->Ids[4], 105);
    EXPECT_EQ(order, (std::vector<std::string>{"callback"}));

    order.clear();
    std::vector<std::int64_t> ids = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    formation::LineUpPtr set;
    EXPECT_FALSE(settle([&](auto cb) {
        formation::setFormationInfo(
            [&, cb](const Error& e, const formation::LineUpPtr& l) {
                order.push_back("callback");
                set = l;
                cb(e);
            },
            352, ids);
    }));
    const auto* sent = server().last("form.setform");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->body.get("fid").asInt(), 352);
    EXPECT_EQ(sent->body.get("ids").length(), 11u);
    // Engine lists count from 1, so get(11) is the last of the eleven ids, whereas the C++ vectors
    // in this test count from 0.
    EXPECT_EQ(sent->body.get("ids").get(11).asInt(), 11);
    EXPECT_EQ(order, (std::vector<std::string>{"callback", "event 2"}));
    ASSERT_TRUE(set);
    EXPECT_EQ(set->Ids, ids);
    // The positions follow the new formation: they come from the tables' layout for 352, as the
    // reply to a set command is not what the test compares them with.
    EXPECT_EQ(set->pos[9].x, m::tables::get()->formationOf(352).ui_Role_Pos[9].x);
    EXPECT_EQ(formation::getFid(), 352);

    order.clear();
    server().answer("form.setform", json(R"({"err": 999})"));
    EXPECT_EQ(settle([&](auto cb) {
                  formation::setFormationInfo([cb](const Error& e, const formation::LineUpPtr&) { cb(e); }, 433, ids);
              }),
              Error(999));
    EXPECT_EQ(formation::getFid(), 352);
    // The callback in this call does not write to order, so an empty list means that no event
    // fired. It does not say the callback was skipped; the error above shows that it ran.
    EXPECT_TRUE(order.empty());
}

// Each reply has one reported fault, and the line-up is repaired where possible. Ten ids are
// padded with 0, twelve are cut to eleven, and an entry that is no uuid becomes 0. A numeric
// string such as "442" passes as a formation id. An unknown formation leaves nothing to hold,
// since no layout belongs to it.
TEST_F(FormationTest, ABadLineUpReplyIsLoggedAndKeepsWhatCanBeUsed) {
    struct Case {
        const char* reply;
        // The second case has two faults, twelve ids and an "x" in the sixth place, and expects
        // the count to be the one reported. Places in the message count from 1, hence Ids[6] for
        // index 5.
        const char* error;
        // No value means that no line-up may be held after the reply.
        std::optional<int> fid;
        std::vector<std::int64_t> ids;
    } cases[] = {
        {R"({"retval": {"fid": "442", "Ids": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10]}})",
         "retval.Ids: expected eleven uuids, got 10",
         442,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0}},
        {R"({"retval": {"fid": 343, "Ids": [1, 2, 3, 4, 5, "x", 7, 8, 9, 10, 11, 12]}})",
         "retval.Ids: expected eleven uuids, got 12",
         343,
         {1, 2, 3, 4, 5, 0, 7, 8, 9, 10, 11}},
        {R"({"retval": {"fid": 433, "Ids": [1, 2, 3, 4, 5, "x", 7, 8, 9, 10, 11]}})",
         "retval.Ids[6]: expected a uuid, got \"x\"",
         433,
         {1, 2, 3, 4, 5, 0, 7, 8, 9, 10, 11}},
        {R"({"retval": {"fid": 434, "Ids": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11]}})",
         "retval.fid: unknown formation 434",
         std::nullopt,
         {}},
    };
    for (const Case& c : cases) {
        // Each case needs its own request, and a repaired line-up from the case before would
        // otherwise answer in its place.
        formation::clear();
        server().answer("form.getformroles", json(c.reply));
        std::optional<Error> got;
        formation::getFormationInfo([&](const Error& e, const formation::LineUpPtr&) { got = e; });
        ASSERT_TRUE(runUntil([&] { return got.has_value(); }));
        EXPECT_EQ(*got, Error(std::string(c.error))) << c.reply;
        // The error the caller receives and the logged line carry the same text; the log adds the
        // module's name in front.
        EXPECT_TRUE(logContains(std::string("formation: ") + c.error)) << c.reply;
        auto held = formation::lineUp();
        ASSERT_EQ(held != nullptr, c.fid.has_value()) << c.reply;
        if (held) {
            EXPECT_EQ(held->fid, *c.fid);
            EXPECT_EQ(held->Ids, c.ids);
        }
    }
}

TEST_F(FormationTest, ACardCountsAsFieldedUntilTheLineUpIsHeld) {
    // Nothing is held yet, so the answer is true even for 999, which is in no slot. The question
    // itself starts the fetch, and the second one joins it instead of sending another request.
    EXPECT_TRUE(formation::checkCardInFormation(999));
    EXPECT_TRUE(formation::checkCardInFormation(101));
    // The questions above take no callback, so the test watches the held line-up to learn that the
    // reply has arrived. From then on the answers are exact.
    ASSERT_TRUE(runUntil([] { return formation::lineUp() != nullptr; }));
    EXPECT_EQ(requests("form.getformroles"), 1) << "one fetch for both questions";
    EXPECT_TRUE(formation::checkCardInFormation(101));
    EXPECT_FALSE(formation::checkCardInFormation(999));
    EXPECT_EQ(formation::getFormationPos(999), std::nullopt);
    EXPECT_EQ(formation::getFormationPos(101), 1);
    EXPECT_EQ(requests("form.getformroles"), 1);
}

TEST_F(FormationTest, TheWorkedLineUpHasThePowerAndLeadershipItSays) {
    // Ten outfield cards of 30 everywhere, a keeper of str 40 and fig 60: atk = gua = com = 900, gk = 50.
    for (long long uuid = 101; uuid <= 110; ++uuid) own(uuid, kForward, 30, 4);
    own(111, kKeeper, 10, 6, 60, 40);
    holdLineUp(slots());
    auto got = formation::getFightAndLeader();
    // The outfield sums of 900 are divided by 30 to give 30, and the keeper's part is (40 + 60) /
    // 2 = 50. Power is then 30 + (30 + 50) / 2 + 30 = 100, and leadership 10 * 4 + 6 = 46.
    EXPECT_EQ(got.power, 100);
    EXPECT_EQ(got.lead, 46);
    EXPECT_EQ(formation::diffLeader(), userInfo::getLeaderShip() - 46);

    // Two keepers: the later one gives the keeper's part, both spend leadership.
    cards::insertMyCard(json(R"({"id": 1140001, "uuid": 110, "str": 20, "fig": 20, "leadernum": 5})"));
    got = formation::getFightAndLeader();
    // Card 110 is now a keeper, which leaves nine outfield cards: 9 * 90 / 30 = 27, so the divisor
    // does not shrink with the team. The keeper in slot 11 gives 50, and the total is 27 + 38 + 27
    // = 92.
    EXPECT_EQ(got.power, 27 + (27 + 50) / 2 + 27);
    EXPECT_EQ(got.lead, 9 * 4 + 5 + 6);
    // The same cards with the last two slots exchanged. Now card 110 comes last, its part is (20 +
    // 20) / 2 = 20, and the total falls to 27 + 23 + 27 = 77. Slot order decides, not strength.
    holdLineUp({101, 102, 103, 104, 105, 106, 107, 108, 109, 111, 110});
    EXPECT_EQ(formation::getFightAndLeader().power, 27 + (27 + 20) / 2 + 27);
}

TEST_F(FormationTest, AUuidThatIsNoOwnedCardIsPassedOverWithAWarning) {
    for (long long uuid = 101; uuid <= 110; ++uuid) own(uuid, kForward, 30, 4);
    own(111, kKeeper, 10, 6, 60, 40);
    // Removes the card but not its uuid: the line-up fetched next still names 105 in slot 5. The
    // sums must pass over it, leaving nine outfield cards and a leadership of 9 * 4 + 6 = 42.
    cards::deleterConsumeCard(105);
    holdLineUp(slots());
    auto got = formation::getFightAndLeader();
    EXPECT_EQ(got.power, 27 + (27 + 50) / 2 + 27);
    EXPECT_EQ(got.lead, 42);
    EXPECT_TRUE(logContains("Warning: formation: slot 5 holds 105, which is no owned card"));
    // Held by reference on purpose. The list keeps eleven places with an empty one for the missing
    // card, so index and slot stay in step, and clear empties this same list. Callers that need
    // the cards beyond the next call or a clear must copy them.
    const auto& list = formation::getFormationData();
    ASSERT_EQ(list.size(), 11u);
    for (std::size_t slot = 0; slot < 11; ++slot) {
        if (slot == 4)
            EXPECT_FALSE(list[slot]);
        else
            EXPECT_EQ(list[slot] ? list[slot]->uuid() : 0, 101 + static_cast<long long>(slot));
    }
    EXPECT_EQ(&formation::getFormationData(), &list) << "one list, refilled";
    formation::clear();
    EXPECT_TRUE(list.empty());
}

TEST_F(FormationTest, TheFiveRatingsOfAnySide) {
    auto footballer = [](std::optional<std::int64_t> id, std::optional<std::int64_t> resId, double each, double fig) {
        m::FootballerInput f;
        f.id = id;
        f.resId = resId;
        f.attributes = {each, each, each, each, each, each, each, each, fig};
        return f;
    };
    std::vector<m::FootballerInput> outfield(11, footballer(3021104, std::nullopt, 22, 90));
    // No keeper: defence is floor(grd / 11); grd = 11 * 22.
    EXPECT_EQ(formation::combatAttribute(outfield), (formation::Ratings{24, 22, 24, 24, 24}));
    // A keeper by picture id (no type id), then a second keeper: the last one counts.
    std::vector<m::FootballerInput> team(10, footballer(3021104, std::nullopt, 22, 90));
    team.push_back(footballer(std::nullopt, 1140001, 0, 33));
    // Ten outfield players give 220 / 10 = 22, and defence is (220 + 33) / 11 = 23. The keeper
    // adds his fig alone.
    EXPECT_EQ(formation::combatAttribute(team), (formation::Ratings{22, (220 + 33) / 11, 22, 22, 22}));
    team[0] = footballer(4041011, std::nullopt, 50, 77);
    // The first player became a keeper with fig 77, so nine outfield players remain: (198 + 33) /
    // 11 = 21. Counting the 77 instead would give 25.
    EXPECT_EQ(formation::combatAttribute(team)[1], (198 + 33) / 11);
    // One with neither id counts nowhere.
    team[1] = footballer(std::nullopt, std::nullopt, 50, 50);
    // Eight outfield players remain, and the divisor stays ten: 176 / 10 = 17. Had the player
    // without ids counted, his 50 would have raised it to 22.
    EXPECT_EQ(formation::combatAttribute(team)[2], 8 * 22 / 10);

    // The line-up's cards rate as records of their attributes do.
    for (long long uuid = 101; uuid <= 110; ++uuid) own(uuid, kForward, 30, 4);
    own(111, kKeeper, 10, 6, 60, 40);
    holdLineUp(slots());
    // Defence is 360 / 11 = 32. The keeper enters with fig 60 here, not with the 50 that team
    // power makes of his str and fig, and his attributes of 10 leave the other ratings at 300 / 10
    // = 30.
    EXPECT_EQ(formation::combatAttribute(formation::getFormationData()),
              (formation::Ratings{30, (300 + 60) / 11, 30, 30, 30}));
}

TEST_F(FormationTest, TheSmallPitchOfAnEditedTeamUsesItsFormationsLayout) {
    Value record = clubtest::fixtureJson("match/input.json");
    // A handle on the table inside record, not a copy: the edits below reach the record that
    // readMatchInput reads.
    Value player = record.get("player");
    // With formId gone, formationID is the one field left to name the formation, which is how this
    // test gets the layout of 352.
    player.set("formId", Value());
    player.set("formationID", 352);
    // Roles count from 1 and heads from 0, so this role is checked as heads[2] and the next as
    // heads[3]. The latter loses its id, and its resId must then supply both picture and location.
    player.get("roles").get(3).set("id", 5110003);
    player.get("roles").get(4).set("id", Value());
    player.get("roles").get(4).set("resId", 1130007);
    m::MatchInput in = m::readMatchInput(record);
    auto heads = formation::createSmallMapData(in.player);
    ASSERT_EQ(heads.size(), 11u);
    const auto& layout = m::tables::get()->formationOf(352).ui_Role_Pos;
    for (std::size_t k = 0; k < 11; ++k) {
        EXPECT_EQ(heads[k].pos.x, layout[k].x) << k;
        EXPECT_EQ(heads[k].pos.y, layout[k].y) << k;
    }
    EXPECT_EQ(heads[0].name, "阿力");
    EXPECT_EQ(heads[0].resId, 5011001) << "no prototype: the footballer's own id";
    EXPECT_EQ(heads[0].quality, "5");
    EXPECT_EQ(heads[0].location, "1");
    EXPECT_EQ(heads[2].name, "张天翼") << "the prototype's name";
    EXPECT_EQ(heads[2].resId, 5110003);
    EXPECT_EQ(heads[3].resId, 1130007);
    EXPECT_EQ(heads[3].location, "3");
    EXPECT_EQ(heads[10].location, "4");
}

TEST_F(FormationTest, BonusTextsAreWrittenWithoutBinaryNoise) {
    // The text opens with a space and adds one after every bonus, which is why an empty list still
    // gives a single space.
    EXPECT_EQ(formation::bonusText({1, 2}, 5), " 力量 +5% 速度 +5% ");
    EXPECT_EQ(formation::bonusText({9}, 5.5), " 扑救 +5.5% ");
    EXPECT_EQ(formation::bonusText({}, 5), " ");
    // Level 1 has the base alone and later levels add the rise: 0.05 + 2 * 0.01 = 0.07, or 7
    // percent. The double is slightly off 7, yet the text must read "+7%".
    double p = formation::bonusPercent(0.05, 0.01, 3);
    EXPECT_NE(p, 7.0) << "the sum is not exactly 7 in binary";
    EXPECT_EQ(formation::bonusText({3, 2}, p), " 射门 +7% 速度 +7% ");

    // 4-3-3 (sample data: 0.05 and 0.01 a level) at the server's level 3.
    formation::Detail detail = formData(1);
    EXPECT_EQ(detail.formationId, 433);
    EXPECT_EQ(detail.lv, 3);
    EXPECT_EQ(detail.exp, 20);
    EXPECT_EQ(detail.mexp, 360);
    // propertyTable has an entry per slot, counted from 0: the first is an outfield place with two
    // bonuses, and index 10 is the keeper's.
    EXPECT_EQ(detail.propertyTable[0], " 射门 +7% 速度 +7% ");
    EXPECT_EQ(detail.propertyTable[10], " 扑救 +7% ");
    // The levels are held now; a formation the server did not list is at level 1.
    detail = formData(7);
    EXPECT_EQ(requests("form.getformlv"), 1);
    EXPECT_EQ(detail.formationId, 424);
    EXPECT_EQ(detail.lv, 1);
    EXPECT_EQ(detail.propertyTable[0], " 射门 +5.5% 速度 +5.5% 盘带 +5.5% ");
    EXPECT_EQ(formation::getFormLv(352), 5);
    // getFormLv tells an unlisted formation apart by giving no value, whereas getFormData shows
    // such a formation at level 1, as 424 above.
    EXPECT_EQ(formation::getFormLv(541), std::nullopt);

    // A failed level fetch reaches the caller; so does an index outside 1 to 8.
    formation::clear();
    server().answer("form.getformlv", json(R"({"err": 999})"));
    EXPECT_EQ(
        settle([](auto cb) { formation::getFormData(1, [cb](const Error& e, const formation::Detail&) { cb(e); }); }),
        Error(999));
    EXPECT_TRUE(
        settle([](auto cb) { formation::getFormData(9, [cb](const Error& e, const formation::Detail&) { cb(e); }); }));
}

TEST_F(FormationTest, ARefusedDataFileLeavesOutItsFormationAndNamesTheFile) {
    cardfixtures::useDownloads();
    cardfixtures::download("formation/formation_532.json", R"({"formationId": 532, "propertyBase": 0.05})");
    cardfixtures::download("tactical/tactical_1003.js", R"({"tacticalId": 1003, "exp": [1, 2]})");
    EXPECT_TRUE(
        settle([](auto cb) { formation::getFormData(4, [cb](const Error& e, const formation::Detail&) { cb(e); }); }));
    EXPECT_TRUE(
        logContains("formation: res://settings/formation/formation_532.json.propertyRise: expected a finite number"));
    EXPECT_FALSE(formation::detailAt(532, 1, 0));
    EXPECT_TRUE(formation::detailAt(541, 1, 0)) << "the other formations stay";
    // A refused tactic file is logged but does not fail the call: getTacticData still reports no
    // error, unlike getFormData above, which was asked for the refused formation itself.
    EXPECT_FALSE(settle([](auto cb) {
        velmora::tactics::getTacticData([cb](const Error& e, const velmora::tactics::Details&) { cb(e); });
    }));
    EXPECT_TRUE(logContains("tactics: res://settings/tactical/tactical_1003.js.exp: expected the three coefficients"));
}

TEST_F(FormationTest, AnUpgradeSpendsThePriceOfTheLevelItLeft) {
    long long gold = userInfo::getGold();
    EXPECT_FALSE(settle([](auto cb) { formation::addformexp(442, cb); }));
    EXPECT_EQ(server().last("form.addformexp")->body.get("formid").asInt(), 442);
    EXPECT_EQ(formation::getFormLv(442), 4);
    // Level 4 reached: the price from level 3, the third entry of the sample prices.
    EXPECT_EQ(userInfo::getGold(), gold - 2000);
    auto spent = sentOf("event_11");
    ASSERT_EQ(spent.size(), 1u);
    EXPECT_EQ(spent[0].label, "球员觉醒") << "sink code 7, as the game sends it";

    server().answer("form.addformexp", json(R"({"err": 999})"));
    EXPECT_EQ(settle([](auto cb) { formation::addformexp(442, cb); }), Error(999));
    // The refused upgrade costs nothing: gold is still down by the one price of 2000 paid for the
    // accepted upgrade.
    EXPECT_EQ(userInfo::getGold(), gold - 2000);
}

TEST_F(FormationTest, TheStandInDetailHasARandomLevelAndTheFilesExperience) {
    formation::Detail detail;
    int calls = 0;
    velmora::teamform::getFormData(2, [&](const Error& e, const formation::Detail& d) {
        EXPECT_FALSE(e);
        detail = d;
        ++calls;
    });
    // Checked without settle or any frames, so the callback must run before getFormData returns.
    // This version of the detail needs no server reply.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(detail.formationId, 442);
    EXPECT_GE(detail.lv, 10);
    EXPECT_LE(detail.lv, 50);
    double lv = static_cast<double>(detail.lv);
    // The level is random, so the expected value is computed from it: level 10 would give 1000 +
    // 600 + 100 = 1700. Whole numbers of this size are exact in a double, which allows plain
    // equality.
    EXPECT_EQ(detail.exp, 10 * lv * lv + 60 * lv + 100) << "the sample file's coefficients";
    EXPECT_EQ(requests("form.getformlv"), 0);
}

TEST_F(FormationTest, TheSelectorsTableAndTheDescriptions) {
    const auto& table = velmora::formationInfo::table();
    ASSERT_EQ(table.size(), 8u);
    EXPECT_EQ(table[0].name, "4-3-3");
    EXPECT_EQ(table[0].role[0].code, 11);
    EXPECT_EQ(table[0].role[0].x, 70) << "4-3-3's left wing stands at positive x";
    EXPECT_EQ(table[1].role[3].code, 21);
    EXPECT_EQ(table[7].role[6].code, 24);
    EXPECT_EQ(table[7].role[6].x, 85);
    for (std::size_t i = 0; i < 8; ++i) {
        int fid = formation::kIds[i];
        EXPECT_EQ(table[i].name,
                  std::to_string(fid / 100) + "-" + std::to_string(fid / 10 % 10) + "-" + std::to_string(fid % 10));
        // The tens digit of a role code names its line, and the lines must not decrease from the
        // first role to the last, which is the keeper's 41. Roles within one line may share the
        // digit.
        for (std::size_t k = 1; k < 11; ++k) EXPECT_LE(table[i].role[k - 1].code / 10, table[i].role[k].code / 10);
        EXPECT_EQ(table[i].role[10].code, 41);
        EXPECT_TRUE(velmora::formation_info::text(fid).has_value()) << fid;
    }
    for (int tid : {1001, 1002, 1003, 1004}) EXPECT_TRUE(velmora::tactical_info::text(tid).has_value()) << tid;
    EXPECT_FALSE(velmora::tactical_info::text(1005));
}

}  // namespace
