#pragma once
// How every effect presenter plays a timeline over a layout: a fresh copy of
// the timeline per play, the caller's symbols, the player on the given agent,
// an optional touch block and an end callback. A block belongs to its play:
// it is lifted at the play's end, when the play is removed (or replaced by
// its presenter) and when the player's agent ends, so no touch stays refused
// after the effect has gone.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Agent.hpp"
#include "engine/Stage.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/layoutSymbols.hpp"
#include "kilnplugins/ui/ui.hpp"

namespace velmora {
class Action;
}

namespace velmora::effects {

struct PlayOptions {
    // Refuse every touch from the call until the block is lifted.
    bool blockInput = false;
    // Someone waits for the end: a timeline that cannot be played ends at
    // once (on the next tick) so that the caller goes on.
    bool awaited = false;
    // A one-pass effect whose player is removed at its end, before the callback.
    bool removeAtEnd = false;
    // Lift the block after the caller's callback rather than before it.
    bool liftAfterCallback = false;
};

// One play of an effect. Removing it stops the player without its end
// callback and lifts its block.
class EffectPlay {
public:
    void remove();
    // The player, null when nothing played or once removed.
    const std::shared_ptr<Action>& player() const { return player_; }
    bool blocking() const { return block_.has_value(); }
    // Whether the play is still on (not removed, not ended with its agent).
    bool alive() const;

private:
    friend std::shared_ptr<EffectPlay> play(const engine::Agent::Ptr&, const std::string&, const std::string&,
                                            const SymbolNodes&, std::function<void()>, PlayOptions);
    void lift();
    void dropPlayer();
    std::shared_ptr<Action> player_;
    std::optional<ui::FilterHandle> block_;
    std::weak_ptr<engine::Agent> agent_;  // the player's own agent
    engine::ListenerId agentGone_ = 0;
};
using PlayPtr = std::shared_ptr<EffectPlay>;

// Plays `action` of the timeline `name` over `symbols` on `agent`; `onEnd`
// (may be empty) runs after every pass. Null when the agent is gone or the
// timeline or its action cannot be read (logged); then an awaited play
// calls `onEnd` on the next tick of the agent.
PlayPtr play(const engine::Agent::Ptr& agent, const std::string& name, const std::string& action,
             const SymbolNodes& symbols, std::function<void()> onEnd = {}, PlayOptions options = {});

// Removes a play, if any, and empties the slot.
void removeIn(PlayPtr& slot);

// A presenter's own layout, on a stage of its own.
struct Layout {
    std::shared_ptr<gameui::CCB> root;
    gameui::Symbols symbols;
    gameui::Selectors selectors;
    engine::Stage2D::Ptr stage;
    explicit operator bool() const { return root != nullptr; }
    // Takes the layout and its stage away; a second call does nothing.
    void remove();
};
// Builds the document on `agent` on a new stage and fits it to the screen;
// the stage goes with the agent. A document that cannot be built is logged
// under `who` and gives an empty layout without a stage.
Layout buildLayout(const engine::Agent::Ptr& agent, const std::string& uri, const std::string& who);

}  // namespace velmora::effects
