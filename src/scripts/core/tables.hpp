#pragma once
// The match's data tables, read once from "res://settings/AI/",
// "res://settings/position/" and "res://settings/passskills/" into typed
// records: the numeric constants, the zones, the formations, the patrol
// zones, the set-piece spots and tables, the lengths of the footballers'
// one-shot actions, of the cut-ins and effects, the position rules and the
// passive skills.
// A table that is missing, malformed or inconsistent is refused when it loads,
// so a match never starts on one.

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scripts/core/pitch.hpp"
#include "scripts/rule/ruleList.hpp"

namespace velmora::match {

// "AI_Numerica": the constants of play.
struct Numerica {
    double maxLowBallDis = 1000;
    double roleMoveSpeed = 400;
    double lowPassError = 0.1;
    double lowPassErrorMasDis = 10;
    double canDribblingRange = 4;
    double maxShootDistance = 800;
    double shootSKillNeedEnergy = 150;
    double footballFps = 12;
};

// "map_area": zone id to box by the zone rule.
struct ZoneTable {
    std::map<int, Box> boxes;
    // The zone's box; a zone the table lacks is a data error.
    const Box& box(int id) const;
};

// "role_patrol": the zones a position patrols.
struct PatrolEntry {
    std::vector<int> atkArea, defArea;
};

// A slot-indexed list of the eleven footballers of a side: slot 1 is index 0.
template <class T>
using Slots = std::array<T, 11>;

struct CourtPos {
    double x = 0, y = 0, delay = 0;
};

// The positions every formation holds, since they take the set pieces.
inline constexpr std::array<const char*, 5> kSetPieceTakers{"CF", "LM", "RM", "LB", "RB"};

// One entry of "formation": eleven slots, forwards first, the goalkeeper in
// slot 11. Kick-off spots lie in the own half (x <= 0).
struct FormationRecord {
    int id = 0;
    Slots<std::string> NUM;
    std::vector<std::string> FW, MF, DF, GK;
    // Kick-off spots by slot; every slot has one in a loaded table.
    Slots<std::optional<Point>> Start_Atk_Pos, Start_Def_Pos;
    Slots<CourtPos> ui_Role_Pos;
    std::optional<Slots<Point>> ui_Point_Pos;  // nothing reads it
    Slots<int> ui_Point_line{};

    // The positions of line 1 (forwards) to 4 (goalkeeper).
    const std::vector<std::string>& line(int partID) const;
};

// "role_position_2": the spots of each side at each set piece.
struct SetPieceSpots {
    std::map<std::string, Slots<Point>> Atk, Def;
    // `attacker` picks the taking side's list; an unknown situation is a fault of the caller.
    const Slots<Point>& spots(const std::string& situation, bool attacker) const;
};

// "penaltykick": spots and zones of the set pieces that no match reads.
struct PenaltyKickTable {
    std::map<std::string, Point> PenaltyKick_Pos;
    std::map<std::string, std::vector<int>> PenaltyKick_Area;
};

// "role_actions": how long each one-shot action of a footballer plays.
struct RoleActions {
    double fps = 10;
    std::map<std::string, int> frames;
    // Seconds of the action; an action the table lacks is a fault of the caller.
    double seconds(const std::string& action) const;
};

// "cutins": how long each cut-in and effect of a match plays, so that play
// waits on each by a timer of its length, drawn or not.
struct CutInLengths {
    double fps = 12;
    // By operation ("cutScenes", "goal", "battleEnd", "activeSkill",
    // "passiveSkills"), then by the name its callers pass.
    std::map<std::string, std::map<std::string, int>> frames;
    double effectFps = 8;
    std::map<std::string, int> effectFrames;  // "ingame_effect_light", "shooting_spotlight"

    // Seconds of a cut-in or an effect; a name the table lacks is a fault of the caller.
    double seconds(const std::string& operation, const std::string& name) const;
    double effectSeconds(const std::string& effect) const;
};

// A passive skill's prototype as the match uses it: every footballer has
// every skill, at level 1.
struct PassSkill {
    int id = 0;
    int propertyType = 1;  // the attribute raised, 1 to 9 in the order of formula::attrList
    double propertyBase = 0, propertyRise = 0;
    double castBase = 0, castRise = 0;
};

struct Tables {
    Numerica numerica;
    ZoneTable map_area;
    std::map<int, FormationRecord> formation;
    std::map<std::string, PatrolEntry> role_patrol;
    SetPieceSpots role_position_2;
    std::map<int, std::string> PenaltyKick_Area;          // foul zone to situation
    std::map<std::string, std::string> PenaltyKick_Role;  // situation to the kicker's position
    PenaltyKickTable penaltykick;
    RoleActions actions;
    std::map<std::string, RuleList> rules;  // by position name
    CutInLengths cutIns;
    std::map<int, PassSkill> passSkills;  // "settings.passskills.*", by skill id

    // The foul zones in the order a foul looks them up: descending id.
    std::vector<std::pair<int, Box>> foulZones;

    const FormationRecord& formationOf(int id) const;
    const PatrolEntry& patrolOf(const std::string& position) const;
};

namespace tables {

// The packaged tables, read on first use and kept for the run (an engine
// reset drops them). Raises the table's error when one is refused.
std::shared_ptr<const Tables> get();

}  // namespace tables

}  // namespace velmora::match
