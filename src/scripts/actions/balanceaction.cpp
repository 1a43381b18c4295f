/*
 * Starts the result screen's timelines together over the same symbols: the entrance, a banner
 * chosen by the outcome and, after a win, the stars. Each player goes through one helper that puts
 * it on the child agent, so removing that agent in the destructor ends them together.
 */
#include "scripts/actions/balanceaction.hpp"

#include "engine/Log.hpp"
#include "kilnplugins/audioManager.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "scripts/actions/timelines.hpp"

namespace velmora::balanceaction {

BalanceAction::BalanceAction(const engine::Agent::Ptr& agent) {
    check(agent != nullptr, "balanceaction needs an agent");
    agent_ = agent->newAgent();
}

BalanceAction::~BalanceAction() {
    if (agent_ && !agent_->removed()) agent_->remove();
}

Action::Ptr BalanceAction::play(const engine::Value& data, const gameui::Symbols& symbols, const std::string& action) {
    // Missing timeline data or a removed agent skips just this player; the jingle and the other
    // players do not depend on it.
    if (data.isNil() || agent_->removed()) return nullptr;
    auto player = Action::create(agent_, nullptr, data, ActionLayout{nullptr, gameui::symbolNodes(symbols), {}});
    player->playAction(action);
    players_.push_back(player);
    return player;
}

void BalanceAction::startAction(const gameui::Symbols& symbols, int outcome) {
    engine::Value data = timelines::load(kTimeline);
    play(data, symbols, "bg");
    if (outcome == 1) {
        audioManager::setOnceMusic(kWinJingle);
        play(data, symbols, "win");
        // Ends stars from an earlier start first, since the assignment below would lose the handle
        // needed to stop them.
        removeStarAction();
        stars_ = play(timelines::load(kStars), symbols, "bg");
    } else {
        audioManager::setOnceMusic(kLoseJingle);
        play(data, symbols, "fall");
    }
}

void BalanceAction::removeStarAction() {
    if (stars_) stars_->remove();
    stars_.reset();
}

BalanceActionPtr create(const engine::Agent::Ptr& agent) { return std::make_shared<BalanceAction>(agent); }

}  // namespace velmora::balanceaction
