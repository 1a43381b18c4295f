#pragma once
// The start of a frame-time benchmark: a fresh engine over the packaged res
// folder, a quiet log and the offscreen renderer at 960 x 640. Null (the
// benchmark skipped) where no offscreen GL is to be had.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/Engine.hpp"
#include "engine/Files.hpp"
#include "engine/Log.hpp"
#include "engine/Renderer.hpp"

namespace benchsupport {

inline std::unique_ptr<engine::Renderer> openHeadlessBench(benchmark::State& state, engine::log::Sink& oldSink) {
    engine::resetAll();
    engine::files::setResRoot(std::string(VELMORA_SOURCE_DIR) + "/res");
    oldSink = engine::log::setSink([](std::string_view) {});
    auto renderer = engine::Renderer::openHeadless(960, 640);
    if (!renderer) {
        state.SkipWithError("no offscreen GL");
        engine::log::setSink(oldSink);
    }
    return renderer;
}

}  // namespace benchsupport
