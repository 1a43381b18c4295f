#pragma once
// The passive skill definitions: each skill raises one attribute by a share
// of it, with a chance to take effect, both growing with the skill's level.
// Read once from the skill index and one file per skill; the mini-game end
// panel reads them too.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace velmora::initCardPassSkillType {

inline constexpr const char* kIndex = "res://settings/passskills/passskillIndex.json";
inline constexpr const char* kDefinitionFormat = "res://settings/passskills/passskill_%lld.json";

struct Definition {
    std::int64_t id = 0;
    std::string skillName;
    std::array<double, 3> exp{};                // a, b, c of the experience a level needs
    int propertyType = 1;                       // the attribute raised, 1 to 9
    double propertyBase = 0, propertyRise = 0;  // the raise (a fraction) at level 1, and per further level
    double castBase = 0, castRise = 0;          // the chance (a fraction) at level 1, and per further level
};
using Ptr = std::shared_ptr<const Definition>;

// Every definition by id; a bad index leaves it empty and a bad file leaves
// out that skill, each reported once, naming the file.
const std::map<std::int64_t, Ptr>& store();
Ptr find(std::int64_t id);

}  // namespace velmora::initCardPassSkillType
