#pragma once
// The owned cards: footballer and training cards as the server sends them,
// kept by their `uuid`. Inserting a card notes its first sighting (the seen
// cards of the cards record and the new-card count) and adds the bonuses of
// the equipment it wears.

#include "engine/Value.hpp"

namespace velmora::cards {

// Training cards have type ids above this.
inline constexpr long long kLastFootballerType = 7000000;

// A footballer card type of quality 4 or more (the first digit of its type
// id) seen for the first time on this device goes into "havedCards" and
// "newCards" of the cards record, which is saved, and raises the new-card
// count. Training cards (type ids above 7000000) never count. True when it
// was new.
bool noteFirstSighting(long long typeId);

// Whether a value is a card record the store can hold: a record with a
// whole-number type `id` and a `uuid`.
bool isCardRecord(const engine::Value& record);
// Stores the card under its uuid (replacing an earlier card of that uuid),
// notes its first sighting, adds its equipment bonuses and returns it: the
// record itself is the card. Raises for a value that is not a card record.
engine::Value insertMyCard(const engine::Value& record);
// The owned card of that uuid, nil when absent.
engine::Value getCards(const engine::Value& uuid);
// How many cards the store holds, training cards included.
std::size_t count();
// Adds the `propertyValue` of every worn item the equipment store knows to
// each attribute of the item's `attrs` (slot 0 is empty).
void addEquipAtt(const engine::Value& card);
// Empties the store; the seen cards stay.
void clear();

}  // namespace velmora::cards
