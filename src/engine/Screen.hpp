#pragma once
// Screen metrics: the view (the window or the emulated screen, in pixels)
// and the content area that the client lays itself out in. The content
// area is centred on the view; the content scale is content units per view
// pixel.

#include <string>

#include "engine/Geometry.hpp"

namespace engine::screen {

enum class ContentMode {
    Best,  // the content area fills the view; what does not fit is cut off
    Fit,   // the whole content area shows; the rest of the view is border
};

void setViewSize(int width, int height, double viewScale = 1);
int viewWidth();
int viewHeight();
double viewScale();

void setContentSize(double width, double height, ContentMode mode);
double contentWidth();
double contentHeight();
ContentMode contentMode();
double contentScale();

Vec2 screenToContent(Vec2 view);
Vec2 contentToScreen(Vec2 content);
// Content coordinates to view pixels, as a transform.
Affine contentToScreenTransform();

const std::string& locale();

}  // namespace engine::screen
