/*
 * Works out a line-up for a formation in two passes. The first gives a list of entries, either the
 * slots of the current line-up or the first cards of the per-line lists; the second walks that
 * list and swaps in other owned cards. compute works on what it is handed, apart from the slot
 * table and candidate rules of its neighbours, while resetForm feeds it the live account data.
 */
#include "scripts/ui/managecenter/formFilter.hpp"

#include <algorithm>
#include <optional>

#include "kilnplugins/kiln_error.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/ui/managecenter/managecenter.hpp"
#include "scripts/ui/managecenter/testFormFilter.hpp"

namespace velmora::formFilter {

namespace {

// Indexed by quality - 1, so quality 4 costs 7.
constexpr std::array<int, 6> kCost{1, 2, 4, 7, 11, 16};

// Cards without a roleId fall back to their own id, so they match just cards of that same id.
std::int64_t footballerId(const cards::CardPtr& c) { return c->prototype().roleId ? c->prototype().roleId : c->id(); }

// Locations 1 to 3 map to lists 0 to 2; anything else, 0 included, lands in the goalkeepers' list.
std::size_t lineOf(const cards::CardPtr& c) {
    int l = c->location();
    return l >= 1 && l <= 3 ? std::size_t(l - 1) : 3;
}

struct Entry {
    cards::CardPtr card;  // none for a uuid the store does not hold
    std::int64_t uuid = 0;
    int location = 0;
};
using Entries = std::vector<Entry>;

// Entries without a card add nothing, so an unknown uuid takes up no leadership here.
int usage(const Entries& entries) {
    int sum = 0;
    for (const Entry& e : entries)
        if (e.card) sum += cost(e.card->quality());
    return sum;
}

// Changes the entries in place, in order. Usage is summed anew for each entry, so a swap made
// early narrows or widens the room for those after it.
void improve(Entries& entries, const formation::LineUp* current, const std::vector<cards::CardPtr>& owned,
             double limit) {
    for (Entry& entry : entries) {
        // The entry's own card still counts as used. With a limit of 60 and a usage of 50 the
        // headroom is 10, and a card of leadernum 11 is passed over even if the card it would
        // replace costs 16.
        double headroom = limit - usage(entries);
        std::vector<cards::CardPtr> pool;
        for (const auto& c : owned) {
            if (c->number("leadernum") > headroom || c->location() != entry.location) continue;
            // Compares the card id as well as the uuid, so a second copy of a card already in the
            // list is no candidate either.
            bool isEntry = std::any_of(entries.begin(), entries.end(), [&](const Entry& e) {
                return e.uuid == c->uuid() || (e.card && e.card->id() == c->id());
            });
            if (!isEntry) pool.push_back(c);
        }
        std::optional<int> slot;
        if (current)
            if (auto at = std::find(current->Ids.begin(), current->Ids.end(), entry.uuid); at != current->Ids.end())
                slot = int(at - current->Ids.begin()) + 1;
        if (slot) {
            // The centre's rules for the slot this card holds on the pitch.
            pool = managecenter::candidates(*current, *slot, pool);
        } else if (current) {
            // The entry is not on the pitch, so cards that are there now are left out.
            std::erase_if(pool, [&](const cards::CardPtr& c) {
                return std::find(current->Ids.begin(), current->Ids.end(), c->uuid()) != current->Ids.end();
            });
        }
        // Among equal att values the first in the pool wins; an empty pool leaves the entry as it
        // was.
        auto best = std::max_element(pool.begin(), pool.end(),
                                     [](const auto& a, const auto& b) { return a->att() < b->att(); });
        if (best != pool.end()) entry = {*best, (*best)->uuid(), (*best)->location()};
    }
}

}  // namespace

int cost(int quality) { return quality >= 1 && quality <= 6 ? kCost[std::size_t(quality - 1)] : 0; }

Lines lineLists(const std::vector<cards::CardPtr>& owned) {
    Lines lines;
    for (const auto& c : owned) {
        auto& list = lines[lineOf(c)];
        auto same = std::find_if(list.begin(), list.end(),
                                 [&](const cards::CardPtr& l) { return footballerId(l) == footballerId(c); });
        // Of two cards of one footballer the higher att stays, and on a tie the later one. The
        // winner moves to the end of the list, which matters because compute takes cards from the
        // front.
        if (same != list.end()) {
            if ((*same)->att() > c->att()) continue;
            list.erase(same);
        } else if (c->quality() >= 5) {
            // A star card takes the place of a lesser card of the same footballer.
            auto lesser = std::find_if(list.begin(), list.end(), [&](const cards::CardPtr& l) {
                // Ids that agree in their last six digits count as one footballer: 1000123 and
                // 2000123 both give 123.
                return l->quality() < c->quality() && footballerId(l) % 1000000 == footballerId(c) % 1000000;
            });
            if (lesser != list.end()) list.erase(lesser);
        }
        list.push_back(c);
    }
    return lines;
}

// Returns false, with the formation id set and no ids, when a line has too few cards or the first
// line-up exceeds the limit. A start from the current line-up always succeeds.
bool compute(int fid, const formation::LineUp* current, const std::vector<cards::CardPtr>& owned, double limit,
             Result& out) {
    out = {fid, {}};
    Entries start;
    if (current && current->fid == fid) {
        auto locations = testFormFilter::slotLocations(fid);
        for (std::size_t s = 0; s < current->Ids.size(); ++s) {
            std::int64_t uuid = current->Ids[s];
            auto it = std::find_if(owned.begin(), owned.end(), [&](const auto& c) { return c->uuid() == uuid; });
            cards::CardPtr card = it != owned.end() ? *it : nullptr;
            // A slot whose card is not owned keeps its uuid and takes its location from the
            // formation's table, so improve can still look for a card to fill it.
            start.push_back({card, uuid, card ? card->location() : (s < 11 ? locations[s] : 0)});
        }
    } else {
        Lines lines = lineLists(owned);
        // The digits of fid from the right are forwards, midfielders and defenders: 433 needs 3, 3
        // and 4, plus one goalkeeper.
        const std::array<int, 4> need{fid % 10, fid / 10 % 10, fid / 100 % 10, 1};
        double lead = 0;
        for (std::size_t l = 0; l < 4; ++l) {
            if (lines[l].size() < std::size_t(need[l])) return false;
            for (int k = 0; k < need[l]; ++k) {
                const auto& c = lines[l][std::size_t(k)];
                start.push_back({c, c->uuid(), c->location()});
                lead += c->number("leadernum");
            }
        }
        if (lead > limit) return false;
    }
    Entries improved = start;
    improve(improved, current, owned, limit);
    // On equal usage the improved list wins.
    const Entries& answer = usage(improved) >= usage(start) ? improved : start;
    for (const Entry& e : answer) out.ids.push_back(e.uuid);
    return true;
}

void resetForm(int fid, const std::function<void(bool, const Result&)>& callback) {
    check(bool(callback), "formFilter.resetForm needs a callback");
    Result r;
    // Holds the line-up for the whole call, since compute gets just a raw pointer.
    auto held = formation::lineUp();
    bool possible = compute(fid, held.get(), cards::getMyCards(), userInfo::getLeaderShip(), r);
    callback(possible, r);
}

}  // namespace velmora::formFilter
