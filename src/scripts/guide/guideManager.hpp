#pragma once
// The tutorial manager as the screens reach it ("ui.guide.guideManager", the
// app-wide `guideManager`): screens publish their layout members and named
// hooks for the guides' steps, resume the guide at fixed points, and the
// triggers ask it to start a guide. The names screens use are the constants
// of tutorialContract.hpp.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Value.hpp"
#include "kilnplugins/gameui/UIBase.hpp"

namespace velmora::guide {
class Runner;
struct Step;
using Script = std::vector<Step>;
}  // namespace velmora::guide

namespace velmora::guideManager {

// A step's arguments after its operation name, by position; an absent one is nil.
using Args = std::vector<engine::Value>;

// The continuation a step's operation (or hook) is handed. Calling it ends the
// step and the guide goes on with the next; `fail` ends the guide cleanly
// instead (its restrictions lifted, its stage gone, nothing marked), for a
// hook that cannot act. Only the first of either counts: a later call is
// logged and ignored, and so is a call once the guide has ended.
class Next {
public:
    struct Slot;
    Next() = default;
    explicit Next(std::shared_ptr<Slot> slot) : slot_(std::move(slot)) {}
    void operator()() const;
    void fail(const std::string& reason) const;
    // Not yet called, and the guide still runs.
    bool pending() const;
    // Runs `fn` when the guide stops while this step still waits, so that a
    // hook lifts the touch restriction it installed.
    void onStop(std::function<void()> fn) const;

private:
    std::shared_ptr<Slot> slot_;
};
using Hook = std::function<void(const Next& next, const Args& args)>;

// Publishes a screen's layout members under the key until the agent goes, or
// until the layout's root widget is removed (a screen reopened within one
// module then publishes its new instance). A key still published stays, and
// the call prints "已经注册了此界面,请检查名称:" with the key.
void registerSymbols(const engine::Agent::Ptr& agent, const std::string& key, const gameui::Symbols& symbols);
// Publishes a named hook until the agent goes (`register`; the last one wins).
void registerHook(const engine::Agent::Ptr& agent, const std::string& name, Hook hook);
// A hook that acts at once: it runs and the guide goes on.
void registerHook(const engine::Agent::Ptr& agent, const std::string& name, std::function<void()> hook);
// On the agent's next frame the newest guide is resumed (its waitForResume
// step ends; a resume nobody waits for is lost).
void resume(const engine::Agent::Ptr& agent);
// Starts the guide when its prerequisite (0 for none) is done and it is not
// (ui.guide.guideTriggerColl). The stadium's skill options name a guide with
// no prerequisite at all (std::nullopt): such a call never holds.
void guideTrigger(long long guideId, std::optional<long long> prerequisiteId = 0);
// Starts the guide of that id when the debug configuration's `guide` switch
// is on: sends "event_2", reads its step script and runs its first step
// before returning true. Off: nothing, false. A script that cannot be read is
// reported and starts nothing (false).
bool check(const engine::Agent::Ptr& agent, long long guideId, std::function<void()> callback = {});

// Called by nothing in the game.
bool checkWithData(const engine::Agent::Ptr& agent, const guide::Script& steps, std::function<void()> callback = {});
Hook getFunc(const std::string& name);
void registerCond(const engine::Agent::Ptr& agent, const std::string& name, std::function<bool()> test);
// Forgets the agent the last check was given.
void clear();

// Ends every running guide cleanly (the club data cleared for a logout).
void stopAll();
// The guides running now, newest last.
std::vector<std::shared_ptr<guide::Runner>> running();

// What has been published and asked for.
const gameui::Symbols* symbols(const std::string& key);
// The hook as a plain call: it runs with a continuation that goes nowhere.
std::function<void()> hook(const std::string& name);
struct Call {
    std::string op;             // "registerSymbols", "register", "resume", "guideTrigger", "check"
    std::string name;           // the key or hook name; empty otherwise
    long long id = 0, id2 = 0;  // guide and prerequisite ids (-1 for none given), or the guide id
    engine::Agent* agent = nullptr;
};
const std::vector<Call>& calls();

}  // namespace velmora::guideManager
