#pragma once
// The rules of star training, break-through and awakening as the screens
// apply them, apart from the screens: who may be a target or a candidate,
// which cards may be consumed, the success rate, the warnings before a
// start, and the snapshot a result screen shows as "before".

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Value.hpp"
#include "scripts/logic/cards.hpp"

namespace velmora::trainRules {

// Marked by the player as protected: true or a non-zero number (a 0 sent by
// the server marks nothing).
bool isLocked(const Card& card);

// ---- star training ----
// The chance one material adds, by the target's stars 0 to 4; none at 5.
std::optional<int> scoopChance(int stars);
struct Rate {
    int value = 0;
    bool capped = false;  // 100 reached past the target's stars: shown in red
};
// n materials for a target of s stars: n × chance up to s materials, then 100.
Rate scoopRate(std::size_t selected, int stars);
// Quality 3 or more, fewer than five stars, not locked (line-up cards count).
bool scoopTarget(const Card& card);
// Not locked, not the target, the target's quality, not in the line-up, fewer than five stars.
bool scoopMaterial(const Card& card, const Card& target);

// The question before consuming the cards, examined in the order given: the
// first card of quality above 3 or trained (level above 1 or experience)
// decides. `verb` ends the question ("特训", "培养"). None without such a card.
std::optional<std::string> consumeWarning(const std::vector<cards::CardPtr>& selected, const std::string& verb);

// ---- break-through ----
// Quality above 1, at its level cap, and a break-through left for its quality.
bool breakCandidate(const Card& card);

// ---- awakening ----
inline constexpr std::int64_t kAwakenedStep = 1000000;
inline constexpr std::size_t kAwakeCopies = 3;
// Quality 5, five stars, not awakened, break-through 4, at its level cap.
bool awakeCandidate(const Card& card);

// Free copies of the card in list order, at most `most`: the same type id,
// another uuid, not in the line-up, not locked.
std::vector<std::int64_t> freeCopies(const std::vector<cards::CardPtr>& ordered, const Card& card, std::size_t most);

// ---- result screen ----
// A plain record of the card's shown values from before a training; star
// training adds `breakthlv` and `intsylv`.
engine::Value snapshot(const Card& card, bool withStars);
// The card after a training as the result screens read it: the snapshot's
// fields with the stars, `uuid`, `id`, `visibility` and `isAwake`.
engine::Value afterRecord(const Card& card);

}  // namespace velmora::trainRules
