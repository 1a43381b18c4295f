#pragma once
// A match scene entered on the engine's virtual clock with timed headless
// ports it can look into: the input fixture (or a sample), a configuration,
// a skill policy, the result screen's arguments when they come.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "match/InputRecord.hpp"
#include "match/Samples.hpp"
#include "scripts/core/Ball.hpp"
#include "scripts/core/Keeper.hpp"
#include "scripts/core/headlessPorts.hpp"
#include "scripts/core/matchScene.hpp"
#include "support/EngineFixture.hpp"

namespace matchtest {

namespace m = velmora::match;

class SceneFixture : public testsupport::EngineFixture {
protected:
    void TearDown() override;

    // Enters the scene; the kick-off follows on the next frames.
    void enter(m::MatchInput in, m::MatchDebug config = m::MatchDebug::desktop(), std::optional<int> flag = {},
               m::SkillPolicy policy = m::SkillPolicy::never());
    void enterFixture(m::MatchDebug config = m::MatchDebug::desktop()) {
        enter(m::readMatchInput(inputRecord()), config);
    }
    // Frames until the first round has started.
    void kickOff();
    // The scene entered before, if any, left; the fixture entered afresh and played to its kick-off.
    void freshKickOff();
    // Exactly n more fixed steps, in frames of half a step.
    void steps(int n);
    // Frames of half a step until the condition holds; false after `seconds` of them.
    bool until(const std::function<bool()>& done, double seconds = 60);

    m::Scene& scene() { return ms->scene(); }
    m::Match& match() { return ms->match(); }
    m::Ball& ball() { return *scene().ball; }
    m::Team& playerTeam() { return match().playerTeam(); }
    m::Team& opponentTeam() { return match().opponentTeam(); }
    m::Role& player(const std::string& position) { return *playerTeam().player(position); }
    m::Role& rival(const std::string& position) { return *opponentTeam().player(position); }
    m::Keeper& keeperOf(m::Team& team) { return static_cast<m::Keeper&>(*team.getKeeper()); }
    // Every footballer of both teams stands, the ball free at (x, y).
    void stillLife(double x, double y);
    // The played cut-ins since the last call.
    std::vector<std::string> takeCutIns();

    m::MatchInput input;
    engine::Agent::Ptr root;
    std::unique_ptr<m::MatchScene> ms;
    std::shared_ptr<m::TimedCutIns> cutIns;
    std::shared_ptr<m::HeadlessDisplay> display;
    std::shared_ptr<m::PolicyPrompt> prompt;
    std::shared_ptr<m::UnansweredReport> report;
    std::optional<m::BalanceArgs> balance;
    std::vector<std::string> cues;
};

}  // namespace matchtest
