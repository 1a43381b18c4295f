#pragma once
// The round button the timing games are played with: a circular touch area
// of radius 84 on a layout member, and the ring that swells and fades from
// it on every touch down. Its listeners live on the agent it is made on.

#include <functional>
#include <optional>

#include "engine/Agent.hpp"
#include "engine/Node.hpp"
#include "kilnplugins/ui/ui.hpp"

namespace velmora::clubGames {

class GameButton {
public:
    GameButton() = default;
    GameButton(const GameButton&) = delete;
    GameButton& operator=(const GameButton&) = delete;
    ~GameButton() { stopRing(); }
    static constexpr double kRadius = 84;
    static constexpr double kRingSwell = 1.1, kRingFade = 4;

    // The ring picture (may be null) starts hidden.
    void make(const engine::Agent::Ptr& agent, const engine::Node::Ptr& button, const engine::Node::Ptr& ring,
              std::function<void()> onDown, std::function<void()> onUp = {});
    // Removes the touch node and its listeners, stops the ring and hides it.
    void remove();
    // Alpha 1 and scale 1, then 1 per second larger; above 1.1 it also fades at
    // 4 per second, and both steps end when it is gone. A touch restarts it.
    void startRing();
    void stopRing();
    bool made() const { return uinode_ != nullptr; }
    const ui::NodePtr& uinode() const { return uinode_; }
    // Whether the ring's steps run (the two slots).
    bool ringRunning() const { return grow_.has_value() || fade_.has_value(); }

private:
    engine::Agent::Ptr agent_;
    engine::Node::Ptr ring_;
    ui::NodePtr uinode_;
    std::optional<engine::ListenerId> grow_, fade_;
    engine::ListenerId down_ = 0, up_ = 0;
    bool owned_ = false;
};

}  // namespace velmora::clubGames
