#pragma once
// A whole match without a display: the real scene core, entered as the
// director enters a full-screen module, with the timed headless ports, run
// on the engine's clock in frames of a given length until the scene asks for
// the result screen. For tests and benchmarks; the same seed, input,
// configuration, skill policy and frame length give the same trace hash.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scripts/core/matchScene.hpp"

namespace velmora::match {

struct HeadlessOptions {
    std::optional<int> flag;             // 1 for arena and friend matches
    std::shared_ptr<ReportPort> report;  // a report without reply when empty
    bool keepTraceText = false;
    bool record = true;           // the ports write down what they are asked; off for the benchmark
    bool stopAtMatchEnd = false;  // stop at the final whistle, before the end cut-in and the report
    double maxSeconds = 3600;     // of the engine's clock; a match that has not ended by then is cut off
    // The skill prompt in place of the policy's (a drawn button); the counts of prompts and taps then stay 0.
    std::function<std::shared_ptr<SkillPromptPort>(const engine::Agent::Ptr& root)> prompt;
    std::function<void(MatchScene&)> onEnter;
    std::function<void(MatchScene&)> onFrame;
    // Asked after each frame: true ends the run there.
    std::function<bool(MatchScene&)> stopWhen;
};

struct HeadlessResult {
    bool ended = false;     // the final whistle came
    bool balanced = false;  // the result screen was asked for
    BalanceArgs balance;
    std::array<MatchRecord, 2> records;  // the player's first
    std::pair<int, int> score;           // the player's goals, the opponent's
    std::array<std::string, 2> result;   // the fixed result
    std::uint64_t traceHash = 0, traceEntries = 0;
    std::string traceText;
    std::uint64_t steps = 0;       // fixed steps run
    std::uint64_t clockSteps = 0;  // of them, those the clock counted
    std::uint64_t frames = 0;
    double seconds = 0;  // of the engine's clock
    std::vector<std::string> cutIns, cues, music;
    int prompts = 0, taps = 0, flashes = 0;
};

HeadlessResult runHeadlessMatch(MatchInput& input, std::uint64_t seed, const MatchDebug& configuration,
                                SkillPolicy policy, double frameLength, HeadlessOptions options = {});

}  // namespace velmora::match
