#pragma once
// The line-up module: the player's line-up (the formation and the eleven
// cards that play), the levels of the eight formations, and the figures the
// screens show of a side: team power, the leadership the line-up uses and
// the five team ratings. It sends the commands of the server group form that
// read and change the line-up and raise a formation's level.
//
// The line-up is held once fetched and handed out itself, so that a change
// by changePos shows wherever it is held. Its uuids are not checked against
// the owned cards when it arrives (at start-up it may come before the card
// list): the figures and getFormationData pass over a uuid that is no owned
// card, with a warning. Formations are known by id (433, ...) or by their
// index 1 to 8 in the order of kIds; slots count from 1 (the wire's `pos`
// from 0).

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/DataTables.hpp"
#include "engine/Dispatcher.hpp"
#include "engine/Log.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "scripts/core/matchInput.hpp"
#include "scripts/core/tables.hpp"
#include "scripts/logic/cards.hpp"

namespace velmora::formation {

inline constexpr const char* kDataFormat = "res://settings/formation/formation_%lld.json";
inline constexpr const char* kExpFile = "res://settings/formation/Exp_For.json";
inline constexpr const char* kGoldFile = "res://settings/formation_gold.json";
// The analytics sink code of a formation upgrade's gold.
inline constexpr int kUpgradeSink = 7;

// The eight formations, index 1 to 8 in this order.
inline constexpr const std::array<int, 8>& kIds = match::kFormationIds;
// The index 1 to 8 of a formation id; 0 for another number.
int indexOf(int fid);

struct LineUp {
    int fid = 0;
    match::Slots<match::CourtPos> pos{};  // the formation's small-court layout, by slot
    std::vector<std::int64_t> Ids;        // eleven card uuids by slot; 0 for an empty slot
};
using LineUpPtr = std::shared_ptr<const LineUp>;

struct Level {
    std::int64_t lv = 1;
    double exp = 0;
};
using Levels = std::map<int, Level>;  // by formation id
// ---- what formations and tactics read alike ----
// A level record {lv, exp} as the server sends it.
Level readLevel(const engine::record::Field& f);
// A data file's list of attribute codes 1 to 9, and its coefficients a, b, c.
std::vector<int> readAttributeCodes(const engine::record::Field& f);
std::array<double, 3> readCoefficients(const engine::record::Field& f);
// The data file of each id (`format` with the decimal id); a refused file is
// reported with `who` and left out.
template <class T>
using DataFiles = std::map<std::int64_t, std::shared_ptr<const T>>;
template <class T, class Ids, class Read>
DataFiles<T> readDataFiles(const char* format, const Ids& ids, Read read, const char* who) {
    return engine::tables::readEachOf<T>(
        std::vector<std::int64_t>(ids.begin(), ids.end()),
        [format](std::int64_t id) { return engine::tables::idUri(format, id); },
        [&read](std::int64_t, const engine::record::Field& f) { return read(f); },
        [who](const std::exception& e) { engine::log::print(std::string(who) + ": " + e.what()); });
}

// What screens show of one formation.
struct Detail {
    int formationId = 0;
    std::int64_t resId = 0;
    std::int64_t lv = 1;
    double exp = 0;
    std::optional<double> mexp;                 // the experience of the level; none past the table
    std::array<std::string, 11> propertyTable;  // one bonus text per slot
};

struct FightAndLeader {
    long long power = 0;
    double lead = 0;  // the leadership the line-up uses
};

// Attack, defence, speed, technique and co-operation, in this order.
using Ratings = std::array<long long, 5>;

// One head of a small pitch drawing.
struct SmallMapEntry {
    std::string name;
    std::optional<std::int64_t> resId;
    std::string location, quality;  // one digit each of the type id, as text
    match::CourtPos pos;
};

using Callback = std::function<void(const Error& err)>;
using LineUpCallback = std::function<void(const Error& err, const LineUpPtr& lineUp)>;
using LevelsCallback = std::function<void(const Error& err, const Levels& levels)>;
using DetailCallback = std::function<void(const Error& err, const Detail& detail)>;

// Fired after changePos (1) and setFormationInfo (2) succeeded, after their callbacks.
engine::Dispatcher<int>& evChangFormation();

// ---- server commands ----
// "form.getformroles" while no line-up is held; else the held one at once
// (inside this call). A reply with a line-up of the wrong length or a slot
// that is no uuid is logged and held as far as it goes (missing slots
// empty), and the callback gets the error with it; one with an unknown
// formation is logged and not held.
void getFormationInfo(LineUpCallback callback = nop);
// "form.setform" {fid, ids}: on success the line-up of fid and ids is held.
// Asserts a known formation and eleven ids.
void setFormationInfo(LineUpCallback callback, int fid, const std::vector<std::int64_t>& ids);
// "form.changePos" {pos: slot - 1, cid}: on success the card takes the slot
// (1 to 11, asserted); a refused change leaves it as it was.
void changePos(Callback callback, std::int64_t uuid, int slot);
// "form.getformlv" while no level is held; else the held levels at once (inside this call).
void getFormationLv(LevelsCallback callback = nop);
// "form.addformexp" {formid}: the reply's {lv, exp} becomes that formation's
// level and the gold of the upgrade from lv - 1 is spent.
void addformexp(int formid, Callback callback = nop);

// ---- the held line-up ----
// Whether the card plays. Before a line-up is held this answers true (so no
// caller takes a fielded card for a free one) and fetches the line-up, one
// fetch at a time.
bool checkCardInFormation(std::int64_t uuid);
std::optional<int> getFormationPos(std::int64_t uuid);
std::optional<std::int64_t> getFormationUuid(int slot);
// The owned cards of the eleven slots (none for an empty slot or a uuid
// that is no owned card), one list kept by the module and refilled on every
// call; empty while no line-up is held.
const std::vector<cards::CardPtr>& getFormationData();
LineUpPtr lineUp();  // none while none is held
int getFid();        // 0 while no line-up is held
// The held uuids themselves; empty while no line-up is held.
const std::vector<std::int64_t>& getFormIds();
FightAndLeader getFightAndLeader();
// The account's leadership cap minus the leadership the line-up uses.
double diffLeader();

// ---- figures of any side ----
// A footballer's line is the third digit of its type id (`id`, else `resId`).
Ratings combatAttribute(const std::vector<match::FootballerInput>& team);
Ratings combatAttribute(const std::vector<cards::CardPtr>& team);
// The heads of a team record (as it arrives or as the match left it), at its formation's layout.
std::vector<SmallMapEntry> createSmallMapData(const match::TeamInput& team);

// ---- formation levels and bonuses ----
// The detail of formation index 1 to 8 at its held level (a formation
// without one is at level 1); the levels are fetched first when none are held.
void getFormData(int index, DetailCallback callback);
std::optional<std::int64_t> getFormLv(int fid);
// The detail of a formation at a level; none when its data file was refused.
std::optional<Detail> detailAt(int fid, std::int64_t lv, double exp);
// The gold an upgrade from that level costs; none past the table.
std::optional<double> upgradeGold(std::int64_t lv);
// Spends the price of the upgrade that reached level `reached` (the price
// from reached - 1), with the sink code for analytics; a warning past the table.
void spendUpgradeGold(std::int64_t reached, int sink);
// The formation's `exp` coefficients a, b, c; none when its data file was refused.
std::optional<std::array<double, 3>> expCoefficients(int fid);

// A bonus text: a blank, then for each attribute code its label, p and "% ".
std::string bonusText(const std::vector<int>& codes, double percent);
// The bonus in percent at a level: (base + (lv - 1) * rise) * 100.
double bonusPercent(double base, double rise, std::int64_t lv);

// Forgets the line-up, the levels and the list of getFormationData.
void clear();

}  // namespace velmora::formation
