#pragma once
// Helpers the whole client uses as if they were part of the language: text,
// table (over engine::Value) and math helpers, debug printing, dotted global
// paths, whole-file reading and writing, UTF-8 decoding, colour parsing and
// the listener helpers for dispatchers.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Dispatcher.hpp"
#include "engine/NumberText.hpp"
#include "engine/Value.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/kiln_error.hpp"

namespace velmora {

inline constexpr int kLangExVersion = 10003;

// ---- functions ----

// The shared do-nothing function as a value (stands for `nop` in data).
const engine::Value& nopFunction();
// A function that calls `f` with exactly `bound`, ignoring its own arguments.
engine::Value bind(engine::Value f, engine::Values bound);

// ---- text ----

// `s` with "%" before every punctuation character.
std::string topattern(std::string_view s);
// Every plain occurrence of `str` replaced by `repl`; an empty `str` changes nothing.
std::string replace(std::string_view s, std::string_view str, std::string_view repl);
// The pieces between plain occurrences of `sep`, the last after the last one
// included; with trimEmpty the empty pieces are dropped. An empty `sep`
// gives the whole text as one piece.
std::vector<std::string> split(std::string_view s, std::string_view sep, bool trimEmpty = false);
inline bool startsWith(std::string_view s, std::string_view t) { return s.substr(0, t.size()) == t; }
inline bool endsWith(std::string_view s, std::string_view t) {
    return s.size() >= t.size() && s.substr(s.size() - t.size()) == t;
}

// ---- tables (the first argument is a table value) ----

engine::Value keys(const engine::Value& t);
// 1-based position of the first list element equal to `val`, else nil.
engine::Value find(const engine::Value& t, const engine::Value& val);
// A key whose value equals `val` (first in iteration order), else nil.
engine::Value findVal(const engine::Value& t, const engine::Value& val);
void removeVal(const engine::Value& t, const engine::Value& val);
void removeIf(const engine::Value& t, const std::function<bool(const engine::Value&)>& test);
engine::Value clone(const engine::Value& t);
// The first (key, value) whose value is truthy; (nil, nil) when none.
std::pair<engine::Value, engine::Value> findFirst(const engine::Value& t);
std::size_t getLength(const engine::Value& t);
const engine::Value& reverse(const engine::Value& t);
// Removes and returns the last list element (nil when empty).
engine::Value pop(const engine::Value& t);
inline void push(const engine::Value& t, engine::Value v) { t.push(std::move(v)); }
// Replaces the list part of `t` by `items`.
void setList(const engine::Value& t, const engine::Values& items);
engine::Value copyMap(const engine::Value& map, engine::Value to = {});
engine::Value mergeMap(const engine::Value& base, const engine::Value& override);

// ---- math ----

inline int sign(double n) { return n > 0 ? 1 : (n < 0 ? -1 : 0); }
template <class T>
T clamp(T v, T min, T max) {
    if (v < min) return min;
    if (max < v) return max;
    return v;
}
inline bool epsEqual(double a, double b) {
    double d = a - b;
    return d > -0.000001 && d < 0.000001;
}

// ---- debug printing ----

// One line per entry: four spaces per level, tab, key ("[k]" for numbers),
// tab, "=", tab, the value's text; nested tables down to maxLevel.
void printTable(const engine::Value& t, int maxLevel = 3);
// Plain data as indented constructor-like text.
void outTable(const engine::Value& t, int maxLevel = 6);
// The text of a number as every display text and log writes it.
using engine::numberText;

// ---- globals by dotted path ----

engine::Value getGlobal(std::string_view path, bool initTables = false);
void setGlobal(std::string_view path, engine::Value val);
// Runs a module afresh and keeps its result as the loaded one.
engine::Value resetRequired(const std::string& moduleName);

// ---- files ----

// Both pass the URI through the engine's resource path hook first.
// The whole file, or nullopt with "Cannot open uri " + uri in *error.
std::optional<std::string> readFile(std::string_view uri, std::string* error = nullptr);
// Replaces the file; false with "Cannot write uri " + uri in *error.
bool writeFile(std::string_view uri, std::string_view data, std::string* error = nullptr);

// Reads a stream in 512-byte blocks and yields the texts between line feeds;
// at the end the rest after the last line feed once more (possibly empty).
class LineReader {
public:
    // Returns up to `max` bytes; an empty result is the end of the stream.
    using Source = std::function<std::string(std::size_t max)>;
    explicit LineReader(Source source) : source_(std::move(source)) {}
    static LineReader fromString(std::string text);
    std::optional<std::string> next();

private:
    Source source_;
    std::string buffer_;
    bool finished_ = false;
};

// ---- text decoding ----

// The code points of a UTF-8 text, one to four bytes each. A byte that
// cannot start a character, or a sequence past U+10FFFF, gives 63 ("?");
// bytes missing at the end read as 0.
std::vector<std::uint32_t> utf8_2_unicode(std::string_view s);
// (alpha, red, green, blue), each 0..1; three hex pairs give alpha 1.
// Raises s + " is not a color string." for any other count of pairs.
std::array<double, 4> parseColor(std::string_view s);

// The type name the stack-trace printer uses: an engine object's own type
// name, the plain type name for every other value.
std::string kilnType(const engine::Value& v);

// ---- dispatcher helpers ----

// Adds `fn` and removes it again when the current module's agent goes (at
// the next module switch). Fails before the director has loaded a module.
template <class... A, class F>
engine::ListenerId addModuleListener(engine::Dispatcher<A...>& d, F&& fn) {
    auto agent = director::currentRuntimeAgent();
    check(agent != nullptr && !agent->removed(), "addModuleListener needs a current module");
    engine::ListenerId id = d.add(std::forward<F>(fn));
    auto remover = std::make_shared<engine::ListenerId>(0);
    std::weak_ptr<engine::Agent> weakAgent = agent;
    *remover = agent->destroyed.add([remover, weakAgent, alive = d.lifetime(), &d, id] {
        if (auto a = weakAgent.lock()) a->destroyed.remove(*remover);
        if (!alive.expired()) d.remove(id);
    });
    return id;
}

// Calls `fn` at the next firing, removing itself first (so a throwing `fn`
// still runs once); returns the wrapper's id, which may be removed earlier.
template <class... A, class F>
engine::ListenerId addOnceListener(engine::Dispatcher<A...>& d, F&& fn) {
    return d.addOnce(std::forward<F>(fn));
}

// Named events on any table: the dispatcher lives in the target's field of that name.
void addEventListener(const engine::Value& target, const std::string& name, const engine::Value& listener);
void removeEventListener(const engine::Value& target, const std::string& name, const engine::Value& listener);
void dispatchEvent(const engine::Value& target, const std::string& name, engine::Values args = {});
void dispatchEventWithSelf(const engine::Value& target, const std::string& name, engine::Values args = {});

// Calls `callback` once, at the first frame of the current module's agent
// that took at most 0.017 s or that comes more than 6 s after this call.
void waitFullFps(std::function<void()> callback);
// The same on the frames of the given agent.
void waitFullFps(const engine::Agent::Ptr& agent, std::function<void()> callback);

}  // namespace velmora
