/*
 * Turns a numeric server code into its message, using a JSON object keyed by the codes as text.
 * The first lookup or count fills a map held in the module state, and later ones read that map. A
 * file that can't be read or parsed leaves the map empty, so each code then gives null.
 */
#include "settings/errortips.hpp"

#include <charconv>
#include <cmath>
#include <unordered_map>

#include "engine/Engine.hpp"
#include "engine/Files.hpp"
#include "engine/Json.hpp"
#include "engine/Log.hpp"
#include "engine/ResourcePath.hpp"

namespace velmora::errortips {

namespace {
constexpr const char* kFile = "res://settings/errortips.json";

struct State {
    bool loaded = false;
    std::unordered_map<std::int64_t, std::string> messages;
};
State& raw() { return engine::moduleState<State>(); }

void load(State& s) {
    auto text = engine::files::read(engine::resolveResourcePath(kFile));
    if (!text) {
        engine::log::print(std::string("Cannot open uri ") + kFile);
        return;
    }
    engine::Value table;
    try {
        table = engine::json::parse(*text);
    } catch (const engine::json::Error& e) {
        engine::log::print(std::string("Bad error table ") + kFile + ": " + e.what());
        return;
    }
    if (!table.isTable()) return;
    table.asTable()->forEach([&](const engine::Value& k, const engine::Value& v) {
        const std::string& key = k.asString();
        std::int64_t code = 0;
        auto [p, ec] = std::from_chars(key.data(), key.data() + key.size(), code);
        // The whole key must be a number: "12x" stops short of its end, and a value beyond 64 bits
        // sets ec. Such an entry is logged and skipped while the others still load.
        if (ec != std::errc() || p != key.data() + key.size() || !v.isString()) {
            engine::log::print(std::string("Bad error table entry ") + key);
            return;
        }
        s.messages[code] = v.asString();
    });
}

State& state() {
    State& s = raw();
    if (!s.loaded) {
        // Set before loading, so a failed read is logged once and not repeated at every lookup.
        s.loaded = true;
        load(s);
    }
    return s;
}
}  // namespace

const std::string* message(const engine::Value& code) {
    if (!code.isNumber()) return nullptr;
    double d = code.asNumber();
    // Guards the cast below: 1.5 and NaN fail the first test, 1e19 the second.
    if (d != std::floor(d) || std::fabs(d) > 9e18) return nullptr;
    auto& m = state().messages;
    auto it = m.find(static_cast<std::int64_t>(d));
    return it == m.end() ? nullptr : &it->second;
}

std::size_t count() { return state().messages.size(); }

}  // namespace velmora::errortips
