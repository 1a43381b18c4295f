#pragma once
// The button gate: every screen attaches its button handlers through
// btOnSelector. By the selector's name alone a button is locked behind a
// player level ("settings.guideLvStart" `lv`), a finished tutorial step
// (`guide`) or both (`lvAndguide`), or is a help button that opens its text
// ("settings.uiTibs"); the first of these that names the button wins, then
// the plain handler. Locks are tested at every tap against the account's
// level and tutorial map, so a button opens as soon as the player gets
// there. A locked tap opens the locked notice with the row's text.

#include <functional>
#include <optional>
#include <string>

#include "kilnplugins/gameui/UIBase.hpp"

namespace velmora::buttonOnSelector {

inline constexpr const char* kUnlockTable = "settings.guideLvStart";
inline constexpr const char* kHelpTable = "settings.uiTibs";

void btOnSelector(const gameui::Selectors& selectors, const std::string& name, std::function<void()> handler);

// The lock a name falls under, as the gate reads it (none: not gated).
struct Lock {
    std::optional<long long> lv, guide;
    std::string des;
};
std::optional<Lock> lockOf(const std::string& name);
// Whether the lock is open now, by the account's level and tutorial map.
bool isOpen(const Lock& lock);
// The help text of a help button, if it is one.
std::optional<std::string> helpOf(const std::string& name);

}  // namespace velmora::buttonOnSelector
