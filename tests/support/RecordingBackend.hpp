#pragma once
// A render backend that keeps every draw call in memory, so that tests can
// check what was drawn, with which state, without a GL context.

#include <vector>

#include "engine/Canvas.hpp"
#include "engine/Stage.hpp"

namespace testsupport {

class RecordingBackend : public engine::RenderBackend {
public:
    struct Call {
        engine::DrawState state;
        std::vector<engine::Vertex> vertices;
    };
    std::vector<Call> calls;
    int flushes = 0;

    const char* name() const override { return "recording"; }
    void beginFrame(int, int, engine::Color) override { calls.clear(); }
    void draw(const engine::DrawState& s, const engine::Vertex* v, std::size_t n) override {
        calls.push_back(Call{s, std::vector<engine::Vertex>(v, v + n)});
    }
    void flush() override { ++flushes; }
    void endFrame() override {}
    std::optional<engine::Image> readPixels() override { return std::nullopt; }
    int drawCalls() const override { return int(calls.size()); }
};

// Draws the given stages once into a recording backend, as the frame would.
class RecordedFrame {
public:
    explicit RecordedFrame(int width = 960, int height = 640) : canvas(&backend), frame{&canvas, width, height} {}
    template <class... Stages>
    void draw(Stages&... stages) {
        backend.beginFrame(frame.width, frame.height, {});
        engine::setCurrentFrame(&frame);
        (stages(), ...);
        engine::setCurrentFrame(nullptr);
    }
    RecordingBackend backend;
    engine::Canvas canvas;
    engine::FrameTarget frame;
};

}  // namespace testsupport
