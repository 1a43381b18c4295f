#pragma once
// The owned-card module, as far as the new-card counter needs it: the first
// sighting of a card type, which the card store notes for every card it
// adds. The store itself is built with the card model.

namespace velmora::cards {

// A footballer card type of quality 4 or more (the first digit of its type
// id) seen for the first time on this device goes into "havedCards" and
// "newCards" of the cards record, which is saved, and raises the new-card
// count. Training cards (type ids above 7000000) never count. True when it
// was new.
bool noteFirstSighting(long long typeId);

}  // namespace velmora::cards
