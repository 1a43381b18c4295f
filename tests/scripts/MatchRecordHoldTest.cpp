// The campaign module's hold on the match input record: the record a reply
// brought, checked on arrival, held for the match and the result screen; a
// record that fails the check reaches its command's callback and is never held.

#include <gtest/gtest.h>

#include <memory>

#include "ClubFixture.hpp"
#include "scripts/logic/level.hpp"
#include "scripts/logic/netHelper.hpp"
#include "scripts/teamIcon.hpp"

namespace {

namespace level = velmora::level;
namespace m = velmora::match;
namespace netHelper = velmora::netHelper;
using engine::Value;
using velmora::Error;

class MatchRecordHoldTest : public clubtest::ClubTest {
protected:
    // A match command as the menus send one: its reply's record checked into a held record.
    Error ask(const Value& reply) {
        Value answer = Value::table();
        answer.set("retval", reply);
        server().answer("level.prepare", answer);
        return settle([](auto cb) {
            netHelper::request(
                "level.prepare", Value::table(),
                [](const engine::record::Field& r) {
                    return std::make_shared<m::MatchInput>(m::readMatchInput(r["retval"]));
                },
                [cb](const Error& e, const level::MatchRecord& record) {
                    if (!e) level::setPVData(record);
                    cb(e);
                });
        });
    }
};

TEST_F(MatchRecordHoldTest, TheHeldRecordIsTheOneTheSceneEditsAndTheResultScreenReads) {
    EXPECT_FALSE(level::getSerLeveData());
    ASSERT_FALSE(ask(clubtest::fixtureJson("match/input.json")));
    level::MatchRecord held = level::getSerLeveData();
    ASSERT_TRUE(held);
    EXPECT_EQ(held->flag, "normal");
    EXPECT_EQ(held->player.formationID, 433);

    // The scene edits the held record in place; what the result screen reads back has the new keys.
    m::applySceneEdits(*held, {"win", "lose"});
    for (const char* side : {"player", "enemys"}) {
        Value team = level::getSerLeveData()->source.get(side);
        EXPECT_FALSE(team.get("name").isNil()) << side;
        EXPECT_FALSE(team.get("formationID").isNil()) << side;
        EXPECT_FALSE(team.get("result").isNil()) << side;
        EXPECT_TRUE(team.get("tname").isNil()) << side;
        EXPECT_TRUE(team.get("formId").isNil()) << side;
    }
    EXPECT_EQ(level::getSerLeveData()->enemys.result, "lose");

    // A record that fails the check reaches the caller with its reason; the held one stays.
    Value bad = clubtest::fixtureJson("match/malformed.json").get("unknown formation");
    Error err = ask(bad);
    EXPECT_EQ(err,
              Error(std::string(
                  "retval.enemys.formId: expected one of the formations 433, 442, 352, 532, 451, 541, 424 and 343")));
    EXPECT_TRUE(logContains("the reply to level.prepare is refused"));
    EXPECT_EQ(level::getSerLeveData(), held);

    // A new record replaces it; clear forgets it.
    ASSERT_FALSE(ask(clubtest::fixtureJson("match/arena.json")));
    EXPECT_EQ(level::getSerLeveData()->flag, "pvp");
    level::clear();
    EXPECT_FALSE(level::getSerLeveData());
}

TEST_F(MatchRecordHoldTest, ATeamsResIdNamesAClubFrameOrATeamLogo) {
    m::MatchInput in = m::readMatchInput(clubtest::fixtureJson("match/input.json"));
    auto club = velmora::teamIcon::teamLogo(in.enemys.resId);  // 11101001, a campaign stage's club
    EXPECT_TRUE(club.club);
    EXPECT_EQ(club.frame, "11101001");
    auto team = velmora::teamIcon::teamLogo(in.player.resId);  // 3, a player's team
    EXPECT_FALSE(team.club);
    EXPECT_EQ(team.image, velmora::teamIcon::logo(3));
    ASSERT_TRUE(team.image);
    EXPECT_FALSE(velmora::teamIcon::teamLogo(11101000).club) << "the threshold itself is a logo index";
    EXPECT_FALSE(velmora::teamIcon::teamLogo(11101000).image);
}

}  // namespace
