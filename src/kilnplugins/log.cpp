/*
 * Keeps the whole log in memory and rewrites the file from it on each write, loading the earlier
 * file content on first use. error() builds on write(): it numbers each distinct stack trace, logs
 * it and then throws. Without a desktop build nothing is stored in the file, but error() still
 * prints its number and throws.
 */
#include "kilnplugins/log.hpp"

#include <algorithm>
#include <ctime>
#include <optional>

#include "engine/Engine.hpp"
#include "engine/Files.hpp"
#include "engine/Log.hpp"
#include "kilnplugins/globals.hpp"
#include "kilnplugins/kiln_error.hpp"

namespace velmora::log {

namespace {
struct State {
    // Unset means not loaded yet, while an empty list means cleared; write() loads the file only
    // in the first case.
    std::optional<std::vector<std::string>> entries;
    std::vector<std::string> errors;  // stack traces; the number is the position + 1
};
State& state() { return engine::moduleState<State>(); }

std::string now() {
    std::time_t t = std::time(nullptr);
    char buf[64];
    std::strftime(buf, sizeof buf, "%c", std::localtime(&t));
    return buf;
}

void say(const std::string& text) {
    write(text);
    engine::log::print(text);
}
}  // namespace

const std::vector<std::string>& load() {
    auto& entries = state().entries.emplace();
    if (!isDesktopBuild()) return entries;
    if (auto text = engine::files::read(kFile)) entries.push_back(*text);
    entries.push_back("\n\n---------start:" + now() + "--------------------");
    return entries;
}

void write(const std::string& str) {
    if (!isDesktopBuild()) return;
    State& s = state();
    if (!s.entries) {
        engine::log::print("LOAD");
        load();
    }
    s.entries->push_back("\n" + now() + "    " + str);
    std::string all;
    for (const auto& e : *s.entries) all += e;
    // Kept in memory, so the next write that succeeds has it all.
    if (!engine::files::write(kFile, all)) engine::log::print(std::string("Cannot write uri ") + kFile);
}

void clear() {
    // emplace() leaves an empty but set list, so the next write does not read the old file back
    // in. The error numbers are kept.
    if (isDesktopBuild()) state().entries.emplace();
}

void error(const std::string& message) {
    write("ERROR:  " + message);
    std::string trace = engine::log::stackTrace(2);
    auto& errors = state().errors;
    // Traces are compared as whole text; a match at position 0 is reported as ID 1.
    auto seen = std::find(errors.begin(), errors.end(), trace);
    if (seen != errors.end()) {
        say("ERROR,find the same error,ID:" + std::to_string(seen - errors.begin() + 1));
    } else {
        errors.push_back(trace);
        say("ERROR ID:" + std::to_string(errors.size()));
        write(trace);
    }
    // A repeat is logged short, but its caller stops all the same.
    throw ScriptError(message);
}

}  // namespace velmora::log
