#pragma once
// The match input fixtures (tests/fixtures/match/): input.json is a campaign
// record, the player's 433 against a 442 as the server would send it;
// arena.json and friend.json the other kinds; malformed.json holds records
// that break one rule each, by name.

#include "engine/Value.hpp"

namespace matchtest {

engine::Value inputRecord();
// Another record of tests/fixtures/match/ by its file name.
engine::Value fixtureRecord(const char* file);

}  // namespace matchtest
