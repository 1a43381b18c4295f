#pragma once
// The random team-name maker of team creation: one place name of the list
// `first` followed directly by one team word of `second` (the table
// "settings.teamName"), each drawn uniformly from the engine's generator, so
// an entry listed twice comes up twice as often.

#include <functional>
#include <string>

namespace velmora::getRandomName {

inline constexpr const char* kTable = "settings.teamName";

using Maker = std::function<std::string()>;
// Reads the lists afresh and returns the maker. Lists that cannot be read,
// or are not lists of texts, are logged with the file and the place; the
// maker then proposes "".
Maker load();

}  // namespace velmora::getRandomName
