#include "settings/errortips.hpp"

#include <unordered_map>

#include "engine/DataTables.hpp"
#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Record.hpp"

namespace velmora::errortips {

namespace {
constexpr const char* kTable = "settings.errortips";

struct State {
    bool loaded = false;
    std::unordered_map<std::int64_t, std::string> messages;
};
State& raw() { return engine::moduleState<State>(); }

void load(State& s) {
    engine::Value table = engine::tables::load(kTable);
    if (!table.isTable()) return;
    table.asTable()->forEach([&](const engine::Value& k, const engine::Value& v) {
        auto code = engine::record::wholeOfText(k.asString());
        if (!code || !v.isString()) {
            engine::log::print("Bad error table entry " + k.asString());
            return;
        }
        s.messages[*code] = v.asString();
    });
}

State& state() {
    State& s = raw();
    if (!s.loaded) {
        s.loaded = true;
        load(s);
    }
    return s;
}
}  // namespace

const std::string* message(const engine::Value& code) {
    auto n = engine::record::wholeOf(code);
    if (!n) return nullptr;
    auto& m = state().messages;
    auto it = m.find(*n);
    return it == m.end() ? nullptr : &it->second;
}

std::size_t count() { return state().messages.size(); }

}  // namespace velmora::errortips
