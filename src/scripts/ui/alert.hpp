#pragma once
// Timed notices: a text in the button-less panel, removed after
// enter + keep + leave seconds of its agent's time.

#include <string>
#include <vector>

#include "engine/Agent.hpp"

namespace velmora::alert {

void msg(const std::string& text, engine::Agent::Ptr agent = nullptr, double enter = 0, double keep = 2,
         double leave = 0);
// The texts on screen now, oldest first.
std::vector<std::string> showing();

}  // namespace velmora::alert
