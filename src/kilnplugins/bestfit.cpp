/*
 * Shifts named layout nodes from their place in the 960 × 640 design to the matching place on the
 * real content area, and clips a subtree to the design area on larger views. Both work from one
 * set of screen sizes, measured at first use and kept in module state. bestFit() adds to the
 * current positions, so a second call on the same nodes shifts them again.
 */
#include "kilnplugins/bestfit.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/Engine.hpp"

namespace velmora::bestfit {

namespace {

struct Metrics {
    double cw = 0, ch = 0, vw = 0, vh = 0, viewScale = 1;
};

struct State {
    std::optional<Metrics> metrics;
};

State& state() { return engine::moduleState<State>(); }

// Read once: a later change of the content size is not followed.
const Metrics& metrics() {
    auto& m = state().metrics;
    if (!m) {
        auto content = engine::screen::contentSize();
        auto view = engine::screen::viewSize();
        m = Metrics{content.width, content.height, view.width, view.height, engine::screen::viewScale()};
    }
    return *m;
}

struct Code {
    std::string_view name;
    double fx, fy;  // parts of (cw − 960) and (ch − 640)
};
// On a content area of 1136 × 768, RM moves a node by 176 in x and 64 in y, while LT leaves it in
// place.
constexpr std::array<Code, 9> kCodes = {{{"LT", 0, 0},
                                         {"MT", 0.5, 0},
                                         {"RT", 1, 0},
                                         {"LM", 0, 0.5},
                                         {"MM", 0.5, 0.5},
                                         {"RM", 1, 0.5},
                                         {"LB", 0, 1},
                                         {"MB", 0.5, 1},
                                         {"RB", 1, 1}}};

}  // namespace

std::optional<double> fittingScale() {
    const auto& m = metrics();
    if (m.cw >= kDesignWidth && m.ch >= kDesignHeight) return std::nullopt;
    // The smaller ratio makes the design fit on both axes: 800 × 640 gives min(0.833, 1) = 0.833.
    return std::min(m.cw / kDesignWidth, m.ch / kDesignHeight);
}

void bestFit(const SymbolNodes& symbols) {
    const auto& m = metrics();
    auto scale = fittingScale();
    for (const auto& code : kCodes) {
        for (const auto& [name, weak] : symbols) {
            // A plain substring match. The position is read afresh for each code, so a name
            // holding both LM and RB gets both offsets.
            if (name.find(code.name) == std::string::npos) continue;
            auto node = weak.lock();
            if (!node || !node->alive()) continue;
            auto p = node->position();
            node->setPosition(p.x + code.fx * (m.cw - kDesignWidth), p.y + code.fy * (m.ch - kDesignHeight));
            if (scale) node->setScale(*scale);
        }
    }
}

std::optional<engine::screen::Rect> cutRect() {
    const auto& m = metrics();
    double cx = (m.vw - kDesignWidth) / (4 * m.viewScale);
    double cy = (m.vh - kDesignHeight) / (4 * m.viewScale);
    if (cx > 0 && cy > 0) return engine::screen::Rect{cx, cy + 1, kDesignWidth, kDesignHeight};
    if (cx > 0) return engine::screen::Rect{cx, 0, kDesignWidth, kDesignHeight};
    if (cy > 0) return engine::screen::Rect{0, cy + 1, kDesignWidth, kDesignHeight};
    return std::nullopt;
}

void createCut(const engine::Node::Ptr& root) {
    auto r = cutRect();
    if (!r || !root) return;
    // Position and size become two opposite corners here.
    root->addScissor({r->x, r->y, r->x + r->width, r->y + r->height});
}

}  // namespace velmora::bestfit
