#pragma once
// The renderer backend for machines without GL: a small rasteriser of
// textured, coloured triangles into an image in memory, drawing what the GL
// backend draws (texture × colour with factors above 1 brightening, grey by
// luminance, the GL blend factors, scissor rectangles, wrap or clamp-to-edge
// bilinear sampling). The display shows the finished image.

#include <memory>

#include "engine/Canvas.hpp"

namespace engine {

std::unique_ptr<RenderBackend> makeSoftwareBackend();

}  // namespace engine
