/*
 * Keeps the view size, the requested content size and the mode in one module state, and derives
 * the content size and scale from them in refit(). Setting the view or the request runs refit(),
 * which then fires the change dispatcher; the two scale setters store their value and fire it
 * directly. The coordinate conversions hold nothing of their own: they work from the viewport
 * rectangle, computed afresh on each call.
 */
#include "engine/Screen.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "engine/Engine.hpp"
#include "engine/Files.hpp"

namespace engine::screen {

namespace {
constexpr Size kDesktopScreen{960, 640};

struct State {
    Size view = kDesktopScreen;
    double viewScale = 1;
    Size requested = kDesktopScreen;
    ContentMode mode = ContentMode::Best;
    Size content = kDesktopScreen;
    double contentScale = 1;
    std::optional<Size> commandLine;
    Dispatcher<> changed;
};
State& state() { return moduleState<State>(); }

// The finite checks keep infinities and NaN out of the state, where refit() divides by these
// sizes.
bool positive(Size s) { return std::isfinite(s.width) && std::isfinite(s.height) && s.width > 0 && s.height > 0; }

// Works the content size and scale out again from the request and the view.
void refit() {
    State& st = state();
    // The smaller ratio lets the whole request fit. View 1136x640 with request 960x640 gives
    // min(1.183, 1) = 1: Best then makes the content 1136x640, while Fit keeps 960x640 and
    // viewport() starts at x = (1136 - 960) / 2 = 88.
    double s = std::min(st.view.width / st.requested.width, st.view.height / st.requested.height);
    st.contentScale = s;
    st.content = st.mode == ContentMode::Fit ? st.requested : Size{st.view.width / s, st.view.height / s};
    st.changed.fire();
}
}  // namespace

std::optional<ContentMode> contentModeNamed(std::string_view name) {
    if (name == "best") return ContentMode::Best;
    if (name == "fit") return ContentMode::Fit;
    return std::nullopt;
}

Size viewSize() { return state().view; }

void setViewSize(Size size) {
    if (!positive(size)) return;
    state().view = size;
    refit();
}

double viewScale() { return state().viewScale; }

void setViewScale(double scale) {
    // Written as !(scale > 0) so that NaN, which fails every comparison, is refused too.
    if (!(scale > 0) || !std::isfinite(scale)) throw std::invalid_argument("view scale must be positive");
    state().viewScale = scale;
    state().changed.fire();
}

void setContentSize(Size requested, ContentMode mode) {
    if (!positive(requested))
        throw std::invalid_argument("content size must be positive, not " + std::to_string(requested.width) + "x" +
                                    std::to_string(requested.height));
    state().requested = requested;
    state().mode = mode;
    refit();
}

Size contentSize() { return state().content; }
Size requestedContentSize() { return state().requested; }
ContentMode contentMode() { return state().mode; }
double contentScale() { return state().contentScale; }

void setContentScale(double scale) {
    if (!(scale > 0) || !std::isfinite(scale)) throw std::invalid_argument("content scale must be positive");
    // The content size stays as it was, so viewport() grows or shrinks around the view's centre,
    // and its origin turns negative once the scaled content is larger than the view.
    state().contentScale = scale;
    state().changed.fire();
}

Rect viewport() {
    const State& st = state();
    double w = st.content.width * st.contentScale, h = st.content.height * st.contentScale;
    return {(st.view.width - w) / 2, (st.view.height - h) / 2, w, h};
}

Point viewToContent(Point p) {
    Rect v = viewport();
    return {(p.x - v.x) / state().contentScale, (p.y - v.y) / state().contentScale};
}

Point contentToView(Point p) {
    Rect v = viewport();
    return {v.x + p.x * state().contentScale, v.y + p.y * state().contentScale};
}

Affine contentToScreenTransform() {
    Rect v = viewport();
    double k = state().contentScale;
    return Affine::translation(v.x, v.y) * Affine::scaling(k, k);
}

const std::string& locale() { return files::locale(); }

void emulate(Size size) { setViewSize(state().commandLine.value_or(size)); }

void setCommandLineSize(std::optional<Size> size) {
    // An unusable size counts as none given. Clearing the size leaves the current view alone until
    // the next emulate() or setViewSize().
    if (size && !positive(*size)) size.reset();
    state().commandLine = size;
    if (size) setViewSize(*size);
}

std::optional<Size> commandLineSize() { return state().commandLine; }

std::optional<Size> parseSize(std::string_view text) {
    auto number = [](std::string_view digits) -> std::optional<int> {
        int v = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
        // Digits must fill the whole part, so "12a" and an empty side fail, as does a number too
        // large for int.
        if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
        if (digits[0] == '+' || v < 1 || v > 16384) return std::nullopt;
        return v;
    };
    std::size_t x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    // Splitting at the first "x" leaves any second one in the height, so "1x2x3" is refused.
    auto w = number(text.substr(0, x)), h = number(text.substr(x + 1));
    if (!w || !h) return std::nullopt;
    return Size{static_cast<double>(*w), static_cast<double>(*h)};
}

Dispatcher<>& changed() { return state().changed; }

}  // namespace engine::screen
