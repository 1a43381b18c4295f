#pragma once
// The friend's team panel "ui.friendsInfo" (screen "friendsInfo"), beside the
// friends screen: the team's name and level, five team values worked out
// from its eleven footballers, and its footballers on the small pitch
// (formationPosComp in its other teams' mode) at their formation's places.

#include <array>
#include <memory>
#include <string>

#include "engine/Agent.hpp"
#include "engine/Value.hpp"
#include "scripts/ui/component/formationPosComp.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/uiManager.hpp"

namespace velmora::friendsInfo {

inline constexpr const char* kModule = "ui.friendsInfo";
inline constexpr const char* kLayout = "res://res/ui/Resources/friend_info.ccb";
inline constexpr double kHideAfter = 0.4;

// Attack, defence, speed, technique and teamwork as shown: the formation
// module's sums over the team record's `roles`, attack, speed, technique and
// teamwork by 10 and defence (with the goalkeeper) by 11, rounded down.
std::array<long long, 5> teamValues(const engine::Value& roles);
// A team record as it arrives (`formId` or `formationID`, `roles`), read
// leniently: a footballer that is no record is left out, a missing attribute is 0.
match::TeamInput teamOf(const engine::Value& record);

class FriendInfoScreen : public uiManager::Screen, public std::enable_shared_from_this<FriendInfoScreen> {
public:
    engine::Agent::Ptr agent;
    component::PopupLayout layout;
    engine::Value record;
    engine::Node::Ptr pitchHolder;  // the small pitch's node, made at the first fill
    component::PitchPtr pitch;

    static std::shared_ptr<FriendInfoScreen> make(const engine::Agent::Ptr& opener);
    // (the reply's retval)
    void show(const engine::Values& args) override;
    void tryShow() override;
    bool press(const std::string& selector) const;
    std::string textOf(const std::string& member) const;
    bool shownNow() const { return shown_; }
    bool filled() const { return filled_; }

protected:
    void onHide(const engine::Values& args) override;

private:
    void fill();
    void placeHeads();
    bool shown_ = false, everShown_ = false, filled_ = false;
};

std::shared_ptr<FriendInfoScreen> current();

}  // namespace velmora::friendsInfo
