/*
 * Plays the countdown of a mini-game on a fresh child agent and reports its end. At the end the
 * layout goes first, then the child agent, then the callback runs, so play begins with nothing of
 * the countdown left.
 */
#include "scripts/actions/games/gamesActionStart.hpp"

#include "kilnplugins/kiln_error.hpp"

namespace velmora::gamesActionStart {

GameStartPtr run(const engine::Agent::Ptr& agent) {
    check(agent != nullptr, "gamesActionStart needs a run-time agent");
    auto s = std::make_shared<GameStart>();
    s->agent = agent;
    return s;
}

engine::Agent::Ptr GameStart::countdownAgent() const {
    auto c = child_.lock();
    return c && !c->removed() ? c : nullptr;
}

void GameStart::onGameStartAni(std::function<void()> callback) {
    if (!agent || agent->removed()) return;
    auto child = agent->newAgent();
    child_ = child;
    // Shared so that the end callback can keep the layout until it removes it.
    auto layout = std::make_shared<effects::Layout>(effects::buildLayout(child, kLayout, "gamesActionStart"));
    std::weak_ptr<engine::Agent> weak = child;
    auto symbols = gameui::symbolNodes(layout->symbols);
    effects::play(child, kTimeline, kAction, symbols,
                  [weak, layout, callback] {
                      layout->remove();
                      if (auto c = weak.lock()) c->remove();
                      if (callback) callback();
                  },
                  {.awaited = true, .removeAtEnd = true});
}

}  // namespace velmora::gamesActionStart
