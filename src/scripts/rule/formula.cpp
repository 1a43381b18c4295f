/*
 * Turns attributes into chances and rolls them with the scene's random generator. roll gets its
 * chance from chanceOf, which reads attributes through attribute() so that buffs count;
 * passSKillCast rolls for a new Buff, which takes effect once it stands in a role's buffs. The
 * attribute names tie formulas(), maxAttrs(), attrList() and base() together and must match in
 * spelling.
 */
#include "scripts/rule/formula.hpp"

#include "engine/Log.hpp"
#include "scripts/core/Role.hpp"
#include "scripts/core/scene.hpp"

namespace velmora::match::formula {

const std::map<std::string, Formula>& formulas() {
    static const std::map<std::string, Formula> table{
        {"tackle", {0.5, 0.2, true, "awa"}},       {"tackleFoul", {0.75, 0.25, false, "awa"}},
        {"steal", {0.9, 0.9, true, "awa"}},        {"stealFoul", {0.3, 0.1, false, "awa"}},
        {"shootRight", {0.75, 0.25, true, "sho"}},
    };
    return table;
}

const std::map<std::string, double>& maxAttrs() {
    static const std::map<std::string, double> table{
        {"spe", 31096}, {"str", 34408}, {"sho", 34408}, {"pas", 27784}, {"dri", 29440},
        {"awa", 31096}, {"int", 31096}, {"fig", 34408}, {"ste", 31096},
    };
    return table;
}

// The order matters: a pass skill's propertyType indexes this list from 1, so 1 is str and 9 is
// fig, and moving an entry would send buffs to another attribute.
const std::array<const char*, 9>& attrList() {
    static const std::array<const char*, 9> list{"str", "spe", "sho", "dri", "pas", "awa", "ste", "int", "fig"};
    return list;
}

namespace {

double base(const Attributes& a, const std::string& attr) {
    static const std::map<std::string, double Attributes::*> fields{
        {"str", &Attributes::str}, {"spe", &Attributes::spe},  {"sho", &Attributes::sho},
        {"dri", &Attributes::dri}, {"pas", &Attributes::pas},  {"awa", &Attributes::awa},
        {"ste", &Attributes::ste}, {"int", &Attributes::int_}, {"fig", &Attributes::fig},
    };
    auto it = fields.find(attr);
    return it == fields.end() ? 0 : a.*(it->second);
}

std::optional<double> chanceOf(const std::string& key, const Role& role, const Role* keeper) {
    if (key == "goal") {
        double sho = attribute(role, "sho");
        // A missing keeper counts as 0, so a positive sho then gives a chance of 1.
        double fig = keeper ? attribute(*keeper, "fig") : 0;
        // Two zero attributes give no chance rather than a division by zero.
        return sho + fig > 0 ? sho / (sho + fig) : 0;
    }
    auto it = formulas().find(key);
    if (it == formulas().end()) return std::nullopt;
    const Formula& f = it->second;
    double share = attribute(role, f.attr) / maxAttrs().at(f.attr);
    // An awa of 15548 is half of the 31096 maximum, which gives tackle 0.5 * 0.3 + 0.2 = 0.35.
    // Without the add flag the chance falls as the attribute rises.
    return (f.add ? share : 1 - share) * (f.max - f.min) + f.min;
}

}  // namespace

double attribute(const Role& role, const std::string& attr) {
    double value = base(role.attributes, attr);
    // Buffs on the same attribute multiply: two of 0.1 turn 100 into 121.
    for (const auto& [id, buff] : role.buffs)
        if (buff.attr == attr) value *= 1 + buff.percentage;
    return value;
}

Roll roll(Scene& scene, const std::string& key, const Role& role, const Role* keeper) {
    Roll r;
    // Drawn before the key is looked up, so an unknown key uses up one random number just as a
    // known one does.
    r.draw = scene.random.roll();
    auto chance = chanceOf(key, role, keeper);
    if (!chance) {
        engine::log::print("无法找到对应的公式数据:" + key);
        return r;
    }
    r.chance = *chance;
    // debugRole makes every roll with a known key succeed, yet the draw and the chance are still
    // recorded.
    r.success = scene.debug.debugRole || r.draw <= r.chance;
    return r;
}

std::optional<Buff> passSKillCast(Scene& scene, int skillid, const Role&) {
    // At level 1 the rise terms below are zero, so the base values alone decide the chance and the
    // buff.
    constexpr int level = 1;
    double draw = scene.random.roll();
    auto it = scene.tables->passSkills.find(skillid);
    if (it == scene.tables->passSkills.end()) return std::nullopt;
    const PassSkill& p = it->second;
    double chance = p.castBase + p.castRise * (level - 1);
    if (draw > chance) return std::nullopt;
    return Buff{skillid, attrList()[static_cast<std::size_t>(p.propertyType - 1)],
                p.propertyBase + (level - 1) * p.propertyRise};
}

}  // namespace velmora::match::formula
