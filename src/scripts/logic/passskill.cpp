/*
 * Works out what a passive skill does at its level and writes that into the skill's state on the
 * card. getCardPassSkill takes the card's own record and passes each state to annotate, which
 * finds the definition and has effectOf do the arithmetic; no request is sent. The cache by card
 * uuid is separate: getCardSkill fills it from the server, and the annotating path does not
 * consult it.
 */
#include "scripts/logic/passskill.hpp"

#include <map>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/NumberText.hpp"
#include "engine/Record.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/logic/netHelper.hpp"

namespace velmora::passskill {

using engine::numberText;
using engine::Value;

namespace {

// Indexed by propertyType - 1, so the order is fixed and types run from 1 to 9.
constexpr const char* kLabels[] = {"力量 +", "速度 +", "射门 +", "盘带 +", "传球 +",
                                   "意识 +", "抢断 +", "拦截 +", "扑救 +"};

struct State {
    std::map<std::int64_t, Value> skills;  // by card uuid
};
State& state() { return engine::moduleState<State>(); }

void annotate(const Value& key, const Value& skill) {
    auto id = engine::record::wholeOrDigits(key);
    auto def = id ? initCardPassSkillType::find(*id) : nullptr;
    Value lv = skill.isTable() ? skill.get("lv") : Value();
    // Checked before anything is written, so a state is never half filled.
    if (!def || !lv.isNumber()) {
        engine::log::print("passskill: no passive skill " + numberText(key) + " of level " + numberText(lv));
        return;
    }
    Effect e = effectOf(*def, lv.asNumber());
    skill.set("sid", Value(*id));
    skill.set("mexp", engine::record::numberValue(e.mexp));
    skill.set("propertyInfo", Value(e.propertyInfo));
}

}  // namespace

Effect effectOf(const initCardPassSkillType::Definition& skill, double level) {
    Effect e;
    // Level 1 gives the bare base. With base 0.05 and rise 0.01, level 3 gives (0.05 + 2 * 0.01) *
    // 100 = 7 percent.
    e.raise = (skill.propertyBase + (level - 1) * skill.propertyRise) * 100;
    e.cast = (skill.castBase + (level - 1) * skill.castRise) * 100;
    // The chance alone is capped; the raise grows on with the level.
    if (e.cast >= 100) e.cast = 100;
    // Quadratic in the level: exp {10, 20, 30} at level 2 gives 40 + 40 + 30 = 110.
    e.mexp = skill.exp[0] * level * level + skill.exp[1] * level + skill.exp[2];
    e.propertyInfo =
        "发动率：" + numberText(e.cast) + "%" + " " + kLabels[skill.propertyType - 1] + numberText(e.raise) + "%";
    return e;
}

void getCardPassSkill(std::int64_t uuid, Callback callback) {
    if (!callback) callback = nop;
    auto card = cards::getCards(uuid);
    Value pskill = card ? card->pskill() : Value();
    // An unknown card ends here too, with nil and no error.
    if (!pskill.isTable()) return callback(Error(), Value());
    pskill.asTable()->forEach(annotate);
    callback(Error(), pskill);
}

initCardPassSkillType::Ptr getPassSkillData(std::int64_t id) { return initCardPassSkillType::find(id); }

void updataCardPassSkill(std::int64_t uuid, const Value& skillData) { state().skills[uuid] = skillData; }

Value cachedSkills(std::int64_t uuid) {
    auto& s = state().skills;
    // Uses find because indexing the map would add an empty entry for each card asked about.
    auto it = s.find(uuid);
    return it == s.end() ? Value() : it->second;
}

void getCardSkill(std::int64_t uuid, Callback callback) {
    Value args = Value::table();
    args.set("uuid", Value(uuid));
    netHelper::request(
        "skill.getCardSkill", args,
        [uuid](const engine::record::Field& r) {
            Value rv = r["retval"].value();
            // Cached before the callback runs, so cachedSkills already returns the new states
            // inside it.
            updataCardPassSkill(uuid, rv);
            return rv;
        },
        std::move(callback));
}

void clear() { state().skills.clear(); }

}  // namespace velmora::passskill
