#pragma once
// The match: the referee of the simulation. It owns both teams and the
// referee footballer, the match clock with its two halves, the score, whose
// turn it is to kick off, and every restart of play; it steers nothing
// itself (the ordinary shot does), but it is what the ball, the teams and the
// footballers report to.
//
// The clock is kept as a whole count of steps: its time in clock units is
// 0.048 a step (3 units a second of 0.016 s steps), and half time, the end
// and the clock's text are worked out from the count exactly, so 90 units
// are step 1875 and show 45:00.

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "engine/Dispatcher.hpp"
#include "scripts/core/Team.hpp"
#include "scripts/core/ports.hpp"
#include "scripts/core/stepOrder.hpp"

namespace velmora::match {

struct Scene;
class Referee;

class Match : public MatchLink {
public:
    // The player's and the opponent's team records, edited by the scene.
    // Builds the player's team on side 1 in its kick-off layout, the
    // opponent's on side 2 defending, and the referee.
    static std::unique_ptr<Match> createMatch(Scene& scene, TeamInput& player, TeamInput& opponent);
    ~Match() override;
    Match(const Match&) = delete;
    Match& operator=(const Match&) = delete;

    std::array<TeamInput*, 2> teamData{};
    std::shared_ptr<Team> team1, team2;  // the teams now on side 1 and side 2
    std::shared_ptr<Role> referee;
    int totalTime = 180;
    int half = 1;
    bool prepareSecondHalf = false;
    int secondHalfRecord = 0;        // shots in flight
    std::array<int, 2> score{0, 0};  // goals of side 1 and side 2
    std::string state = "init";
    bool timerPause = false;
    bool isGoal = false;
    int lastGoal = 0;

    engine::Dispatcher<const std::string&> evTimer;        // every running step, the clock's text
    engine::Dispatcher<std::optional<int>> evScoreChange;  // after a goal (its side), after the half-time swap (none)
    engine::Dispatcher<> evMatchEnd;                       // once, at the final whistle

    // What the ball, teams and footballers report.
    void goal(int side) override;
    void outField(double x, double y) override;
    void clearSpeaialRecord() override { secondHalfRecord = 0; }
    void addSpecialRecord() override { ++secondHalfRecord; }
    double time() const override;
    std::string clockText() const override;
    std::pair<int, int> getScore() const override { return {score[0], score[1]}; }
    bool isEnded() const override { return ended_; }
    bool isPrepareSecondHalf() const override { return prepareSecondHalf; }
    void foul(Role& role, int areaid) override;
    void goalKick(int side) override;
    void changeToSecondHalf() override;
    void noteShot(const std::string& cause) override { shotCause_ = cause; }

    // Starts the referee and the first round.
    void startMatch();
    void prepareRound(Done callback);
    void startRound();
    void nextRound();
    void delayStartRound();
    // Restarts against `side`, the side that last touched the ball; the other side takes them.
    void cornerKick(int side, double x, double y);
    void throwIn(int side, double x, double y);
    void freeKick(int side, const std::string& position);
    void endMatch();
    // The skip: play stops for good, without the final whistle's event. No
    // step runs any more (a cut-in under way that resumes the agent moves
    // nothing), and no goal, restart, round or end comes; the ball is out of
    // play and hidden.
    void halt();
    void pause();
    void resume();
    void exchangeScore();
    void exchangeField();
    // A final score that fits the fixed result, the player's team standing on `playerindex`.
    void setScore(int playerindex);
    // The goal whose cut-in still runs counts now (its entry is already made).
    void settleGoal();

    std::uint64_t clockSteps() const { return steps_; }
    int kickoffSide() const { return kickoffSide_; }
    Team& teamOn(int side) const { return side == 2 ? *team2 : *team1; }
    // The team of the player (initial index 1) and the opponent's.
    Team& playerTeam() const { return team1->initIndex == 1 ? *team1 : *team2; }
    Team& opponentTeam() const { return team1->initIndex == 1 ? *team2 : *team1; }
    // The side on which the player's team stands now.
    int playerSide() const { return team1->initIndex == 1 ? 1 : 2; }

private:
    Match(Scene& scene);
    void build(TeamInput& player, TeamInput& opponent);
    void tick();
    // Half time or the end due: it comes in place of a restart.
    bool insteadOfRestart();
    // The fixed-step agent stands for `seconds` of the root agent, then `fn` runs.
    void delay(Done fn, double seconds = 0.5);
    void afterCelebration();
    // Who last touched the ball, and his side; before anyone has, the kick-off side's taker.
    Role* lastToucher() const;
    int lastToucherSide() const;
    Referee& theReferee() const;

    Scene& scene_;
    StepOrder::Slot clock_;
    std::uint64_t steps_ = 0;
    int kickoffSide_ = 1;
    bool ended_ = false;
    bool endDue_ = false;  // the clock has run out while a shot was in flight
    std::optional<int> pendingGoal_;
    std::string shotCause_;
};

}  // namespace velmora::match
