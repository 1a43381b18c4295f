// The world tour's map tables as packaged: every country of the five
// continents with ten stage buttons and no other, the given rows exact, and
// the bounds, spacing and label-style counts over the whole table.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "scripts/logic/level.hpp"
#include "settings/worldmap/worldmap.hpp"
#include "support/EngineFixture.hpp"

namespace {

namespace worldmap = velmora::worldmap;

// Checks the packaged map tables directly, with no screen or server involved. One test rebuilds
// the country ids from a formula and compares them with both indexes and the table's keys; another
// pins two complete rows. A third walks the table once, gathering extremes, style counts and step
// lengths for comparison with fixed totals, so a deliberate edit to a row may need those totals
// changed too.
class WorldMapTest : public testsupport::EngineFixture {};

TEST_F(WorldMapTest, EveryCountryHasItsTenButtonsAndNoOtherIdHasAny) {
    const auto& index = worldmap::countryIndex();
    ASSERT_EQ(index.size(), 5u);
    std::vector<int> all;
    for (int c = 1; c <= 5; ++c) {
        const auto& ids = index.at(c);
        ASSERT_EQ(ids.size(), 7u) << c;
        // Ids run on across continents instead of restarting: continent 3 starts at 300 + 2 * 7 +
        // 1 = 315, and continent 5 ends at 500 + 28 + 7 = 535.
        for (int k = 0; k < 7; ++k) EXPECT_EQ(ids[k], c * 100 + (c - 1) * 7 + k + 1);
        all.insert(all.end(), ids.begin(), ids.end());
    }
    EXPECT_EQ(worldmap::countryIndex1(), all);
    std::set<int> mapped;
    for (const auto& [id, buttons] : worldmap::worldmap()) mapped.insert(id);
    // Comparing whole sets catches a missing country as well as a surplus one.
    EXPECT_EQ(mapped, std::set<int>(all.begin(), all.end()));
    for (int id : all) EXPECT_TRUE(velmora::level::isCountryId(id)) << id;
}

TEST_F(WorldMapTest, TheGivenRowsAreExact) {
    using B = worldmap::Button;
    const std::array<B, 10> r101{B{58, -135, 4}, {75, -81, 3},  {118, -58, 3},  {153, -53, 2},  {184, -64, 1},
                                 {187, -105, 1}, {148, -94, 3}, {117, -118, 3}, {164, -139, 4}, {189, -172, 4}};
    const std::array<B, 10> r535{B{61, -39, 4},  {88, -67, 4},   {60, -103, 4},  {136, -76, 1}, {105, -118, 4},
                                 {147, -132, 2}, {189, -147, 2}, {137, -169, 1}, {82, -153, 3}, {43, -174, 1}};
    auto same = [](const std::array<B, 10>& a, const std::array<B, 10>& b) {
        return std::equal(a.begin(), a.end(), b.begin(),
                          [](const B& x, const B& y) { return x.x == y.x && x.y == y.y && x.style == y.style; });
    };
    EXPECT_TRUE(same(worldmap::worldmap().at(101), r101));
    EXPECT_TRUE(same(worldmap::worldmap().at(535), r535));
}

TEST_F(WorldMapTest, BoundsSpacingAndStylesHoldOverTheWholeTable) {
    // The starting values lie outside the expected ranges, so the first button replaces them all.
    int minX = 1000, maxX = -1000, minY = 1000, maxY = -1000;
    std::map<int, int> styles;
    std::vector<double> steps;
    for (const auto& [id, buttons] : worldmap::worldmap()) {
        for (std::size_t k = 0; k < buttons.size(); ++k) {
            const auto& b = buttons[k];
            minX = std::min(minX, b.x), maxX = std::max(maxX, b.x);
            minY = std::min(minY, b.y), maxY = std::max(maxY, b.y);
            ++styles[b.style];
            // A country's first button has no predecessor, so no step is measured from one country
            // to the next.
            if (k == 0) continue;
            // In row 101 the first step goes from (58, -135) to (75, -81), which is 17 across and
            // 54 up, about 56.6 long.
            double d = std::hypot(b.x - buttons[k - 1].x, b.y - buttons[k - 1].y);
            EXPECT_GE(d, 30) << id << " stage " << k + 1;
            EXPECT_LE(d, 102) << id << " stage " << k + 1;
            steps.push_back(d);
        }
    }
    EXPECT_EQ(minX, 21);
    EXPECT_EQ(maxX, 205);
    EXPECT_EQ(minY, -222);
    EXPECT_EQ(maxY, -27);
    // The four counts add up to 350, ten buttons for 35 countries.
    EXPECT_EQ(styles, (std::map<int, int>{{1, 173}, {2, 58}, {3, 63}, {4, 56}}));
    // Nine steps in each of 35 countries make 315. The assertion also guards the fixed index
    // below.
    ASSERT_EQ(steps.size(), 315u);
    // With 315 values, index 157 leaves 157 on either side, so placing that one element gives the
    // median without a full sort.
    std::nth_element(steps.begin(), steps.begin() + 157, steps.end());
    EXPECT_NEAR(steps[157], 43, 0.5) << "the median step";
}

TEST_F(WorldMapTest, BrowsingWrapsAtBothEnds) {
    EXPECT_EQ(worldmap::browse(1, 107, 1), 101);
    EXPECT_EQ(worldmap::browse(1, 101, -1), 107);
    // Continent 3 spans 315 to 321, so this step stays inside and does not wrap.
    EXPECT_EQ(worldmap::browse(3, 316, 1), 317);
}

}  // namespace
