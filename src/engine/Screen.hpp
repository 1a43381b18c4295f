#pragma once
// Screen metrics: the view (the device's screen, or the window that emulates
// one on the desktop) and the content area that the client lays out in.
// Content coordinates are design pixels, y downward, origin top-left.
//
// Content modes, for a requested content size (cw, ch) and a view (vw, vh),
// with s = min(vw / cw, vh / ch):
//   "fit"  the content size stays (cw, ch); it is drawn at scale s, centred,
//          with bars where the view's shape differs.
//   "best" the content size grows along one axis to the view's shape,
//          (vw / s, vh / s), so it fills the whole view; the requested size
//          is the least that shows.
// The content scale is s: view pixels per content unit.

#include <optional>
#include <string>
#include <string_view>

#include "engine/Dispatcher.hpp"
#include "engine/Geometry.hpp"

namespace engine::screen {

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};
struct Point {
    double x = 0;
    double y = 0;
};
struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
};

enum class ContentMode { Best, Fit };
// "best" or "fit"; none for another name.
std::optional<ContentMode> contentModeNamed(std::string_view name);

// The view in pixels; a size that is not positive is ignored (a minimised window).
Size viewSize();
inline double viewWidth() { return viewSize().width; }
inline double viewHeight() { return viewSize().height; }
void setViewSize(Size size);
// Device pixels per view point (2 on a retina phone); 1 on the desktop.
double viewScale();
void setViewScale(double scale);

// Throws std::invalid_argument for a size that is not positive.
void setContentSize(Size requested, ContentMode mode);
Size contentSize();
Size requestedContentSize();
ContentMode contentMode();

double contentScale();
// Replaces the content scale until the content size or the view changes.
void setContentScale(double scale);

// Where the content area lands in the view, in view pixels.
Rect viewport();
Point viewToContent(Point p);
Point contentToView(Point p);
// Content coordinates to view pixels, as the renderer's transform.
Affine contentToScreenTransform();

// The locale the client runs in (that of engine::files).
const std::string& locale();

// The desktop build emulates a phone screen of this size (the window's size);
// a size given on the command line (setCommandLineSize) wins over it.
void emulate(Size size);
void setCommandLineSize(std::optional<Size> size);
std::optional<Size> commandLineSize();

// "WxH" with whole numbers from 1 to 16384, as in "1136x640".
std::optional<Size> parseSize(std::string_view text);

// Fired after any metric changes (the renderer resizes its window on it).
Dispatcher<>& changed();

}  // namespace engine::screen
