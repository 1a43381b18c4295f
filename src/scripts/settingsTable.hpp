#pragma once
// The packaged data tables these screens read, by dotted name
// ("settings.teamName" is "res://settings/teamName.json"), through the
// resource filter so that a downloaded copy shadows the packaged one.

#include <stdexcept>
#include <string>

#include "engine/Value.hpp"

namespace velmora::settingsTable {

struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string uriOf(const std::string& name);
// The decoded table; Error naming the file when it cannot be read or decoded.
engine::Value read(const std::string& name);

}  // namespace velmora::settingsTable
