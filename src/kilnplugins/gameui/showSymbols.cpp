#include "kilnplugins/gameui/showSymbols.hpp"

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "kilnplugins/Font.hpp"
#include "kilnplugins/ttffont.hpp"

namespace velmora::gameui {

namespace {
struct State {
    bool show = true;
};
State& state() { return engine::moduleState<State>(); }
}  // namespace

void setShowSymbols(bool on) { state().show = on; }
bool showSymbolsOn() { return state().show; }

void showSymbols(const Symbols& symbols) {
    if (!state().show) return;
    engine::log::print("START PRINT SYMBOLS:");
    for (const auto& [name, widget] : symbols)
        engine::log::print("    \t" + name + "\t=\t" + (widget ? widget->toString() : std::string("nil")));
    engine::log::print("END-----------------");
}

void showSymbolsName(const Symbols& symbols) {
    auto font = sysfonts::sysfont16();
    if (!font) return;
    for (const auto& [name, widget] : symbols) {
        if (!widget || !widget->node) continue;
        auto label = newText(widget->node, font, name);
        if (auto text = presentations::of<Text>(label)) text->setAnchor(-0.5, 0);
    }
}

}  // namespace velmora::gameui
