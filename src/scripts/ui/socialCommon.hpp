#pragma once
// What the card and social screens share: a value run over some seconds on
// a child agent, the slide of one panel by a tween list of the tween tables
// with input locked, enabling a layout's button, and a text of a member.

#include <functional>
#include <string>

#include "engine/Agent.hpp"
#include "engine/Node.hpp"
#include "kilnplugins/gameui/UIBase.hpp"
#include "scripts/uiEffect/UIChangeEffect.hpp"

namespace velmora::social {

// step(f) with f from 0 to 1 over the seconds, once a frame, on a child of
// the agent; the last call has f = 1. Ends with the agent.
void animate(const engine::Agent::Ptr& agent, double seconds, std::function<void(double)> step);
// Plays one list of a tween table's member on the node with all input
// locked, then calls back; the player lives on the agent.
void slide(const engine::Agent::Ptr& agent, const engine::Node::Ptr& node, const char* table, const char* member,
           std::function<void()> done = {});
// Enables or disables a button (or a switch) of a layout; false when the member is neither.
bool setEnabled(const gameui::WidgetPtr& w, bool on);
bool isEnabled(const gameui::WidgetPtr& w);
// The team logo of that number at the scale, added under the parent; none outside the logo table.
engine::Node::Ptr addLogo(const engine::Node::Ptr& parent, long long index, double scale);
// The text a member shows through its text presentation ("" for none).
std::string textOf(const gameui::WidgetPtr& w);

}  // namespace velmora::social
