/*
 * Reads the packaged settings tables into one Tables record and answers lookups on it.
 * tables::get() runs readAll() when the module state holds no record yet, and later calls share
 * the stored one. Each reader checks its own table's shape and ranges through the Field it is
 * given. The zones come before the tables that name zone ids, and the patrol table before the rule
 * lists, since its keys name them. checkTogether() then compares the finished tables with each
 * other, and only a record that passes is stored.
 */
#include "scripts/core/tables.hpp"

#include <algorithm>
#include <charconv>
#include <set>

#include "engine/DataTables.hpp"
#include "engine/Engine.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "scripts/core/matchInput.hpp"
#include "scripts/rule/positionRule.hpp"

namespace velmora::match {

using engine::record::Field;

// The reference points into the map, so it holds only as long as the table itself does.
const Box& ZoneTable::box(int id) const {
    auto it = boxes.find(id);
    if (it == boxes.end()) raise("map_area has no zone " + std::to_string(id));
    return it->second;
}

// Any number other than 1, 2 or 3 gives the goalkeeper line, so a wrong number is not noticed
// here. readFormation() therefore reads ui_Point_line with the bounds 1 and 4 before it passes a
// value in.
const std::vector<std::string>& FormationRecord::line(int partID) const {
    switch (partID) {
        case 1: return FW;
        case 2: return MF;
        case 3: return DF;
        default: return GK;
    }
}

const Slots<Point>& SetPieceSpots::spots(const std::string& situation, bool attacker) const {
    const auto& side = attacker ? Atk : Def;
    auto it = side.find(situation);
    check(it != side.end(), "no set-piece spots for " + situation);
    return it->second;
}

// The frame count is whole but fps is a double, so the division keeps fractions: 5 frames at 10
// fps give 0.5 s. framesPerSecond() has already refused an fps of 0 or less, so a loaded table
// cannot divide by zero.
double RoleActions::seconds(const std::string& action) const {
    auto it = frames.find(action);
    check(it != frames.end(), "no length for the action " + action);
    return it->second / fps;
}

// Looks up the operation first and the name within it second, with a separate message for each, so
// a failure tells which of the two was wrong.
double CutInLengths::seconds(const std::string& operation, const std::string& name) const {
    auto op = frames.find(operation);
    check(op != frames.end(), "no cut-in operation " + operation);
    auto it = op->second.find(name);
    check(it != op->second.end(), "no length for the cut-in " + operation + " " + name);
    return it->second / fps;
}

// Effects have a rate of their own: 4 frames at an effectFps of 8 last 0.5 s, whatever fps the
// cut-ins use.
double CutInLengths::effectSeconds(const std::string& effect) const {
    auto it = effectFrames.find(effect);
    check(it != effectFrames.end(), "no length for the effect " + effect);
    return it->second / effectFps;
}

const FormationRecord& Tables::formationOf(int id) const {
    auto it = formation.find(id);
    if (it == formation.end()) raise("formation has no formation " + std::to_string(id));
    return it->second;
}

const PatrolEntry& Tables::patrolOf(const std::string& position) const {
    auto it = role_patrol.find(position);
    if (it == role_patrol.end()) raise("role_patrol has no position " + position);
    return it->second;
}

namespace {

// The names a formation slot, a line or a kicker may use. "RF" is not among them; readPatrol()
// admits it separately.
const std::set<std::string>& positionNames() {
    static const std::set<std::string> names{"LW",  "CF",  "ST", "RW", "CAM", "LM",  "CM", "RM",
                                             "CDM", "LWB", "LB", "CB", "RB",  "RWB", "GK"};
    return names;
}

// The twenty set pieces. readSpots() demands spots for each of them on both sides, so a name added
// here must also be added to role_position_2 or the tables are refused.
const std::set<std::string>& situations() {
    static const std::set<std::string> names{
        "FreeKick_FFU", "FreeKick_FBU", "FreeKick_FBM", "FreeKick_FBD", "FreeKick_FFD", "FreeKick_MFU", "FreeKick_MFM",
        "FreeKick_MFD", "FreeKick_MBU", "FreeKick_MBM", "FreeKick_MBD", "FreeKick_BBU", "FreeKick_BFU", "FreeKick_BFM",
        "FreeKick_BFD", "FreeKick_BBD", "CornerKick_U", "CornerKick_D", "GoalKick",     "PointKick"};
    return names;
}

// The one-shot actions a footballer plays.
constexpr const char* kActions[] = {"Tackling", "PreBreak", "PrePass", "Pass",    "PreKick",
                                    "Kick",     "PostKick", "Fall",    "Catching"};

// Keys that stand for numbers (zone and formation ids) are read once, here.
int idKey(const engine::Value& key, const Field& f) {
    const std::string& s = key.asString();
    int id = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), id);
    // The whole key must be used up by the number: "12" passes, while "12a" stops at the "a" and
    // is refused. A number too large for an int sets ec, and 0 and negative ids are refused too.
    if (!key.isString() || ec != std::errc() || end != s.data() + s.size() || id <= 0)
        f.fail("expected a numeric id as key");
    return id;
}

Point readPoint(const Field& f) {
    f.table();
    return Point{f["x"].real(), f["y"].real()};
}

// The limits are inclusive, so a point exactly on a touchline or goal line is accepted.
Point pitchPoint(const Field& f) {
    Point p = readPoint(f);
    if (p.x < -kHalfLength || p.x > kHalfLength || p.y < -kHalfWidth || p.y > kHalfWidth) f.fail("lies off the pitch");
    return p;
}

// Reads a list with one entry per slot. The count has to be checked before the copy, because the
// target array has room for exactly eleven and a longer list would be written past its end.
template <class T, class F>
Slots<T> eleven(const Field& f, F&& read) {
    auto list = f.list(read);
    if (list.size() != 11) f.fail("expected eleven entries, one per slot, got " + std::to_string(list.size()));
    Slots<T> out;
    std::copy(list.begin(), list.end(), out.begin());
    return out;
}

std::string position(const Field& f) {
    const std::string& name = f.text();
    if (!positionNames().count(name)) f.fail("unknown position " + name);
    return name;
}

std::string situation(const Field& f) {
    const std::string& name = f.text();
    if (!situations().count(name)) f.fail("unknown set piece " + name);
    return name;
}

Numerica readNumerica(const Field& f) {
    Numerica n;
    n.maxLowBallDis = f["maxLowBallDis"].real();
    n.roleMoveSpeed = f["roleMoveSpeed"].real();
    n.lowPassError = f["lowPassError"].real();
    n.lowPassErrorMasDis = f["lowPassErrorMasDis"].real();
    n.canDribblingRange = f["canDribblingRange"].real();
    n.maxShootDistance = f["maxShootDistance"].real();
    n.shootSKillNeedEnergy = f["shootSKillNeedEnergy"].real();
    // The one constant here with a fallback: a table without it plays at 12.
    n.footballFps = f["footballFps"].optReal().value_or(12);
    return n;
}

ZoneTable readZones(const Field& f) {
    ZoneTable t;
    f.each([&](const engine::Value& key, const Field& z) {
        int id = idKey(key, z);
        z.table();
        // The anchor is optional and counts as 0 on an axis where it is left out; the position and
        // the size have no fallback.
        Zone zone{z["ax"].optReal().value_or(0),
                  z["ay"].optReal().value_or(0),
                  z["x"].real(),
                  z["y"].real(),
                  z["w"].real(),
                  z["h"].real()};
        if (zone.ax < 0 || zone.ax > 1) z["ax"].fail("expected an anchor fraction from 0 to 1");
        if (zone.ay < 0 || zone.ay > 1) z["ay"].fail("expected an anchor fraction from 0 to 1");
        if (zone.w <= 0 || zone.h <= 0) z.fail("a zone needs a width and a height above 0");
        // Only the box worked out from the anchor, position and size is kept, so later code never
        // sees the raw zone values.
        t.boxes[id] = zone.box();
    });
    // This can be judged only after the loop, once every zone of the table is in.
    for (int id : {100, 101, 102})
        if (!t.boxes.count(id)) f.fail("the pitch and goal zones 100, 101 and 102 are needed");
    return t;
}

// Checks each id against the zones while reading, so a later ZoneTable::box() on an id from such a
// list finds its zone. The zone table must be complete before this runs.
std::vector<int> zoneList(const Field& f, const ZoneTable& zones) {
    return f.list([&](const Field& e) {
        int id = e.whole<int>();
        if (!zones.boxes.count(id)) e.fail("names zone " + std::to_string(id) + ", which map_area lacks");
        return id;
    });
}

std::vector<std::string> positionList(const Field& f) { return f.list(position); }

// A kick-off layout: a slot without a point is refused as a formation fault.
Slots<std::optional<Point>> kickoffLayout(const Field& f, const char* name, const FormationRecord& r) {
    Slots<std::optional<Point>> out;
    Field layout = f[name];
    layout.table();
    for (std::size_t slot = 0; slot < 11; ++slot) {
        // The table counts from 1 and the array from 0, so index 0 reads entry 1 and index 10, the
        // goalkeeper, reads entry 11.
        Field p = layout[slot + 1];
        if (!p.present()) {
            raise("阵型配置出错:" + std::to_string(r.id) + "阵型中" + name + "位置无法找到" + r.NUM[slot] + "相关配置");
        }
        out[slot] = pitchPoint(p);
        // The own half has x <= 0, so a point on the halfway line itself (x = 0) is still allowed.
        if (out[slot]->x > 0) p.fail("lies outside the own half");
    }
    // The loop has shown that entries 1 to 11 are there; this catches a layout that goes on beyond
    // them.
    if (layout.value().length() > 11) layout.fail("expected eleven points, one per slot");
    return out;
}

// The order of the steps matters. The id and NUM are set before the kick-off layouts, whose error
// message quotes both, and the four lines are filled before line() is used to compare them with
// NUM and with ui_Point_line.
FormationRecord readFormation(int id, const Field& f) {
    FormationRecord r;
    r.id = id;
    r.NUM = eleven<std::string>(f["NUM"], position);
    r.FW = positionList(f["FW"]);
    r.MF = positionList(f["MF"]);
    r.DF = positionList(f["DF"]);
    r.GK = positionList(f["GK"]);
    // Multisets ignore the order but count repeats: if NUM holds "CB" twice, the lines together
    // must hold it twice as well, and one "CB" in DF would be refused.
    std::multiset<std::string> inLines, inSlots(r.NUM.begin(), r.NUM.end());
    for (int line = 1; line <= 4; ++line) inLines.insert(r.line(line).begin(), r.line(line).end());
    if (inLines != inSlots) f.fail("the lines FW, MF, DF and GK must hold exactly the positions of NUM");
    // NUM[10] is slot 11. The line GK must be exactly one entry, so an empty line or a second
    // goalkeeper in it is refused.
    if (r.GK != std::vector<std::string>{"GK"} || r.NUM[10] != "GK")
        f.fail("slot 11 and the line GK are the goalkeeper");
    // These positions take the set pieces, so a formation without one of them could not supply a
    // kicker.
    for (const char* taker : kSetPieceTakers)
        if (std::find(r.NUM.begin(), r.NUM.end(), taker) == r.NUM.end())
            f["NUM"].fail(std::string("lacks the set-piece taker ") + taker);
    r.Start_Atk_Pos = kickoffLayout(f, "Start_Atk_Pos", r);
    r.Start_Def_Pos = kickoffLayout(f, "Start_Def_Pos", r);
    r.ui_Role_Pos = eleven<CourtPos>(f["ui_Role_Pos"], [](const Field& p) {
        return CourtPos{p["x"].real(), p["y"].real(), p["delay"].real()};
    });
    if (f["ui_Point_Pos"].present()) r.ui_Point_Pos = eleven<Point>(f["ui_Point_Pos"], readPoint);
    r.ui_Point_line = eleven<int>(f["ui_Point_line"], [](const Field& n) { return static_cast<int>(n.whole(1, 4)); });
    for (std::size_t slot = 0; slot < 11; ++slot) {
        // The number must lead to a line that holds the slot's position: a "CB" listed only in DF
        // needs 3, and a 2 would look in MF and fail.
        const auto& line = r.line(r.ui_Point_line[slot]);
        if (std::find(line.begin(), line.end(), r.NUM[slot]) == line.end())
            f["ui_Point_line"][slot + 1].fail("is not the line of " + r.NUM[slot]);
    }
    return r;
}

std::map<int, FormationRecord> readFormations(const Field& f) {
    std::map<int, FormationRecord> out;
    f.each([&](const engine::Value& key, const Field& entry) {
        int id = idKey(key, entry);
        // The id is passed in because the entry itself does not carry it; it is known only from
        // the key.
        out[id] = readFormation(id, entry);
    });
    return out;
}

// A key that names a set piece.
std::string situationKey(const engine::Value& key, const Field& f) {
    if (!key.isString() || !situations().count(key.asString())) f.fail("unknown set piece");
    return key.asString();
}

SetPieceSpots readSpots(const Field& f) {
    SetPieceSpots s;
    for (auto [side, into] : {std::pair{"Atk", &s.Atk}, std::pair{"Def", &s.Def}}) {
        Field lists = f[side];
        // The init-capture makes an ordinary pointer out of the structured binding, which C++17
        // does not let a lambda capture directly.
        lists.each([&, into = into](const engine::Value& key, const Field& list) {
            (*into)[situationKey(key, list)] = eleven<Point>(list, pitchPoint);
        });
        // situationKey() has refused unknown names, so after this check each side holds exactly
        // the names in situations(), and SetPieceSpots::spots() finds every one of them.
        for (const auto& name : situations())
            if (!into->count(name)) lists.fail("lacks the spots of " + name);
    }
    return s;
}

std::map<std::string, PatrolEntry> readPatrol(const Field& f, const ZoneTable& zones) {
    std::map<std::string, PatrolEntry> out;
    f.each([&](const engine::Value& key, const Field& entry) {
        // "RF" may patrol although no formation can field it, since position() refuses that name
        // in NUM. readAll() still reads a rule list for it when the table has the entry.
        if (!key.isString() || (!positionNames().count(key.asString()) && key.asString() != "RF"))
            entry.fail("unknown position");
        out[key.asString()] = PatrolEntry{zoneList(entry["atkArea"], zones), zoneList(entry["defArea"], zones)};
    });
    return out;
}

std::map<int, std::string> readFoulZones(const Field& f, const ZoneTable& zones) {
    std::map<int, std::string> out;
    f.each([&](const engine::Value& key, const Field& entry) {
        int id = idKey(key, entry);
        // readAll() fetches the box of each of these zones for foulZones, so an id without a zone
        // is refused here, where the message can point at the entry.
        if (!zones.boxes.count(id)) entry.fail("is a zone that map_area lacks");
        out[id] = situation(entry);
    });
    return out;
}

// Only the names are checked here. Whether each formation fields the kicker is left to
// checkTogether(), which sees both tables.
std::map<std::string, std::string> readKickers(const Field& f) {
    std::map<std::string, std::string> out;
    f.each([&](const engine::Value& key, const Field& entry) { out[situationKey(key, entry)] = position(entry); });
    return out;
}

PenaltyKickTable readPenaltyKick(const Field& f, const ZoneTable& zones) {
    PenaltyKickTable t;
    // These keys need only be strings, while the keys of PenaltyKick_Area below must be known set
    // pieces.
    f["PenaltyKick_Pos"].each([&](const engine::Value& key, const Field& entry) {
        if (!key.isString()) entry.fail("expected a set piece as key");
        t.PenaltyKick_Pos[key.asString()] = pitchPoint(entry);
    });
    f["PenaltyKick_Area"].each([&](const engine::Value& key, const Field& entry) {
        t.PenaltyKick_Area[situationKey(key, entry)] = zoneList(entry, zones);
    });
    return t;
}

// The rate later divides frame counts, so zero and negative values are stopped here.
double framesPerSecond(const Field& f) {
    double fps = f.real();
    if (fps <= 0) f.fail("expected frames per second above 0");
    return fps;
}

RoleActions readActions(const Field& f) {
    RoleActions a;
    a.fps = framesPerSecond(f["fps"]);
    // Goes through the known actions rather than the table's keys, so an extra entry in the table
    // is simply not read, and a new action must be added to kActions before seconds() can answer
    // for it.
    for (const char* action : kActions) a.frames[action] = static_cast<int>(f["frames"][action].whole(1, 1000));
    return a;
}

// The names each cut-in operation is called with.
const std::map<std::string, std::vector<std::string>>& cutInNames() {
    // This list decides what readCutIns() reads: a name added here needs a length in the table,
    // and a length in the table under any other name stays unread.
    static const std::map<std::string, std::vector<std::string>> names{
        {"cutScenes", {"foul", "cornerkick", "goalkick", "freekick", "throwin", "kickoff", "halftime"}},
        {"goal", {"leftgoal", "rightgoal"}},
        {"battleEnd", {"win", "loss"}},
        {"activeSkill", {"turn", "arc", "boom", "sliding", "elevator"}},
        {"passiveSkills", {"save", "volley", "marsellesa", "steal"}},
    };
    return names;
}

CutInLengths readCutIns(const Field& f) {
    CutInLengths c;
    c.fps = framesPerSecond(f["fps"]);
    for (const auto& [op, names] : cutInNames())
        for (const auto& name : names) c.frames[op][name] = static_cast<int>(f[op][name].whole(1, 1000));
    c.effectFps = framesPerSecond(f["effects"]["fps"]);
    for (const char* effect : {"ingame_effect_light", "shooting_spotlight"})
        c.effectFrames[effect] = static_cast<int>(f["effects"]["frames"][effect].whole(1, 1000));
    return c;
}

PassSkill readPassSkill(int id, const Field& f) {
    PassSkill s;
    s.id = id;
    s.propertyType = static_cast<int>(f["propertyType"].whole(1, 9));
    s.propertyBase = f["propertyBase"].real();
    s.propertyRise = f["propertyRise"].real();
    s.castBase = f["castBase"].real();
    s.castRise = f["castRise"].real();
    return s;
}

// Works in two steps: the index lists the ids, and each id then names a table of its own, so id 3
// reads "settings.passskills.passskill_3". A skill table that the index leaves out is not loaded.
std::map<int, PassSkill> readPassSkills() {
    namespace dt = engine::tables;
    auto ids = dt::read("settings.passskills.passskillIndex",
                        [](const Field& f) { return f.list([](const Field& id) { return id.whole<int>(); }); });
    std::map<int, PassSkill> out;
    for (int id : ids) {
        std::string name = "settings.passskills.passskill_" + std::to_string(id);
        out[id] = dt::read(name, [id](const Field& f) { return readPassSkill(id, f); });
    }
    return out;
}

RuleList readRuleList(const std::string& position, const Field& f) {
    RuleList list;
    list.index = position;
    list.rules = f.list([](const Field& rule) {
        RuleEntry e;
        e.condition = rule["condition"].optList([](const Field& c) {
            // A condition is either a bare name or a list with the name first. The list {"near",
            // 5, 7} becomes the name "near" with the arguments 5 and 7; entries count from 1, so
            // the arguments start at 2.
            if (c.value().isString()) return RuleCondition{c.text(), {}};
            RuleCondition cond{c[1].text(), {}};
            for (std::size_t i = 2; i <= c.value().length(); ++i) cond.args.push_back(c[i].value());
            return cond;
        });
        e.bound = rule["bound"].optText().value_or("");
        e.positions = rule["positions"].list([](const Field& p) {
            // A candidate is a list too: a number, a name, then any arguments from entry 3 on.
            RuleCandidate cand{p[1].real(), p[2].text(), {}};
            for (std::size_t i = 3; i <= p.value().length(); ++i) cand.args.push_back(p[i].value());
            return cand;
        });
        return e;
    });
    try {
        loadRule(list);  // a name missing from the vocabularies is refused now, not in a match
    } catch (const RuleError& e) {
        // Turns the rule error into a failure of this field, so it is reported like any other
        // fault in the table.
        f.fail(e.what());
    }
    return list;
}

// What the tables say of each other: every formation is there, its positions
// patrol and have rules, and it holds every set piece's kicker.
void checkTogether(const Tables& t) {
    using engine::record::Error;
    for (int id : kFormationIds)
        if (!t.formation.count(id)) throw Error("settings.AI.formation", "lacks formation " + std::to_string(id));
    for (const auto& [id, f] : t.formation) {
        std::string at = "settings.AI.formation." + std::to_string(id);
        for (const auto& position : f.NUM) {
            if (!t.role_patrol.count(position))
                throw Error("settings.AI.role_patrol", "lacks the position " + position);
            if (!t.rules.count(position)) throw Error("settings.position", "lacks the rule list of " + position);
        }
        // Every kicker must be found in every formation, not just in one, because this check does
        // not know which formation a match will use.
        for (const auto& [situation, kicker] : t.PenaltyKick_Role) {
            if (std::find(f.NUM.begin(), f.NUM.end(), kicker) == f.NUM.end())
                throw Error(at, "无法找到对应的自由球发球队员: no " + kicker + " for " + situation);
        }
    }
    // A foul zone leads to a situation and the situation to its kicker; this makes sure the second
    // step cannot come up empty.
    for (const auto& [zone, situation] : t.PenaltyKick_Area)
        if (!t.PenaltyKick_Role.count(situation))
            throw Error("settings.AI.PenaltyKick_Role", "lacks the kicker of " + situation);
}

std::shared_ptr<const Tables> readAll() {
    namespace dt = engine::tables;
    auto t = std::make_shared<Tables>();
    t->numerica = dt::read("settings.AI.AI_Numerica", readNumerica);
    t->map_area = dt::read("settings.AI.map_area", readZones);
    // Refers into the record being built, so map_area must not be replaced after this line; the
    // readers below check their ids against it.
    const ZoneTable& zones = t->map_area;
    t->formation = dt::read("settings.AI.formation", readFormations);
    t->role_patrol = dt::read("settings.AI.role_patrol", [&](const Field& f) { return readPatrol(f, zones); });
    t->role_position_2 = dt::read("settings.AI.role_position_2", readSpots);
    t->PenaltyKick_Area =
        dt::read("settings.AI.PenaltyKick_Area", [&](const Field& f) { return readFoulZones(f, zones); });
    t->PenaltyKick_Role = dt::read("settings.AI.PenaltyKick_Role", readKickers);
    t->penaltykick = dt::read("settings.AI.penaltykick", [&](const Field& f) { return readPenaltyKick(f, zones); });
    t->actions = dt::read("settings.AI.role_actions", readActions);
    t->cutIns = dt::read("settings.AI.cutins", readCutIns);
    t->passSkills = readPassSkills();
    // The patrol table decides which rule lists are read. A formation position missing from it
    // therefore has no rules either, and checkTogether() refuses both cases.
    for (const auto& [position, patrol] : t->role_patrol) {
        std::string name = "settings.position." + position;
        t->rules[position] =
            dt::read(name, [&, &position = position](const Field& f) { return readRuleList(position, f); });
    }
    // The map runs through its ids in ascending order, so zones 3, 7 and 12 are added in that
    // order and the reversal leaves 12, 7, 3.
    for (const auto& [id, situation] : t->PenaltyKick_Area) t->foulZones.emplace_back(id, zones.box(id));
    std::reverse(t->foulZones.begin(), t->foulZones.end());  // descending id
    checkTogether(*t);
    return t;
}

struct State {
    std::shared_ptr<const Tables> tables;
};

}  // namespace

namespace tables {

// The state is filled only after readAll() returns, so a refused load leaves nothing behind and
// the next call reads again. Callers share ownership, so a record in use outlives the state that
// held it.
std::shared_ptr<const Tables> get() {
    auto& s = engine::moduleState<State>();
    if (s.tables) return s.tables;
    try {
        s.tables = readAll();
    } catch (const engine::record::Error& e) {
        raise(e.what());
    }
    return s.tables;
}

}  // namespace tables

}  // namespace velmora::match
