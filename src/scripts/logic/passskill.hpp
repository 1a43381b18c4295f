#pragma once
// A card's passive skills as the stadium screen shows them: each state of
// the card's `pskill` record (skill id as text -> {lv, exp, ...}) gets the
// skill's id, the experience its level needs and the text of its chance and
// raise, worked out from the level every time.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/Value.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "scripts/logic/initCardPassSkillType.hpp"

namespace velmora::passskill {

using Callback = std::function<void(const Error& err, const engine::Value& pskill)>;

// The chance and raise of a skill at a level, in percent (the chance at most
// 100), the experience the level needs and the text "发动率：12% 射门 +7%".
struct Effect {
    double cast = 0, raise = 0, mexp = 0;
    std::string propertyInfo;
};
Effect effectOf(const initCardPassSkillType::Definition& skill, double level);

// Adds `sid`, `mexp` and `propertyInfo` to every state of the owned card's
// `pskill` record, in place, and calls back at once (inside this call) with
// that record: nil for a card without passive skills. A state whose skill
// has no definition or which has no level is reported and left as it is.
void getCardPassSkill(std::int64_t uuid, Callback callback);
// The definition of a skill id; none when unknown. Nothing calls it.
initCardPassSkillType::Ptr getPassSkillData(std::int64_t id);
// Keeps states for a card in this module's own cache, which nothing reads.
void updataCardPassSkill(std::int64_t uuid, const engine::Value& skillData);
engine::Value cachedSkills(std::int64_t uuid);
// "skill.getCardSkill" {uuid}: "retval" goes into that cache. Nothing calls it.
void getCardSkill(std::int64_t uuid, Callback callback = nop);
// Empties the cache.
void clear();

}  // namespace velmora::passskill
