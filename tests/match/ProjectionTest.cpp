/*
 * Checks the projection from pitch coordinates to the screen: fixed sample points, the shrinking
 * towards the far touchline, a missing y and the switch that turns projection off.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "scripts/core/logicPosition.hpp"

namespace {

using velmora::match::logicPosition::parseXYZ;

// The sample screen points are given to two decimals, so results are rounded alike before
// comparing.
double round2(double v) { return std::round(v * 100) / 100; }

TEST(Projection, SamplePointsGiveTheirScreenPoints) {
    struct Case {
        double x, y, sx, sy;
    };
    for (Case c : {Case{1500, 971, 1500, 493}, Case{1500, -971, 768.02, -244.96}, Case{0, 0, 0, 1.03},
                   Case{1500, 0, 1012.01, 1.03}, Case{1250, 400, 972.80, 157.64}}) {
        auto p = parseXYZ(c.x, c.y);
        EXPECT_DOUBLE_EQ(round2(p.x), c.sx) << c.x << ", " << c.y;
        EXPECT_DOUBLE_EQ(round2(p.y), c.sy) << c.x << ", " << c.y;
    }
}

TEST(Projection, TheNearTouchlineKeepsItsFullWidthAndFarLinesShrink) {
    for (double x : {-1500.0, -700.0, 0.0, 333.0, 1500.0}) EXPECT_DOUBLE_EQ(parseXYZ(x, 971).x, x);
    // Equal logic steps across the pitch shrink on screen the farther they are.
    double nearStep = parseXYZ(0, 971).y - parseXYZ(0, 871).y;
    // The same 100 units as the near step, taken at the far touchline.
    double farStep = parseXYZ(0, -871).y - parseXYZ(0, -971).y;
    EXPECT_GT(nearStep, 2 * farStep);
}

TEST(Projection, WithoutYThePointLiesOnScreenYZero) {
    // A missing y differs from y 0, which projects to screen y 1.03.
    auto p = parseXYZ(1000, std::nullopt);
    EXPECT_EQ(p.y, 0);
    // The scale is about 0.674, so x 1000 lands near 674.
    EXPECT_NEAR(p.x / 1000, 0.51 + 0.49 * 248 / 741, 1e-12);
}

TEST(Projection, TheLogicMapGivesThePointBackUnchanged) {
    for (auto [x, y] : {std::pair{1500.0, -971.0}, {0.0, 0.0}, {-1234.5, 600.25}}) {
        auto p = parseXYZ(x, y, true);
        EXPECT_EQ(p.x, x);
        EXPECT_EQ(p.y, y);
    }
}

}  // namespace
