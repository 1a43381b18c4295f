#pragma once
// The line-up slide-in of the match loading display: both team panels glide
// in from the sides in 0.5 s, then each side's name, logo and eleven name
// plates appear far out and the plates glide in 0.9 s to their rows, 27
// apart, plate i starting i - 1 frames after plate 1. Four steps a frame
// apart, the last two doing nothing.

#include <optional>

#include "engine/Agent.hpp"
#include "engine/Value.hpp"
#include "scripts/ui/component/popupLayout.hpp"

namespace velmora::serialForm {

inline constexpr double kPanelSeconds = 0.5, kPlateSeconds = 0.9;
inline constexpr double kPanelOut = 300, kPlateOut = 400, kPlateStep = 115, kRowFrom = 26, kRowTo = 27;

// Runs on the display's agent over its layout; the record as the preloader hands it on.
void run(const engine::Agent::Ptr& agent, const component::PopupLayout& layout, std::optional<int> flag,
         const engine::Value& input, std::optional<int> degree);

}  // namespace velmora::serialForm
