#pragma once
// The small card picture loader: draws the small portrait of a card inside a
// small card, and lets go of the full portraits no card of the player's own
// still shows when a screen that showed other players' cards closes.
//
// Qualities 4 to 6 (the first digit of the picture id) have a full portrait
// of their own, loaded through the image chain; qualities 1 to 3 are put
// together at once from a head and a torso frame of the small sheets, the
// numbers of the card table rolesCardInfo.

#include <optional>
#include <string>

#include "engine/Agent.hpp"
#include "engine/Node.hpp"
#include "scripts/ui/component/cardPictures.hpp"

namespace velmora::loadingSmaCardRes {

inline constexpr const char* kHeadSheet = "res://res/cards_small/role_smallhead.plist";
inline constexpr const char* kTorsoSheet = "res://res/cards_small/role_smalltorso.plist";
inline constexpr double kPortraitRise = 14;

// The full portrait's file of a picture id.
std::string portraitUri(std::int64_t resId);
// Adds the portrait in a new child of the node, 14 units above its origin,
// and returns the child. A full portrait is added when its image has loaded,
// and only while the child still exists; a composed one at once, its sprites
// on the agent, the head standing on the portrait point over the torso.
engine::Node::Ptr loadingRes(const engine::Agent::Ptr& agent, const cards::Look& card, const engine::Node::Ptr& node);
// Unloads every full portrait loaded here that no owned card of quality
// above 3 shows; the player's own stay loaded.
void releaseResources();
// The same, keeping none of the player's own but the portrait of resId. Nothing calls it.
void releaseResourcesMode(std::int64_t resId);
// Whether a full portrait loaded here is held (true) or was let go (false); none when never loaded here.
std::optional<bool> loaded(const std::string& uri);

}  // namespace velmora::loadingSmaCardRes
