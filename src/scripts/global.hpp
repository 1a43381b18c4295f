#pragma once
// App-wide operations every screen calls after building its layout, the
// three small text parsers, and the installation of the app-wide hooks that
// the scripts' main module does at start-up.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "kilnplugins/gameui/UIBase.hpp"

namespace velmora {

// Handlers by selector name, attached in this order.
using SelectorHandlers = std::vector<std::pair<std::string, std::function<void()>>>;

// Attaches every handler to the selector of its name through the button
// gate. A handler that raises is logged with the button's name and the
// error, and the client goes on (the tap changes nothing more).
void registerSelectors(const gameui::Selectors& selectors, const SelectorHandlers& handlers);
// Every selector of the layout prints "selectors:" and its name when it
// fires, and plays the close sound when the name contains "close".
void debugSelectors(const gameui::Selectors& selectors);

// Every run of decimal digits, in order (anything else only separates them).
std::vector<double> parseNumberArray(const std::string& text);
// The maximal runs of characters other than a comma; empty pieces are skipped.
std::vector<std::string> parseStringArray(const std::string& text);
// The same pieces, each true exactly when it is "true".
std::vector<bool> parseBooleanArray(const std::string& text);

}  // namespace velmora

namespace velmora::global {

// Points the toolkit's hooks at the scripts: the timeline player's sounds
// and the list fly-in's cue at playSound, the timeline player's sprite
// layers at the animation cache. The scripts' main module calls it
// at start-up; calling it again changes nothing.
void load();

}  // namespace velmora::global
