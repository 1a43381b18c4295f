#pragma once
// One request per id, all sent at once (the friend lists and the ranking
// gather each player's record this way). Each reply read by `read` lands at
// its id's position; `done` runs once: with the whole list when every reply
// is in, or at the first error with that error and the entries that had
// arrived, each at its position (a table keyed 1..n with holes).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Record.hpp"
#include "engine/Value.hpp"
#include "kilnplugins/kiln_error.hpp"

namespace velmora::gatherReplies {

using Read = std::function<engine::Value(std::int64_t id, const engine::record::Field& reply)>;
using Done = std::function<void(const Error& err, const engine::Value& entries)>;

// Sends `cmd` {argName: id} for every id.
void gather(const std::string& cmd, const char* argName, const std::vector<std::int64_t>& ids, Read read, Done done);

}  // namespace velmora::gatherReplies
