/*
 * Derives a pixel size of the view's shape from a logical size and fits stages and nodes to the
 * difference. setContentMode has to come first: it stores both sizes, and until then fitScale and
 * fitPosition only warn and leave the node alone. New stages are fitted through a hook that
 * carries its own copy of the sizes.
 */
#include "scripts/content_ex.hpp"

#include <cmath>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/NumberText.hpp"
#include "engine/Stage.hpp"
#include "kilnplugins/globals.hpp"
#include "kilnplugins/kiln_error.hpp"

namespace velmora::content_ex {

namespace {
struct State {
    engine::screen::Size logic, real;
};
State& state() { return engine::moduleState<State>(); }

// Before any mode the sizes are zero, and every ratio would be infinite.
bool ready(const char* what) {
    const State& s = state();
    if (s.logic.width > 0 && s.logic.height > 0) return true;
    warning(std::string("content_ex.") + what + ": no content mode is set");
    return false;
}

// A camera whose centre is at half the logical width and whose width is the
// pixel width: the logical content stands in the middle of the wider view.
void fitStage(engine::Stage2D& stage, engine::screen::Size logic, engine::screen::Size real) {
    auto& cam = stage.camera();
    double contentWidth = engine::screen::contentSize().width;
    // The content width is read when the stage is made, so the zoom is 1 while it still equals the
    // pixel width.
    cam.zoom = contentWidth / real.width;
    cam.x = logic.width / 2 - real.width / 2;
    stage.setSampler(engine::Sampler::Clamp);
}
}  // namespace

void setContentMode(const std::string& mode, double width, double height) {
    if (mode != kFitHeight) raise("not this mode:" + mode);
    // Written as !(x > 0) so that NaN is refused too; nothing has been changed yet at this point.
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height))
        raise("content_ex.setContentMode: the size must be positive");
    auto view = engine::screen::viewSize();
    engine::screen::Size logic{width, height};
    // For a 1920 by 1080 view and a logical 960 by 640 this gives 1137.8, rounded up to 1138.
    engine::screen::Size real{std::ceil(view.width / view.height * height), height};
    engine::screen::setContentSize(real, engine::screen::ContentMode::Fit);
    state().logic = logic;
    state().real = real;
    engine::setNewStage2DHook([logic, real](engine::Stage2D& stage) { fitStage(stage, logic, real); });
    auto& g = globals();
    g.Width = logic.width;
    g.Height = logic.height;
    g.pixelWidth = real.width;
    g.pixelHeight = real.height;
    // Moves the global two thirds of the way to the logical width, 1138 to about 1019.3; the
    // stored size stays 1138.
    g.pixelWidth = g.pixelWidth + (g.Width - g.pixelWidth) / 3 * 2;
}

void fitScale(const engine::Node::Ptr& node, const std::string& mode, double sx, double sy) {
    engine::log::print(engine::numberText(sx) + "\t" + engine::numberText(sy));
    if (!node) return engine::log::print("没有需要变化尺寸的节点");
    if (!ready("fitScale")) return;
    const State& s = state();
    if (mode == "map") sx = kMapExtraX, sy = kMapExtraY;
    node->setScale(s.real.width / s.logic.width + sx, s.real.height / s.logic.height + sy);
}

void fitPosition(const engine::Node::Ptr& node) {
    if (!node) return engine::log::print("没有需要改变位置的节点");
    if (!ready("fitPosition")) return;
    const State& s = state();
    auto p = node->position();
    double w = s.logic.width, h = s.logic.height;
    // With widths 960 and 1138, x = 480 stays and x = 0 becomes -89. It starts from the current
    // position, so a second call spreads the node further.
    node->setPosition(w / 2 + (p.x - w / 2) / w * s.real.width, h / 2 + (p.y - h / 2) / h * s.real.height);
}

engine::screen::Size getLogicSize() { return state().logic; }
engine::screen::Size getRealSize() { return state().real; }
engine::screen::Size getViewSize() { return engine::screen::viewSize(); }

}  // namespace velmora::content_ex
