#pragma once
// The OpenGL renderer backend: batches triangles by draw state and draws
// them with one small shader (texture × colour, colour above 1 brightens,
// optional grey). Needs a current GL 2.1 context (window or offscreen).

#include <memory>

#include "engine/Canvas.hpp"

namespace engine {

// Resolves GL entry points; SDL_GL_GetProcAddress in practice.
using GLProcLoader = void* (*)(const char* name);

// None when the context lacks what the backend needs (an error is logged).
std::unique_ptr<RenderBackend> makeGLBackend(GLProcLoader loader);

}  // namespace engine
