#pragma once
// The formation selector's table "settings.formation.formationInfo": the
// eight formations by index 1 to 8, each with its name and eleven slot
// markers (a place on the small court and the position code that labels
// it). Its slot order is the order of the formations' bonus lists, which
// for 4-4-2 differs from the match's slot order. Read once; a bad table is
// reported and reads as empty.

#include <array>
#include <string>
#include <vector>

namespace velmora::formationInfo {

inline constexpr const char* kUri = "res://settings/formation/formationInfo.json";

struct Marker {
    double x = 0, y = 0;
    int code = 0;  // position code: its first digit is the line
};

struct Entry {
    std::string name;
    std::array<Marker, 11> role;
};

// Index 1 is entry 0.
const std::vector<Entry>& table();

}  // namespace velmora::formationInfo
