#pragma once
// The tutorial's module state, shared by the manager, the runner and the operations.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "scripts/guide/guide.hpp"
#include "scripts/guide/guideManager.hpp"

struct velmora::guideManager::Next::Slot {
    std::weak_ptr<guide::Runner> runner;
    std::uint64_t step = 0;
    bool used = false;
    std::string op;
    std::vector<std::function<void()>> onStop;
};

namespace velmora::guide::internal {

struct Published {
    gameui::Symbols symbols;
    std::weak_ptr<engine::Agent> agent;
    std::uint64_t serial = 0;
};
struct PublishedHook {
    guideManager::Hook hook;
    std::weak_ptr<engine::Agent> agent;
    std::uint64_t serial = 0;
};
// A waitUI step waiting for a layout name.
struct LayoutWait {
    std::string name;
    std::function<void()> done;  // removes itself first
};

struct State {
    std::map<long long, Script> scripts;
    std::weak_ptr<Runner> slot;  // the resume slot
    std::vector<std::shared_ptr<Runner>> runners;
    std::map<std::string, Published> symbols;
    std::map<std::string, PublishedHook> hooks;
    std::map<std::string, std::function<bool()>> conds;
    std::uint64_t serial = 0;
    std::weak_ptr<engine::Agent> lastCheck;
    std::vector<guideManager::Call> calls;
    std::map<std::uint64_t, LayoutWait> layoutWaits;
    std::uint64_t lastWait = 0;
};
State& state();

// Ends every waitUI wait whose layout is registered now (before a resume
// reaches the newest runner, so the steps between are run first).
void settleLayoutWaits();

}  // namespace velmora::guide::internal
