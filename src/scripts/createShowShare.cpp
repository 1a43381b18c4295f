/*
 * Offers a share button when a player's progress reaches a milestone, and carries the share
 * through. shareBt() creates the button; a tap saves a screenshot, passes it to WeiXinShare, and
 * the result leads to a notice or a reward. The module state remembers the latest agent and
 * button, and the dialogs that follow use that agent.
 */
#include "scripts/createShowShare.hpp"

#include <algorithm>
#include <map>

#include "SDKLoginHelper.hpp"
#include "WeiXinShare.hpp"
#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Platform.hpp"
#include "engine/Renderer.hpp"
#include "scripts/logic/others.hpp"
#include "scripts/ui/createShowAward.hpp"
#include "scripts/ui/shared/createConfirm.hpp"

namespace velmora::createShowShare {

using createShareSelection::ShareSelection;
using engine::Value;

namespace {
struct State {
    std::weak_ptr<engine::Agent> agent;  // the last caller's, for this share's dialogs
    std::shared_ptr<ShareSelection> button;
};
State& state() { return engine::moduleState<State>(); }

// The remembered agent while it lives; else the dialogs go on the current module's.
engine::Agent::Ptr dialogAgent() {
    auto a = state().agent.lock();
    return a && !a->removed() ? a : nullptr;
}

void notice(const char* text) { createConfirm::create(dialogAgent(), nullptr, text, 6); }

void showReward(const Error& err, const Value& reward) {
    if (err || !reward.isTable()) return;
    auto popup = createShowAward::create(dialogAgent(), nullptr, reward);
    popup->initGetAwardInfo();
    // The popup is given this callback, so a strong pointer in it could keep the popup alive
    // through itself.
    std::weak_ptr<createShowAward::AwardPopup> weak = popup;
    popup->playAwardAction([weak] {
        if (auto p = weak.lock()) p->AddCloseListener();
    });
}

void onResult(const std::string& result) {
    if (result == "uninstalled") return notice("微信未安装！");
    if (result == "tooLowVersion") return notice("版本过低！");
    // Only "OK" asks for the reward; a result not named here passes without a message.
    if (result == "OK") others::afterShare(showReward);
}

// Takes the tapped button off the screen; it is forgotten when it is the
// remembered one, so an older button's share never removes a newer one.
void removeButton(const std::weak_ptr<ShareSelection>& weak) {
    auto b = weak.lock();
    if (!b) return;
    b->rootNode->remove();
    if (state().button == b) state().button.reset();
}

void shareAction(const std::weak_ptr<ShareSelection>& tapped) {
    engine::Renderer* r = engine::Renderer::current();
    if (!r || !r->saveScreenshot(kScreenshot)) {
        // Sharing the previous picture, or none, would be wrong: stop here.
        engine::log::print(std::string("Cannot write uri ") + kScreenshot);
        return removeButton(tapped);
    }
    WeiXinShare::share2Circle(kScreenshotName, [tapped](const std::string& result) {
        onResult(result);
        // The button goes whatever the result was, so a failed share cannot be retried from it.
        removeButton(tapped);
    });
}

bool sharingBuild() { return !engine::platform::isDesktop() && SDKLoginHelper::getChannel() == kSharingChannel; }
}  // namespace

// An unknown kind gives an empty list, so shareBt() finds no match and shows nothing.
const std::vector<long long>& milestones(const std::string& kind) {
    static const std::map<std::string, std::vector<long long>> table = {
        {"lvup", {10, 20, 30, 40, 50, 60, 70}},
        {"deal", {5}},
        {"awake", {1}},
        {"scoop", {5}},
        {"breaked", {1}},
        {"formlvup", {10, 20, 30, 40, 50}},
        {"tacticlvup", {10, 20, 30, 40, 50}},
        {"addSign", {7, 14, 21, 28}},
        {"gameEnd", {3, 4}},
    };
    static const std::vector<long long> none;
    auto it = table.find(kind);
    return it == table.end() ? none : it->second;
}

void shareBt(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, const std::string& kind,
             long long value) {
    if (!sharingBuild()) return;
    // Stored before the milestone check, so even a call that shows no button changes where later
    // dialogs go.
    state().agent = agent;
    const auto& values = milestones(kind);
    if (std::find(values.begin(), values.end(), value) == values.end()) return;
    // The tap callback is needed before the button exists, so it gets an empty holder that is
    // filled right after creation. The holder is weak, so the callback does not keep its own
    // button alive.
    auto holder = std::make_shared<std::weak_ptr<ShareSelection>>();
    auto b = createShareSelection::create(agent, parent, [holder] { shareAction(*holder); });
    *holder = b;
    state().button = b;
}

std::shared_ptr<ShareSelection> button() {
    auto& b = state().button;
    // A button whose node has died is forgotten here, and the caller gets null.
    if (b && !b->rootNode->alive()) b.reset();
    return b;
}

}  // namespace velmora::createShowShare
