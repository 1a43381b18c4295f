/*
 * Pins the bundled sample data: two offline battles and a mail list, each produced by running a
 * settings module. Running a module again must give fresh tables, because reading and playing a
 * match changes the value it was given. The remaining tests fix the contents, so an edit to a
 * sample shows up here, and one opponent is followed through readMatchInput to see which name it
 * plays under.
 */
#include <gtest/gtest.h>

#include "engine/Modules.hpp"
#include "scripts/core/headlessMatch.hpp"
#include "support/EngineFixture.hpp"

namespace {

using engine::Value;
namespace m = velmora::match;

class SamplesTest : public testsupport::EngineFixture {};

TEST_F(SamplesTest, EachRunOfASampleGivesRecordsOfItsOwn) {
    for (const char* name : {"settings.offlinebattle", "settings.offlinebattle_pvp"}) {
        // Both values are taken before the match, so if they shared a table, the changes made to
        // the first would appear in the second.
        Value first = engine::modules::run(name);
        Value second = engine::modules::run(name);
        m::MatchInput played = m::readMatchInput(first, name);
        m::HeadlessOptions brief;
        // A short run is enough, since the checks look at team fields and not at a final score.
        brief.stopAtMatchEnd = true;
        brief.maxSeconds = 5;
        m::runHeadlessMatch(played, 5, m::MatchDebug::desktop(), m::SkillPolicy::never(), 1.0 / 60, brief);
        // The match renamed the teams of its own copy only.
        EXPECT_TRUE(first.get("player").get("tname").isNil()) << name;
        // In the played value the formation 433 is found under formationID, while the untouched
        // second value still has it under formId.
        EXPECT_EQ(first.get("player").get("formationID").asInt(), 433) << name;
        EXPECT_EQ(second.get("player").get("tname").asString(), "user00001") << name;
        EXPECT_EQ(second.get("player").get("formId").asInt(), 433) << name;
        EXPECT_TRUE(second.get("player").get("result").isNil()) << name;
        // Runs the module once more after the match, to show that playing left nothing behind in
        // what later runs return.
        EXPECT_TRUE(engine::modules::run(name).get("enemys").get("tname").isString()) << name;
    }
}

TEST_F(SamplesTest, TheSamplesHoldTheGivenTeams) {
    Value s = engine::modules::run("settings.offlinebattle");
    Value player = s.get("player"), enemys = s.get("enemys");
    EXPECT_TRUE(s.get("isPVP").isNil());
    EXPECT_EQ(player.get("power").asInt(), 300);
    EXPECT_EQ(enemys.get("power").asInt(), 320);
    EXPECT_EQ(enemys.get("resId").asInt(), 11101001);
    Value roles = player.get("roles");
    ASSERT_EQ(roles.length(), 11u);
    EXPECT_EQ(roles.get(1).get("skill").asInt(), 1);
    // Script lists count from 1, so this covers places 2 to 11; place 1 alone carries a skill.
    for (std::size_t i = 2; i <= 11; ++i) EXPECT_TRUE(roles.get(static_cast<long long>(i)).get("skill").isNil());
    // Places 9 and 10 share one prototype and its values.
    Value nine = roles.get(9), ten = roles.get(10);
    EXPECT_EQ(nine.get("id").asInt(), 1130003);
    for (const char* key : {"id", "str", "spe", "sho", "dri", "pas", "awa", "ste", "int", "fig", "bal"})
        EXPECT_EQ(nine.get(key), ten.get(key)) << key;
    // The opponents: a name each, no card type id, no skill.
    Value rivals = enemys.get("roles");
    ASSERT_EQ(rivals.length(), 11u);
    for (std::size_t i = 1; i <= 11; ++i) {
        Value r = rivals.get(static_cast<long long>(i));
        EXPECT_TRUE(r.get("name").isString());
        EXPECT_TRUE(r.get("id").isNil());
        EXPECT_TRUE(r.get("skill").isNil());
        EXPECT_TRUE(r.get("resId").isNumber());
    }
    EXPECT_EQ(rivals.get(11).get("pos").asString(), "GK");
    // The decided sample: the same but for these.
    Value pvp = engine::modules::run("settings.offlinebattle_pvp");
    EXPECT_EQ(pvp.get("isPVP").asInt(), 1);
    EXPECT_EQ(pvp.get("win").asInt(), 1);
    EXPECT_EQ(pvp.get("player").get("resId").asInt(), 0);
    EXPECT_TRUE(pvp.get("player").get("roles").get(1).get("skill").isNil());
    // The opponents' footballers play under their own names.
    m::MatchInput in = m::readMatchInput(s, "settings.offlinebattle");
    // Index 0 here is the footballer at place 1 of the script list, since the C++ container counts
    // from 0.
    EXPECT_FALSE(in.enemys.roles[0].id.has_value());
    EXPECT_EQ(in.enemys.roles[0].name, rivals.get(1).get("name").asString());
}

TEST_F(SamplesTest, TheSampleMailListHoldsNineSystemMails) {
    Value mails = engine::modules::run("settings.mailData").get("retval");
    ASSERT_EQ(mails.length(), 9u);
    for (long long i = 1; i <= 9; ++i) {
        Value mail = mails.get(i);
        EXPECT_EQ(mail.get("uuid").asInt(), i);
        // The read state cycles through 0, 1 and 2 by position: mail 1 has 0, mail 5 has 4 % 3 = 1
        // and mail 9 has 2.
        EXPECT_EQ(mail.get("read").asInt(), (i - 1) % 3);
        EXPECT_EQ(mail.get("name").asString(), "101");
        EXPECT_EQ(mail.get("title").asString(), "系统奖励");
        EXPECT_FALSE(mail.get("done").asBool());
        EXPECT_EQ(mail.get("award").get("gold").asInt(), 1000);
    }
}

}  // namespace
