#pragma once
// The drawn pitch: the scene's four stages seen through one camera, the
// pitch picture on the first and the goal frames on the match stage, where
// everything is drawn far to near by its screen y.

#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Stage.hpp"
#include "kilnplugins/animation.hpp"
#include "scripts/core/camera.hpp"

namespace velmora::scene {

struct Stages {
    engine::Stage2D::Ptr bgStage;      // the pitch picture
    engine::Stage2D::Ptr groundStage;  // marks on the ground: quality stars, the ball's shadow
    engine::Stage2D::Ptr stage;        // footballers, referee, ball and goal frames, by depth
    engine::Stage2D::Ptr nameStage;    // name labels and the developer's texts
    std::vector<engine::Node::Ptr> goalFrames;
};

// The four stages on the display's stage list in that order, and the goal
// frames (none over the flat plan, `useLogicMap`).
Stages createScene(const engine::Agent::Ptr& rootAgent, bool useLogicMap);

// The pitch picture on the stage: the half-pitch "map2.png" twice, the second
// mirrored to show the right half; or, with `useLogicMap`, the flat plan.
void createField(const engine::Stage2D::Ptr& stage, bool useLogicMap);

// Puts the four stages' camera where the match camera looks, its field of
// view against the content size giving the zoom.
void applyCamera(const Stages& stages, const match::Camera& camera);

// The animation of a sprite sheet through the animation cache; a sheet that
// cannot be read is logged with its name (`who` says whose) and gives none.
Animation::Ptr sheetOrNone(const std::string& who, const std::string& uri, int fps, int flag = 1);

// A node on `parent` showing the picture at `uri`; a picture that cannot be
// read is logged with its name and the node shows nothing.
engine::Node::Ptr picture(const engine::Stage2D::Ptr& parent, const std::string& uri);
engine::Node::Ptr picture(const engine::Node::Ptr& parent, const std::string& uri);

}  // namespace velmora::scene
