/*
 * Loads the match tables from the packaged files and from spoiled copies, and checks the exact
 * error text for each fault. A case copies the tables into a fresh directory, changes or removes
 * one file, points the engine at that directory and asks for the tables. The loader's answer comes
 * back as a string, so a refusal and an unexpected success are compared in the same way.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/Engine.hpp"
#include "engine/Files.hpp"
#include "engine/Json.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "scripts/core/tables.hpp"
#include "support/EngineFixture.hpp"

namespace {

namespace fs = std::filesystem;
namespace m = velmora::match;
using engine::Value;

// A copy of the packaged match tables that each case spoils in one way.
class TablesLoadTest : public testsupport::EngineFixture {
protected:
    // Gives each call its own numbered directory, so one case's damage cannot reach the next or
    // the source tables. The target directories are created first because fs::copy would not make
    // missing parents. Without the recursive option it copies the files of each directory, not its
    // subdirectories.
    fs::path copy() {
        fs::path res = dataDir() / ("res" + std::to_string(++copies_));
        for (const char* dir : {"settings/AI", "settings/position", "settings/passskills"}) {
            fs::create_directories(res / dir);
            fs::copy(testsupport::sourceDir() / "res" / dir, res / dir);
        }
        return res;
    }
    static Value readJson(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return engine::json::parse(s.str());
    }
    // The stream is a temporary, so it is flushed and closed at the end of the statement, before
    // the tables are read back from the file.
    static void writeJson(const fs::path& p, const Value& v) { std::ofstream(p) << engine::json::stringify(v); }
    // Edits one table of a fresh copy, then loads the tables from it.
    std::string loadWith(const char* table, const std::function<void(Value&)>& edit) {
        fs::path res = copy();
        fs::path file = res / "settings" / (std::string(table) + ".json");
        Value v = readJson(file);
        edit(v);
        writeJson(file, v);
        return load(res);
    }
    // Resets the engine and sets the new root before asking for the tables, so one test can load
    // several copies in turn. Returns the ScriptError's text, or "loaded" when nothing was thrown,
    // so an edit that the loader misses shows up as a plain mismatch. Other exceptions are not
    // caught and fail the test.
    std::string load(const fs::path& res) {
        engine::resetAll();
        engine::files::setResRoot(res);
        try {
            m::tables::get();
        } catch (const velmora::ScriptError& e) {
            return e.what();
        }
        return "loaded";
    }
    int copies_ = 0;
};

TEST_F(TablesLoadTest, ThePackagedTablesLoadOnceForTheRun) {
    auto first = m::tables::get();
    // Compares the returned handles, not the contents: the second call must give the same tables
    // object.
    EXPECT_EQ(m::tables::get(), first);
    EXPECT_EQ(first->rules.size(), 16u);
    EXPECT_EQ(first->foulZones.size(), 37u);
    EXPECT_EQ(first->foulZones.front().first, 42001);
    EXPECT_EQ(first->foulZones.back().first, 31001);
    EXPECT_DOUBLE_EQ(first->actions.seconds("Fall"), 0.8);
}

TEST_F(TablesLoadTest, AMissingOrMalformedTableIsRefusedByName) {
    fs::path res = copy();
    fs::remove(res / "settings/AI/map_area.json");
    EXPECT_EQ(load(res), "settings.AI.map_area: expected a table, got nothing");
    res = copy();
    // Opening the stream truncates the packaged file, leaving JSON that breaks off inside an
    // array. The loader's error is the same as for a missing file, so only the log line checked
    // below tells the two apart.
    std::ofstream(res / "settings/position/LB.json") << "[{\"condition\": [";
    EXPECT_EQ(load(res), "settings.position.LB: expected a table, got nothing");
    EXPECT_TRUE(logContains("res://settings/position/LB.json is damaged"));
}

TEST_F(TablesLoadTest, AnInconsistentTableIsRefusedNamingTheEntryAndTheField) {
    struct Case {
        const char* table;
        std::function<void(Value&)> edit;
        std::string error;
    };
    // Table names are paths under settings, without the extension, and indexes count from 1 as in
    // the messages. Setting an entry to an empty Value removes it: taking slot 11 out of GoalKick
    // leaves ten entries, hence "got 10". Each edit breaks one rule, and the error must name the
    // place down to the field.
    const Case cases[] = {
        {"AI/map_area", [](Value& v) { v.set("31005", Value::table()); },
         "settings.AI.map_area.31005.x: expected a finite number, got nothing"},
        {"AI/map_area", [](Value& v) { v.get("32001").set("w", 0); },
         "settings.AI.map_area.32001: a zone needs a width and a height above 0"},
        {"AI/role_patrol", [](Value& v) { v.get("CF").get("atkArea").set(2, 39999); },
         "settings.AI.role_patrol.CF.atkArea[2]: names zone 39999, which map_area lacks"},
        {"AI/role_position_2", [](Value& v) { v.get("Atk").get("GoalKick").set(11, Value()); },
         "settings.AI.role_position_2.Atk.GoalKick: expected eleven entries, one per slot, got 10"},
        {"AI/role_position_2", [](Value& v) { v.get("Def").get("PointKick").get(3).set("y", 1000); },
         "settings.AI.role_position_2.Def.PointKick[3]: lies off the pitch"},
        {"AI/role_position_2", [](Value& v) { v.get("Def").set("CornerKick_D", Value()); },
         "settings.AI.role_position_2.Def: lacks the spots of CornerKick_D"},
        {"position/CF", [](Value& v) { v.get(1).get("condition").set(1, "teamHasBall"); },
         "settings.position.CF: CF rule 1 condition 1: unknown condition \"teamHasBall\""},
        {"position/RB", [](Value& v) { v.get(3).get("positions").get(2).set(2, "goalPoint"); },
         "settings.position.RB: RB rule 3 positions 2: unknown position function \"goalPoint\""},
        {"position/GK", [](Value& v) { v.get(1).get("positions").get(1).push(7); },
         "settings.position.GK: GK rule 1 positions 1: takes no arguments"},
        {"AI/PenaltyKick_Area", [](Value& v) { v.set("31003", "FreeKick_XYZ"); },
         "settings.AI.PenaltyKick_Area.31003: unknown set piece FreeKick_XYZ"},
        {"AI/role_actions", [](Value& v) { v.get("frames").set("Catching", Value()); },
         "settings.AI.role_actions.frames.Catching: expected a whole number from 1 to 1000, got nothing"},
        {"AI/cutins", [](Value& v) { v.get("goal").set("rightgoal", Value()); },
         "settings.AI.cutins.goal.rightgoal: expected a whole number from 1 to 1000, got nothing"},
        {"AI/cutins", [](Value& v) { v.get("effects").set("fps", 0); },
         "settings.AI.cutins.effects.fps: expected frames per second above 0"},
        {"passskills/passskill_10007", [](Value& v) { v.set("propertyType", 10); },
         "settings.passskills.passskill_10007.propertyType: expected a whole number from 1 to 9, got 10"},
        {"AI/formation",
         [](Value& v) {
             // LM is replaced in both NUM and the MF line, so the two still agree. Changing only
             // one would break the rule that the lines hold exactly the positions of NUM, which
             // the 352 case tests.
             v.get("433").get("NUM").set(4, "CDM");
             v.get("433").get("MF").set(1, "CDM");
         },
         "settings.AI.formation.433.NUM: lacks the set-piece taker LM"},
        {"AI/PenaltyKick_Role", [](Value& v) { v.set("CornerKick_U", "CAM"); },
         "settings.AI.formation.343: 无法找到对应的自由球发球队员: no CAM for CornerKick_U"},
        {"AI/formation",
         [](Value& v) {
             // RB gives way to CB in both lists for the same reason.
             v.get("541").get("NUM").set(9, "CB");
             v.get("541").get("DF").set(4, "CB");
         },
         "settings.AI.formation.541.NUM: lacks the set-piece taker RB"},
        {"AI/formation", [](Value& v) { v.get("424").get("Start_Def_Pos").get(3).set("x", 20); },
         "settings.AI.formation.424.Start_Def_Pos[3]: lies outside the own half"},
        {"AI/formation", [](Value& v) { v.get("352").get("FW").set(2, "CAM"); },
         "settings.AI.formation.352: the lines FW, MF, DF and GK must hold exactly the positions of NUM"},
    };
    for (const Case& c : cases) EXPECT_EQ(loadWith(c.table, c.edit), c.error) << c.table;
}

TEST_F(TablesLoadTest, AKickoffLayoutLackingAPositionGivesTheFormationError) {
    EXPECT_EQ(loadWith("AI/formation", [](Value& v) { v.get("532").get("Start_Def_Pos").set(4, false); }),
              "settings.AI.formation.532.Start_Def_Pos[4]: expected a table, got false");
    // A removed entry takes another path than the `false` above: the error names the position of
    // the slot, here GK for slot 11, not the index. The Chinese text says that formation 433 has
    // no GK entry in Start_Atk_Pos.
    EXPECT_EQ(loadWith("AI/formation",
                       [](Value& v) {
                           // `layout` is a copy of the Value but still refers to the table inside
                           // `v`, so removing its entry changes what is written to the file.
                           Value layout = v.get("433").get("Start_Atk_Pos");
                           layout.set(11, Value());
                       }),
              "阵型配置出错:433阵型中Start_Atk_Pos位置无法找到GK相关配置");
}

}  // namespace
