#pragma once
// Packaged data tables: JSON files named like modules ("settings.errortips"
// is "res://settings/errortips.json"), read through the resource path hook,
// so a downloaded copy shadows the packaged one, and decoded once per run.
// A table is shared by every reader: read it, never change it.

#include <string>
#include <string_view>

#include "engine/Record.hpp"
#include "engine/Value.hpp"

namespace engine::tables {

// "settings.errortips" -> "res://settings/errortips.json"
std::string uriOf(std::string_view name);

// The decoded table; nil when the file is missing ("Cannot open uri " and the
// URI is logged) or is not JSON (logged with the reason), once per file.
Value load(std::string_view name);
// The same for a table at a URI, such as one the settings name.
Value loadUri(std::string_view uri);

// A typed record read from the table by `readRecord` (see record::Field); a
// missing table and every bad field fail with record::Error, whose path
// starts with the table's name.
template <class F>
auto read(std::string_view name, F&& readRecord) {
    return record::read(load(name), name, readRecord);
}

}  // namespace engine::tables
