#include <gtest/gtest.h>

#include <optional>

#include "match/MatchFixture.hpp"

namespace {

using namespace matchtest;
using m::Box;

class ZonesTest : public MatchFixture {
protected:
    const m::ZoneTable& zones() { return scene->tables->map_area; }
};

TEST_F(ZonesTest, ThePitchGoalAndAreaBoxesAreAsGiven) {
    struct Case {
        int id;
        Box box;
    };
    for (Case c :
         {Case{100, {-1500, -971, 1500, 971}}, Case{101, {-1553, -105, -1488, 105}}, Case{102, {1500, -105, 1565, 105}},
          Case{10001, {-1030, -797, 0, 803}}, Case{10002, {0, -797, 1030, 803}}, Case{21001, {-1500, -276, -1342, 276}},
          Case{22002, {1342, -276, 1500, 276}}, Case{41001, {-1500, -575, -1030, 575}},
          Case{42001, {1030, -575, 1500, 575}}}) {
        EXPECT_EQ(zones().box(c.id), c.box) << c.id;
    }
    EXPECT_EQ(zones().boxes.size(), 45u);
}

TEST_F(ZonesTest, AWayCrossesABoxWhenSomePointOfItLiesStrictlyInside) {
    const Box goal = zones().box(102);  // 1500 < x < 1565, -105 < y < 105
    struct Case {
        m::Point a, b;
        std::optional<double> leaves;  // the share of the way at which it is last inside
    } cases[] = {
        {{1490, 0}, {1510, 0}, 1.0},                                              // ends inside
        {{1490, 0}, {1590, 0}, 0.75},                                             // through and out of the back
        {{1497.77, -89.67}, {1513.67, -106.3}, (105 - 89.67) / (106.3 - 89.67)},  // out through the side edge
        {{1490, -110}, {1510, -110}, std::nullopt},                               // beside the post
        {{1490, -95}, {1510, -115}, std::nullopt},                                // through the post's corner alone
        {{1490, 105}, {1530, 105}, std::nullopt},                                 // along the side edge
        {{1490, 0}, {1500, 0}, std::nullopt},                                     // up to the line
        {{1510, 0}, {1510, 0}, 1.0},                                              // no way: its point, inside
        {{1490, 0}, {1490, 0}, std::nullopt},                                     // no way: its point, outside
        {{1520, 300}, {1520, -300}, 405.0 / 600},                                 // across, along y alone
    };
    for (const Case& c : cases) {
        std::optional<double> got = goal.crossedStrictly(c.a, c.b);
        ASSERT_EQ(got.has_value(), c.leaves.has_value()) << c.a.x << ", " << c.a.y << " to " << c.b.x << ", " << c.b.y;
        if (got) {
            EXPECT_NEAR(*got, *c.leaves, 1e-12);
        }
        // A way of no length is its point, on either test.
        if (c.a == c.b) {
            EXPECT_EQ(got.has_value(), goal.holdsStrictly(c.a.x, c.a.y));
        }
    }
}

TEST_F(ZonesTest, TheGridCutsThePitchIntoSixColumnsAndSixRows) {
    const double xs[] = {-1500, -1030, -500, 0, 500, 1030, 1500};
    const double ys[] = {-971, -640, -300, 0, 300, 640, 971};
    for (int col = 0; col < 6; ++col) {
        // Columns 0 to 2 are the own half (31001 by the goal line), 3 to 5 the attacking half.
        int id = col < 3 ? 31001 + 6 * col : 32001 + 6 * (5 - col);
        for (int row = 0; row < 6; ++row) {
            EXPECT_EQ(zones().box(id + row), (Box{xs[col], ys[row], xs[col + 1], ys[row + 1]})) << id + row;
        }
    }
}

TEST_F(ZonesTest, EachZoneOfTeamIndexTwoIsItsMirrorThroughTheCentreSpot) {
    // The mirror of a grid zone is the zone of the same column in the other
    // half with the rows reversed; the goal area and the penalty area are
    // each other's mirrors.
    for (int first : {1, 7, 13}) {
        for (int row = 0; row < 6; ++row) {
            EXPECT_EQ(zones().box(31000 + first + row).forTeam(2), zones().box(32000 + first + 5 - row));
            EXPECT_EQ(zones().box(32000 + first + row).forTeam(2), zones().box(31000 + first + 5 - row));
        }
    }
    EXPECT_EQ(zones().box(21001).forTeam(2), zones().box(22002));
    EXPECT_EQ(zones().box(41001).forTeam(2), zones().box(42001));
    EXPECT_EQ(zones().box(100).forTeam(2), zones().box(100));
}

TEST_F(ZonesTest, EveryPitchPointLiesInAGridZoneAndAPointBeyondALineInNone) {
    auto gridHolding = [&](double x, double y) {
        int n = 0;
        for (const auto& [id, box] : zones().boxes)
            if (id > 31000 && id < 33000 && box.holds(x, y)) ++n;
        return n;
    };
    for (double x = -1500; x <= 1500; x += 37.5)
        for (double y = -971; y <= 971; y += 48.55) EXPECT_GE(gridHolding(x, y), 1) << x << ", " << y;
    for (double y : {-971.0, 0.0, 971.0}) EXPECT_GE(gridHolding(1500, y), 1);
    // On a line between two zones a point lies in both; four at a corner.
    EXPECT_EQ(gridHolding(-500, 100), 2);
    EXPECT_EQ(gridHolding(0, 0), 4);
    for (auto [x, y] : {std::pair{1500.01, 0.0}, {-1500.01, 0.0}, {0.0, 971.01}, {0.0, -971.01}})
        EXPECT_EQ(gridHolding(x, y), 0) << x << ", " << y;
}

TEST_F(ZonesTest, AFootballersZoneListFindsTheEarlierZoneOnASharedEdgeAndIncludesEdges) {
    buildTeams();
    m::Role& cm = home("CM");  // attack zones 31014-31017, 32008-32011, 32015-32016
    // (-500, -300) is a corner of 31014, 31015 and zones of other lists.
    EXPECT_EQ(cm.testInAtkArea(-500, -300), 31014);
    EXPECT_EQ(cm.testInAtkArea(-250, 0), 31015);    // 31015 and 31016 share y = 0: the first listed wins
    EXPECT_EQ(cm.testInAtkArea(1030, 150), 32010);  // the far edge of 32010 counts
    EXPECT_EQ(cm.testInAtkArea(-1200, 0), std::nullopt);
    // The same zone id covers the mirrored box for team index 2.
    m::Role& awayCm = away("CM");
    EXPECT_EQ(awayCm.testInAtkArea(250, 0), 31015);
    EXPECT_EQ(awayCm.testInAtkArea(-1030, -150), 32010);
    cm.setPosition(-400, -400);  // 31014: in his attack zones, not in his defence zones
    EXPECT_TRUE(cm.isInAtkAlertArea());
    EXPECT_FALSE(cm.isInDefAlertArea());
    cm.setPosition(-400, 200);  // 31016: in both
    EXPECT_TRUE(cm.isInDefAlertArea());
}

TEST_F(ZonesTest, TheFoulZoneIsFoundInDescendingIdOrderInTheFouledSidesFrame) {
    buildTeams();
    struct Case {
        int team;
        double x, y;
        int zone;
        const char* situation;
    };
    for (Case c : {Case{1, 1100, -400, 42001, "PointKick"},    // inside the penalty area, not FreeKick_FFU
                   Case{2, -100, 400, 32014, "FreeKick_MFU"},  // read mirrored as (100, -400)
                   Case{1, 0, -500, 32014, "FreeKick_MFU"},    // the halfway line belongs to the attacking half
                   Case{1, 0, 800, 32018, "FreeKick_MFD"},
                   Case{1, -1400, -500, 31002, "FreeKick_BBU"},  // the own penalty area: ordinary free kicks
                   Case{1, -1300, 0, 31004, "FreeKick_BFM"}, Case{1, -1200, 500, 31005, "FreeKick_BBD"},
                   Case{2, 1300, 0, 31004, "FreeKick_BFM"}, Case{2, -1100, 400, 42001, "PointKick"},
                   Case{1, 1700, -400, 42001, "PointKick"},  // off the pitch: the nearest pitch point's zone
                   Case{1, -1600, 1200, 31006, "FreeKick_BBD"}}) {
        m::Role& victim = c.team == 1 ? home("CF") : away("CF");
        victim.setPosition(c.x, c.y);
        int zone = victim.getNowArea();
        EXPECT_EQ(zone, c.zone) << c.x << ", " << c.y;
        EXPECT_EQ(scene->tables->PenaltyKick_Area.at(zone), c.situation) << c.x << ", " << c.y;
    }
    EXPECT_EQ(scene->tables->PenaltyKick_Role.at("FreeKick_MFU"), "LM");
}

}  // namespace
