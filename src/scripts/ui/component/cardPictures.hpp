#pragma once
// The card pictures of the cards module, drawn beside the card widgets: the
// big card, the small card and the preloading of the big portraits.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Node.hpp"
#include "engine/Value.hpp"
#include "scripts/logic/cards.hpp"

namespace velmora::cards {

// What a picture is drawn from: the quality (else the first digit of resId) and the picture id.
struct Look {
    std::optional<int> quality;
    std::int64_t resId = 0;
    int portraitQuality() const;
};
Look lookOf(const Card& card);
// From a bare record: `resId` (a whole number or its digits) and an optional `quality`; none without a resId.
std::optional<Look> lookOf(const engine::Value& record);
// The big card under the parent, returned: the quality's background (none
// without a quality) and the portrait 44 units above the centre: a single
// picture for qualities above 3, else the head over the torso.
engine::Node::Ptr createCard(const engine::Node::Ptr& parent, const Look& card);
// The small card: the quality's background, the small portrait added by the
// small-picture loader on the session's agent.
engine::Node::Ptr createSmallCard(const engine::Node::Ptr& parent, const Look& card);
// Puts the big portrait's pictures on the image chain; the callback once all
// are loaded (inside this call when there are none).
void addCardsRes(const Look& card, std::function<void()> callback = nop);
void removeCardsRes(const Look& card);
// The picture files of the big portrait.
std::vector<std::string> portraitImages(const Look& card);

}  // namespace velmora::cards
