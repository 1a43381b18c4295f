/*
 * Attaches handlers to a layout's selectors, splits small texts into numbers, strings or booleans,
 * and points toolkit hooks at the scripts. The boolean parser works on the string parser's pieces,
 * so both skip the same empty ones. registerSelectors() goes through the button gate, while
 * debugSelectors() adds its listener straight to the selector.
 */
#include "scripts/global.hpp"

#include <cstdlib>
#include <exception>

#include "engine/Log.hpp"
#include "kilnplugins/action.hpp"
#include "kilnplugins/gameui/trailer.hpp"
#include "scripts/actions/timelines.hpp"
#include "scripts/buttonOnSelector.hpp"
#include "scripts/ui/component/CreateTopTips.hpp"
#include "scripts/ui/soundDispose.hpp"

namespace velmora {

void registerSelectors(const gameui::Selectors& selectors, const SelectorHandlers& handlers) {
    for (const auto& [name, handler] : handlers) {
        if (!handler) continue;
        buttonOnSelector::btOnSelector(selectors, name, [name = name, handler = handler] {
            try {
                handler();
            } catch (const std::exception& e) {
                engine::log::print("selectors: " + name + " failed: " + e.what());
            }
        });
    }
}

void debugSelectors(const gameui::Selectors& selectors) {
    for (const auto& [name, sel] : selectors) {
        if (!sel) continue;
        sel.add([name = name] {
            engine::log::print("selectors:\t" + name);
            soundDispose::close(name);
        });
    }
}

std::vector<double> parseNumberArray(const std::string& text) {
    std::vector<double> out;
    std::size_t i = 0;
    while (i < text.size()) {
        // Signs and decimal points are separators as well: "-1.5,20" gives 1, 5 and 20.
        if (text[i] < '0' || text[i] > '9') {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
        // strtod, unlike stod, gives infinity rather than throwing for a run too long for a double.
        out.push_back(std::strtod(text.substr(i, end - i).c_str(), nullptr));
        i = end;
    }
    return out;
}

std::vector<std::string> parseStringArray(const std::string& text) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = text.find(',', i);
        if (end == std::string::npos) end = text.size();
        // In "a,,b" the second search starts on the second comma, so end equals i and nothing is
        // added; the result is "a" and "b".
        if (end > i) out.push_back(text.substr(i, end - i));
        i = end + 1;
    }
    return out;
}

std::vector<bool> parseBooleanArray(const std::string& text) {
    std::vector<bool> out;
    // The comparison is exact, blanks included: "true, true" gives true and then false.
    for (const auto& piece : parseStringArray(text)) out.push_back(piece == "true");
    return out;
}

}  // namespace velmora

namespace velmora::global {

void load() {
    action::setSoundFunction([](const std::string& name, double volume) { playSound(name, volume); });
    gameui::trailer::setSoundCue([](const std::string& cue) { playSound(cue); });
    timelines::installSpriteMaker();
    component::installRewardTips();
}

}  // namespace velmora::global
