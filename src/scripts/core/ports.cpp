/*
 * Derives a match link's clock text from its own time and picks the captions of passive skills.
 */
#include "scripts/core/ports.hpp"

#include "scripts/core/Team.hpp"

namespace velmora::match {

// The `match::` is needed: inside the class the member's own name hides the free function.
std::string MatchLink::clockText() const { return match::clockText(time()); }

const char* passiveCutIn(int skillId) {
    switch (skillId) {
        case 10002: return "save";
        case 10003: return "volley";
        case 10006: return "marsellesa";
        case 10007: return "steal";
        default: return nullptr;
    }
}

}  // namespace velmora::match
