#include <gtest/gtest.h>

#include <sstream>

#include "match/SceneFixture.hpp"
#include "scripts/core/Team.hpp"

namespace {

using namespace matchtest;
using m::Ball;
using m::Role;

class SteeringTest : public SceneFixture {
protected:
    // `team` (1 the player's) fixed to `result`, `d` goals ahead, shoots from (x, y) of the goal it attacks.
    struct Shot {
        std::string shot, strike;  // their trace lines, without step and draws
        std::uint64_t shotDraws = 0, strikeDraws = 0;
    };
    Shot shoot(int team, const std::string& result, int d, double y, m::MatchDebug config = m::MatchDebug::desktop()) {
        enter(m::readMatchInput(inputRecord()), config);
        kickOff();
        scene().result = team == 1 ? std::array<std::string, 2>{result, other(result)}
                                   : std::array<std::string, 2>{other(result), result};
        m::Team& t = team == 1 ? playerTeam() : opponentTeam();
        match().score[t.index - 1] = std::max(d, 0);
        match().score[2 - t.index] = std::max(-d, 0);
        double x = t.getGoalPosition().x > 0 ? 1000 : -1000;
        stillLife(x, y);
        Role& shooter = *t.player("CF");
        shooter.setPosition(x, y);
        ball().changeState(Ball::Controlled, &shooter);
        std::size_t from = scene().trace.text().size();
        shooter.changeState(Role::Shoot);
        EXPECT_TRUE(until([&] { return scene().trace.text().find(" strike ", from) != std::string::npos; }, 3));
        Shot s;
        std::istringstream lines(scene().trace.text().substr(from));
        for (std::string line; std::getline(lines, line);) {
            std::istringstream in(line);
            std::uint64_t step, draws;
            std::string kind;
            in >> step >> draws >> kind;
            std::string rest;
            std::getline(in, rest);
            if (kind == "shot") s.shot = kind + rest, s.shotDraws = draws;
            if (kind == "strike") s.strike = kind + rest, s.strikeDraws = draws;
        }
        return s;
    }
    static std::string other(const std::string& r) { return r == "win" ? "lose" : "win"; }
};

TEST_F(SteeringTest, TheSideFixedToWinScoresBelowATwoGoalLeadWithoutTheGoalRollButWithTheSaveSkillDrawn) {
    for (int d : {-3, 0, 1}) {
        Shot s = shoot(1, "win", d, 100);
        EXPECT_EQ(s.shot.rfind("shot 1 CF win " + std::to_string(d) + " goal ", 0), 0u) << s.shot;
        EXPECT_EQ(s.strike.substr(s.strike.size() - 4), " - 1") << s.strike;  // no goal roll; a goal
        EXPECT_EQ(s.strikeDraws, s.shotDraws + 1);                            // the keeper's 10002 cast
        root->remove();
        root.reset();
    }
}

TEST_F(SteeringTest, TheSideFixedToLoseMissesWithinTheMarginAndWideOfAPostEvenFromTheMiddle) {
    for (double y : {0.0, 300.0, -300.0}) {
        Shot s = shoot(2, "lose", -1, y);
        EXPECT_NE(s.shot.find("shot 2 CF lose -1 miss"), std::string::npos) << s.shot;
        EXPECT_TRUE(s.shot.back() == '0') << s.shot;  // off target
        double aim = y < 0 ? 200 : -200;              // on y = 0 to one side too
        std::ostringstream want;
        want << "strike 2 CF -1500 " << aim << " - 0";
        EXPECT_EQ(s.strike, want.str());
        EXPECT_EQ(s.strikeDraws, s.shotDraws);  // no save skill for a shot off target
        root->remove();
        root.reset();
    }
}

TEST_F(SteeringTest, AtTheMarginTheFormulasDecide) {
    m::MatchDebug rolls = m::MatchDebug::desktop();
    rolls.debugRole = false;
    Shot s = shoot(2, "lose", -2, 100, rolls);
    EXPECT_NE(s.shot.find("shot 2 CF lose -2 roll"), std::string::npos) << s.shot;
    bool onTarget = s.shot.back() == '1';
    EXPECT_EQ(s.strikeDraws, s.shotDraws + (onTarget ? 2 : 0));  // save skill and goal roll
    root->remove();
    root.reset();
    // With the desktop switch every rolled shot is on target and a goal.
    s = shoot(1, "win", 2, 100);
    EXPECT_NE(s.shot.find("shot 1 CF win 2 roll"), std::string::npos) << s.shot;
    EXPECT_EQ(s.shot.back(), '1');
    EXPECT_EQ(s.strike.back(), '1');
    EXPECT_NE(s.strike.substr(s.strike.size() - 4), " - 1");
}

TEST_F(SteeringTest, ASkillShotScoresInAMatchFixedToBeLost) {
    enter(m::readMatchInput(inputRecord()), m::MatchDebug::desktop(), {}, m::SkillPolicy::always());
    kickOff();
    scene().result = {"lose", "win"};
    stillLife(1000, 100);
    Role& shooter = player("LW");  // skill 1 in the fixture
    ASSERT_EQ(shooter.skill, 1);
    shooter.setPosition(1000, 100);
    shooter.addEnergy(150);
    ball().changeState(Ball::Controlled, &shooter);
    shooter.changeState(Role::Shoot);
    ASSERT_TRUE(until([&] { return match().score[0] == 1; }, 10));
    EXPECT_EQ(prompt->taps, 1);
    EXPECT_NE(std::find(cutIns->played.begin(), cutIns->played.end(), "activeSkill elevator"), cutIns->played.end());
    EXPECT_LT(shooter.energy, 5);  // spent, growing again since
    ASSERT_EQ(playerTeam().records.goals.size(), 1u);
    EXPECT_NE(scene().trace.text().find("goal 1 1 LW skill"), std::string::npos);
    EXPECT_FALSE(scene().baseAgent->paused());
}

TEST_F(SteeringTest, GoalEntriesComeWithGoalsNotWithTheDecision) {
    Shot s = shoot(1, "win", 0, 100);
    ASSERT_EQ(s.strike.back(), '1');
    // The decided goal is turned wide before it reaches the goal: no entry.
    ball().shootToPos(1500, 1500, 700);
    ASSERT_TRUE(until([&] { return match().state == "pause"; }, 3));
    EXPECT_TRUE(playerTeam().records.goals.empty());
    EXPECT_EQ(match().score, (std::array<int, 2>{0, 0}));
    // A goal no shot decided is entered for the ball's last holder at the clock's text.
    ASSERT_TRUE(until([&] { return match().state == "init"; }, 5));
    std::string clock = match().clockText();
    Role* holder = ball().getPreMaster();
    ASSERT_NE(holder, nullptr);
    match().goal(2);
    ASSERT_EQ(opponentTeam().records.goals.size(), 1u);  // the scoring side's record
    EXPECT_EQ(opponentTeam().records.goals[0].name, holder->name);
    EXPECT_EQ(opponentTeam().records.goals[0].time, clock);
}

}  // namespace
