#pragma once
// The world tour's map tables: "settings.worldmap.countryIndex" (the seven
// countries of each continent in browsing order), "countryIndex1" (all 35 in
// one run) and "worldmap" (where the ten club-stage buttons of each country
// stand on its map, and which of the button's four name frames shows).
// Read once; a bad table is reported by name and reads as empty.

#include <array>
#include <map>
#include <vector>

namespace velmora::worldmap {

inline constexpr const char* kCountryIndexUri = "res://settings/worldmap/countryIndex.json";
inline constexpr const char* kCountryIndex1Uri = "res://settings/worldmap/countryIndex1.json";
inline constexpr const char* kWorldmapUri = "res://settings/worldmap/worldmap.json";

struct Button {
    int x = 0, y = 0;  // the button's centre in the country map's content frame
    int style = 1;     // name frame 1 to 4
};

// Continent 1 to 5 -> its country ids.
const std::map<int, std::vector<int>>& countryIndex();
const std::vector<int>& countryIndex1();
// Country id -> its ten buttons, entry k - 1 for club stage k.
const std::map<int, std::array<Button, 10>>& worldmap();

// Browsing the flag row of a continent: the country `step` places on, wrapping at both ends.
int browse(int continent, int country, int step);

}  // namespace velmora::worldmap
