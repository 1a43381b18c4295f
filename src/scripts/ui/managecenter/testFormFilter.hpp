#pragma once
// The best line-up of a formation out of the owned footballers
// (`testFormFilter`): slot by slot, forwards first and the goalkeeper last,
// the strongest footballer of the slot's line whose leadership cost the
// limit still allows, one card per picture id. It computes only; the
// management centre and the formation tiles send what it gives.
//
// The leadership limit is read at every call (the account may load later
// than this module, and a level-up raises it). A slot whose headroom is 0 or
// less keeps its placeholder, as does a slot no footballer fits: such a
// line-up has a 0 in `ids` and is not complete. Callers send it as it is
// (the server takes 0 for an open slot) and show the player `gapNotice`.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "scripts/logic/cards.hpp"

namespace velmora::testFormFilter {

// The leadership cost of a quality 1 to 6 (0 for another).
int cost(int quality);

// What the computation reads of a footballer.
struct Footballer {
    std::int64_t uuid = 0, resId = 0;
    int quality = 1, location = 0;
    double att = 0;
};
Footballer of(const cards::CardPtr& card);

// Why a slot kept its placeholder.
enum class Gap {
    None,          // it got a card
    NoFootballer,  // no footballer of its line is left to place
    Leadership,    // some are, but the leadership limit leaves no room for their quality
};

struct Result {
    int formationId = 0;
    std::array<std::int64_t, 11> ids{};  // by slot; 0 where the placeholder stayed
    std::array<Gap, 11> gaps{};          // by slot
    bool changed = false;                // some slot got a card
    bool possible = false;               // the pool has enough forwards, midfielders and defenders
    bool complete() const;
    std::vector<std::int64_t> idList() const { return {ids.begin(), ids.end()}; }
};

// The pool: in list order, a picture id taken once; a stronger card of a
// pooled picture id replaces it and goes to the end.
std::vector<Footballer> pool(const std::vector<Footballer>& owned);
// Slot locations of a formation id: hundreds defenders, tens midfielders,
// units forwards, slot 11 the goalkeeper.
std::array<int, 11> slotLocations(int fid);
// What the player is told of the open slots, line by line ("" when none is
// open): how many footballers of a line are missing, and how many slots of a
// line the leadership limit keeps empty.
std::string gapNotice(const Result& r);
// The whole computation over explicit inputs.
Result compute(int fid, const std::vector<Footballer>& owned, double limit);
// The owned footballers as the computation reads them, now.
std::vector<Footballer> ownedNow();
// The same over the owned footballers and the account's limit as they are now.
Result computeNow(int fid);

// (changed, line-up) and (possible, line-up), at once.
void onceForm(int fid, const std::function<void(bool changed, const Result& r)>& callback = {});
void changeForm(int fid, const std::function<void(bool possible, const Result& r)>& callback = {});
// changeForm over footballers read once for several formations at the same moment
// (the formation screen's eight tiles), with the limit as it is now.
void changeForm(int fid, const std::vector<Footballer>& owned,
                const std::function<void(bool possible, const Result& r)>& callback);

}  // namespace velmora::testFormFilter
