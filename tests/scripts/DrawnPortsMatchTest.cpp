// A whole match with the drawn cut-ins, shot effects and skill button in
// place of the timed ports plays the very match the headless ports play,
// also when every frame is drawn offscreen.

#include <gtest/gtest.h>

#include <map>

#include "FrameworkFixture.hpp"
#include "engine/Modules.hpp"
#include "scripts/actions/core/battleAction.hpp"
#include "scripts/actions/core/drawnPorts.hpp"
#include "scripts/core/Role.hpp"
#include "scripts/core/headlessMatch.hpp"
#include "support/RenderFixture.hpp"

namespace {

namespace m = velmora::match;
namespace drawn = velmora::drawnPorts;

// The drawn cut-ins, watching the score around every goal cut-in.
class ScoreWatch : public drawn::DrawnCutIns {
public:
    // The scene is kept by reference for its score and must outlive this object. The base class
    // gets the scene's two agents and the lookup from a footballer to his node.
    ScoreWatch(m::MatchScene& scene, drawn::NodeOf nodeOf)
        : DrawnCutIns(scene.scene().rootAgent, scene.scene().baseAgent, std::move(nodeOf)), scene_(scene) {}
    // Wraps the done callback to look at the score on both sides of it, since calling done is what
    // adds the point. With 1-0 and "leftgoal" the score must still be 1-0 when the cut-in ends and
    // 2-0 right after done. Which side scored is worked out at capture time, because name is a
    // reference that may be gone when the callback runs.
    void goal(const std::string& name, GoalArgs args, std::optional<std::int64_t> card, m::Done done) override {
        auto before = scene_.match().getScore();
        EXPECT_EQ(before, std::make_pair(args.leftScore, args.rightScore));
        DrawnCutIns::goal(name, args, card, [this, before, done, left = name == "leftgoal"] {
            EXPECT_EQ(scene_.match().getScore(), before) << "the point waits for the cut-in";
            done();
            auto after = before;
            ++(left ? after.first : after.second);
            EXPECT_EQ(scene_.match().getScore(), after);
            ++goals;
        });
    }
    // Raised only after done has returned, so it counts cut-ins that ran to their end, not those
    // merely started.
    int goals = 0;

private:
    m::MatchScene& scene_;
};

// The base fixture is a parameter so that the same play() serves both a run without drawing and
// one drawn offscreen.
template <class Base>
class DrawnMatch : public Base {
protected:
    // Plays one whole match. Input, seed, skill policy and time step are the same for both
    // settings of drawnPorts, so a difference between two results can come only from the ports or
    // from the onFrame hook.
    m::HeadlessResult play(std::uint64_t seed, bool drawnPorts, std::function<void(m::MatchScene&)> onFrame = {}) {
        m::MatchInput input = m::readMatchInput(engine::modules::run("settings.offlinebattle"), "offlinebattle");
        m::HeadlessOptions o;
        if (drawnPorts) {
            // Each footballer gets a node of his own on a stage, as the drawn scene gives him a sprite.
            auto stage = velmora::display_ex::newStage2D();
            // The map sits behind a shared pointer, so the copies of this lambda given to the
            // cut-ins and to the effects look up the same nodes. Without that, each copy would
            // create its own node for a footballer.
            auto nodeOf =
                [stage, nodes = std::make_shared<std::map<const m::Role*, engine::Node::Ptr>>()](const m::Role& role) {
                    // The lookup inserts a null entry for a new role, and the reference lets the
                    // next line fill it in place.
                    auto& n = (*nodes)[&role];
                    if (!n) stage->addChild(n = engine::Node::create());
                    return n;
                };
            auto buttonPos = engine::Node::create();
            stage->addChild(buttonPos);
            o.prompt = [this, buttonPos](const engine::Agent::Ptr& root) {
                // The assignment also is the return value: the match and the test hold the same
                // prompt, so the test can ask for its button after the match.
                return prompt = std::make_shared<drawn::ButtonPrompt>(root, buttonPos);
            };
            // The ports are swapped when the scene is entered because they are built from its
            // agents, which do not exist earlier. The watch member keeps the cut-ins alive for
            // reading the goals after the match.
            o.onEnter = [this, nodeOf](m::MatchScene& scene) {
                m::Scene& s = scene.scene();
                s.cutIns = watch = std::make_shared<ScoreWatch>(scene, nodeOf);
                s.effects = std::make_shared<drawn::DrawnEffects>(s.rootAgent, nodeOf);
            };
        }
        o.onFrame = std::move(onFrame);
        return m::runHeadlessMatch(input, seed, m::MatchDebug::desktop(), m::SkillPolicy::never(), 1.0 / 60, o);
    }
    std::shared_ptr<drawn::ButtonPrompt> prompt;
    std::shared_ptr<ScoreWatch> watch;
};

class DrawnPortsMatch : public DrawnMatch<testsupport::FrameworkFixture> {};

// The same, each frame drawn by the offscreen renderer.
class DrawnPortsRenderedMatch : public DrawnMatch<testsupport::RenderFixture> {
protected:
    void SetUp() override {
        DrawnMatch::SetUp();
        engine::audio::useBackend(std::make_shared<engine::audio::NullBackend>());
        velmora::global::load();
        // The hook draws the stages in every frame; the plain fixture has none, so there the drawn
        // ports run without a picture.
        eng().setDrawHook([] { velmora::display_ex::drawStages(); });
    }
    void TearDown() override {
        engine::audio::useBackend(nullptr);
        DrawnMatch::TearDown();
    }
};

TEST_F(DrawnPortsMatch, TheDrawnPortsPlayTheHeadlessMatch) {
    // The golden match, and one in which the player is asked for a skill (and lets the button run out).
    for (std::uint64_t seed : {5, 1}) {
        // Clears the prompt of the previous seed, so the check for seed 1 cannot pass on a button
        // left from seed 5.
        prompt.reset();
        m::HeadlessResult timed = play(seed, false);
        m::HeadlessResult shown = play(seed, true);
        ASSERT_TRUE(shown.balanced) << seed;
        // The hash covers the course of the match and not just its result; the entries, steps and
        // score compared next help to tell how two runs differ.
        EXPECT_EQ(shown.traceHash, timed.traceHash) << seed;
        EXPECT_EQ(shown.traceEntries, timed.traceEntries) << seed;
        EXPECT_EQ(shown.steps, timed.steps) << seed;
        EXPECT_EQ(shown.score, timed.score) << seed;
        // Each drawn play makes a new watch, so its count belongs to this seed alone. It equals
        // the sum of both scores only if every point came through a finished cut-in: 2-1 needs 3.
        EXPECT_EQ(watch->goals, shown.score.first + shown.score.second) << seed;
        if (seed == 1) {
            EXPECT_GT(timed.prompts, 0) << "the button must be tried";
            EXPECT_TRUE(prompt && prompt->button()) << "the button answered the prompt";
        }
    }
}

TEST_F(DrawnPortsRenderedMatch, TheGoldenMatchDrawnWithItsCutInsKeepsItsTrace) {
    m::HeadlessResult timed = play(5, false);
    int drawnCutInFrames = 0;
    m::HeadlessResult shown = play(5, true, [&](m::MatchScene&) {
        const auto& cutIn = velmora::battleAction::current();
        // The condition adds 1 or 0 per frame. A frame counts only if the cut-in has a stage, the
        // stage is visible and the renderer made draw calls, so a cut-in that ran without being
        // drawn adds nothing.
        drawnCutInFrames += cutIn.layout.stage && cutIn.layout.stage->visible() && renderer->lastDrawCalls() > 0;
    });
    ASSERT_TRUE(shown.balanced);
    EXPECT_EQ(shown.traceHash, timed.traceHash);
    EXPECT_EQ(shown.steps, timed.steps);
    EXPECT_EQ(watch->goals, shown.score.first + shown.score.second);
    EXPECT_GT(drawnCutInFrames, 60) << "the cut-ins were drawn";
}

}  // namespace
