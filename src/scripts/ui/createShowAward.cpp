#include "scripts/ui/createShowAward.hpp"

#include "engine/Engine.hpp"
#include "launcher/sessionLinks.hpp"

namespace velmora::createShowAward {

using engine::Value;

namespace {
struct State {
    std::vector<std::shared_ptr<AwardPopup>> popups;  // held while on screen
};
State& state() { return engine::moduleState<State>(); }
}  // namespace

AwardPopup::AwardPopup(engine::Agent::Ptr agent, engine::Node::Ptr parent, Value reward)
    : agent_(std::move(agent)), parent_(std::move(parent)), reward_(std::move(reward)) {}

void AwardPopup::initGetAwardInfo() {
    gifts_.clear();
    if (!reward_.isTable()) return;
    reward_.asTable()->forEach([&](const Value& k, const Value& v) {
        Value gift = Value::table();
        gift.set("kind", k);
        gift.set("value", v);
        gifts_.push_back(gift);
    });
}

void AwardPopup::playAwardAction(std::function<void()> callback) {
    if (!isShown()) return;
    // The effect takes its frames; the callback follows it.
    agent_->nextTick([callback = std::move(callback)] {
        if (callback) callback();
    });
}

void AwardPopup::AddCloseListener(std::function<void()> callback) {
    onClose_ = std::move(callback);
    closable_ = true;
}

void AwardPopup::close() {
    if (!closable_ || !isShown()) return;
    auto cb = std::move(onClose_);
    onClose_ = nullptr;
    if (cb) cb();
    agent_->remove();
}

std::shared_ptr<AwardPopup> create(engine::Agent::Ptr agent, engine::Node::Ptr parent, Value reward) {
    if (!agent || agent->removed()) agent = sessionLinks::currentModuleAgent();
    auto p = std::make_shared<AwardPopup>(agent->newAgent(), std::move(parent), std::move(reward));
    state().popups.push_back(p);
    return p;
}

std::vector<std::shared_ptr<AwardPopup>> showing() {
    auto& v = state().popups;
    std::erase_if(v, [](const std::shared_ptr<AwardPopup>& p) { return !p->isShown(); });
    return v;
}

}  // namespace velmora::createShowAward
