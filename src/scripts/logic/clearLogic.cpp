/*
 * Empties the data modules one after another through a table of plain function pointers, then
 * stops the running guides. Each module owns its state and its own `clear`; this code just fixes
 * which are called and in what order, so a module that gains per-account state has to be in the
 * table to be emptied here.
 */
#include "scripts/logic/clearLogic.hpp"

#include <utility>
#include <vector>

#include "scripts/guide/guideManager.hpp"
#include "scripts/logic/arena.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/logic/dailyQuest.hpp"
#include "scripts/logic/equip.hpp"
#include "scripts/logic/formation.hpp"
#include "scripts/logic/friends.hpp"
#include "scripts/logic/getNewApplyMsg.hpp"
#include "scripts/logic/item.hpp"
#include "scripts/logic/level.hpp"
#include "scripts/logic/mail.hpp"
#include "scripts/logic/passskill.hpp"
#include "scripts/logic/tactics.hpp"
#include "scripts/logic/teamform.hpp"
#include "scripts/logic/userInfo.hpp"

namespace velmora::clearLogic {

namespace {
// The list is a function-local static, built on the first call and reused by later ones.
const std::vector<std::pair<const char*, void (*)()>>& clears() {
    static const std::vector<std::pair<const char*, void (*)()>> list{
        {"userInfo", userInfo::clear}, {"arena", arena::clear},
        {"cards", cards::clear},       {"dailyQuest", dailyQuest::clear},
        {"equip", equip::clear},       {"formation", formation::clear},
        {"friends", friends::clear},   {"getNewApplyMsg", getNewApplyMsg::clear},
        {"item", item::clear},         {"level", level::clear},
        {"mail", mail::clear},         {"passskill", passskill::clear},
        {"tactics", tactics::clear},   {"teamform", teamform::clear},
    };
    return list;
}
}  // namespace

void clearUser() {
    for (const auto& [name, clear] : clears()) clear();
    // A guide of the account that left must not go on, nor mark, after the next login.
    guideManager::stopAll();
}

}  // namespace velmora::clearLogic
