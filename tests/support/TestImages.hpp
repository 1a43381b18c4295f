#pragma once
// Small pictures made in code, written as real PNG and JPEG files.

#include <string>

#include "engine/Image.hpp"

namespace testsupport {

// A w × h picture: four quadrants red, green, blue and white, opaque, with
// a transparent one-pixel border when `border` is set.
engine::Image quadrantImage(int w, int h, bool border = false);
std::string pngBytes(const engine::Image& img);
std::string jpegBytes(const engine::Image& img, int quality = 95);

}  // namespace testsupport
