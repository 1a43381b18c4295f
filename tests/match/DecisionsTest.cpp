#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "match/MatchFixture.hpp"
#include "scripts/core/Keeper.hpp"
#include "scripts/rule/AIRule.hpp"
#include "scripts/rule/formula.hpp"

namespace {

using namespace matchtest;
using m::Ball;
using m::Point;
using m::Role;
namespace AIRule = m::AIRule;
namespace formula = m::formula;

class DecisionsTest : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        buildTeams();
        scene->trace.keepText(true);
        // Everyone far out of the way: the home side on its goal line, the away side on the other.
        int i = 0;
        for (auto& r : homeTeam->players()) r->setPosition(-1490, -900 + 150 * i++);
        i = 0;
        for (auto& r : awayTeam->players()) r->setPosition(1490, -900 + 150 * i++);
    }
    // The aim and kind of the last pass the trace holds.
    struct Pass {
        std::string kind;
        Point aim;
    };
    Pass lastPass() {
        const std::string& t = scene->trace.text();
        std::size_t at = t.rfind(" pass 1 CM ");
        EXPECT_NE(at, std::string::npos);
        std::istringstream line(t.substr(at + 6));
        std::string team, from, to;
        Pass p;
        line >> team >> from >> to >> p.kind >> p.aim.x >> p.aim.y;
        return p;
    }
};

TEST_F(DecisionsTest, ShotsComeOnlyFromTheAttackingHalfAndCloserThanTheFarDistance) {
    struct Case {
        const char* who;
        double x, y;
        double strSho;  // str + sho
        bool shoots;
    } cases[] = {
        {"home", -1400, 0, 5000, false},  // his own half, however close to a goal
        {"home", 1000, 0, 110, false},    // 110 / 500 = 0.22
        {"home", 1000, 0, 400, true},     // 0.8
        {"home", 700, 0, 100000, false},  // 800 away: worth 0.1
        {"home", 701, 0, 600, true},      // 799: 0.75
        {"away", -1000, 0, 400, true},    // mirrored for team index 2
        {"away", 1000, 0, 100000, false},
    };
    for (const Case& c : cases) {
        Role& r = std::string(c.who) == "home" ? home("CF") : away("CF");
        r.setPosition(c.x, c.y);
        r.attributes.str = c.strSho / 2;
        r.attributes.sho = c.strSho / 2;
        EXPECT_EQ(AIRule::shouldShoot(*scene, r), c.shoots) << c.who << " " << c.x << " " << c.strSho;
    }
    home("CF").attributes.str = 50000;
    home("CF").attributes.sho = 50000;
    home("CF").setPosition(1000, 0);
    EXPECT_DOUBLE_EQ(AIRule::shootScore(*scene, home("CF")), 100000.0 / 500);
    home("CF").setPosition(700.5, 0);  // the distance is cut to a whole number: 799
    EXPECT_DOUBLE_EQ(AIRule::shootScore(*scene, home("CF")), 100000.0 / 799);
}

TEST_F(DecisionsTest, PressureCountsRivalsWithin150AndLowersOnlyForThoseAhead) {
    Role& r = home("CM");
    r.setPosition(0, 0);
    r.attributes.dri = 60;
    EXPECT_FALSE(AIRule::safeLevel(*scene, r).has_value());
    away("CM").attributes.int_ = 40;
    away("CM").setPosition(-149, 0);  // behind him: counted, no lower
    EXPECT_EQ(AIRule::safeLevel(*scene, r), 1.0);
    away("CM").setPosition(100, 0);  // ahead
    EXPECT_DOUBLE_EQ(*AIRule::safeLevel(*scene, r), 0.6);
    away("CM").setPosition(74, 0);  // ahead and within 75
    EXPECT_DOUBLE_EQ(*AIRule::safeLevel(*scene, r), 0.3);
    away("LM").attributes.int_ = 60;
    away("LM").setPosition(10, 120);
    EXPECT_DOUBLE_EQ(*AIRule::safeLevel(*scene, r), 0.3 * 0.5);
    away("CM").setPosition(150, 0);  // exactly 150 is not within
    EXPECT_DOUBLE_EQ(*AIRule::safeLevel(*scene, r), 0.5);
}

TEST_F(DecisionsTest, ALaneIsOpenUnlessARivalStandsCloseToThePasserOnItsSide) {
    Role& passer = home("CM");
    Role& receiver = home("CF");
    passer.setPosition(0, 0);
    receiver.setPosition(400, 0);
    EXPECT_DOUBLE_EQ(AIRule::passScore(*scene, passer, receiver), 0.9);  // far rivals leave it open
    // A rival far across the lane's end raises it to 1 - c.
    away("ST").setPosition(400, 10000);
    EXPECT_NEAR(AIRule::passScore(*scene, passer, receiver), 1 - 400 / std::hypot(400, 10000), 1e-12);
    away("ST").setPosition(1490, 0);
    // Within about 12.2 of the passer, toward the receiver; rivals count in their team's order, so
    // the last of them (the goalkeeper) decides.
    away("GK").setPosition(10, 2);
    EXPECT_NEAR(AIRule::passScore(*scene, passer, receiver), (1 - 400 / std::hypot(400, 2)) / 10, 1e-12);
}

TEST_F(DecisionsTest, TheWeightedDrawTakesTheBestOrOneWithinAThirdOfItAndNeverTheSelfWhenNotBest) {
    Role* a = &home("LW");
    Role* b = &home("CF");
    Role* c = &home("RW");
    std::uint64_t before = scene->random.draws();
    // Every lane blocked: the first after sorting, without a draw.
    EXPECT_EQ(AIRule::weightedDraw(*scene, {{0, a}, {0, b}}), a);
    EXPECT_EQ(scene->random.draws(), before);
    // Only entries within 1.5 of the best are drawn, zero ones never.
    std::map<Role*, int> got;
    for (int i = 0; i < 300; ++i) ++got[AIRule::weightedDraw(*scene, {{0.5, a}, {1.2, b}, {0.8, c}, {0, a}})];
    EXPECT_EQ(got.count(a), 0u);
    EXPECT_GT(got[b], 100);
    EXPECT_GT(got[c], 100);
    EXPECT_EQ(scene->random.draws(), before + 300);
    // The self, drawn while not the best, hands the ball to the best.
    for (int i = 0; i < 100; ++i) {
        Role* w = AIRule::weightedDraw(*scene, {{1.0, a}, {1.2, b}}, a);
        EXPECT_EQ(w, b);
    }
    EXPECT_EQ(AIRule::weightedDraw(*scene, {}), nullptr);
}

TEST_F(DecisionsTest, APassAimsWithinItsErrorAndGoesHighWhenLongOrUnderPressure) {
    struct Case {
        double length;
        bool pressed;  // a rival close ahead: pressure below 0.5
        bool allNormalPass;
        const char* kind;
    } cases[] = {
        {600, false, false, "ground"}, {999, false, false, "ground"}, {1000, false, false, "high"},
        {600, true, false, "high"},    {1200, true, true, "ground"},  {50, false, false, "ground"},
    };
    for (const Case& c : cases) {
        for (m::Role* r : scene->rolesMap) r->changeState(Role::Wait);
        ball().stopMove();
        ball().changeState(Ball::Free);
        scene->debug.allNormalPass = c.allNormalPass;
        Role& passer = home("CM");
        Role& target = home("CF");
        passer.setPosition(-600, 0);
        target.setPosition(-600 + c.length, 0);
        away("CM").setPosition(c.pressed ? -540 : 1490, 0);
        away("CM").attributes.int_ = 1000;
        Point at = target.getPosition();
        std::size_t passes = scene->trace.text().size();
        passer.changeState(Role::Pass, m::StateArgs{.footballer = &target});
        while (scene->trace.text().find(" pass 1 CM ", passes) == std::string::npos)
            frames(1, 0.008);  // after "PrePass"
        Pass p = lastPass();
        EXPECT_EQ(p.kind, c.kind) << c.length;
        double r = std::min(c.length * 0.1, 10.0);
        EXPECT_LE(std::abs(p.aim.x - at.x), r / 2 + 1e-9) << c.length;
        EXPECT_LE(std::hypot(p.aim.x - at.x, p.aim.y - at.y), r + 1e-9) << c.length;
        if (std::string(c.kind) == "high") {
            EXPECT_EQ(target.State, Role::ReceiveHigh);
        } else {
            EXPECT_EQ(target.State, Role::ChaseBall);
        }
    }
}

TEST_F(DecisionsTest, APassAlwaysHasATargetTheNearestOutfieldMateWhenNoneStandsInHisZones) {
    Role& passer = home("CM");
    passer.setPosition(0, 0);
    // No team-mate in his attack zones: all on the home goal line.
    EXPECT_EQ(AIRule::getPassTarget(*scene, passer), nullptr);
    home("LB").setPosition(-1300, 100);
    Role& nearest = home("LB");
    passer.changeState(Role::Pass);
    frames(60, 0.008);
    const std::string& t = scene->trace.text();
    EXPECT_NE(t.find("pass 1 CM " + nearest.index), std::string::npos) << t;
}

TEST_F(DecisionsTest, ChanceRollsDrawFirstAndTheDesktopSwitchMakesEverySucceed) {
    Role& r = home("CF");
    r.attributes.sho = 0;  // shootRight 0.25 at the bottom
    std::uint64_t before = scene->random.draws();
    int ok = 0;
    for (int i = 0; i < 400; ++i) ok += formula::isHappen(*scene, "shootRight", r);
    EXPECT_EQ(scene->random.draws(), before + 400);
    EXPECT_NEAR(ok / 400.0, 26.0 / 101, 0.08);  // draws 0 to 25 of 0 to 100
    scene->debug.debugRole = true;
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(formula::isHappen(*scene, "shootRight", r));
    EXPECT_EQ(scene->random.draws(), before + 450);
    // A key without a formula prints its name and never succeeds.
    EXPECT_FALSE(formula::isHappen(*scene, "header", r));
    EXPECT_TRUE(logContains("无法找到对应的公式数据:header"));
    // The goal chance: the shooter's sho against the goalkeeper's fig.
    r.attributes.sho = 300;
    away("GK").attributes.fig = 100;
    EXPECT_DOUBLE_EQ(formula::roll(*scene, "goal", r, &away("GK")).chance, 0.75);
    // Formulas rise or fall with the buffed attribute and are not clamped.
    r.attributes.awa = 31096;
    EXPECT_DOUBLE_EQ(formula::roll(*scene, "tackle", r).chance, 0.5);
    EXPECT_DOUBLE_EQ(formula::roll(*scene, "tackleFoul", r).chance, 0.25);
    r.addBuff({10007, "awa", 1.0});
    EXPECT_DOUBLE_EQ(formula::roll(*scene, "tackle", r).chance, 0.8);
    EXPECT_DOUBLE_EQ(formula::attribute(r, "awa"), 62192);
}

TEST_F(DecisionsTest, EveryFootballerCastsEveryPassiveSkillAtLevelOne) {
    Role& r = home("CF");
    const m::PassSkill& save = scene->tables->passSkills.at(10002);
    int cast = 0;
    for (int i = 0; i < 400; ++i) {
        auto buff = formula::passSKillCast(*scene, 10002, r);
        if (!buff) continue;
        ++cast;
        EXPECT_EQ(buff->attr, formula::attrList()[static_cast<std::size_t>(save.propertyType - 1)]);
        EXPECT_DOUBLE_EQ(buff->percentage, save.propertyBase);
    }
    EXPECT_NEAR(cast / 400.0, (save.castBase * 100 + 1) / 101, 0.08);
    EXPECT_FALSE(formula::passSKillCast(*scene, 12345, r));  // no prototype: never
    // A cast buff is kept under its id and shows its cut-in; the action removes it.
    scene->debug.debugRole = true;
    int shown = 0;
    for (int i = 0; i < 50 && !r.buffs.count(10003); ++i) r.passiveSkill(10003), ++shown;
    ASSERT_TRUE(r.buffs.count(10003));
    r.removeBuff(10003);
    EXPECT_TRUE(r.buffs.empty());
}

}  // namespace
