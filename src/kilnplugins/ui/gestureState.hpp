#pragma once
// What the gesture modules keep per touch node (internal to ui/).

#include <cmath>
#include <memory>
#include <optional>

#include "kilnplugins/ui/gestures.hpp"

namespace velmora::ui {

struct ScrollState;

struct GestureState {
    std::shared_ptr<GestureEvents> events;
    // Entries in the node's listener list; 0 while the recogniser is off.
    engine::ListenerId tap = 0, hold = 0, drag = 0, touch = 0;
    bool dropTarget = false, hovered = false;
    std::shared_ptr<ScrollState> scroll;
};

inline double travel(const TouchEvent& e, double x0, double y0) { return std::abs(e.x - x0) + std::abs(e.y - y0); }

// A touch node still standing for a live display node.
inline bool nodeAlive(const Node& n) {
    if (n.removed()) return false;
    if (n.isContentRoot()) return true;
    if (n.isRoot()) {
        auto st = n.stage();
        return st && !st->isRemoved();
    }
    auto d = n.displayNode();
    return d && d->alive();
}

// Registers the recogniser's dispatchers for clearing when the node is removed.
void clearWithNode(Node& node, void (*clear)(GestureEvents&));

}  // namespace velmora::ui
