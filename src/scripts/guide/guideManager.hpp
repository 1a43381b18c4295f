#pragma once
// The tutorial manager as the screens reach it: they publish their layout
// members and named hooks for the tutorial's steps, resume it at fixed
// points, and ask it to start a guide. Until the tutorial runner exists this
// keeps what is published, records every call and starts nothing, so the
// runner replaces the bodies here and none of the callers.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "kilnplugins/gameui/UIBase.hpp"

namespace velmora::guideManager {

// Publishes a screen's layout members under the key until the agent goes;
// a key already published stays and the call is ignored.
void registerSymbols(const engine::Agent::Ptr& agent, const std::string& key, const gameui::Symbols& symbols);
// Publishes a named hook until the agent goes (`register` of the tutorial manager).
void registerHook(const engine::Agent::Ptr& agent, const std::string& name, std::function<void()> hook);
// On the agent's next frame the waiting tutorial step would go on.
void resume(const engine::Agent::Ptr& agent);
// Starts the guide when its prerequisite (0 for none) is done and it is not.
void guideTrigger(long long guideId, long long prerequisiteId = 0);
// Runs the tutorial step of that id when the debug configuration's `guide` is
// set; true when one started. Nothing starts yet, so it answers false and
// the callback is not called.
bool check(const engine::Agent::Ptr& agent, long long stepId, std::function<void()> callback = {});

// What has been published and asked for.
const gameui::Symbols* symbols(const std::string& key);
std::function<void()> hook(const std::string& name);
struct Call {
    std::string op;             // "registerSymbols", "register", "resume", "guideTrigger", "check"
    std::string name;           // the key or hook name; empty otherwise
    long long id = 0, id2 = 0;  // guide and prerequisite ids, or the step id
    engine::Agent* agent = nullptr;
};
const std::vector<Call>& calls();

}  // namespace velmora::guideManager
