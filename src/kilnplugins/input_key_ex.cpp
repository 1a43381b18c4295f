/*
 * Turns key-down events into pausing, resuming or changing the time ratio of the director's
 * current agent. load() registers onKey once, on a desktop build; onKey picks the action, which
 * fetches the agent first and then updates the state that paused() and timeRatio() report.
 */
#include "kilnplugins/input_key_ex.hpp"

#include <string>

#include "engine/Engine.hpp"
#include "engine/Input.hpp"
#include "engine/Log.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/globals.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/lang_ex.hpp"

namespace velmora::input_key_ex {

namespace {
struct State {
    bool loaded = false;
    bool paused = false;
    double ratio = 1;
};
State& state() { return engine::moduleState<State>(); }

engine::Agent::Ptr currentAgent() {
    auto agent = director::currentRuntimeAgent();
    check(agent != nullptr,
          "can not get rtAgent from function director.currentRuntimeAgent \n "
          "无法从函数director.currentRuntimeAgent中获取rtAgent");
    return agent;
}

void setRatio(double ratio) {
    // Fetched before the ratio is stored, so a missing agent throws and leaves the old ratio in
    // place.
    auto agent = currentAgent();
    state().ratio = ratio;
    agent->setTimeRatio(ratio);
    engine::log::print("设置时间倍率:" + numberText(engine::Value(ratio)));
}

void togglePause() {
    auto agent = currentAgent();
    State& s = state();
    if (s.paused) {
        agent->resume();
        engine::log::print("rtAgent:已恢复");
    } else {
        agent->pause();
        engine::log::print("rtAgent:已暂停");
    }
    s.paused = !s.paused;
}

void onKey(const engine::input::KeyEvent& e) {
    // Releases are dropped; otherwise one press of space would pause and then resume.
    if (!e.down) return;
    if (e.name == kSpace) return togglePause();
    if (int d = keyDigit(e.name)) return setRatio(d);
    // From ratio 1, minus gives 0.8, and plus then gives 0.8 / 0.8 = 1 again.
    if (e.name == kKeypadMinus || e.name == kMinus) return setRatio(state().ratio * 0.8);
    if (e.name == kKeypadPlus || e.name == kPlus) return setRatio(state().ratio / 0.8);
}
}  // namespace

void load() {
    State& s = state();
    if (s.loaded || !isDesktopBuild()) return;
    s.loaded = true;
    engine::input::keys().add(onKey);
}

bool paused() { return state().paused; }

int keyDigit(const std::string& name) {
    int code = 0;
    for (char c : name) {
        // The length limit keeps code at 999 or less, so it cannot overflow; an empty name skips
        // the loop and ends as 0.
        if (c < '0' || c > '9' || name.size() > 3) return 0;
        code = code * 10 + (c - '0');
    }
    if (code >= 49 && code <= 57) return code - 48;
    // For example, "105" gives 105 - 96 = 9.
    if (code >= 97 && code <= 105) return code - 96;
    return 0;
}
double timeRatio() { return state().ratio; }

}  // namespace velmora::input_key_ex
