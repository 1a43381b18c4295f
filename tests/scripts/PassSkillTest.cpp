// Passive skills: the chance, raise and experience of each state of a card,
// worked out from its level and written without binary noise.

#include <gtest/gtest.h>

#include "CardFixtures.hpp"
#include "engine/Json.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/logic/passskill.hpp"
#include "support/EngineFixture.hpp"

namespace {

using engine::Value;
namespace cards = velmora::cards;
namespace passskill = velmora::passskill;

Value json(const char* text) { return engine::json::parse(text); }

class PassSkillTest : public testsupport::EngineFixture {
protected:
    // Skills of round numbers, so the expectations can be worked out by hand.
    void SetUp() override {
        EngineFixture::SetUp();
        // The skill tables are supplied here as downloads, so the expected numbers follow from the
        // text below. `exp` lists the factors of the squared level, of the level and the constant,
        // in that order.
        cardfixtures::useDownloads();
        cardfixtures::download(
            "passskills/passskill_10002.json",
            R"({"skillName": "飞身扑救", "exp": [10, 50, 100], "propertyType": 9, "propertyBase": 0.06, "propertyRise": 0.01, "castBase": 0.15, "castRise": 0.05})");
        cardfixtures::download(
            "passskills/passskill_10003.json",
            R"({"skillName": "凌空抽射", "exp": [10, 50, 100], "propertyType": 3, "propertyBase": 0.07, "propertyRise": 0.01, "castBase": 0.12, "castRise": 0.04})");
        cardfixtures::download(
            "passskills/passskill_10005.json",
            R"({"skillName": "精准长传", "exp": [10, 50, 100], "propertyType": 5, "propertyBase": 0.05, "propertyRise": 0.015, "castBase": 0.1, "castRise": 0.03})");
        cardfixtures::download(
            "passskills/passskill_10007.json",
            R"({"skillName": "铲断专家", "exp": [10, 50, 100], "propertyType": 7, "propertyBase": 0.06, "propertyRise": 0.01, "castBase": 0.2, "castRise": 0.1})");
    }

    // Passes on what getCardPassSkill answers. The callback writes to a local, so it has to run
    // before the call returns. The optional tells "never answered" from "answered with nil", which
    // is a valid result for a card without skills.
    Value skills(long long uuid) {
        std::optional<Value> got;
        passskill::getCardPassSkill(uuid, [&](const velmora::Error& e, const Value& p) {
            EXPECT_FALSE(e);
            got = p;
        });
        EXPECT_TRUE(got.has_value()) << "answered at once";
        return got.value_or(Value());
    }
};

TEST_F(PassSkillTest, EachStateGetsItsIdExperienceAndText) {
    // 10003 raises sho by 7 % (0.07 * 100 carries noise in binary) plus 1 % a level, 12 % + 4 % of the time;
    // 10007 goes off 20 % + 10 % a level; every skill needs 10 L^2 + 50 L + 100.
    cards::insertMyCard(json(R"({"id": 5110003, "uuid": 1, "pskill": {
        "10003": {"lv": 1, "exp": 5}, "10007": {"lv": 9, "exp": 0}, "10002": {"lv": 20}, "10005": {"lv": 3}}})"));
    // Chance and raise grow with the level less one, the experience with the level itself. Skill
    // 10005 at level 3: chance 10 + 2 * 3 = 16 %, raise 5 + 2 * 1.5 = 8 %, experience 90 + 150 +
    // 100 = 340. Skill 10002 at level 20 would reach 15 + 19 * 5 = 110 %, so the chance stops at
    // 100 %.
    struct Case {
        const char* id;
        long long sid;
        double mexp;
        const char* text;
    } cases[] = {
        {"10003", 10003, 160, "发动率：12% 射门 +7%"},
        {"10007", 10007, 1360, "发动率：100% 抢断 +14%"},  // reaches 100 %; the raise carries noise too
        {"10002", 10002, 5100, "发动率：100% 扑救 +25%"},  // far past it
        {"10005", 10005, 340, "发动率：16% 传球 +8%"},
    };
    Value first = skills(1);
    ASSERT_TRUE(first.isTable());
    for (const auto& c : cases) {
        Value s = first.get(c.id);
        EXPECT_EQ(s.get("sid"), Value(c.sid)) << c.id;
        EXPECT_EQ(s.get("mexp"), Value(c.mexp)) << c.id;
        EXPECT_EQ(s.get("propertyInfo"), Value(c.text)) << c.id;
    }
    EXPECT_EQ(first, cards::getCards(1)->pskill()) << "annotated in place";
    // The second call meets a table that already carries the added fields. It must work them out
    // from the level again and not build on them.
    std::string once = engine::json::stringify(first);
    EXPECT_EQ(engine::json::stringify(skills(1)), once) << "a second time gives the same fields";

    // effectOf gives the raise unrounded, with the binary noise of 0.07 * 100; the clean "+7%"
    // comes about only when the text is written.
    auto effect = passskill::effectOf(*passskill::getPassSkillData(10003), 1);
    EXPECT_EQ(effect.raise, 0.07 * 100);
    EXPECT_EQ(effect.cast, 12);
}

TEST_F(PassSkillTest, ACardWithoutPassiveSkillsGivesNothing) {
    cards::insertMyCard(json(R"({"id": 3110016, "uuid": 2})"));
    EXPECT_TRUE(skills(2).isNil());
    EXPECT_TRUE(skills(404).isNil()) << "nor does a card not held";
    // Two entries that can't be worked out: 99999 has no skill behind it and 10001 has no level.
    // Both stay without the added fields, and the call still answers without an error.
    cards::insertMyCard(json(R"({"id": 3110016, "uuid": 3, "pskill": {"99999": {"lv": 1}, "10001": {"exp": 1}}})"));
    Value odd = skills(3);
    EXPECT_TRUE(odd.get("99999").get("sid").isNil());
    EXPECT_TRUE(odd.get("10001").get("propertyInfo").isNil());
    EXPECT_TRUE(logContains("passskill: no passive skill 99999 of level 1"));

    // Stores skills for card 2 although its record has none. They are read back through
    // cachedSkills, and clear() drops them.
    passskill::updataCardPassSkill(2, json(R"({"10001": {"lv": 2}})"));
    EXPECT_TRUE(passskill::cachedSkills(2).isTable());
    passskill::clear();
    EXPECT_TRUE(passskill::cachedSkills(2).isNil());
}

}  // namespace
