#pragma once
// What the match road's screens draw alike: a team's logo (a club crest of
// the club sheet, or a player team's logo from the logo table at 0.35), a
// frame of a sprite sheet in a holder (the country flags, emblems and names
// at 12 frames a second), pictures by path and the grey of a closed thing.
// A sheet or frame that is missing is logged under the caller's name and
// leaves the holder empty.

#include <optional>
#include <string>

#include "engine/Agent.hpp"
#include "engine/Node.hpp"

namespace velmora::matchPictures {

inline constexpr int kSheetFps = 12;
inline constexpr double kLogoScale = 0.35;
inline constexpr const char* kFlagSheet = "res://res/icon/icon_country.plist";
inline constexpr const char* kEmblemSheet = "res://res/icon/image_country.plist";
inline constexpr const char* kNameSheet = "res://res/icon/icon_countryname.plist";
inline constexpr const char* kCountryBackground = "res://res/country/bg_%lld.png";

// The frame of the sheet as a sprite in the holder, replacing what the holder showed before; none when missing.
engine::Node::Ptr sheetFrame(const engine::Agent::Ptr& agent, const engine::Node::Ptr& holder, const std::string& sheet,
                             const std::string& frame, const std::string& who);
// A team's logo in the holder, replacing what it showed: the club crest named
// by the resId above 11101000, else the logo of that index at 0.35.
engine::Node::Ptr teamLogo(const engine::Agent::Ptr& agent, const engine::Node::Ptr& holder, long long resId,
                           const std::string& who);
// A picture file in the holder; none when it cannot be read.
engine::Node::Ptr picture(const engine::Node::Ptr& holder, const std::string& uri, const std::string& who);
// The country's map background "res://res/country/bg_<id>.png".
std::string countryBackground(long long country);
// Greyed (130, 130, 130) or full colour, keeping the node's alpha.
void setGrey(const engine::Node::Ptr& node, bool grey);
bool isGrey(const engine::Node::Ptr& node);

}  // namespace velmora::matchPictures
