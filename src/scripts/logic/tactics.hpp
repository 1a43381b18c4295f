#pragma once
// The tactics module: the player's four tactics, the one in use, the level
// and experience of each and the bonus texts each level gives to forwards,
// midfielders and defenders. Unlike the line-up it answers nothing from a
// cache: every getTacticData asks the server. Tactics are known by id
// (1001 to 1004) or by their index 1 to 4.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "kilnplugins/kiln_error.hpp"

namespace velmora::tactics {

inline constexpr const char* kDataFormat = "res://settings/tactical/tactical_%lld.js";
inline constexpr std::array<int, 4> kIds{1001, 1002, 1003, 1004};
// The analytics sink code of a tactic upgrade's gold.
inline constexpr int kUpgradeSink = 6;

struct Detail {
    int tacticalId = 0;
    std::int64_t resId = 0;
    std::int64_t lv = 1;
    double exp = 0;
    double mexp = 0;                           // a * lv^2 + b * lv + c of the data file
    std::array<std::string, 3> propertyTable;  // forwards, midfielders, defenders
};
using Details = std::vector<Detail>;  // by index 1 to 4

using Callback = std::function<void(const Error& err)>;
using DetailsCallback = std::function<void(const Error& err, const Details& details)>;

// "form.gettactics", on every call: the reply becomes the tactic state and
// the four details are rebuilt in the list handed out (so an earlier
// holder of it sees the new ones). A tactic the reply lacks is at level 1.
void getTacticData(DetailsCallback callback = nop);
// "form.settactics" {tid}: the held tactic stays the former one until the next fetch.
void changeTactic(int tid, Callback callback = nop);
// "form.addtacticsexp" {tid}: the reply is printed and the gold of the
// upgrade from its lv - 1 is spent; the details stay until the next fetch.
void updataTactic(int tid, Callback callback = nop);

// The tactic in use; none before the first fetch.
std::optional<int> getNowTactic();
void setNowTactic(int tid);
// The level of the detail at index 1 to 4; none before the first fetch.
std::optional<std::int64_t> getTacticLv(int index);
// Forgets the tactic state and the details.
void clear();

}  // namespace velmora::tactics
