#pragma once
// Gesture recognisers on touch nodes: tap, hold, drag, drop target, raw touch
// and scroll. Each is attached with a `catch...` member of ui::Node (defined
// in its own module, tap.cpp ... scroll.cpp) and fires the dispatchers below,
// which live on the display node and are shared with its touch node.
//
// Distances are |dx| + |dy| in screen units from the position at the down;
// times are the touch event's.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kilnplugins/ui/ui.hpp"

namespace velmora::ui {

// More than this many screen units of travel starts a drag or cancels a hold.
inline constexpr double kMoveSlop = 5;
// A finger resting longer than this is a hold.
inline constexpr double kHoldSeconds = 0.5;
// Share of the velocity kept at each drag sample.
inline constexpr double kVelocityKeep = 0.8;

// What a drag carries to drop targets, made from the dragging touch.
class DragEvent {
public:
    int index = 1;
    double x = 0, y = 0, time = 0;  // screen position, as the touch's
    std::weak_ptr<Node> from;       // the dragging touch node
    std::weak_ptr<Node> target;     // the drop target that captured it last
    std::string type;               // "dragging", or "dragOver" at the release
    bool covered = false;           // a cover took this offer: no root beneath hears of it

    using UpdateFn = std::function<void(const std::string& phase, DragEvent& event)>;
    engine::Dispatcher<const std::string&, DragEvent&> evCapture;  // the capturer alone
    engine::Dispatcher<> evUpdate;                                 // plain listeners
    engine::Dispatcher<> evPreCapture, evCaptured, evOvered;

    explicit DragEvent(const TouchEvent& touch);
    bool capture(UpdateFn f);
    // Lets the next node capture, unless the payload is over.
    void uncapture();
    void over();
    void update();
    void touchUp();
    void dispatch() { evUpdate.fire(); }
    engine::ListenerId addListener(std::function<void()> f);
    void removeListener(engine::ListenerId id);
    bool captured() const { return captured_; }
    bool overed() const { return over_; }
    bool listened() const { return listeners_ > 0; }
    // In the target's display-node coordinates; the screen position without one.
    engine::Vec2 localPosition() const;

private:
    bool captured_ = false, over_ = false;
    int listeners_ = 0;
};

// The first argument is the display node (none for a root).
using GestureDispatcher = engine::Dispatcher<const engine::Node::Ptr&, TouchEvent&>;
using DropDispatcher = engine::Dispatcher<Node&, DragEvent&>;
using PinDispatcher = engine::Dispatcher<const engine::Node::Ptr&, std::optional<int>>;

struct GestureEvents {
    GestureDispatcher evTapped;
    GestureDispatcher evHolded;
    GestureDispatcher evDragBegin, evDragging, evDragEnd;
    DropDispatcher evDropOverBegin, evDropOverring, evDropOverEnd, evDropped;
    GestureDispatcher evTouchDown, evTouching;
    // Without a touch event when another recogniser excluded the touch.
    engine::Dispatcher<const engine::Node::Ptr&, TouchEvent*> evTouchUp;
    engine::Dispatcher<const engine::Node::Ptr&, double> evScroll;  // (display, value)
    PinDispatcher evScrollPin;                                      // (display, pin number from 1, or none)
    PinDispatcher evScrollEnd;                                      // (display, pin number from 1, or none)
};

// The dispatchers of a display node, made on first use; the same object as
// its touch node's events(), also before and after it has one.
GestureEvents& gestureEvents(const engine::Node::Ptr& display);

// Configuration of a scroll. The value is minus the touch's local coordinate
// on the axis, so content moved by minus the value follows the finger.
struct ScrollArgs {
    std::string axis = "x";  // "x" or "y"
    // Drives the fling; by default the scroll module's own agent, which lives
    // as long as the program.
    engine::Agent::Ptr rtAgent;
    std::function<double()> getPosition;      // required
    std::function<void(double)> setPosition;  // required
    double minValue = 0;
    std::optional<double> maxValue;  // none: no upper limit
    // Overscroll allowed beyond both ends; without pins it selects the bounce
    // fling, which needs maxValue.
    std::optional<double> pinBack;
    std::vector<double> pinlist;  // snap values; empty: none
    // (value, velocity) → (reported pin, its number from 1); by default the
    // nearest pin, the lower on a tie.
    std::function<std::pair<double, int>(double value, double velocity)> nearestPin;
    double friction = 0;                // units per second squared
    std::optional<double> maxVelocity;  // units per second
    double pinFriction = 0;             // speed lost on reaching the target pin
    double pinGravity = 0;              // pull toward the target pin (or back into range)
};

// Flings cut short after this long, so that touches always come back.
inline constexpr double kMaxFlingSeconds = 10;

}  // namespace velmora::ui
