/*
 * Runs timed notices as child agents and lists their texts. msg() starts a timer that removes the
 * panel, and prune() drops entries whose agent has gone, both when adding and when reading.
 */
#include "scripts/ui/alert.hpp"

#include <memory>

#include "engine/Engine.hpp"
#include "launcher/sessionLinks.hpp"

namespace velmora::alert {

namespace {
struct Notice {
    // Weak, so the list never keeps a closed panel alive.
    std::weak_ptr<engine::Agent> agent;
    std::string text;
};
struct State {
    std::vector<Notice> notices;
};
State& state() { return engine::moduleState<State>(); }
void prune() {
    auto& v = state().notices;
    std::erase_if(v, [](const Notice& n) {
        auto a = n.agent.lock();
        return !a || a->removed();
    });
}
}  // namespace

void msg(const std::string& text, engine::Agent::Ptr agent, double enter, double keep, double leave) {
    // Without an agent the notice hangs on the current module's.
    if (!agent) agent = sessionLinks::currentModuleAgent();
    auto panel = agent->newAgent();
    std::weak_ptr<engine::Agent> weak = panel;
    panel->timeout(enter + keep + leave, [weak] {
        if (auto p = weak.lock()) p->remove();
    });
    prune();
    state().notices.push_back(Notice{panel, text});
}

std::vector<std::string> showing() {
    prune();
    std::vector<std::string> out;
    for (const auto& n : state().notices) out.push_back(n.text);
    return out;
}

}  // namespace velmora::alert
