#pragma once
// A headless match on the engine's virtual clock: the root, base and
// fixed-step agents, the packaged tables, a scene record with a ball, and two
// teams built from the match input fixture. Steps are counted exactly.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kilnplugins/stableAgent.hpp"
#include "match/InputRecord.hpp"
#include "scripts/core/Ball.hpp"
#include "scripts/core/Role.hpp"
#include "scripts/core/Team.hpp"
#include "scripts/core/matchInput.hpp"
#include "scripts/core/scene.hpp"
#include "support/EngineFixture.hpp"

namespace matchtest {

namespace m = velmora::match;

// The match flow as the tests see it: what the ball and teams reported.
struct FakeMatch : m::MatchLink {
    std::vector<int> goals;
    std::vector<m::Point> outs;
    int clears = 0;
    double clock = 0;
    std::pair<int, int> score{0, 0};
    void goal(int side) override { goals.push_back(side); }
    void outField(double x, double y) override { outs.push_back({x, y}); }
    void clearSpeaialRecord() override { ++clears; }
    double time() const override { return clock; }
    std::pair<int, int> getScore() const override { return score; }

    // What the footballers report.
    std::vector<std::pair<m::Role*, int>> fouls;
    std::vector<int> goalKicks;
    int shotsInFlight = 0, secondHalves = 0;
    bool halfTimeDue = false;
    void addSpecialRecord() override { ++shotsInFlight; }
    bool isPrepareSecondHalf() const override { return halfTimeDue; }
    void foul(m::Role& role, int areaid) override { fouls.emplace_back(&role, areaid); }
    void goalKick(int side) override { goalKicks.push_back(side); }
    void changeToSecondHalf() override { ++secondHalves; }
};

class MatchFixture : public testsupport::EngineFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    // A new scene on new agents, with a new ball and no teams.
    void newMatch();

    // Both teams from the input fixture: the player's (433) on side 1, the
    // opponent's (442) on side 2, each the other's rival.
    void buildTeams();
    // Exactly n more steps of the fixed-step agent.
    void steps(int n);
    m::Role& home(const std::string& position) { return *homeTeam->player(position); }
    m::Role& away(const std::string& position) { return *awayTeam->player(position); }
    m::Ball& ball() { return *scene->ball; }

    engine::Agent::Ptr baseAgent, rtAgent;
    velmora::StableAgent::Ptr stable;
    std::unique_ptr<m::Scene> scene;
    FakeMatch match;
    m::MatchInput input;
    std::shared_ptr<m::Team> homeTeam, awayTeam;
};

#define EXPECT_POINT(p, ex, ey)        \
    do {                               \
        auto p_ = (p);                 \
        EXPECT_NEAR(p_.x, (ex), 1e-9); \
        EXPECT_NEAR(p_.y, (ey), 1e-9); \
    } while (0)

}  // namespace matchtest
