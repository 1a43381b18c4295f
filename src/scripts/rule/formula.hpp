#pragma once
// The chance formulas of a match over the footballers' attributes and the
// passive-skill buffs they carry: the formula table, the attribute maxima,
// the attribute order that a passive skill's property type indexes, chance
// rolls and passive-skill casts. Every footballer casts every passive skill
// at level 1.

#include <array>
#include <map>
#include <optional>
#include <string>

namespace velmora::match {

struct Scene;
class Role;
struct Buff;

namespace formula {

struct Formula {
    double max = 0, min = 0;
    bool add = true;  // rising with the attribute; falling otherwise
    const char* attr = "";
};

// "tackle", "tackleFoul", "steal", "stealFoul", "shootRight"; "goal" has no row.
const std::map<std::string, Formula>& formulas();
// The maximum of each attribute, by name.
const std::map<std::string, double>& maxAttrs();
// The attributes in the order a passive skill's `propertyType` counts from 1.
const std::array<const char*, 9>& attrList();

// The footballer's attribute with every buff he carries on it.
double attribute(const Role& role, const std::string& attr);

struct Roll {
    double draw = 0;    // the whole number drawn from 0 to 100, divided by 100
    double chance = 0;  // what it is compared with
    bool success = false;
};
// A chance roll of the formula `key` for the footballer (and, for "goal",
// against the rival goalkeeper). A key the table lacks is printed and never
// succeeds; with the configuration's `debugRole` every roll succeeds, after
// its draw.
Roll roll(Scene& scene, const std::string& key, const Role& role, const Role* keeper = nullptr);
inline bool isHappen(Scene& scene, const std::string& key, const Role& role, const Role* keeper = nullptr) {
    return roll(scene, key, role, keeper).success;
}

// The buff the passive skill gives when it takes effect this time.
std::optional<Buff> passSKillCast(Scene& scene, int skillid, const Role& role);

}  // namespace formula
}  // namespace velmora::match
