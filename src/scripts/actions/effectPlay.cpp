/*
 * Plays timelines for the effect presenters and builds the layouts they play over. A play bundles
 * a player, an optional touch block and a listener on the player's agent, and it is kept alive by
 * its own callbacks until it is removed or that agent ends. Teardown may be reached from the
 * caller, the end of a pass or the agent, so each step empties its member and can be repeated.
 */
#include "scripts/actions/effectPlay.hpp"

#include <exception>

#include "engine/Log.hpp"
#include "kilnplugins/action.hpp"
#include "kilnplugins/bestfit.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/gameui/ScreenMask.hpp"
#include "scripts/actions/timelines.hpp"

namespace velmora::effects {

void EffectPlay::lift() {
    if (block_) block_->cancel();
    block_.reset();
}

void EffectPlay::dropPlayer() {
    // The listener goes first because it owns the play and calls remove itself; left in place, it
    // would hold the play until the agent ends.
    if (auto a = agent_.lock(); a && agentGone_) a->destroyed.remove(agentGone_);
    agentGone_ = 0;
    agent_.reset();
    // Moving the player out first means a nested call finds nothing left to remove.
    if (auto p = std::move(player_)) p->remove();
    player_.reset();
}

void EffectPlay::remove() {
    dropPlayer();
    lift();
}

bool EffectPlay::alive() const { return player_ && !player_->removed(); }

void removeIn(PlayPtr& slot) {
    if (auto p = std::move(slot)) p->remove();
    slot.reset();
}

PlayPtr play(const engine::Agent::Ptr& agent, const std::string& name, const std::string& action,
             const SymbolNodes& symbols, std::function<void()> onEnd, PlayOptions options) {
    if (!agent || agent->removed()) {
        engine::log::print("effect " + name + ": no agent to play on");
        return nullptr;
    }
    engine::Value data = timelines::load(name);
    if (!data.isTable() || !data.get(action).isTable()) {
        if (data.isTable()) engine::log::print("effect " + name + " has no action " + action);
        // Whoever waits for the end goes on as if the effect had played.
        if (options.awaited && onEnd) agent->timeout(0, std::move(onEnd));
        return nullptr;
    }
    auto play = std::make_shared<EffectPlay>();
    if (options.blockInput) play->block_ = ui::filter({});
    play->player_ = Action::create(agent, nullptr, std::move(data), ActionLayout{nullptr, symbols, engine::Value()});
    auto own = play->player_->agent();
    play->agent_ = own;
    // The play holds itself through the player's callbacks, so a caller may
    // drop it; the player ends with its agent without its callback, and the
    // block goes with it.
    play->agentGone_ = own->destroyed.add([play] { play->agentGone_ = 0, play->remove(); });
    // By default the block is lifted before `onEnd`, which may then set a block of its own. With
    // `liftAfterCallback` the player can go first, but touches stay refused until `onEnd` has
    // returned.
    play->player_->playAction(action, [play, onEnd = std::move(onEnd), options] {
        if (!options.liftAfterCallback) {
            if (options.removeAtEnd)
                play->remove();
            else
                play->lift();
        } else if (options.removeAtEnd) {
            play->dropPlayer();
        }
        if (onEnd) onEnd();
        if (options.liftAfterCallback) play->lift();
    });
    return play;
}

void Layout::remove() {
    if (auto r = std::move(root)) r->remove();
    if (auto s = std::move(stage)) s->remove();
    root.reset();
    stage.reset();
}

Layout buildLayout(const engine::Agent::Ptr& agent, const std::string& uri, const std::string& who) {
    Layout out;
    auto stage = display_ex::newStage2D();
    auto father = std::make_shared<gameui::FatherRecord>();
    father->stage = stage;
    try {
        out.root = gameui::newCCB(agent, gameui::Father(father), uri, &out.symbols, &out.selectors).root;
    } catch (const std::exception& e) {
        engine::log::print(who + ": " + e.what());
        stage->remove();
        // A fresh layout is returned because the failed build may have partly filled the symbols
        // and selectors.
        return Layout{};
    }
    out.stage = stage;
    gameui::coverBeneath(out.root);
    bestfit::bestFit(gameui::symbolNodes(out.symbols));
    // Held weakly so that the agent's listener does not keep a stage alive after its layout was
    // removed.
    std::weak_ptr<engine::Stage2D> weak = stage;
    agent->destroyed.add([weak] {
        if (auto s = weak.lock()) s->remove();
    });
    return out;
}

}  // namespace velmora::effects
