#pragma once
// The keyframe timeline player: plays the named actions of a timeline over
// the display nodes of a layout's symbols. Each action is a list of layers,
// each layer drives one symbol's node through channels of keyframes counted
// in frames at the layer's `fps`; a key at frame f acts f / fps seconds into
// a pass. The timeline data is only read: the player builds its own prepared
// copy of every action it plays, so one data table may serve many players.
//
// Every node is held weakly: a layer whose node is gone does nothing more,
// and all per-frame work runs on the player's own child agent, so it ends
// with that agent or with remove().

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Stage.hpp"
#include "engine/Value.hpp"
#include "kilnplugins/layoutSymbols.hpp"

namespace velmora {

// What a player plays over: the layout's stage (may be null), its symbols
// and its selectors.
struct ActionLayout {
    engine::Stage::Ptr stage;
    SymbolNodes symbols;
    engine::Value selectors;
};

// The sprite of a layer that carries an animation (`act` and `plist`); made
// by the animation module through the maker installed below.
class LayerSprite {
public:
    virtual ~LayerSprite() = default;
    virtual void play(const std::string& act) = 0;  // start the animation set `act`
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
};

namespace action {

// Makes the paused sprite of a layer on `node`, running on `agent`.
using SpriteMaker =
    std::function<std::shared_ptr<LayerSprite>(const engine::Agent::Ptr& agent, const engine::Node::Ptr& node,
                                               const std::string& plist, const std::string& act, double fps)>;
void setSpriteMaker(SpriteMaker maker);

// Builds the layout that a timeline names (`ccb`) under `stage` on `agent`.
using LayoutLoader = std::function<ActionLayout(const engine::Agent::Ptr& agent, const engine::Stage::Ptr& stage,
                                                const std::string& uri)>;
void setLayoutLoader(LayoutLoader loader);

// The scripts' sound function: (sound name, volume from 0 to 100).
using SoundFunction = std::function<void(const std::string& name, double volume)>;
void setSoundFunction(SoundFunction fn);

// The sprite stored on a node by an earlier layer, if any.
std::shared_ptr<LayerSprite> spriteOf(const engine::Node::Ptr& node);

}  // namespace action

class Action : public std::enable_shared_from_this<Action> {
public:
    using Ptr = std::shared_ptr<Action>;
    using Callback = std::function<void()>;
    // Receives the layout the player plays over (stage, symbols, selectors).
    using Ready = std::function<void(const ActionLayout&)>;

    // A player on a child agent of `agent`. With `ccb` in the data the player
    // loads that layout itself under `stage`; otherwise it plays over `layout`.
    static Ptr create(const engine::Agent::Ptr& agent, engine::Stage::Ptr stage, engine::Value data,
                      ActionLayout layout = {}, Ready ready = {});
    ~Action();
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

    // Plays `name` once, or again and again with the data's `isReplay`;
    // `done` runs after every pass. A running or pending pass is dropped
    // without its callback.
    void playAction(const std::string& name = "actions", Callback done = {});
    // Prepares the current action (once per action name).
    void preposition();
    void pause() { agent_->pause(); }
    void resume() { agent_->resume(); }
    void hide();
    void show();
    // Ends the player; later calls do nothing.
    void remove();

    const engine::Agent::Ptr& agent() const { return agent_; }
    bool removed() const { return removed_; }

    // The prepared form of one action.
    struct Key {
        double frame = 0;
        double v[4] = {0, 0, 0, 1};
        std::string text;  // the sound name of an `audioPlay` key
    };
    struct Channel;
    struct Layer;

private:
    Action() = default;
    void init(const engine::Agent::Ptr& agent, engine::Stage::Ptr stage, engine::Value data, ActionLayout layout,
              Ready ready);
    void stopPass();
    void startPass();
    void onFrame(double dt);
    void endPass();

    engine::Agent::Ptr caller_;
    engine::Agent::Ptr agent_;
    engine::Value data_;
    ActionLayout layout_;
    bool ownsStage_ = false;
    std::string current_ = "actions";
    Callback done_;
    std::map<std::string, std::shared_ptr<std::vector<Layer>>> prepared_;
    std::shared_ptr<std::vector<Layer>> playing_;
    double elapsed_ = 0;
    engine::TimerId startTimer_ = 0;
    engine::ListenerId frameListener_ = 0;
    engine::ListenerId callerDestroyed_ = 0;
    engine::ListenerId ownDestroyed_ = 0;
    bool removed_ = false;
};

}  // namespace velmora
