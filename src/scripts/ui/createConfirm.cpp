#include "scripts/ui/createConfirm.hpp"

#include "engine/Engine.hpp"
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

void ConfirmDialog::close() {
    if (!isShown()) return;
    auto cb = std::move(callback_);
    callback_ = nullptr;
    if (cb) cb();
    if (agent_) agent_->remove();
}

std::shared_ptr<ConfirmDialog> create(engine::Agent::Ptr agent, std::function<void()> callback, const std::string& text,
                                      int kind) {
    if (!agent) agent = sessionLinks::currentModuleAgent();
    auto d = std::make_shared<ConfirmDialog>(agent->newAgent(), std::move(callback), text, kind);
    prune();
    state().dialogs.push_back(d);
    return d;
}

std::vector<std::shared_ptr<ConfirmDialog>> showing() {
    prune();
    return state().dialogs;
}

}  // namespace velmora::createConfirm
