/*
 * Checks how a footballer's target point is computed from a list of positioning rules. The first
 * tests use the rules the built teams carry and move the ball through its states to select one;
 * the later ones compile small lists with loadRule and ask them for a target directly. In both,
 * the first rule whose conditions hold supplies weighted candidate points, and their mean is the
 * target. Coordinates written in a rule are turned for side two, while live positions are used as
 * they stand.
 */
#include <gtest/gtest.h>

#include "kilnplugins/kiln_error.hpp"
#include "match/MatchFixture.hpp"

namespace {

using namespace matchtest;
using engine::Value;
using m::Point;

class PositionRuleTest : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        buildTeams();
    }
    Point target(m::Role& r) { return r.positionRule()->getTarget(*scene, r); }
    // A rule list of one rule that always applies.
    static m::RuleList oneRule(std::vector<m::RuleCandidate> candidates) {
        return m::RuleList{"TEST", {m::RuleEntry{{}, "atkArea", std::move(candidates)}}};
    }
};

TEST_F(PositionRuleTest, AForwardWhoWasTheLastControllerHeadsForHisRulesPointMirroredOnSideTwo) {
    // Control has to come before the release: it is what makes him the last controller, and Free
    // alone would name nobody.
    ball().changeState(m::Ball::Controlled, &home("CF"));
    ball().changeState(m::Ball::Free);  // he passed: rule 1 holds until someone else takes the ball
    EXPECT_POINT(target(home("CF")), 1375, 65);
    ball().changeState(m::Ball::Controlled, &away("CF"));
    EXPECT_POINT(target(away("CF")), -1375, -65);
    // His team-mate follows rule 2; the rival team rule 3.
    ball().setPosition(-400, 300);
    ball().changeState(m::Ball::Controlled, &home("CF"));
    Point mate = target(home("CM"));
    // 600 + 40 + 60 gives x 700; the weights add up to 1, so the division changes nothing here.
    EXPECT_POINT(mate, (0.4 * 1500 + 0.4 * 100 + 0.2 * 300) / 1.0, 0);
    m::Role& rival = away("LB");  // rule 3: 0.5 (-950, -425) and 0.5 own goal, mirrored
    // Turned for side two, both points have positive x: 475 + 750 = 1225, and y is 212.5.
    EXPECT_POINT(target(rival), 0.5 * 950 + 0.5 * 1500, 0.5 * 425);
}

TEST_F(PositionRuleTest, BeforeTheFirstControlTheOpeningRuleHoldsAndNeverAgainAfterIt) {
    ball().setPosition(200, -100);
    m::Role& cm = home("CM");
    cm.setPosition(-500, 50);
    // Rule 4: 0.5 (ball x, 0.8 y + 0.2 ball y), 0.3 (100, 0), 0.2 the rival goal.
    Point opening{0.5 * 200 + 0.3 * 100 + 0.2 * 1500, 0.5 * (0.8 * 50 + 0.2 * -100)};
    // x is 100 + 30 + 300 = 430 and y is 0.5 * (40 - 20) = 10; the other two candidates lie on y
    // 0.
    EXPECT_POINT(target(cm), opening.x, opening.y);
    // The goalkeeper's only rule: 0.8 his goal, 0.2 the ball.
    EXPECT_POINT(target(home("GK")), 0.8 * -1500 + 0.2 * 200, 0.2 * -100);
    // Only the goal changes sides, from -1500 to 1500. The ball's share stays 40 and -20 for both
    // goalkeepers, giving x -1160 and 1240.
    EXPECT_POINT(target(away("GK")), 0.8 * 1500 + 0.2 * 200, 0.2 * -100);

    // One control by a rival ends the opening rule for both teams, and releasing the ball does not
    // bring it back.
    ball().changeState(m::Ball::Controlled, &away("ST"));
    ball().changeState(m::Ball::Free);
    for (auto& r : scene->rolesMap) {
        if (r->index == "GK") {
            // No rule of the goalkeeper applies any more: he stays where he is.
            EXPECT_EQ(target(*r), r->getPosition());
        }
    }
    EXPECT_NE(target(cm), opening);  // rule 3 now, for ever
    // The weights add up to 0.9, so -650 becomes about -722.2; a sum without the division would
    // fall short.
    EXPECT_POINT(target(cm), (0.4 * -1500 + 0.5 * -100) / 0.9, 0);
}

TEST_F(PositionRuleTest, PointIsMirroredForTeamIndexTwoAndTheMeanDividesByTheWeights) {
    auto rule =
        m::loadRule(oneRule({{0.5, "point", {Value(-100), Value(0)}}, {0.3, "point", {Value(-100), Value(40)}}}));
    // x is (-50 - 30) / 0.8 = -100 and y is 12 / 0.8 = 15; side two gets the same point with both
    // signs turned.
    Point t1 = rule.getTarget(*scene, home("CM"));
    Point t2 = rule.getTarget(*scene, away("CM"));
    EXPECT_POINT(t1, -100, 0.3 * 40 / 0.8);
    EXPECT_POINT(t2, 100, -0.3 * 40 / 0.8);
}

TEST_F(PositionRuleTest, ARuleThatYieldsNothingOrNoWeightKeepsTheFootballerWhereHeIs) {
    home("CM").setPosition(-321, 123);
    // The own 433 has no CDM, the rival 442 no CB.
    auto nothing =
        m::loadRule(oneRule({{0.5, "playerByIndex", {Value("CDM")}}, {0.5, "oppoPlayerByIndex", {Value("CB")}}}));
    EXPECT_EQ(nothing.getTarget(*scene, home("CM")), (Point{-321, 123}));
    // Both candidates yield points here, but their weights add up to 0, which leaves nothing to
    // divide by.
    auto weightless = m::loadRule(oneRule({{0, "ballPos", {}}, {0, "oppoGatePosition", {}}}));
    EXPECT_EQ(weightless.getTarget(*scene, home("CM")), (Point{-321, 123}));
    // No rule holding at all: the same.
    m::RuleList never{"TEST", {m::RuleEntry{{{"selfHandleBall", {}}}, "atkArea", {{1, "ballPos", {}}}}}};
    EXPECT_EQ(m::loadRule(never).getTarget(*scene, home("CM")), (Point{-321, 123}));
    // A function that finds its footballer yields his point.
    auto mate = m::loadRule(oneRule({{1, "playerByIndex", {Value("LB")}}, {1, "oppoPlayerByIndex", {Value("CAM")}}}));
    Point lb = home("LB").getPosition(), cam = away("CAM").getPosition();
    // Equal weights give the midpoint. The rival's position goes in unturned, unlike a point
    // written in the rule.
    EXPECT_POINT(mate.getTarget(*scene, home("CM")), (lb.x + cam.x) / 2, (lb.y + cam.y) / 2);
}

TEST_F(PositionRuleTest, TheOtherPositionFunctionsYieldTheirPoints) {
    m::Role& r = away("RM");
    r.setPosition(300, -200);
    r.setDirection(0, -2);
    r.startPos = {640, 10};
    ball().setPosition(-50, 400);
    struct Case {
        const char* fn;
        Point want;
    };
    // The footballer is on side two, so his own goal is at x 1500. ballPosX keeps the ball's x and
    // mixes y to -160 + 80 = -80. selfForward yields an offset along his direction, not added to
    // his position (300, -200).
    for (Case c : {Case{"gatePosition", {1500, 0}}, Case{"oppoGatePosition", {-1500, 0}},
                   Case{"selfStartPos", {640, 10}}, Case{"ballPosX", {-50, 0.8 * -200 + 0.2 * 400}},
                   Case{"selfForward", {0, -50}}, Case{"ballPos", {-50, 400}}}) {
        auto rule = m::loadRule(oneRule({{1, c.fn, {}}}));
        EXPECT_POINT(rule.getTarget(*scene, r), c.want.x, c.want.y);
    }
}

TEST_F(PositionRuleTest, ACandidateYieldingXWithoutYIsAConfigurationError) {
    m::RuleList list{"CF",
                     {m::RuleEntry{{{"selfHandleBall", {}}}, "atkArea", {{1, "ballPos", {}}}},
                      m::RuleEntry{{}, "atkArea", {{0.5, "ballPos", {}}, {0.5, "point", {Value(100)}}}}}};
    // Compiled outside the try block: the missing y must be noticed when the target is asked for,
    // not at loading.
    auto rule = m::loadRule(list);
    try {
        rule.getTarget(*scene, home("CF"));
        FAIL() << "x without y";
    } catch (const velmora::ScriptError& e) {
        // The message names the list, then the rule and the candidate, both counted from 1. The
        // first rule is passed over because he does not have the ball.
        EXPECT_STREQ(e.what(), "配置错误,请检查相关规则配置:CF-2,positions-2");
    }
}

TEST_F(PositionRuleTest, ANameMissingFromTheVocabulariesFailsWhenTheListIsCompiled) {
    // The candidate list is left empty so that the condition's name is the one thing that can be
    // rejected.
    m::RuleList badCondition{"LM", {m::RuleEntry{{{"isInOwnHalf", {}}}, "atkArea", {}}}};
    EXPECT_THROW(m::loadRule(badCondition), m::RuleError);
    EXPECT_THROW(m::loadRule(oneRule({{1, "centreSpot", {}}})), m::RuleError);
    EXPECT_THROW(m::loadRule(oneRule({{1, "point", {Value("far"), Value(0)}}})), m::RuleError);
    // Every condition of the vocabulary compiles, the unused one included, which never holds.
    for (const char* name : {"isInAtkArea", "isInDefArea", "isInOppoPenaltyArea", "teamHandleBall",
                             "oppoTeamHandleBall", "noOneHandleBall", "selfHandleBall", "selfNotHandleBall"})
        EXPECT_NE(m::conditions::find(name), nullptr) << name;
    m::RuleList penalty{"LM", {m::RuleEntry{{{"isInOppoPenaltyArea", {}}}, "atkArea", {{1, "ballPos", {}}}}}};
    // He stands in front of the rival goal, yet keeps his place; had the condition held, the
    // target would be the ball.
    home("LM").setPosition(1300, 0);
    EXPECT_EQ(m::loadRule(penalty).getTarget(*scene, home("LM")), (Point{1300, 0}));
}

TEST_F(PositionRuleTest, ZoneConditionsTestTheFootballersOwnPointInHisFrame) {
    // The point (7, 7) is a marker: it comes out when the condition holds, and otherwise the
    // footballer's own position does.
    m::RuleList list{"CM", {m::RuleEntry{{{"isInAtkArea", {}}}, "atkArea", {{1, "point", {Value(7), Value(7)}}}}}};
    auto rule = m::loadRule(list);
    home("CM").setPosition(-250, 0);  // 31015: one of his attack zones
    EXPECT_POINT(rule.getTarget(*scene, home("CM")), 7, 7);
    away("CM").setPosition(-1200, 0);  // in none of his zones, turned for side 2
    EXPECT_POINT(rule.getTarget(*scene, away("CM")), -1200, 0);
    // The mirror image of (-250, 0), hence the same zone in his own frame; the marker is turned as
    // well.
    away("CM").setPosition(250, 0);
    EXPECT_POINT(rule.getTarget(*scene, away("CM")), -7, -7);
}

}  // namespace
