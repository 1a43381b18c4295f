/*
 * Checks the tables of set-piece points, kickers, foul zones and formations against each other. A
 * list of points is indexed by slot, and a formation's NUM names the position in the same slot, so
 * a kicker's position leads through NUM to the point where he stands. Most checks read the tables
 * alone; the one on foul zones also builds the teams and moves a footballer from spot to spot.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "match/MatchFixture.hpp"

namespace {

using namespace matchtest;
using m::Point;

class SetPiecesTest : public MatchFixture {
protected:
    const m::SetPieceSpots& spots() { return scene->tables->role_position_2; }
    const m::Slots<Point>& atk(const std::string& s) { return spots().spots(s, true); }
    const m::Slots<Point>& def(const std::string& s) { return spots().spots(s, false); }
};

TEST_F(SetPiecesTest, EveryListHasElevenPointsOnThePitchWithTheGoalkeeperAtHisGoal) {
    for (const auto* side : {&spots().Atk, &spots().Def}) {
        EXPECT_EQ(side->size(), 20u);
        for (const auto& [situation, list] : *side) {
            for (const Point& p : list) {
                EXPECT_TRUE(scene->tables->map_area.box(100).holds(p.x, p.y)) << situation << " " << p.x << ", " << p.y;
            }
        }
    }
    // Only these four free kicks move the defending goalkeeper off the middle of his goal; for
    // other situations the lookup below falls back to 0.
    const std::map<std::string, double> keeperY{
        {"FreeKick_FFU", 50}, {"FreeKick_FBU", 25}, {"FreeKick_FBD", -25}, {"FreeKick_FFD", -50}};
    // Index 10 is the last slot, the goalkeeper's, and on the attacking side he keeps to the
    // middle in every situation.
    for (const auto& [situation, list] : spots().Atk) EXPECT_EQ(list[10], (Point{-1480, 0})) << situation;
    for (const auto& [situation, list] : spots().Def) {
        auto y = keeperY.count(situation) ? keeperY.at(situation) : 0.0;
        EXPECT_EQ(list[10], (Point{-1480, y})) << situation;
    }
}

TEST_F(SetPiecesTest, TheListsThatShareTheirPointsDoSo) {
    EXPECT_EQ(def("FreeKick_MFU"), def("FreeKick_MFM"));
    EXPECT_EQ(def("FreeKick_BBU"), def("FreeKick_BFU"));
    EXPECT_EQ(def("FreeKick_BBU"), def("FreeKick_BFM"));
    EXPECT_EQ(def("FreeKick_BFD"), def("FreeKick_BBD"));
    // Gives the slots in which two attacking lists differ, counted from 1, so a difference at
    // index 3 is reported as 4.
    auto differing = [&](const std::string& a, const std::string& b) {
        std::vector<int> slots;
        for (int i = 0; i < 11; ++i)
            if (!(atk(a)[i] == atk(b)[i])) slots.push_back(i + 1);
        return slots;
    };
    for (const char* s : {"FreeKick_BFU", "FreeKick_BFM", "FreeKick_BFD", "FreeKick_BBD"}) {
        // Slots 8 and 9 may differ from the shared points, but need not; a difference in another
        // slot fails.
        for (int slot : differing("FreeKick_BBU", s)) EXPECT_TRUE(slot == 8 || slot == 9) << s << " slot " << slot;
    }
    EXPECT_EQ(differing("FreeKick_MFU", "FreeKick_MFM"), std::vector<int>{4});
    EXPECT_EQ(atk("CornerKick_D")[5], (Point{1480, 950}));
    EXPECT_EQ(atk("CornerKick_U")[3], (Point{1480, -950}));
}

TEST_F(SetPiecesTest, EachKickerStandsOnHisSpotInsideTheZonesThatNameTheSituation) {
    const std::map<std::string, Point> spot{
        {"FreeKick_FFU", {1100, -840}}, {"FreeKick_FBU", {700, -500}},  {"FreeKick_FBM", {640, 0}},
        {"FreeKick_FBD", {700, 500}},   {"FreeKick_FFD", {1100, 840}},  {"FreeKick_MFU", {160, -580}},
        {"FreeKick_MFM", {270, 0}},     {"FreeKick_MFD", {160, 580}},   {"FreeKick_MBU", {-370, -580}},
        {"FreeKick_MBM", {-470, -15}},  {"FreeKick_MBD", {-370, 580}},  {"FreeKick_BBU", {-1290, -830}},
        {"FreeKick_BFU", {-880, -580}}, {"FreeKick_BFM", {-885, 0}},    {"FreeKick_BFD", {-880, 580}},
        {"FreeKick_BBD", {-1290, 830}}, {"CornerKick_U", {1480, -950}}, {"CornerKick_D", {1480, 950}},
        {"PointKick", {1125, -15}}};
    const auto& kickers = scene->tables->PenaltyKick_Role;
    // Equal sizes make sure that a kicker added to the table without a spot listed here is
    // noticed.
    EXPECT_EQ(kickers.size(), spot.size());
    for (int formation : {433, 442}) {
        const auto& num = scene->tables->formationOf(formation).NUM;
        for (const auto& [situation, at] : spot) {
            // The index of the kicker's position in NUM is his slot in the point list. His
            // position must be in NUM, since find would otherwise give 11, one past the last slot.
            auto slot = std::find(num.begin(), num.end(), kickers.at(situation)) - num.begin();
            EXPECT_EQ(atk(situation)[slot], at) << formation << " " << situation;
        }
    }
    // The foul zone of the kicker's spot names the situation (corners have no zone).
    buildTeams();
    m::Role& kicker = home("CF");
    for (const auto& [situation, at] : spot) {
        // With a start of 0, rfind can match only at the beginning, so this tests for a prefix.
        if (situation.rfind("CornerKick", 0) == 0) continue;
        kicker.setPosition(at.x, at.y);
        EXPECT_EQ(scene->tables->PenaltyKick_Area.at(kicker.getNowArea()), situation);
    }
}

TEST_F(SetPiecesTest, EveryFormationHoldsTheKickersAndItsLinesHoldItsSlots) {
    EXPECT_EQ(scene->tables->formation.size(), 8u);
    for (int id : m::kFormationIds) {
        const m::FormationRecord& f = scene->tables->formationOf(id);
        std::vector<std::string> lines;
        for (int line = 1; line <= 4; ++line)
            for (const auto& p : f.line(line)) {
                lines.push_back(p);
                // Slots run line by line: forwards first, the goalkeeper last.
                auto slot = std::find(f.NUM.begin(), f.NUM.end(), p) - f.NUM.begin();
                EXPECT_EQ(f.ui_Point_line[slot], line) << id << " " << p;
            }
        std::vector<std::string> num(f.NUM.begin(), f.NUM.end());
        std::sort(lines.begin(), lines.end());
        std::sort(num.begin(), num.end());
        // Once sorted, the two are equal only if the four lines together hold the same positions
        // as the slots, with none missing, added or repeated.
        EXPECT_EQ(lines, num) << id;
        for (const char* kicker : {"CF", "LM", "RM", "LB", "RB"})
            EXPECT_NE(std::find(f.NUM.begin(), f.NUM.end(), kicker), f.NUM.end()) << id << " " << kicker;
        // A team's own goal lies at negative x, so an x of at most 0 keeps everyone in his own
        // half for the kick-off.
        for (const auto* layout : {&f.Start_Atk_Pos, &f.Start_Def_Pos})
            for (const auto& p : *layout) EXPECT_LE(p->x, 0) << id;
        // The two front slots of the kicking-off side stand 40 either side of the centre spot.
        EXPECT_EQ(f.Start_Atk_Pos[0]->x, 0);
        EXPECT_EQ(f.Start_Atk_Pos[1]->x, 0);
        EXPECT_EQ(std::abs(f.Start_Atk_Pos[0]->y), 40);
        // With the distance of 40 checked above, opposite signs put one of them at 40 and the
        // other at -40.
        EXPECT_EQ(f.Start_Atk_Pos[0]->y, -f.Start_Atk_Pos[1]->y);
    }
    // In 442 slot 1 is ST and slot 2 CF; in 433 slot 1 is LW.
    EXPECT_EQ(scene->tables->formationOf(442).NUM[0], "ST");
    EXPECT_EQ(scene->tables->formationOf(442).NUM[1], "CF");
    EXPECT_EQ(scene->tables->formationOf(433).NUM[0], "LW");
    EXPECT_FALSE(scene->tables->formationOf(442).ui_Point_Pos.has_value());
}

}  // namespace
