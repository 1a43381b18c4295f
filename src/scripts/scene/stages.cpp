/*
 * Makes the four stages, puts the goal frames and the pitch pictures on them and points them all
 * at the match camera. Sheets and pictures that cannot be read are logged and left out, so a
 * missing resource costs its picture and not the match. createScene has to run before createField,
 * which draws on the first stage; applyCamera can then be repeated every frame.
 */
#include "scripts/scene/stages.hpp"

#include <exception>

#include "engine/Log.hpp"
#include "engine/Screen.hpp"
#include "engine/Sprite.hpp"
#include "engine/Texture.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/presentations.hpp"
#include "scripts/aniCacher.hpp"

namespace velmora::scene {

namespace {
constexpr const char* kHalfPitch = "res://res/field/map2.png";
constexpr const char* kLogicMap = "res://res/field/LogicMap.png";
constexpr const char* kGoals = "res://res/ingame/battle_goal.plist";

// Frame, screen point and depth of each goal frame; the right goal mirrors the left.
struct GoalFrame {
    const char* frame;
    double x, y;
    bool mirrored;
};
// The y also serves as depth: a footballer at y 0 is drawn over the back frame at -30 and under
// the front one at 45.
constexpr GoalFrame kGoalFrames[] = {
    {"002", -975, -30, false},  // the back of the left goal
    {"001", -1050, 45, false},  // its front
    {"002", 975, -30, true},
    {"001", 1050, 45, true},
};

std::shared_ptr<engine::Presentation> imageOf(const std::string& uri) {
    auto t = engine::textures::loadNow(uri);  // a failure is logged with the file's name
    // Null here means a node that shows nothing, not an error for the caller.
    if (!t->ready()) return nullptr;
    return std::make_shared<engine::ImageRect>(t, engine::Rect{0, 0, double(t->width()), double(t->height())});
}
}  // namespace

Animation::Ptr sheetOrNone(const std::string& who, const std::string& uri, int fps, int flag) {
    try {
        return aniCacher::getAni(uri, fps, flag);
    } catch (const std::exception& e) {
        engine::log::print(who + ": cannot read " + uri + ": " + e.what());
        return nullptr;
    }
}

engine::Node::Ptr picture(const engine::Stage2D::Ptr& parent, const std::string& uri) {
    auto n = parent->newNode();
    n->setPresentation(imageOf(uri));
    return n;
}

engine::Node::Ptr picture(const engine::Node::Ptr& parent, const std::string& uri) {
    auto n = engine::Node::create();
    parent->addChild(n);
    n->setPresentation(imageOf(uri));
    return n;
}

Stages createScene(const engine::Agent::Ptr& rootAgent, bool useLogicMap) {
    Stages s;
    s.bgStage = display_ex::newStage2D();
    s.groundStage = display_ex::newStage2D();
    s.stage = display_ex::newStage2D();
    s.nameStage = display_ex::newStage2D();
    // The early returns still hand over all four stages; only goalFrames stays empty.
    if (useLogicMap) return s;
    Animation::Ptr goals = sheetOrNone("match", kGoals, 1);
    if (!goals) return s;
    for (const GoalFrame& g : kGoalFrames) {
        if (!goals->checkAction(g.frame)) {
            engine::log::print(std::string("match: ") + kGoals + " has no frame " + g.frame);
            continue;
        }
        auto node = animation::newSpriteWith(s.stage, rootAgent, goals, SpriteAction{std::string(g.frame)});
        node->setPosition(g.x, g.y);
        node->setZ(g.y);
        if (g.mirrored) node->setScale(-1, 1);
        s.goalFrames.push_back(node);
    }
    return s;
}

void createField(const engine::Stage2D::Ptr& stage, bool useLogicMap) {
    if (useLogicMap) {
        picture(stage, kLogicMap);
        return;
    }
    auto field = stage->newNode();
    // Each copy hangs by the middle of its right edge on the halfway line.
    for (double sx : {1.0, -1.0}) {
        auto half = picture(field, kHalfPitch);
        half->setAnchor(0.5, 0);
        // At scale 1 the picture lies left of the field's origin; at -1 it flips about the same
        // edge onto the right.
        half->setScale(sx, 1);
    }
}

void applyCamera(const Stages& stages, const match::Camera& camera) {
    auto content = engine::screen::contentSize();
    // With no width to divide by, the zoom falls back to 1. Content 1000 wide and a field of view
    // of 2000 give 0.5.
    double zoom = camera.width > 0 ? content.width / camera.width : 1;
    // The stage camera takes the top-left corner, so half the visible extent is taken off the
    // centre: with zoom 0.5, content 1000 wide and x 0, the left edge is 0 - 1000 / 2 / 0.5 =
    // -1000.
    engine::Camera c{camera.position.x - content.width / 2 / zoom, camera.position.y - content.height / 2 / zoom, zoom};
    for (const auto& st : {stages.bgStage, stages.groundStage, stages.stage, stages.nameStage})
        if (st) st->camera() = c;
}

}  // namespace velmora::scene
