#pragma once
// The screens' fade-in and the flash of the big menu buttons. The flash
// holds the app-wide input lock while it plays and releases it also when its
// agent goes first.

#include <functional>

#include "engine/Agent.hpp"
#include "engine/Node.hpp"

namespace velmora::UIEffect {

inline constexpr double kFadeSeconds = 0.5;
inline constexpr double kFlashSeconds = 0.15;
inline constexpr double kFlashBrightness = 2.5;

// Alpha 0 to 1 over 0.5 s on the agent.
void showUIAlphaEffect(const engine::Agent::Ptr& agent, const engine::Node::Ptr& node);
// Alpha 1 to 0 over 0.5 s. Nothing calls it.
void hideUIAlphaEffect(const engine::Agent::Ptr& agent, const engine::Node::Ptr& node);
// Locks input, brightens the node from 1 to 2.5 over 0.15 s, then unlocks,
// calls back and sets the brightness back to 1.
void UIBtEffect(const engine::Agent::Ptr& agent, const engine::Node::Ptr& node, std::function<void()> callback = {});

}  // namespace velmora::UIEffect
