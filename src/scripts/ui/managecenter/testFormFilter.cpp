/*
 * Fills eleven formation slots greedily from the owned footballers. cards::getMyCards supplies
 * them, `of` reduces each to the fields needed, pool drops repeats, and compute walks the slots in
 * the order slotLocations gives, taking one footballer out of the pool at a time. An earlier slot
 * is not revisited, so its choice limits what later slots may spend. gapNotice turns the recorded
 * gaps into text. No state is kept between calls.
 */
#include "scripts/ui/managecenter/testFormFilter.hpp"

#include <algorithm>

#include "scripts/logic/userInfo.hpp"

namespace velmora::testFormFilter {

namespace {
constexpr std::array<int, 6> kCost{1, 2, 3, 7, 11, 16};
constexpr int kPlaceholderQuality = 1;
constexpr double kPlaceholderAtt = 1;
constexpr const char* kNoticeMark = "|cff10415d";
constexpr std::array<const char*, 4> kLineNames{"前锋", "中场", "后卫", "门将"};

// Why a slot of `location` got no card from what is left: a footballer who
// would have beaten the placeholder but for his quality means the limit.
Gap gapOf(const std::vector<Footballer>& left, int location, double att) {
    bool blocked = std::any_of(left.begin(), left.end(),
                               [&](const Footballer& f) { return f.location == location && f.att > att; });
    return blocked ? Gap::Leadership : Gap::NoFootballer;
}
}  // namespace

int cost(int quality) { return quality >= 1 && quality <= 6 ? kCost[static_cast<std::size_t>(quality - 1)] : 0; }

Footballer of(const cards::CardPtr& card) {
    Footballer f;
    f.uuid = card->uuid();
    // Without a picture id the card's own id stands in; left at 0, such cards would all look like
    // one picture to pool and merge.
    f.resId = card->prototype().resId ? card->prototype().resId : card->id();
    f.quality = card->quality();
    f.location = card->location();
    f.att = card->att();
    return f;
}

bool Result::complete() const {
    return std::none_of(ids.begin(), ids.end(), [](std::int64_t id) { return id == 0; });
}

std::vector<Footballer> pool(const std::vector<Footballer>& owned) {
    std::vector<Footballer> out;
    for (const Footballer& f : owned) {
        auto same = std::find_if(out.begin(), out.end(), [&](const Footballer& p) { return p.resId == f.resId; });
        if (same == out.end()) {
            out.push_back(f);
        } else if (f.att > same->att) {
            // Erasing and appending moves the stronger card behind the others, which matters for
            // ties in compute: of equal att the earlier one wins. Cards A 50, B 40, A 60 leave B
            // 40, A 60.
            out.erase(same);
            out.push_back(f);
        }
    }
    return out;
}

std::array<int, 11> slotLocations(int fid) {
    int d = fid / 100 % 10, m = fid / 10 % 10, f = fid % 10;
    std::array<int, 11> out{};
    std::size_t i = 0;
    for (int k = 0; k < f && i < 10; ++k) out[i++] = 1;
    for (int k = 0; k < m && i < 10; ++k) out[i++] = 2;
    for (int k = 0; k < d && i < 10; ++k) out[i++] = 3;
    out[10] = 4;
    return out;
}

Result compute(int fid, const std::vector<Footballer>& owned, double limit) {
    Result r;
    r.formationId = fid;
    std::vector<Footballer> left = pool(owned);
    const std::array<int, 3> need{fid % 10, fid / 10 % 10, fid / 100 % 10};
    r.possible = true;
    // Counts the pool before any slot is filled. The answer only reports; placing goes on even
    // when it is false.
    for (int line = 1; line <= 3 && r.possible; ++line) {
        auto n = std::count_if(left.begin(), left.end(), [line](const Footballer& f) { return f.location == line; });
        r.possible = n >= need[static_cast<std::size_t>(line - 1)];
    }
    struct Entry {
        int quality = kPlaceholderQuality, location = 0;
        double att = kPlaceholderAtt;
        std::int64_t uuid = 0;
    };
    std::array<Entry, 11> entries{};
    auto locations = slotLocations(fid);
    for (std::size_t i = 0; i < 11; ++i) entries[i].location = locations[i];
    for (std::size_t i = 0; i < 11; ++i) {
        // Unfilled slots count too, at the placeholder's cost of 1. With limit 20 the first slot
        // sees 11 used and headroom 9: quality 5 adds 10, quality 4 adds 6, so qmax is 4. The
        // comparison is strict, so the total cost stays below the limit.
        int used = 0;
        for (const Entry& e : entries) used += cost(e.quality);
        double headroom = limit - used;
        Entry& entry = entries[i];
        int qmax = 0;
        for (int q = 6; q >= entry.quality; --q)
            if (cost(q) - cost(entry.quality) < headroom) {
                qmax = q;
                break;
            }
        if (qmax == 0) {  // no quality fits: the placeholder stays
            r.gaps[i] = gapOf(left, entry.location, entry.att);
            continue;
        }
        auto best = left.end();
        for (auto it = left.begin(); it != left.end(); ++it)
            if (it->quality <= qmax && it->location == entry.location && (best == left.end() || it->att > best->att))
                best = it;
        if (best != left.end() && best->att > entry.att) {
            // Copied before the erase, which invalidates best.
            entry = {best->quality, best->location, best->att, best->uuid};
            left.erase(best);
            r.changed = true;
        } else {
            r.gaps[i] = gapOf(left, entry.location, entry.att);
        }
        r.ids[i] = entry.uuid;
    }
    return r;
}

std::string gapNotice(const Result& r) {
    // Counted per line first, so each line gets at most one sentence per reason; two open forward
    // slots with nobody left give 缺少2名前锋.
    std::array<int, 4> missing{}, limited{};
    auto locations = slotLocations(r.formationId);
    for (std::size_t i = 0; i < 11; ++i) {
        int line = locations[i];
        if (line < 1 || line > 4 || r.gaps[i] == Gap::None) continue;
        ++(r.gaps[i] == Gap::NoFootballer ? missing : limited)[std::size_t(line - 1)];
    }
    std::string lines;
    for (std::size_t k = 0; k < 4; ++k) {
        if (missing[k]) lines += "\n缺少" + std::to_string(missing[k]) + "名" + kLineNames[k];
        if (limited[k]) lines += "\n领导力不足," + std::to_string(limited[k]) + "个" + kLineNames[k] + "位置空缺";
    }
    return lines.empty() ? "" : kNoticeMark + std::string("阵容有空位：") + lines;
}

std::vector<Footballer> ownedNow() {
    std::vector<Footballer> owned;
    for (const auto& card : cards::getMyCards()) owned.push_back(of(card));
    return owned;
}

Result computeNow(int fid) { return compute(fid, ownedNow(), userInfo::getLeaderShip()); }

void onceForm(int fid, const std::function<void(bool, const Result&)>& callback) {
    Result r = computeNow(fid);
    if (callback) callback(r.changed, r);
}

void changeForm(int fid, const std::function<void(bool, const Result&)>& callback) {
    Result r = computeNow(fid);
    if (callback) callback(r.possible, r);
}

void changeForm(int fid, const std::vector<Footballer>& owned,
                const std::function<void(bool, const Result&)>& callback) {
    Result r = compute(fid, owned, userInfo::getLeaderShip());
    if (callback) callback(r.possible, r);
}

}  // namespace velmora::testFormFilter
