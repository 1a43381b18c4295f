/*
 * Keeps one map of id to text for each file URI: of reads a file when it is first asked for, and
 * text searches the map that of returns.
 */
#include "settings/descriptions.hpp"

#include <exception>

#include "engine/DataTables.hpp"
#include "engine/Engine.hpp"
#include "engine/Log.hpp"

namespace velmora::descriptions {

namespace {

using engine::record::Field;
using Texts = std::map<int, std::string>;

Texts readTexts(const Field& t) {
    Texts out;
    t.each([&](const engine::Value& key, const Field& text) {
        auto id = engine::record::wholeOrDigits(key);
        // The range is checked before the narrowing to int; a key of 10000 rejects the whole file.
        if (!id || *id < 0 || *id > 9999) text.fail("the key is no id");
        out[static_cast<int>(*id)] = text.text();
    });
    return out;
}

struct State {
    std::map<std::string, Texts> tables;  // by URI
};

}  // namespace

const Texts& of(const char* uri) {
    auto& tables = engine::moduleState<State>().tables;
    auto it = tables.find(uri);
    if (it != tables.end()) return it->second;
    Texts texts;
    try {
        texts = engine::tables::readUri(uri, readTexts);
    } catch (const std::exception& e) {
        engine::log::print(std::string("descriptions: ") + e.what());
    }
    // A failed read is stored as an empty map, so it is not tried again. Map entries do not move,
    // so references returned earlier survive this insertion.
    return tables.emplace(uri, std::move(texts)).first->second;
}

std::optional<std::string> text(const char* uri, int id) {
    const auto& texts = of(uri);
    auto it = texts.find(id);
    if (it == texts.end()) return std::nullopt;
    return it->second;
}

}  // namespace velmora::descriptions
