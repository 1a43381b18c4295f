/*
 * Sets up a scene on new agents with a ball and a newly read input, from which buildTeams makes
 * two opposing teams and which steps moves forward.
 */
#include "match/MatchFixture.hpp"

namespace matchtest {

void MatchFixture::SetUp() {
    EngineFixture::SetUp();
    newMatch();
}

void MatchFixture::newMatch() {
    // Teams are created on the scene and the scene on the agents, so they are released in that
    // order before the old agent is removed.
    homeTeam.reset();
    awayTeam.reset();
    scene.reset();
    match = FakeMatch{};
    if (baseAgent) baseAgent->remove();
    baseAgent = eng().root()->newAgent();
    stable = velmora::newStableAgent(baseAgent);
    rtAgent = stable->newAgent();
    scene = std::make_unique<m::Scene>(eng().root(), baseAgent, rtAgent, m::tables::get());
    scene->match = &match;
    scene->ball = m::Ball::createBall(*scene);
    input = m::readMatchInput(inputRecord());
}

void MatchFixture::TearDown() {
    homeTeam.reset();
    awayTeam.reset();
    scene.reset();
    EngineFixture::TearDown();
}

void MatchFixture::buildTeams() {
    const m::Tables& t = *scene->tables;
    homeTeam = m::Team::createTeam(
        *scene, {1, input.player.formationID, &t.formationOf(input.player.formationID), &input.player});
    awayTeam = m::Team::createTeam(
        *scene, {2, input.enemys.formationID, &t.formationOf(input.enemys.formationID), &input.enemys});
    homeTeam->initIndex = 1;
    awayTeam->initIndex = 2;
    // Linked only once both teams exist, and by raw pointer, so neither keeps the other alive.
    homeTeam->rivalTeam = awayTeam.get();
    awayTeam->rivalTeam = homeTeam.get();
    homeTeam->setGoalPosition({1500, 0});
    awayTeam->setGoalPosition({-1500, 0});
}

void MatchFixture::steps(int n) {
    auto target = scene->steps.steps() + static_cast<std::uint64_t>(n);
    // Frames of half a step: each advances at most one step.
    while (scene->steps.steps() < target) frames(1, 0.008);
}

}  // namespace matchtest
