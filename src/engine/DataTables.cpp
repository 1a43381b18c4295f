/*
 * Reads JSON tables and keeps each decoded value, or the problem met, for the run. A lookup
 * resolves the URI to a path and finds or makes the entry for that path; load and loadUri then log
 * a problem once and return the value, while parseJson throws it. readFresh goes round the cache.
 */
#include "engine/DataTables.hpp"

#include <cstdio>
#include <map>

#include "engine/Engine.hpp"
#include "engine/Files.hpp"
#include "engine/Json.hpp"
#include "engine/Log.hpp"
#include "engine/ResourcePath.hpp"

namespace engine::tables {

namespace {
struct Entry {
    Value value;
    std::string problem;  // empty when the file was read
    bool reported = false;
};
// byUri points into byPath. Map nodes stay in place on insertion, but erasing an entry from byPath
// alone would leave byUri dangling.
struct State {
    // By the path the hook chose, so a copy downloaded later in the run is read when it appears.
    std::map<std::string, Entry, std::less<>> byPath;
    // parseJson's answers by URI: entries of byPath, so a warm call skips the hook.
    std::map<std::string, const Entry*, std::less<>> byUri;
};
State& state() { return moduleState<State>(); }

Entry readFile(std::string_view uri, std::string_view path) {
    auto text = files::read(path);
    if (!text) return {{}, "Cannot open uri " + std::string(uri)};
    try {
        return {json::parse(*text), {}};
    } catch (const json::Error& e) {
        return {{}, std::string(uri) + " is damaged: " + e.what()};
    }
}

Entry& entryOf(std::string_view uri) {
    std::string path = resolveResourcePath(uri);
    auto& cache = state().byPath;
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    Entry e = readFile(uri, path);
    // Failures are cached too, so a file missing at this path is not looked for again until the
    // state is reset.
    return cache.emplace(std::move(path), std::move(e)).first->second;
}

Value reported(Entry& e) {
    if (!e.problem.empty() && !e.reported) {
        e.reported = true;
        log::print(e.problem);
    }
    return e.value;
}
}  // namespace

std::string uriOf(std::string_view name) {
    std::string uri = "res://";
    for (char c : name) uri += c == '.' ? '/' : c;
    return uri + ".json";
}

Value load(std::string_view name) { return loadUri(uriOf(name)); }

Value readFresh(std::string_view uri) {
    // The entry is local, so a problem is logged at each call.
    Entry e = readFile(uri, uri);
    return reported(e);
}

Value loadUri(std::string_view uri) { return reported(entryOf(uri)); }

Value parseJson(std::string_view uri) {
    auto& byUri = state().byUri;
    auto it = byUri.find(uri);
    // Once a URI is in byUri, a later change in what the hook answers no longer affects it here.
    if (it == byUri.end()) it = byUri.emplace(std::string(uri), &entryOf(uri)).first;
    const Entry& e = *it->second;
    if (!e.problem.empty()) throw Error(std::string(uri), e.problem);
    return e.value;
}

std::string idUri(const char* format, std::int64_t id) {
    char uri[256];
    // The cast makes the argument match %lld on every platform; snprintf cuts the result at 255
    // characters.
    std::snprintf(uri, sizeof uri, format, static_cast<long long>(id));
    return uri;
}

std::vector<std::int64_t> readIds(std::string_view indexUri) {
    return readUri(indexUri,
                   [](const record::Field& t) { return t.list([](const record::Field& e) { return e.whole(); }); });
}

}  // namespace engine::tables
