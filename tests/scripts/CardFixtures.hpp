#pragma once
// Game data for the card tests: files put under "data://cache/settings/"
// shadow the packaged ones through the downloaded-files filter, as an
// updated copy would. The fixture prototypes have round numbers, so the
// expected values can be worked out by hand.

#include <string>

#include "engine/Files.hpp"
#include "engine/Json.hpp"
#include "kilnplugins/resourceFilter.hpp"
#include "scripts/logic/CardClass.hpp"

namespace cardfixtures {

inline void useDownloads() { velmora::resourceFilter::addFilter(velmora::resourceFilter::downloadedFilesFilter()); }

// Writes "data://cache/settings/<path>".
inline void download(const std::string& path, const std::string& text) {
    engine::files::write("data://cache/settings/" + path, text);
}

// A prototype whose `str` is 100 at base and grows 10 a level, the other
// attributes those of the rating example (spe 90, sho 80, dri 70, pas 60,
// awa 50, ste 40, int 31, fig 20, bal 10) with no growth.
inline std::string prototype(int quality, int location, long long roleId, int heroId = 1) {
    return R"({"name": "测试)" + std::to_string(roleId) + R"(", "quality": )" + std::to_string(quality) +
           R"(, "location": )" + std::to_string(location) + R"(, "resId": )" + std::to_string(roleId) +
           R"(, "roleId": )" + std::to_string(roleId) + R"(, "heroId": )" + std::to_string(heroId) +
           R"(, "exp": [2, 3, 4], "leaderPower": 12, "skillId": 2,
               "strBase": 100, "strGrow": 10, "speBase": 90, "shoBase": 80, "driBase": 70, "pasBase": 60,
               "awaBase": 50, "steBase": 40, "intBase": 31, "figBase": 20, "balBase": 10})";
}

// The fixture types: footballers of qualities 1, 2, 3, 4 and 6 (the last a
// goalkeeper) and two training cards of qualities 3 and 1.
inline void downloadPrototypes() {
    useDownloads();
    download("cards/cardsIndex.json", "[1110099, 2110099, 3120099, 4130099, 6140099, 7000099, 7000098]");
    download("cards/role_1110099.json", prototype(1, 1, 1110099));
    download("cards/role_2110099.json", prototype(2, 1, 2110099));
    download("cards/role_3120099.json", prototype(3, 2, 3120099));
    download("cards/role_4130099.json", prototype(4, 3, 4130099));
    download("cards/role_6140099.json", prototype(6, 4, 6140099));
    download("cards/role_7000099.json", prototype(3, 2, 7000099, 20));
    download("cards/role_7000098.json", prototype(1, 2, 7000098, 20));
}

// A card made from its record, over the packaged prototypes unless shadowed.
inline velmora::Card::Ptr card(const std::string& record) {
    return velmora::CardClass::createCard(engine::json::parse(record));
}
inline velmora::Card::Ptr card(long long id, long long uuid) {
    return card(R"({"id": )" + std::to_string(id) + R"(, "uuid": )" + std::to_string(uuid) + "}");
}

}  // namespace cardfixtures
