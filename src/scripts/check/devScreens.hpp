#pragma once
// The developer's other scenes: the layout browser "testui" (every layout
// document of the client in turn, "left" and "right"), the sprite-action
// viewer "testRoleAnimation" (the footballer sheet's 22 actions on "right")
// and the connection test "ui.testConn" (one activity-stage request through
// the developer request path, its reply printed; "R" back to the login).

#include <memory>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Stage.hpp"
#include "kilnplugins/sprite_ex.hpp"

namespace velmora::checkScenes {

inline constexpr const char* kLayoutBrowser = "testui";
inline constexpr const char* kRoleAnimation = "testRoleAnimation";
inline constexpr const char* kTestConn = "ui.testConn";
inline constexpr const char* kLayoutFolder = "res://res/ui/Resources/";
inline constexpr const char* kMemberSheet = "res://res/roles/Battle_Red_Member.plist";

// The browser's 95 layout names, in its order.
const std::vector<std::string>& layoutNames();
// The actions the viewer walks (22).
const std::vector<std::string>& roleActions();

struct LayoutBrowser {
    engine::Agent::Ptr agent;
    int index = 0;  // 0 before the first step
    engine::Stage2D::Ptr stage;
    bool built = false;  // whether the layout shown built
    // Shows layout k (wrapping); false when it failed to build (logged).
    bool show(int k);
};
std::shared_ptr<LayoutBrowser> currentBrowser();

struct RoleViewer {
    engine::Agent::Ptr agent;
    std::shared_ptr<DSprite> sprite;
    int index = 0;  // the action shown last by "right", 0 before the first
    std::string action;
    void next();
};
std::shared_ptr<RoleViewer> currentRoleViewer();

}  // namespace velmora::checkScenes
