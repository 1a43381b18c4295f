/*
 * Prints a layout's symbols to the log or writes each one's name onto its node; the global flag
 * gates the printing but not the labelling.
 */
#include "kilnplugins/gameui/showSymbols.hpp"

#include "engine/Log.hpp"
#include "kilnplugins/Font.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/globals.hpp"
#include "kilnplugins/ttffont.hpp"

namespace velmora::gameui {

void setShowSymbols(bool on) {
    // Loading comes first, so that the toolkit's default does not later replace the value set
    // here.
    load();
    globals()._GAME_UI_SHOW_SYMBOLS = on;
}

bool showSymbolsOn() {
    load();
    return globals()._GAME_UI_SHOW_SYMBOLS;
}

void showSymbols(const Symbols& symbols) {
    if (!showSymbolsOn()) return;
    engine::log::print("START PRINT SYMBOLS:");
    for (const auto& [name, widget] : symbols)
        engine::log::print("    \t" + name + "\t=\t" + (widget ? widget->toString() : std::string("nil")));
    engine::log::print("END-----------------");
}

void showSymbolsName(const Symbols& symbols) {
    auto font = sysfonts::sysfont16();
    if (!font) return;
    for (const auto& [name, widget] : symbols) {
        // A nil widget or one without a node gives the label no parent.
        if (!widget || !widget->node) continue;
        auto label = newText(widget->node, font, name);
        if (auto text = presentations::of<Text>(label)) text->setAnchor(-0.5, 0);
    }
}

}  // namespace velmora::gameui
