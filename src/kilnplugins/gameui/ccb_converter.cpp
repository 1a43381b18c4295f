#include "kilnplugins/gameui/ccb_converter.hpp"

#include <cmath>
#include <unordered_set>

#include "engine/Engine.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/plist.hpp"
#include "kilnplugins/uri.hpp"

namespace velmora::ccb_converter {

using engine::Value;

namespace {

struct State {
    std::optional<std::string> filterType;
};

State& state() { return engine::moduleState<State>(); }

// A document read here belongs to nobody else; a binary one that shares
// tables may hold cycles, which reference counting would otherwise keep alive.
void emptyTables(const Value& root) {
    std::unordered_set<const engine::Table*> seen;
    std::vector<engine::TablePtr> all;
    std::vector<Value> todo{root};
    while (!todo.empty()) {
        engine::TablePtr t = todo.back().asTable();
        todo.pop_back();
        if (!t || !seen.insert(t.get()).second) continue;
        all.push_back(t);
        for (const auto& [k, v] : t->entries()) {
            todo.push_back(k);
            todo.push_back(v);
        }
    }
    for (auto& t : all) t->clear();
}

layout::Tree convert(const Value& document, const Options& options, layout::ResList* resList,
                     const std::string& where) {
    state().filterType = options.filterType;
    if (!document.isTable()) throw LayoutError("Layout " + where + ": the document is not a dictionary");
    Value version = document.get("fileVersion");
    if (!version.isNumber() || !std::isfinite(version.asNumber()))
        throw LayoutError("Layout " + where + ": \"fileVersion\" must be a number");
    if (version.asNumber() < 4) return ccb_converter_1_impl::procData(document, where);
    // Filled aside, so that a failed conversion adds nothing to the caller's list.
    layout::ResList found;
    layout::Tree tree = ccb_converter_4_impl::procData(document, found, options, where, state().filterType);
    if (resList) layout::append(*resList, found);
    return tree;
}

}  // namespace

layout::Tree convertCCBToKilnUI(std::string_view uriText, const Options& options, layout::ResList* resList) {
    // The preference holds from the start, the reading of the document included.
    state().filterType = options.filterType;
    std::string abs = uri::absolute(uriText);
    bool shares = false;
    Value document = plist::parseUri(abs, &shares);
    // Without shared tables there is no cycle: counting references frees it all.
    try {
        layout::Tree tree = convert(document, options, resList, abs);
        if (shares) emptyTables(document);
        return tree;
    } catch (...) {
        if (shares) emptyTables(document);
        throw;
    }
}

layout::Tree convertCCBToKilnUI(const Value& document, const Options& options, layout::ResList* resList) {
    state().filterType = options.filterType;
    Value path = document.get("filepath");
    if (path.isNil()) raise("ccb table must take a property: \"filepath\"");
    return convert(document, options, resList, path.isString() ? path.asString() : path.toString());
}

std::optional<std::string> numToBlendState(double number) {
    static const char* names[] = {"srcColor", "invSrcColor", "srcAlpha", "invSrcAlpha",
                                  "dstAlpha", "invDstAlpha", "dstColor", "invDestColor"};
    if (number == 0) return "zero";
    if (number == 1) return "one";
    for (int i = 0; i < 8; ++i)
        if (number == 768 + i) return names[i];
    return std::nullopt;
}

const std::optional<std::string>& filterType() { return state().filterType; }

}  // namespace velmora::ccb_converter
