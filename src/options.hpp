#pragma once
// The player's local settings and client-side records, each one table kept in
// its own file under "data://" as table-literal text. Every module shares the
// same tables; a module that changes one calls its save operation.

#include <string>

#include "engine/Value.hpp"

namespace velmora::options {

// The options record: lastChoosedServer, loginToken, accoutName, unevOn,
// paevOn, aiSpeed, soundSet, musicSet, guide.
engine::Value option();
// The cards record: havedCards, newCards.
engine::Value cards();
// The campaign record: Cprogress.
engine::Value CProgress();

// Each writes the whole table to its file, replacing the previous one at once;
// false when nothing could be written.
bool save();
bool saveHavedCard();
bool saveHavedCP();

// Any record file of the same form: the table it holds (empty when missing or
// damaged), and a whole-file save of one.
engine::Value loadRecord(const std::string& path);
bool saveRecord(const std::string& path, const engine::Value& table);

}  // namespace velmora::options
