/*
 * Reads level caps and ratio lists into module state on first use and computes a card's maximum
 * from them. The length checks during reading guarantee full arrays, which getMaxP then indexes
 * without bounds checks.
 */
#include "settings/cards/role_base.hpp"

#include <optional>

#include "engine/DataTables.hpp"
#include "engine/Engine.hpp"
#include "scripts/logic/CardClass.hpp"

namespace velmora::role_base {

namespace {

using engine::record::Field;

template <std::size_t N>
std::array<double, N> ratios(const Field& f) {
    std::array<double, N> out{};
    if (f.table().length() != N) f.fail("expected " + std::to_string(N) + " entries");
    for (std::size_t i = 0; i < N; ++i) out[i] = f[i + 1].real();
    return out;
}

Ratios readRatios(const Field& f) {
    return {ratios<6>(f["quality"]), ratios<6>(f["intsy"]), ratios<6>(f["breakth"]), ratios<4>(f["fame"])};
}

Table readTable(const Field& t) {
    Table out;
    const Field caps = t["breakthLvTable"];
    if (caps.table().length() != out.breakthLvTable.size()) caps.fail("expected 6 entries");
    for (std::size_t i = 0; i < out.breakthLvTable.size(); ++i) out.breakthLvTable[i] = caps[i + 1].whole<int>();
    out.attrFixRatio = t["attrFixRatio"].record(readRatios);
    out.growFixRatio = t["growFixRatio"].record(readRatios);
    return out;
}

struct State {
    std::optional<Table> table;
};

}  // namespace

const Table& table() {
    auto& s = engine::moduleState<State>();
    // A failed read throws before the assignment, so the next call tries again.
    if (!s.table) s.table = engine::tables::readUri(kUri, readTable);
    return *s.table;
}

// The cast makes a negative level a huge index, so at() throws for it as it does for 6.
int levelCap(int breakthlv) { return table().breakthLvTable.at(static_cast<std::size_t>(breakthlv)); }

double getMaxP(const Card& card) {
    const Table& t = table();
    // Quality must be 1 to 6, visibility 1 to 4 and breakthlv 0 to 5; quality 1 reads entry 0.
    auto q = static_cast<std::size_t>(card.quality() - 1);
    auto b = static_cast<std::size_t>(card.breakthlv());
    auto f = static_cast<std::size_t>(card.visibility() - 1);
    const Ratios& a = t.attrFixRatio;
    const Ratios& g = t.growFixRatio;
    // The parts are added, not multiplied: 0.1, 0.2, 0.3 and 0.4 give 2.
    double attr = 1 + a.quality[q] + a.intsy[5] + a.breakth[b] + a.fame[f];
    double grow = 1 + g.quality[q] + g.intsy[5] + g.breakth[b] + g.fame[f];
    return 180 * attr + 18 * grow * levelCap(card.breakthlv());
}

}  // namespace velmora::role_base
