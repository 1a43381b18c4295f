/*
 * Enters a match scene with headless ports, drives it in frames of half a step and arranges still
 * positions for tests. A test enters first, since the other helpers reach through ms, and then
 * calls kickOff if it needs running play.
 */
#include "match/SceneFixture.hpp"

namespace matchtest {

void SceneFixture::TearDown() {
    if (root) root->remove();
    ms.reset();
    EngineFixture::TearDown();
}

void SceneFixture::enter(m::MatchInput in, m::MatchDebug config, std::optional<int> flag, m::SkillPolicy policy) {
    input = std::move(in);
    root = eng().root()->newAgent();
    display = std::make_shared<m::HeadlessDisplay>(root);
    prompt = std::make_shared<m::PolicyPrompt>(root, policy);
    report = std::make_shared<m::UnansweredReport>();
    m::SceneSetup setup;
    // The scene gets a pointer to the member, so what entry writes into the records can be read
    // from input afterwards.
    setup.input = &input;
    setup.flag = flag;
    setup.config = config;
    setup.display = display;
    setup.prompt = prompt;
    setup.report = report;
    setup.keepTraceText = true;
    setup.playSound = [this](const std::string& cue) { cues.push_back(cue); };
    setup.loadBalance = [this](const m::BalanceArgs& args) { balance = args; };
    ms = m::MatchScene::enter(root, std::move(setup));
    m::Scene& s = ms->scene();
    // Put in place before any frame runs, because the kick-off cut-in starts on the first one.
    s.cutIns = cutIns = std::make_shared<m::TimedCutIns>(root, s.baseAgent, s.tables->cutIns);
}

void SceneFixture::kickOff() {
    ASSERT_TRUE(until([this] { return !scene().rtAgent->paused() && scene().ball->getState() != m::Ball::Dead; }, 10));
}

void SceneFixture::freshKickOff() {
    if (root) root->remove();
    root.reset();
    enterFixture();
    kickOff();
}

void SceneFixture::steps(int n) {
    auto target = scene().steps.steps() + static_cast<std::uint64_t>(n);
    while (scene().steps.steps() < target) frames(1, 0.008);
}

bool SceneFixture::until(const std::function<bool()>& done, double seconds) {
    for (double t = 0; t < seconds; t += 0.008) {
        if (done()) return true;
        frames(1, 0.008);
    }
    // The last frame may have met the condition, so it is checked once more.
    return done();
}

void SceneFixture::stillLife(double x, double y) {
    for (m::Team* t : {match().team1.get(), match().team2.get()})
        for (const auto& r : t->players()) r->changeState(m::Role::Wait);
    ball().stopMove();
    ball().changeState(m::Ball::Free);
    ball().setPosition(x, y);
}

std::vector<std::string> SceneFixture::takeCutIns() {
    auto out = std::move(cutIns->played);
    // A moved-from vector has no specified content, so it is emptied explicitly.
    cutIns->played.clear();
    return out;
}

}  // namespace matchtest
