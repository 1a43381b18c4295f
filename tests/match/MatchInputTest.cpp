/*
 * Checks how a server record becomes a typed MatchInput, and how a bad one is refused with an
 * error that names the field. The tests start from the campaign fixture or its sibling files,
 * spoil or edit the tables, and read them again. Tables in a Value are shared, so a test that must
 * leave the base record alone works on a copy made through JSON text, while the scene edit test
 * relies on the sharing.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/Json.hpp"
#include "engine/Record.hpp"
#include "match/InputRecord.hpp"
#include "scripts/core/matchInput.hpp"
#include "support/EngineFixture.hpp"

namespace {

namespace m = velmora::match;
using engine::Value;
using matchtest::inputRecord;

class MatchInputTest : public testsupport::EngineFixture {
protected:
    // GoogleTest builds a new fixture object for each test, so edits to this record do not reach
    // the next one.
    Value record = inputRecord();
    std::string refusal(const std::function<void(const Value&)>& spoil) {
        // The round trip through text gives separate tables; copying the Value would let spoil
        // change record itself and so the cases after it.
        Value copy = engine::json::parse(engine::json::stringify(record));
        spoil(copy);
        try {
            m::readMatchInput(copy);
        } catch (const engine::record::Error& e) {
            return e.what();
        }
        // Stands for a record that was accepted. Only record errors are caught, so any other
        // exception fails the test.
        return "read";
    }
};

TEST_F(MatchInputTest, ARecordIsReadIntoTypedTeamsWithItsFootballersInSlotOrder) {
    m::MatchInput in = m::readMatchInput(record);
    EXPECT_EQ(in.player.name, "北风队");
    EXPECT_EQ(in.player.formationID, 433);
    EXPECT_EQ(in.enemys.formationID, 442);
    EXPECT_EQ(in.enemys.resId, 11101001);
    EXPECT_EQ(in.player.power, 520);
    ASSERT_EQ(in.player.roles.size(), 11u);
    EXPECT_EQ(in.player.roles[0].name, "阿力");
    EXPECT_EQ(in.player.roles[0].id, 5011001);
    // -1 is a stated "no skill" and is kept as it is, while a skill that was not given reads as
    // nullopt, as for the opponent below.
    EXPECT_EQ(in.player.roles[1].skill, -1);
    EXPECT_EQ(in.enemys.roles[5].skill, std::nullopt);
    EXPECT_EQ(in.player.roles[2].attributes.sho, 54);
    EXPECT_EQ(in.player.roles[2].attributes.int_, 54);
    EXPECT_FALSE(in.isPVP);
    EXPECT_EQ(in.flag, "normal");
    // The input carries its source record along, so fields can still be looked up there by name.
    EXPECT_EQ(in.source.get("mark").asString(), "kept");
}

TEST_F(MatchInputTest, ARecordThatBreaksWhatItsReadersRelyOnIsRefusedByItsField) {
    struct Case {
        std::function<void(const Value&)> spoil;
        std::string error;
    };
    // Setting an empty Value removes the entry, so clearing key 11 leaves ten footballers. Keys of
    // roles count from 1, and the messages use the same numbers: spoiling key 4 is reported as
    // roles[4].
    const Case cases[] = {
        {[](const Value& r) { r.get("player").get("roles").set(11, Value()); },
         "retval.player.roles: expected eleven footballers, got 10"},
        {[](const Value& r) { r.get("enemys").get("roles").set(4, 7); },
         "retval.enemys.roles[4]: expected a table, got 7"},
        {[](const Value& r) { r.get("enemys").get("roles").get(3).set("id", "x"); },
         "retval.enemys.roles[3].id: expected a whole number, got \"x\""},
        {[](const Value& r) { r.set("cards", 5); }, "retval.cards: expected a table, got 5"},
        {[](const Value& r) { r.get("enemys").set("formId", 434); },
         "retval.enemys.formId: expected one of the formations 433, 442, 352, 532, 451, 541, 424 and 343"},
        {[](const Value& r) { r.get("player").get("roles").get(2).set("skill", 0); },
         "retval.player.roles[2].skill: expected an active skill 1 to 3, or -1 for none"},
        {[](const Value& r) { r.get("player").get("roles").get(4).set("sho", "fast"); },
         "retval.player.roles[4].sho: expected a finite number, got \"fast\""},
        {[](const Value& r) { r.set("enemys", Value()); }, "retval.enemys: expected a table, got nothing"},
    };
    // The whole message is compared, so the path, the wording and the way the bad value is printed
    // are all pinned.
    for (const Case& c : cases) EXPECT_EQ(refusal(c.spoil), c.error);
    // A footballer with a picture id in place of a card type id is read, as the samples' opponents are,
    // and so is one without either: the match names him by his slot.
    EXPECT_EQ(refusal([](const Value& r) {
                  Value f = r.get("enemys").get("roles").get(3);
                  f.set("id", Value());
                  f.set("resId", 1130007);
              }),
              "read");
    EXPECT_EQ(refusal([](const Value& r) { r.get("enemys").get("roles").get(3).set("id", Value()); }), "read");
}

TEST_F(MatchInputTest, TheFixturesOfEveryKindOfMatchConvertWithAllTheirFields) {
    m::MatchInput arena = m::readMatchInput(matchtest::fixtureRecord("arena.json"));
    EXPECT_TRUE(arena.isPVP);
    EXPECT_EQ(arena.win, 2);
    EXPECT_EQ(arena.rank, 37);
    EXPECT_EQ(arena.flag, "pvp");
    EXPECT_EQ(arena.exp, 120);
    EXPECT_EQ(arena.gold, 800);
    EXPECT_TRUE(arena.cards.empty());
    EXPECT_EQ(arena.player.formationID, 352);
    EXPECT_EQ(arena.enemys.formationID, 532);
    EXPECT_EQ(arena.player.roles[0].name, "林风");
    EXPECT_EQ(arena.player.roles[10].id, 1140001);
    EXPECT_EQ(arena.enemys.roles[10].attributes.fig, 30);
    EXPECT_EQ(arena.enemys.lv, 10);
    // A skill of 1, of -1 and none at all stay apart.
    EXPECT_EQ(arena.player.roles[0].skill, 1);
    EXPECT_EQ(arena.player.roles[1].skill, -1);
    EXPECT_EQ(arena.player.roles[2].skill, std::nullopt);

    m::MatchInput friendly = m::readMatchInput(matchtest::fixtureRecord("friend.json"));
    EXPECT_FALSE(friendly.isPVP);
    // A missing outcome stays nullopt, so it cannot be taken for a number such as the arena
    // record's 2.
    EXPECT_EQ(friendly.win, std::nullopt);
    EXPECT_EQ(friendly.flag, "friend");
    EXPECT_EQ(friendly.exp, 60);
    EXPECT_EQ(friendly.gold, 300);
    // Fatal, as the next line reads the first card; the same holds for equips below.
    ASSERT_EQ(friendly.cards.size(), 1u);
    EXPECT_EQ(friendly.cards[0].get("uuid").asInt(), 901);
    ASSERT_EQ(friendly.equips.size(), 1u);
    EXPECT_EQ(friendly.equips[0].get("uuid").asInt(), 902);
    EXPECT_EQ(friendly.player.formationID, 451);
    EXPECT_EQ(friendly.enemys.name, "老友队");

    m::MatchInput campaign = m::readMatchInput(record);
    // A reward can be absent, which differs from 0. Cards and equips are plain lists and come back
    // empty instead.
    EXPECT_EQ(campaign.exp, std::nullopt);
    EXPECT_TRUE(campaign.cards.empty() && campaign.equips.empty());
}

TEST_F(MatchInputTest, MalformedRecordsAreRefusedWithTheTeamAndTheField) {
    Value malformed = matchtest::fixtureRecord("malformed.json");
    const std::pair<const char*, const char*> cases[] = {
        {"ten footballers", "retval.player.roles: expected eleven footballers, got 10"},
        {"unknown formation",
         "retval.enemys.formId: expected one of the formations 433, 442, 352, 532, 451, 541, 424 and 343"},
        {"footballer without attributes", "retval.enemys.roles[7]: carries none of the nine attributes"},
    };
    for (const auto& [name, reason] : cases) {
        // Starts as the accepted result, so a malformed record that gets through shows up as
        // "read" against the expected reason.
        std::string got = "read";
        try {
            m::readMatchInput(malformed.get(name));
        } catch (const engine::record::Error& e) {
            got = e.what();
        }
        EXPECT_EQ(got, reason) << name;
    }
    // Attributes it lacks read as 0.
    Value one = engine::json::parse(engine::json::stringify(record));
    // Key 5 of the table is index 4 of the typed vector. The new footballer has spe alone, and one
    // attribute is enough to escape the refusal for carrying none of the nine.
    one.get("player").get("roles").set(5, engine::json::parse(R"({"id": 2021006, "spe": 75})"));
    m::MatchInput in = m::readMatchInput(one);
    EXPECT_EQ(in.player.roles[4].attributes.spe, 75);
    EXPECT_EQ(in.player.roles[4].attributes.str, 0);
    EXPECT_EQ(in.player.roles[4].attributes.fig, 0);
}

TEST_F(MatchInputTest, TheScenesEditsRenameTheTeamKeysInPlaceAndReadBackTheSame) {
    m::MatchInput in = m::readMatchInput(record);
    // The edits are made through in yet land in record, because both refer to the same tables. The
    // reader therefore has to accept formationID and name as well as formId and tname.
    m::applySceneEdits(in, {"win", "lose"});
    for (const char* side : {"player", "enemys"}) {
        Value team = record.get(side);  // the very record the server sent
        EXPECT_TRUE(team.get("formId").isNil()) << side;
        EXPECT_TRUE(team.get("tname").isNil()) << side;
        EXPECT_FALSE(team.get("formationID").isNil()) << side;
        EXPECT_FALSE(team.get("name").isNil()) << side;
    }
    EXPECT_EQ(record.get("player").get("result").asString(), "win");
    EXPECT_EQ(record.get("enemys").get("result").asString(), "lose");
    EXPECT_EQ(in.player.result, "win");
    m::MatchInput again = m::readMatchInput(record);
    EXPECT_EQ(again.player.formationID, 433);
    EXPECT_EQ(again.enemys.name, "海港");
    EXPECT_EQ(again.enemys.result, "lose");
    // A second edit changes nothing more.
    m::applySceneEdits(in, {"win", "lose"});
    // The first edit has already removed formId, so a second one must not move that empty value
    // over formationID.
    EXPECT_EQ(m::readMatchInput(record).player.formationID, 433);
}

TEST_F(MatchInputTest, APlayerVersusPlayerMarkIsAnyValueButFalse) {
    // The first pair is spelled out so that the type of the list can be deduced. The number 1
    // counts as a mark just as true does, and an absent value counts as false.
    for (auto [mark, pvp] : {std::pair{Value(true), true}, {Value(1), true}, {Value(false), false}, {Value(), false}}) {
        Value r = engine::json::parse(engine::json::stringify(record));
        r.set("isPVP", mark);
        // Set in all four cases to show that win is read whether or not the match is player versus
        // player.
        r.set("win", 2);
        m::MatchInput in = m::readMatchInput(r);
        EXPECT_EQ(in.isPVP, pvp) << mark.toString();
        EXPECT_EQ(in.win, 2);
    }
}

}  // namespace
