/*
 * Runs a match from entry to result without drawing it, by wiring timed ports into a scene and
 * then turning the engine's frames itself. The director is given an entry function that builds the
 * ports on the root agent it receives and enters the scene. Callbacks write into the result while
 * frames run, and the other values are copied from the scene and the ports once the loop stops.
 * Only then are the agent and the scene let go.
 */
#include "scripts/core/headlessMatch.hpp"

#include "engine/Engine.hpp"
#include "kilnplugins/director.hpp"
#include "scripts/core/headlessPorts.hpp"

namespace velmora::match {

HeadlessResult runHeadlessMatch(MatchInput& input, std::uint64_t seed, const MatchDebug& configuration,
                                SkillPolicy policy, double frameLength, HeadlessOptions options) {
    HeadlessResult out;
    // Declared outside the entry function, which fills them, because the loop and the copying
    // after it still use them.
    std::unique_ptr<MatchScene> scene;
    std::shared_ptr<TimedCutIns> cutIns;
    std::shared_ptr<HeadlessDisplay> display;
    std::shared_ptr<PolicyPrompt> prompt;
    engine::Agent::Ptr root;
    auto entry = [&](std::span<const engine::Value> args) {
        root = args[0].as<engine::Agent>();
        display = std::make_shared<HeadlessDisplay>(root);
        prompt = std::make_shared<PolicyPrompt>(root, policy);
        SceneSetup setup;
        setup.input = &input;
        setup.flag = options.flag;
        setup.seed = seed;
        setup.config = configuration;
        setup.display = display;
        setup.prompt = prompt;
        // The policy's prompt exists even when another takes its place, so its counts can be read
        // at the end without a null check.
        if (options.prompt) setup.prompt = options.prompt(root);
        setup.report = options.report;
        setup.keepTraceText = options.keepTraceText;
        if (options.record) {
            setup.playSound = [&out](const std::string& cue) { out.cues.push_back(cue); };
            setup.setMusic = [&out](const std::string& uri) { out.music.push_back(uri); };
        }
        setup.loadBalance = [&out](const BalanceArgs& args) {
            out.balanced = true;
            out.balance = args;
        };
        scene = MatchScene::enter(root, std::move(setup));
        // The passive cut-ins play on the base agent the scene has just made.
        Scene& s = scene->scene();
        s.cutIns = cutIns = std::make_shared<TimedCutIns>(root, s.baseAgent, s.tables->cutIns);
        cutIns->recording = options.record;
        scene->match().evMatchEnd.add([&out] { out.ended = true; });
        return engine::Value();
    };
    director::load(engine::Value::function(entry));
    if (options.onEnter) options.onEnter(*scene);
    engine::Engine& eng = engine::Engine::get();
    double start = eng.time();
    // The limits are tested between frames, so the frame that reaches one is still finished and
    // counted, and the run can pass maxSeconds by part of a frame.
    while (!out.balanced && !(options.stopAtMatchEnd && out.ended) && eng.time() - start < options.maxSeconds) {
        eng.frame(frameLength);
        ++out.frames;
        if (options.onFrame) options.onFrame(*scene);
        if (options.stopWhen && options.stopWhen(*scene)) break;
    }
    out.seconds = eng.time() - start;
    // A reference into the scene, so everything read through it has to be copied before the reset
    // below.
    Scene& s = scene->scene();
    out.records = scene->records();
    out.score = scene->playerGoals();
    out.result = s.result;
    out.traceHash = s.trace.hash();
    out.traceEntries = s.trace.entries();
    out.traceText = s.trace.text();
    out.steps = s.steps.steps();
    out.clockSteps = scene->match().clockSteps();
    // A port plugged in on entry replaces the timed cut-ins, which then saw nothing.
    if (s.cutIns == cutIns) out.cutIns = cutIns->played;
    out.prompts = prompt->prompts;
    out.taps = prompt->taps;
    out.flashes = display->flashes;
    // As the director does when the result screen comes: the scene's agent goes with all on it.
    root->remove();
    scene.reset();
    return out;
}

}  // namespace velmora::match
