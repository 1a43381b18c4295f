#include "scripts/actions/cardActions.hpp"

#include "scripts/actions/effectPlay.hpp"

namespace velmora {

CardPresenter::CardPresenter(const engine::Agent::Ptr& agent, const char* timeline, const char* action)
    : agent_(agent->newAgent()), timeline_(timeline), action_(action) {}

void CardPresenter::startAction(const gameui::Symbols& symbols, std::function<void()> done) {
    if (agent_->removed()) return;
    // Without its timeline the widget simply shows as it is, and its owner goes on.
    effects::play(agent_, timeline_, action_, gameui::symbolNodes(symbols), std::move(done),
                  {.awaited = true, .removeAtEnd = true});
}

namespace roleaction {
CardPresenterPtr create(const engine::Agent::Ptr& agent) {
    return std::make_shared<CardPresenter>(agent, kTimeline, kAction);
}
}  // namespace roleaction

namespace peopleaction {
CardPresenterPtr create(const engine::Agent::Ptr& agent) {
    return std::make_shared<CardPresenter>(agent, kTimeline, kAction);
}
}  // namespace peopleaction

}  // namespace velmora
