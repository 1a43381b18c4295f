#pragma once
// Tween tables: data files of named arrays of tween lists, one list per node
// of a sequence, each list the steps {reserved, duration, "x" or "y", start,
// end} played one after another on that node. "settings.uiEffect.memorialEffect"
// is "res://settings/uiEffect/memorialEffect.json".

#include <string>
#include <vector>

namespace velmora::tweenTables {

struct Step {
    double duration = 0;
    char axis = 'x';  // 'x' or 'y'
    double from = 0, to = 0;
};
using TweenList = std::vector<Step>;
using TweenLists = std::vector<TweenList>;

// The tween lists of one member of a table. A table that cannot be read, or
// a member of the wrong shape, is logged with the file and the place and
// gives no lists, so a sequence over it plays nothing and ends at once.
TweenLists lists(const std::string& table, const std::string& member);

// The tables the screens play.
inline constexpr const char* kChoiceSelector = "settings.uiEffect.choiceSelectorEffect";
inline constexpr const char* kClubCard = "settings.uiEffect.clubCardEffect";
inline constexpr const char* kFameSelector = "settings.uiEffect.fameSelectorEffect";
inline constexpr const char* kFriendInfo = "settings.uiEffect.friendInfoEffect";
inline constexpr const char* kFriendList = "settings.uiEffect.friendListEffect";
inline constexpr const char* kMemorial = "settings.uiEffect.memorialEffect";
inline constexpr const char* kRoleDetail = "settings.uiEffect.roleDetailEffect";
inline constexpr const char* kTrainSelector = "settings.uiEffect.trainSelectorEffect";
inline constexpr const char* kTacticsSelector = "settings.tacticsSelectorEffect";

}  // namespace velmora::tweenTables
