// The formation table as packaged: every formation keeps the rules the line-up
// and the match rely on, 433 and 442 are exactly the game's own records, and
// the set-piece takers stand on the slots the set-piece spots were written for.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "scripts/core/matchInput.hpp"
#include "scripts/core/tables.hpp"
#include "support/EngineFixture.hpp"

namespace {

namespace m = velmora::match;

// Adds nothing to EngineFixture. The table is fetched inside each test body, so after the
// fixture's SetUp has run.
class FormationTableTest : public testsupport::EngineFixture {};

// One expected slot, gathered from the parallel arrays of a FormationRecord. The brace lists below
// follow this field order: position, start when attacking, start when defending, place on the
// court with its delay, and line.
struct SlotRecord {
    const char* position;
    m::Point atk, def;
    m::CourtPos court;
    int line;
};

void expectRecord(const m::FormationRecord& f, const std::vector<SlotRecord>& want) {
    // Fatal because the loop indexes eleven entries. ASSERT leaves only this function, so the
    // calling test still goes on to its next check.
    ASSERT_EQ(want.size(), 11u);
    for (std::size_t i = 0; i < 11; ++i) {
        const SlotRecord& w = want[i];
        // Traces count slots from 1 while the arrays count from 0, so i = 7 is reported as slot 8.
        SCOPED_TRACE("formation " + std::to_string(f.id) + " slot " + std::to_string(i + 1));
        EXPECT_EQ(f.NUM[i], w.position);
        EXPECT_EQ(f.Start_Atk_Pos[i]->x, w.atk.x);
        EXPECT_EQ(f.Start_Atk_Pos[i]->y, w.atk.y);
        EXPECT_EQ(f.Start_Def_Pos[i]->x, w.def.x);
        EXPECT_EQ(f.Start_Def_Pos[i]->y, w.def.y);
        EXPECT_EQ(f.ui_Role_Pos[i].x, w.court.x);
        EXPECT_EQ(f.ui_Role_Pos[i].y, w.court.y);
        EXPECT_EQ(f.ui_Role_Pos[i].delay, w.court.delay);
        EXPECT_EQ(f.ui_Point_line[i], w.line);
    }
}

TEST_F(FormationTableTest, FourThreeThreeAndFourFourTwoAreTheGamesOwnRecords) {
    auto t = m::tables::get();
    const auto& f433 = t->formationOf(433);
    // Only slots 1, 2 and 5 have two different starts. LW and CF come up to x 0 for the attacking
    // start, and CM stands at -500 instead of -600.
    expectRecord(f433, {{"LW", {0, -40}, {-130, -250}, {-50, -155, 0.75}, 1},
                        {"CF", {0, 40}, {-280, 0}, {0, -165, 0.9}, 1},
                        {"RW", {-130, 250}, {-130, 250}, {50, -155, 0.75}, 1},
                        {"LM", {-400, -400}, {-400, -400}, {-50, -100, 0.75}, 2},
                        {"CM", {-500, 0}, {-600, 0}, {0, -90, 0.6}, 2},
                        {"RM", {-400, 400}, {-400, 400}, {50, -100, 0.75}, 2},
                        {"LWB", {-850, -640}, {-850, -640}, {-75, -45, 0.6}, 3},
                        {"LB", {-1000, -300}, {-1000, -300}, {-25, -35, 0.45}, 3},
                        {"RB", {-1000, 300}, {-1000, 300}, {25, -35, 0.45}, 3},
                        {"RWB", {-850, 640}, {-850, 640}, {75, -45, 0.6}, 3},
                        {"GK", {-1480, 0}, {-1480, 0}, {0, 0, 0.3}, 4}});
    EXPECT_EQ(f433.FW, (std::vector<std::string>{"LW", "CF", "RW"}));
    EXPECT_EQ(f433.MF, (std::vector<std::string>{"LM", "CM", "RM"}));
    EXPECT_EQ(f433.DF, (std::vector<std::string>{"LWB", "LB", "RB", "RWB"}));
    // Fatal, since the loop below dereferences the layout, which a formation may lack, as 442
    // does.
    ASSERT_TRUE(f433.ui_Point_Pos);
    const m::Point points[] = {{-25, -75}, {0, -80},   {25, -75}, {-25, -50}, {0, -45}, {25, -50},
                               {-30, -20}, {-10, -15}, {30, -20}, {10, -15},  {0, 0}};
    for (std::size_t i = 0; i < 11; ++i) {
        EXPECT_EQ((*f433.ui_Point_Pos)[i].x, points[i].x) << i;
        EXPECT_EQ((*f433.ui_Point_Pos)[i].y, points[i].y) << i;
    }

    const auto& f442 = t->formationOf(442);
    // Here only the two forwards change between the starts: ST goes from (0, 40) to (-130, 250),
    // and CF mirrors him on the other side.
    expectRecord(f442, {{"ST", {0, 40}, {-130, 250}, {-30, -160, 0.85}, 1},
                        {"CF", {0, -40}, {-130, -250}, {30, -160, 0.85}, 1},
                        {"CAM", {-280, 0}, {-280, 0}, {-75, -100, 0.75}, 2},
                        {"LM", {-400, -400}, {-400, -400}, {-25, -90, 0.6}, 2},
                        {"CM", {-500, 0}, {-500, 0}, {25, -90, 0.6}, 2},
                        {"RM", {-400, 400}, {-400, 400}, {75, -100, 0.75}, 2},
                        {"LWB", {-850, -640}, {-850, -640}, {-75, -45, 0.6}, 3},
                        {"LB", {-1000, -300}, {-1000, -300}, {-25, -35, 0.45}, 3},
                        {"RB", {-1000, 300}, {-1000, 300}, {25, -35, 0.45}, 3},
                        {"RWB", {-850, 640}, {-850, 640}, {75, -45, 0.6}, 3},
                        {"GK", {-1480, 0}, {-1480, 0}, {0, 0, 0.3}, 4}});
    // Vectors compare in order, so this pins CF before ST although ST holds slot 1. The order of a
    // line's list is not the order of its slots.
    EXPECT_EQ(f442.FW, (std::vector<std::string>{"CF", "ST"}));
    EXPECT_EQ(f442.MF, (std::vector<std::string>{"CAM", "LM", "CM", "RM"}));
    EXPECT_FALSE(f442.ui_Point_Pos);
}

TEST_F(FormationTableTest, EveryFormationHoldsItsLinesSlotsAndLayouts) {
    // The positions of each line as the line-up's formation list names them.
    const std::map<int, std::vector<std::set<std::string>>> lines = {
        {433, {{"LW", "CF", "RW"}, {"LM", "CM", "RM"}, {"LWB", "LB", "RB", "RWB"}}},
        {442, {{"CF", "ST"}, {"CAM", "LM", "CM", "RM"}, {"LWB", "LB", "RB", "RWB"}}},
        {352, {{"CF", "ST"}, {"LM", "CAM", "CM", "CDM", "RM"}, {"LB", "CB", "RB"}}},
        {532, {{"CF", "ST"}, {"LM", "CM", "RM"}, {"LWB", "LB", "CB", "RB", "RWB"}}},
        {451, {{"CF"}, {"LM", "CAM", "CM", "CDM", "RM"}, {"LWB", "LB", "RB", "RWB"}}},
        {541, {{"CF"}, {"LM", "CAM", "CM", "RM"}, {"LWB", "LB", "CB", "RB", "RWB"}}},
        {424, {{"LW", "CF", "ST", "RW"}, {"LM", "RM"}, {"LWB", "LB", "RB", "RWB"}}},
        {343, {{"LW", "CF", "RW"}, {"LM", "CM", "CDM", "RM"}, {"LB", "CB", "RB"}}},
    };
    auto t = m::tables::get();
    // The loop visits only the ids in kFormationIds, so a surplus record in the table would go
    // unnoticed without this count.
    ASSERT_EQ(t->formation.size(), 8u);
    for (int id : m::kFormationIds) {
        SCOPED_TRACE("formation " + std::to_string(id));
        const auto& f = t->formationOf(id);
        // The digits count defenders, midfielders and forwards; the slots run forwards first.
        const std::size_t counts[] = {std::size_t(id % 10), std::size_t(id / 10 % 10), std::size_t(id / 100)};
        std::size_t slot = 0;
        for (int line = 1; line <= 3; ++line) {
            const auto& want = lines.at(id)[std::size_t(line - 1)];
            // Holds the map above to the digits of the id: 451 must name one forward, five
            // midfielders and four defenders.
            ASSERT_EQ(want.size(), counts[line - 1]);
            // Compared as sets, because a line's list may run in another order than its slots.
            EXPECT_EQ(std::set<std::string>(f.line(line).begin(), f.line(line).end()), want);
            for (std::size_t k = 0; k < counts[line - 1]; ++k, ++slot) {
                // Any position of the line may stand in any of its slots here; the set-piece test
                // below is stricter for the takers.
                EXPECT_TRUE(want.count(f.NUM[slot])) << "slot " << slot + 1;
                EXPECT_EQ(f.ui_Point_line[slot], line) << "slot " << slot + 1;
            }
        }
        // The digits of each id add up to ten, so index 10 is the one slot the lines leave over.
        EXPECT_EQ(f.NUM[10], "GK");
        EXPECT_EQ(f.ui_Point_line[10], 4);
        for (const char* taker : m::kSetPieceTakers)
            EXPECT_NE(std::find(f.NUM.begin(), f.NUM.end(), taker), f.NUM.end()) << taker;
        // Kick-off: every slot in the own half; the kicking-off side's front two either side of the centre spot.
        for (std::size_t i = 0; i < 11; ++i) {
            // The keeper starts at x -1480 and the centre line is x 0, so the own half is x up to
            // and including 0, where the front two stand.
            EXPECT_LE(f.Start_Atk_Pos[i]->x, 0) << i;
            EXPECT_LE(f.Start_Def_Pos[i]->x, 0) << i;
        }
        EXPECT_EQ(f.Start_Atk_Pos[0]->x, 0);
        EXPECT_EQ(f.Start_Atk_Pos[1]->x, 0);
        // Which of the two stands on which side is left open: slot 1 is at y -40 in 433 and at 40
        // in 442.
        EXPECT_EQ(std::abs(f.Start_Atk_Pos[0]->y), 40);
        EXPECT_EQ(f.Start_Atk_Pos[0]->y, -f.Start_Atk_Pos[1]->y);
        // The court: the keeper at its foot, every other slot up the screen.
        EXPECT_EQ(f.ui_Role_Pos[10].x, 0);
        EXPECT_EQ(f.ui_Role_Pos[10].y, 0);
        // Up the screen is negative y: in 433 the backs lie at -35 to -45 and the forwards at -155
        // to -165.
        for (std::size_t i = 0; i < 10; ++i) EXPECT_LT(f.ui_Role_Pos[i].y, 0) << i;
    }
}

// The set-piece spots were written for the slots the takers hold in 433 and 442
// (CF 2, LM 4, RM 6, LB 8, RB 9); every formation keeps them wherever the
// taker's line spans that slot, and these are the formations where it cannot.
TEST_F(FormationTableTest, SetPieceTakersHoldTheirSlotsWhereTheirLineReachesThem) {
    // Slots count from 1 here, hence slot - 1 as an index and at + 1 in the comparison below.
    const std::map<std::string, std::size_t> slotOf = {{"CF", 2}, {"LM", 4}, {"RM", 6}, {"LB", 8}, {"RB", 9}};
    // Each follows from the digits. In 532 slot 6 already belongs to the defenders, so RM cannot
    // hold it. 451 and 541 have a single forward, which puts slot 2 in midfield, and 541 also
    // starts its defence at slot 6. In 424 slot 4 is a forward's.
    const std::set<std::pair<int, std::string>> exceptions = {
        {532, "RM"}, {451, "CF"}, {541, "CF"}, {541, "RM"}, {424, "LM"}};
    auto t = m::tables::get();
    for (int id : m::kFormationIds) {
        const auto& f = t->formationOf(id);
        for (const auto& [taker, slot] : slotOf) {
            auto at = static_cast<std::size_t>(std::find(f.NUM.begin(), f.NUM.end(), taker) - f.NUM.begin());
            // The slot is within reach when the line that owns it is also the line the taker
            // stands in.
            bool reaches = f.ui_Point_line[slot - 1] == f.ui_Point_line[at];
            // Checked both ways: a taker out of reach must be listed, and a listed one that could
            // reach his slot fails too.
            EXPECT_EQ(!reaches, exceptions.count({id, taker}) == 1) << id << " " << taker;
            if (reaches) {
                EXPECT_EQ(at + 1, slot) << id << " " << taker;
            }
        }
    }
}

}  // namespace
