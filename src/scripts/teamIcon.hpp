#pragma once
// The seven club logos a player picks from at team creation (the table
// "settings.icon.teamicon"). A team's resId above 11101000 names a frame of
// the club sprite sheet instead; any other resId is an index here.

#include <optional>
#include <string>

namespace velmora::teamIcon {

inline constexpr const char* kTable = "settings.icon.teamicon";
inline constexpr long long kClubSpriteIds = 11101000;
inline constexpr const char* kClubSheet = "res://res/icon/image_club.plist";

// The logo image of index 1 to 7; none for another index or an unreadable
// table (logged with its file and place).
std::optional<std::string> logo(long long index);
// How many logos the table holds.
long long count();

// What a team record's resId shows: above kClubSpriteIds the frame of the
// club sheet named by the decimal id, else the logo of that index.
struct TeamLogo {
    bool club = false;
    std::string frame;                 // a club's frame of kClubSheet
    std::optional<std::string> image;  // a team's logo image; none for an index the table lacks
};
TeamLogo teamLogo(long long resId);

}  // namespace velmora::teamIcon
