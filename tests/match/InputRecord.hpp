#pragma once
// The match input fixture (tests/fixtures/match/input.json): the player's
// 433 against a 442, as the server would send it.

#include "engine/Value.hpp"

namespace matchtest {

engine::Value inputRecord();

}  // namespace matchtest
