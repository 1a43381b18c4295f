/*
 * Keeps a module's confirm dialogs: each gets a child agent of its own, is held in the module's
 * state while shown, and ends when that agent is removed. The create overloads all end in keep.
 * Kind 6 is a notice answered by its close button, and kind 5 builds its lines from a record
 * instead of a text.
 */
#include "scripts/ui/createConfirm.hpp"

#include "engine/Engine.hpp"
#include "kilnplugins/lang_ex.hpp"
#include "launcher/sessionLinks.hpp"

namespace velmora::createConfirm {

namespace {
struct State {
    std::vector<std::shared_ptr<ConfirmDialog>> dialogs;  // held while on screen
};
State& state() { return engine::moduleState<State>(); }
void prune() {
    std::erase_if(state().dialogs, [](const auto& d) { return !d->isShown(); });
}
}  // namespace

ConfirmDialog::ConfirmDialog(engine::Agent::Ptr agent, std::function<void()> callback, std::string text, int kind)
    : agent_(std::move(agent)), callback_(std::move(callback)), text_(std::move(text)), kind_(kind) {}

ConfirmDialog::ConfirmDialog(engine::Agent::Ptr agent, std::function<void()> callback, engine::Value record, int kind)
    : agent_(std::move(agent)), callback_(std::move(callback)), record_(std::move(record)), kind_(kind) {}

void ConfirmDialog::close() {
    if (!isShown()) return;
    // Taken out first, so a callback that calls close or confirm again finds nothing left to run.
    // The agent is removed after it, so it is still there while the callback runs.
    auto cb = std::move(callback_);
    callback_ = nullptr;
    // The notice's close button is its only one; elsewhere closing declines.
    if (kind_ == 6 && cb) cb();
    if (agent_) agent_->remove();
}

void ConfirmDialog::confirm() {
    // A notice is answered through close, so confirming one does nothing.
    if (!isShown() || kind_ == 6) return;
    auto cb = std::move(callback_);
    callback_ = nullptr;
    if (cb) cb();
    if (agent_) agent_->remove();
}

std::vector<std::string> ConfirmDialog::lines() const {
    if (kind_ != 5) return {text_};
    // Numbers and texts are both accepted; anything else gives an empty string. With the texts "2"
    // for times and "5" for total, the last line reads （今日已购买2/5）.
    auto field = [&](const char* name) {
        engine::Value v = record_.get(name);
        return v.isNumber() ? numberText(v) : v.isString() ? v.asString() : std::string();
    };
    return {
        "花费：" + field("cost"),
        "购买" + field("energy") + "点体力",
        "是否继续购买？",
        "（今日已购买" + field("times") + "/" + field("total") + "）",
    };
}

namespace {
std::shared_ptr<ConfirmDialog> keep(std::shared_ptr<ConfirmDialog> d) {
    prune();
    state().dialogs.push_back(d);
    return d;
}
engine::Agent::Ptr dialogAgent(engine::Agent::Ptr agent) {
    if (!agent) agent = sessionLinks::currentModuleAgent();
    // A child agent, so that removing the dialog's agent leaves the caller's running.
    return agent->newAgent();
}
}  // namespace

std::shared_ptr<ConfirmDialog> create(engine::Agent::Ptr agent, std::function<void()> callback, const std::string& text,
                                      int kind) {
    return keep(std::make_shared<ConfirmDialog>(dialogAgent(std::move(agent)), std::move(callback), text, kind));
}

std::shared_ptr<ConfirmDialog> create(engine::Agent::Ptr agent, std::function<void()> callback, const char* text,
                                      int kind) {
    // A null text becomes the empty one, since a std::string cannot be built from null.
    return create(std::move(agent), std::move(callback), std::string(text ? text : ""), kind);
}

std::shared_ptr<ConfirmDialog> create(engine::Agent::Ptr agent, std::function<void()> callback,
                                      const engine::Value& record, int kind) {
    return keep(std::make_shared<ConfirmDialog>(dialogAgent(std::move(agent)), std::move(callback), record, kind));
}

std::vector<std::shared_ptr<ConfirmDialog>> showing() {
    prune();
    return state().dialogs;
}

}  // namespace velmora::createConfirm
