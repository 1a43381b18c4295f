#pragma once
// Fresh copies of the packaged sample match inputs, read from their files
// each time as a data module runs afresh.

#include <string>

#include "engine/Value.hpp"
#include "scripts/core/matchInput.hpp"

namespace matchtest {

// "offlinebattle" or "offlinebattle_pvp".
engine::Value sampleRecord(const std::string& name);
velmora::match::MatchInput sampleInput(const std::string& name);

}  // namespace matchtest
