#include "scripts/ui/createConfirm.hpp"

#include "launcher/sessionLinks.hpp"

namespace velmora::createConfirm {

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
    return std::make_shared<ConfirmDialog>(agent->newAgent(), std::move(callback), text, kind);
}

}  // namespace velmora::createConfirm
