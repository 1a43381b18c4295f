/*
 * Runs a match from the first kick-off to the end, with the clock's step function as its pulse.
 * Goals and restarts stop play, show a cut-in and set up the next scene in callbacks, which is why
 * those callbacks ask again whether the match has ended. Half time and the end may fall due at a
 * moment that does not suit them; prepareSecondHalf and endDue_ remember this until a tick, a
 * restart or the end of a celebration can act on it. Every round begins in startRound, which
 * clears what the last one left and lets the steps run again.
 */
#include "scripts/core/Match.hpp"

#include <algorithm>
#include <cstdio>

#include "engine/Log.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "scripts/core/Ball.hpp"
#include "scripts/core/Referee.hpp"
#include "scripts/core/scene.hpp"

namespace velmora::match {

namespace {
constexpr int other(int side) { return side == 1 ? 2 : 1; }
}  // namespace

// The clock gets only its place in the step order here; nothing ticks until startRound installs
// the function.
Match::Match(Scene& scene) : scene_(scene), clock_(scene.steps.slot(StepOrder::Phase::Clock)) {}

Match::~Match() {
    // Only its own entry is cleared, so a newer match already set in the scene stays.
    if (scene_.match == this) scene_.match = nullptr;
}

std::unique_ptr<Match> Match::createMatch(Scene& scene, TeamInput& player, TeamInput& opponent) {
    std::unique_ptr<Match> match(new Match(scene));
    // Set before build, so that whatever is built can already reach the match through the scene.
    scene.match = match.get();
    match->build(player, opponent);
    return match;
}

void Match::build(TeamInput& player, TeamInput& opponent) {
    // Only the addresses are kept, so both records must outlive their use through teamData.
    teamData = {&player, &opponent};
    totalTime = scene_.debug.totalTime > 0 ? scene_.debug.totalTime : 180;
    const Tables& t = *scene_.tables;
    team1 = Team::createTeam(scene_, {1, player.formationID, &t.formationOf(player.formationID), &player});
    team2 = Team::createTeam(scene_, {2, opponent.formationID, &t.formationOf(opponent.formationID), &opponent});
    // initIndex tells whose team it is, while team1 and team2 tell the side. playerTeam and
    // playerSide rely on it after the teams have been swapped.
    team1->initIndex = 1;
    team2->initIndex = 2;
    team1->rivalTeam = team2.get();
    team2->rivalTeam = team1.get();
    referee = createRole(scene_, RoleRecord{.index = "Referee", .isReferee = true});
    // This is the goal a team attacks: side 1 plays toward positive x. cornerKick looks for its
    // receiver near this point.
    team1->setGoalPosition({1500, 0});
    team2->setGoalPosition({-1500, 0});
    state = "init";
}

Referee& Match::theReferee() const { return static_cast<Referee&>(*referee); }

// ---- the clock ----

double Match::time() const { return static_cast<double>(steps_) * 6 / 125; }

// Each step is worth 1.44 seconds of text, and whole division drops the fraction: 100 steps give
// 144, shown as 2:24. Minutes run on past 59.
std::string Match::clockText() const {
    std::uint64_t seconds = steps_ * 36 / 25;  // 30 seconds of the text per clock unit
    char text[32];
    std::snprintf(text, sizeof text, "%llu:%02llu", static_cast<unsigned long long>(seconds / 60),
                  static_cast<unsigned long long>(seconds % 60));
    return text;
}

void Match::tick() {
    if (timerPause) return;
    // The whistle waits for the shot in flight; once it has ended the match does (a goal freezes the clock first).
    if (endDue_) {
        if (secondHalfRecord == 0) endMatch();
        return;
    }
    ++steps_;
    // time > totalTime / 2, in whole steps: 0.048 n > T / 2.
    if (half == 1 && 12 * steps_ > 125 * static_cast<std::uint64_t>(totalTime)) {
        // With totalTime 180 this first holds at step 1876, as 12 * 1876 = 22512 exceeds 22500.
        // The flag stays up until the change, so a ball in the air, a pause or a shot in flight
        // only delays half time.
        prepareSecondHalf = true;
        int b = scene_.ball->getState();
        bool inPlay = b == Ball::Free || b == Ball::Controlled || b == Ball::Bouncing;
        if (inPlay && state != "pause" && secondHalfRecord == 0) changeToSecondHalf();
    }
    evTimer.fire(clockText());
    // The same test for the full time: with 180 it first holds at step 3751.
    if (6 * steps_ > 125 * static_cast<std::uint64_t>(totalTime)) {
        // A shot struck before the whistle is played out, so that a goal the steering decided is scored.
        if (secondHalfRecord > 0) {
            endDue_ = true;
            return;
        }
        endMatch();
    }
}

// ---- rounds ----

void Match::startMatch() {
    referee->start();
    startRound();
}

void Match::prepareRound(Done callback) {
    // The footballers wait at once, but positions change only inside the highLight. `callback` may
    // be null when the caller starts the round by another way, as afterCelebration does.
    for (Team* t : {team1.get(), team2.get()})
        for (const auto& role : t->players()) role->changeState(Role::Wait);
    scene_.display->highLight(
        [this] {
            if (ended_) return;
            scene_.cameraZoomReset();
            Ball& ball = *scene_.ball;
            ball.stopMove();
            ball.setPosition(0, 0);
            ball.changeState(Ball::Dead);
            teamOn(kickoffSide_).changeTeamPositions(1);
            teamOn(other(kickoffSide_)).changeTeamPositions(2);
            theReferee().resetPosition();
        },
        std::move(callback));
}

void Match::startRound() {
    if (ended_) return;
    // Lifts the hold set at half time; without it nothing would step in the second half.
    scene_.steps.release();
    secondHalfRecord = 0;
    scene_.ball->changeState(Ball::Free);
    // goal() ignores everything while isGoal is set, so it must be cleared before play goes on.
    // The step count is left alone, and the clock continues where it stood.
    isGoal = false;
    timerPause = false;
    shotCause_.clear();
    scene_.ball->homming();
    scene_.note([&](TraceLine& l) { l << "restart kickoff" << kickoffSide_; });
    team1->start();
    team2->start();
    clock_.install([this](double, double) { tick(); });
}

void Match::delayStartRound() {
    scene_.ball->homming();
    delay([this] { startRound(); }, 1);
}

void Match::nextRound() {
    scene_.ball->homming();
    // The teams have changed ends by now, so side 1 is the team that began on side 2: each team
    // kicks off one half.
    kickoffSide_ = 1;
    prepareRound([this] { startRound(); });
}

void Match::delay(Done fn, double seconds) {
    // The wait is timed by the root agent because the fixed-step agent stands meanwhile. That
    // agent resumes before fn runs, and unlike pause() this leaves `state` unchanged.
    scene_.rtAgent->pause();
    scene_.rootAgent->timeout(seconds, [this, fn = std::move(fn)] {
        scene_.rtAgent->resume();
        fn();
    });
}

void Match::pause() {
    scene_.rtAgent->pause();
    // tick reads this word and does not start half time while it is "pause".
    state = "pause";
}

void Match::resume() {
    scene_.rtAgent->resume();
    state = "init";
}

// ---- goals ----

Role* Match::lastToucher() const {
    if (Role* r = scene_.ball->getPreMaster()) return r;
    return teamOn(kickoffSide_).kickoff;
}

int Match::lastToucherSide() const {
    Role* r = scene_.ball->getPreMaster();
    return r ? r->getTeamID() : kickoffSide_;
}

void Match::goal(int side) {
    // One goal a round: a second report before the next startRound is dropped.
    if (isGoal || ended_) return;
    // The scorer is whoever controlled the ball last, even a footballer of the conceding side; the
    // entry still goes to the scoring team.
    Role* scorer = lastToucher();
    isGoal = true;
    lastGoal = side;
    kickoffSide_ = other(side);
    Team& scoring = teamOn(side);
    Team& conceding = teamOn(other(side));
    // The score itself rises only in settleGoal, so the cut-in receives the old numbers.
    CutInPort::GoalArgs before{score[0], score[1]};
    scene_.playSound(scoring.initIndex == 1 ? "battle_goal" : "battle_conceding");
    timerPause = true;
    // The entry is made with the goal itself, so the scorers always match the score.
    scoring.recordGoal(scorer ? scorer->name : std::string());
    std::string cause = shotCause_.empty() ? "noshot" : shotCause_;
    scene_.note([&](TraceLine& l) {
        l << "goal" << side << scoring.initIndex << (scorer ? scorer->index : "-") << cause << score[0] << score[1];
    });
    // The celebration and the cut-in each have their own callback: this one leads to the next
    // round, the cut-in's counts the goal.
    scoring.cheer([this] { afterCelebration(); });
    conceding.dismay();
    scene_.cameraFollowsBall(false);
    std::optional<std::int64_t> card = scorer ? scorer->id : std::nullopt;
    pendingGoal_ = side;
    scene_.cutIns->goal(side == 1 ? "leftgoal" : "rightgoal", before, card, [this] {
        scene_.ball->hide();
        settleGoal();
    });
}

void Match::settleGoal() {
    // Emptying pendingGoal_ makes the goal count once, however often this is called. There is no
    // test of ended_, so a goal still under its cut-in counts after the end too.
    if (!pendingGoal_) return;
    int side = *pendingGoal_;
    pendingGoal_.reset();
    ++score[static_cast<std::size_t>(side - 1)];
    evScoreChange.fire(side);
}

void Match::afterCelebration() {
    if (ended_) return;
    // The end goes before half time, and half time before an ordinary kick-off.
    if (endDue_) return endMatch();
    if (prepareSecondHalf) {
        changeToSecondHalf();
        scene_.cameraFollowsBall(true);
        return;
    }
    // This only sets the teams up; the round itself starts after the camera has reached the centre
    // and a further second has passed.
    prepareRound(nullptr);
    scene_.cameraMoveTo(scene_.project(0, 0), [this] {
        scene_.cameraFollowsBall(true);
        delayStartRound();
    });
}

// ---- restarts ----

bool Match::insteadOfRestart() {
    // A true result tells the caller to drop its restart, as the end or half time has taken its
    // place.
    if (endDue_) {
        endMatch();
        return true;
    }
    if (!prepareSecondHalf) return false;
    changeToSecondHalf();
    return true;
}

void Match::outField(double x, double y) {
    if (ended_) return;
    int side = lastToucherSide();
    // Side 2 defends the goal at positive x. A ball over that line last touched by side 2 is a
    // corner for side 1; last touched by side 1 it is a goal kick for side 2.
    if ((x > kHalfLength && side == 2) || (x < -kHalfLength && side == 1)) {
        cornerKick(side, x, y);
    } else if ((x < -kHalfLength && side == 2) || (x > kHalfLength && side == 1)) {
        goalKick(side);
    } else {
        throwIn(side, x, std::clamp(y, -kHalfWidth, kHalfWidth));
    }
}

void Match::goalKick(int side) {
    if (ended_ || insteadOfRestart()) return;
    Team* taking = &teamOn(other(side));
    Team* against = &teamOn(side);
    shotCause_.clear();
    scene_.note([&](TraceLine& l) { l << "restart goalkick" << other(side); });
    pause();
    scene_.ball->changeState(Ball::Free);
    scene_.cutIns->cutScenes("goalkick", [this, taking, against] {
        if (ended_) return;  // skipped under its cut-in
        scene_.display->highLight(
            [this, taking, against] {
                scene_.cameraZoomReset();
                taking->changeSpecialPosition("GoalKick", 1);
                against->changeSpecialPosition("GoalKick", 2);
                Role* keeper = taking->getKeeper();
                // 20 in front of the keeper, toward the middle: side 2 stands at positive x, so
                // its ball lies at a smaller x.
                scene_.ball->setPosition(keeper->posX + (taking->index == 2 ? -20 : 20), keeper->posY);
            },
            nullptr);
        delay(
            [this, taking] {
                resume();
                taking->getKeeper()->changeState(Role::Dribbling);
            },
            1);
    });
}

void Match::cornerKick(int side, double, double y) {
    if (ended_ || insteadOfRestart()) return;
    Team* taking = &teamOn(other(side));
    Team* against = &teamOn(side);
    // The two sides face each other, so the same y is the opposite flank for each. A ball last
    // touched by side 1 at y = -300 gives CornerKick_D, taken by the RM of side 2.
    bool lower = (y < 0 && side == 1) || (y > 0 && side == 2);
    std::string layout = lower ? "CornerKick_D" : "CornerKick_U";
    Role* kicker = taking->player(lower ? "RM" : "LM");
    if (!kicker) raise("无法找到对应的自由球发球队员");
    ++taking->records.corner;  // counted for the team that takes it
    shotCause_.clear();
    scene_.note([&](TraceLine& l) { l << "restart cornerkick" << other(side) << layout; });
    scene_.ball->changeState(Ball::Free);
    pause();
    scene_.cutIns->cutScenes("cornerkick", [this, taking, against, layout, kicker] {
        if (ended_) return;  // skipped under its cut-in
        scene_.display->highLight(
            [this, taking, against, layout, kicker] {
                resume();
                // The layout comes first, since the ball is then placed where it has put the
                // kicker.
                taking->changeSpecialPosition(layout, 1);
                against->changeSpecialPosition(layout, 2);
                scene_.ball->setPosition(kicker->posX, kicker->posY);
                kicker->changeState(Role::Dribbling);
                // Dribbling gives him the ball; its movement is stopped so that he passes from the
                // spot. The receiver is the team-mate nearest the attacked goal, himself left out.
                kicker->stopMove();
                Point goal = taking->getGoalPosition();
                Role* target = taking->getNearestPlayerToPos(goal.x, goal.y, kicker);
                kicker->changeState(Role::Pass, StateArgs{.footballer = target});
            },
            nullptr);
    });
}

void Match::throwIn(int side, double x, double y) {
    if (ended_ || insteadOfRestart()) return;
    Team* taking = &teamOn(other(side));
    shotCause_.clear();
    scene_.note([&](TraceLine& l) { l << "restart throwin" << other(side) << x << y; });
    scene_.ball->changeState(Ball::Free);
    pause();
    scene_.cutIns->cutScenes("throwin", [this, taking, x, y] {
        if (ended_) return;  // skipped under its cut-in
        scene_.display->highLight(
            [this, taking, x, y] {
                resume();
                // Chosen only now, after the cut-in, by where the footballers stand at this
                // moment.
                Role* thrower = taking->getNearestPlayerToBall();
                if (y > 0) {
                    // He stands 5 outside the line and faces the pitch; y = 0 falls to the other
                    // branch.
                    thrower->setPosition(x, y + 5);
                    thrower->setDirection(0, -1);
                } else {
                    thrower->setPosition(x, y - 5);
                    thrower->setDirection(0, 1);
                }
                thrower->changeState(Role::Dribbling);
                thrower->stopMove();
                thrower->changeState(Role::Pass);
            },
            nullptr);
    });
}

void Match::freeKick(int side, const std::string& position) {
    if (ended_ || insteadOfRestart()) return;
    Team* taking = &teamOn(other(side));
    Team* against = &teamOn(side);
    auto it = scene_.tables->PenaltyKick_Role.find(position);
    // The table names the taker's place in the team for this position. An unknown position or an
    // empty place raises before play is paused or anything is noted.
    Role* kicker = it == scene_.tables->PenaltyKick_Role.end() ? nullptr : taking->player(it->second);
    if (!kicker) raise("无法找到对应的自由球发球队员");
    shotCause_.clear();
    scene_.note([&](TraceLine& l) { l << "restart freekick" << other(side) << position; });
    pause();
    scene_.cutIns->cutScenes("freekick", [this, taking, against, position, kicker] {
        if (ended_) return;  // skipped under its cut-in
        scene_.display->highLight(
            [this, taking, against, position, kicker] {
                taking->changeSpecialPosition(position, 1);
                against->changeSpecialPosition(position, 2);
                // Whatever the ball was doing at the foul, the kicker takes it where he stands.
                Ball& ball = *scene_.ball;
                ball.stopMove();
                ball.changeState(Ball::Free);
                ball.setPosition(kicker->posX, kicker->posY);
                kicker->changeState(Role::Dribbling);
                kicker->stopMove();
                resume();
                kicker->changeState(Role::Pass);
            },
            nullptr);
    });
}

void Match::foul(Role& role, int areaid) {
    if (ended_ || prepareSecondHalf || endDue_) return;  // while half time or the end is due, play goes on
    auto it = scene_.tables->PenaltyKick_Area.find(areaid);
    // An area without an entry in the table gives no free kick, and play goes on.
    if (it == scene_.tables->PenaltyKick_Area.end()) return;
    freeKick(role.getTeamID(), it->second);
}

// ---- halves and the end ----

void Match::changeToSecondHalf() {
    // Several paths lead here, so a second call must do nothing. `half` is set before the cut-in,
    // which also covers calls made while the banner shows.
    if (half == 2) return;
    secondHalfRecord = 0;
    half = 2;
    prepareSecondHalf = false;
    pause();
    scene_.note([](TraceLine& l) { l << "half 2"; });
    // Play stands from this moment to the second half's kick-off: nothing
    // more of this step runs, and nobody acts under the banner or while the
    // teams change ends.
    scene_.steps.hold();
    team1->standStill();
    team2->standStill();
    scene_.cutIns->cutScenes("halftime", [this] {
        if (ended_) return;  // skipped under the banner
        // The agent runs again from here, yet the hold on the steps lasts until startRound
        // releases it.
        resume();
        scene_.ball->stopMove();
        scene_.ball->changeState(Ball::Free);
        scene_.exchangeFieldName();
        exchangeScore();
        exchangeField();
        nextRound();
    });
}

void Match::exchangeScore() {
    // The score is kept by side, so it has to turn with the teams: 2 and 1 become 1 and 2.
    std::swap(score[0], score[1]);
    evScoreChange.fire(std::nullopt);
}

void Match::exchangeField() {
    // Each team is told its new side before the pointers are swapped. The goals are set
    // afterwards, so that they go to the teams now on each side.
    team1->exchangeField(2);
    team2->exchangeField(1);
    std::swap(team1, team2);
    prepareRound(nullptr);
    team1->setGoalPosition({1500, 0});
    team2->setGoalPosition({-1500, 0});
}

void Match::endMatch() {
    if (ended_) return;
    // Set before the event fires, so that its listeners already find the match ended and cannot
    // end it twice.
    ended_ = true;
    clock_.clear();
    Ball& ball = *scene_.ball;
    ball.stopMove();
    ball.changeState(Ball::Dead);
    ball.hide();
    scene_.note([&](TraceLine& l) { l << "end" << score[0] << score[1]; });
    evMatchEnd.fire();
    scene_.playSound("battle_end");
}

void Match::halt() {
    if (ended_) return;
    ended_ = true;
    clock_.clear();
    // Unlike endMatch this also stops the agent, and it fires no event, plays no sound and notes
    // no end.
    pause();
    // Whatever cut-in or flash is under way may resume the agent; nothing steps all the same.
    scene_.steps.hold();
    Ball& ball = *scene_.ball;
    ball.stopMove();
    ball.changeState(Ball::Dead);
    ball.hide();
}

void Match::setScore(int playerindex) {
    bool playerWins = scene_.result[0] == "win";
    // Index of the side that must win: the player on side 1 with a win gives 0, on side 2 with a
    // win 1, and any other result turns this round.
    int winner = (playerindex == 1) == playerWins ? 0 : 1;
    int& a = score[static_cast<std::size_t>(winner)];
    int& b = score[static_cast<std::size_t>(1 - winner)];
    if (b < a) {
        // Goals are only added, never taken away. The winner's draw comes first because it limits
        // the loser's: from 2 and 1, a raised to 3 lets b gain at most 3 - 1 - 1 = 1, so it stays
        // behind.
        a += static_cast<int>(scene_.random.whole(0, 2));
        b += static_cast<int>(scene_.random.whole(0, a - b - 1));
    } else {
        // Level or behind, the winner is lifted to one to three goals above the other, whose score
        // stays as it is.
        a = b + static_cast<int>(scene_.random.whole(1, 3));
    }
}

}  // namespace velmora::match
