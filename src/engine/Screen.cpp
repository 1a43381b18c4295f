#include "engine/Screen.hpp"

#include <algorithm>

#include "engine/Engine.hpp"
#include "engine/Files.hpp"

namespace engine::screen {

namespace {
struct State {
    int vw = 960, vh = 640;
    double viewScale = 1;
    double cw = 960, ch = 640;
    ContentMode mode = ContentMode::Best;
};
State& state() {
    static State s;
    static bool once = [] {
        registerReset([] { state() = State{}; });
        return true;
    }();
    (void)once;
    return s;
}
}  // namespace

void setViewSize(int width, int height, double scale) {
    auto& s = state();
    s.vw = std::max(width, 1);
    s.vh = std::max(height, 1);
    s.viewScale = scale > 0 ? scale : 1;
}
int viewWidth() { return state().vw; }
int viewHeight() { return state().vh; }
double viewScale() { return state().viewScale; }

void setContentSize(double width, double height, ContentMode mode) {
    auto& s = state();
    s.cw = width > 0 ? width : s.cw;
    s.ch = height > 0 ? height : s.ch;
    s.mode = mode;
}
double contentWidth() { return state().cw; }
double contentHeight() { return state().ch; }
ContentMode contentMode() { return state().mode; }

double contentScale() {
    const auto& s = state();
    double sx = s.cw / s.vw, sy = s.ch / s.vh;
    return s.mode == ContentMode::Fit ? std::max(sx, sy) : std::min(sx, sy);
}

Vec2 screenToContent(Vec2 v) {
    const auto& s = state();
    double k = contentScale();
    return {(v.x - s.vw / 2.0) * k + s.cw / 2, (v.y - s.vh / 2.0) * k + s.ch / 2};
}

Vec2 contentToScreen(Vec2 c) { return contentToScreenTransform().apply(c); }

Affine contentToScreenTransform() {
    const auto& s = state();
    double k = 1 / contentScale();
    return Affine::translation(s.vw / 2.0, s.vh / 2.0) * Affine::scaling(k, k) *
           Affine::translation(-s.cw / 2, -s.ch / 2);
}

const std::string& locale() { return files::locale(); }

}  // namespace engine::screen
