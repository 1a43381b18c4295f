#pragma once
// Developer aids over a layout's symbols: print them, or label each widget's
// node with its member name.

#include "kilnplugins/gameui/UIBase.hpp"

namespace velmora::gameui {

inline constexpr int GAME_UI_VER = 30001;

// Whether showSymbols prints: the global _GAME_UI_SHOW_SYMBOLS, on once the toolkit is loaded.
void setShowSymbols(bool on);
bool showSymbolsOn();

// Prints "START PRINT SYMBOLS:", the symbols one level deep, and "END-----------------".
void showSymbols(const Symbols& symbols);
// Adds to every symbol's node its member name in sysfont16, anchored at (-0.5, 0).
void showSymbolsName(const Symbols& symbols);

}  // namespace velmora::gameui
