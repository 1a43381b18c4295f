#pragma once
// Packaged data tables: JSON files named like modules ("settings.errortips"
// is "res://settings/errortips.json"), read through the resource path hook,
// so a downloaded copy shadows the packaged one, and decoded once per run.
// A table is shared by every reader: read it, never change it. Modules turn
// the tables they use into typed constant records once (`read`, `readUri`).

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Record.hpp"
#include "engine/Value.hpp"

namespace engine::tables {

// A table that cannot be had: the message names its URI and what is wrong
// ("Cannot open uri res://settings/x.json", "res://settings/x.json is damaged: ...").
class Error : public std::runtime_error {
public:
    Error(std::string uri, const std::string& message) : std::runtime_error(message), uri_(std::move(uri)) {}
    const std::string& uri() const { return uri_; }

private:
    std::string uri_;
};

// "settings.errortips" -> "res://settings/errortips.json"
std::string uriOf(std::string_view name);

// The decoded table; nil when the file is missing or is not JSON, which is
// logged (the message of Error) once per file.
Value load(std::string_view name);
// The same for a table at a URI, such as one the settings name.
Value loadUri(std::string_view uri);
// The cached reader of game data: the table at the URI, read through the hook
// at the first call and the same value for that URI at every later one, for
// the whole run. A missing or damaged file throws Error at every call.
Value parseJson(std::string_view uri);
// A JSON file as it is now, read afresh and not through the hook (settings
// files a user may edit); nil when missing or damaged, logged as above.
Value readFresh(std::string_view uri);

// A typed record read from the table by `readRecord` (see record::Field); a
// missing table and every bad field fail with record::Error, whose path
// starts with the table's name.
template <class F>
auto read(std::string_view name, F&& readRecord) {
    return record::read(load(name), name, readRecord);
}
// The same for the table at a URI through parseJson: a missing or damaged file
// throws Error, a bad field record::Error with a path that starts with the URI.
template <class F>
auto readUri(std::string_view uri, F&& readRecord) {
    return record::read(parseJson(uri), uri, readRecord);
}

// Records kept one file per id: the list of ids at `indexUri`, and the record
// of each id in the file `uriOf(id)`, each made by `readRecord(id, field)`
// through readUri. A bad index gives nothing, a bad file leaves out its id;
// every such error goes to `problem`.
using Problem = std::function<void(const std::exception&)>;
std::vector<std::int64_t> readIds(std::string_view indexUri);
// The file of an id: `format` holds one %lld ("res://settings/cards/role_%lld.json").
std::string idUri(const char* format, std::int64_t id);
// The records of ids the caller knows, each read and reported as readEach does.
template <class T, class UriOf, class Read>
std::map<std::int64_t, std::shared_ptr<const T>> readEachOf(const std::vector<std::int64_t>& ids, UriOf uriOf,
                                                            Read readRecord, const Problem& problem) {
    std::map<std::int64_t, std::shared_ptr<const T>> out;
    for (std::int64_t id : ids) {
        try {
            std::string uri = uriOf(id);
            out[id] =
                std::make_shared<const T>(readUri(uri, [&](const record::Field& f) { return readRecord(id, f); }));
        } catch (const std::exception& e) {
            problem(e);
        }
    }
    return out;
}
// The records of the ids listed at indexUri.
template <class T, class UriOf, class Read>
std::map<std::int64_t, std::shared_ptr<const T>> readEach(std::string_view indexUri, UriOf uriOf, Read readRecord,
                                                          const Problem& problem) {
    std::vector<std::int64_t> ids;
    try {
        ids = readIds(indexUri);
    } catch (const std::exception& e) {
        problem(e);
    }
    return readEachOf<T>(ids, uriOf, readRecord, problem);
}

}  // namespace engine::tables
