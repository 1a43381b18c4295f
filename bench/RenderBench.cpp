// Frame time of the headless renderer for a screen of rotated, scaled,
// tinted sprites at 960 × 640: offscreen GL on Mesa, and the software
// backend of machines without GL. Mesa's software GL spreads a frame over
// every core, so the time column is wall time and the CPU column the
// process's CPU time across all threads per frame.

#include <benchmark/benchmark.h>

#include <numbers>
#include <string>

#include "engine/Engine.hpp"
#include "engine/Renderer.hpp"
#include "engine/Stage.hpp"
#include "engine/Texture.hpp"

namespace {

// Draws one texture as a quad. The sprites of a run share a single texture, so each instance adds
// only a pointer to it.
class Sprite : public engine::Presentation {
public:
    explicit Sprite(engine::Texture::Ptr t) : t_(std::move(t)) {}
    void draw(engine::Canvas& c, engine::Node&) override {
        double w = t_->width(), h = t_->height();
        // Two triangles, each vertex being x, y and then the texture position in pixels, not 0 to
        // 1. The quad is centred on the origin, so a 64-pixel texture spans -32 to 32 and the node
        // turns and scales about its middle.
        c.drawTriangles(t_, {{-w / 2, -h / 2, 0, 0},
                             {w / 2, -h / 2, w, 0},
                             {w / 2, h / 2, w, h},
                             {-w / 2, -h / 2, 0, 0},
                             {w / 2, h / 2, w, h},
                             {-w / 2, h / 2, 0, h}});
    }

private:
    engine::Texture::Ptr t_;
};

engine::Texture::Ptr spriteTexture() {
    auto t = engine::textures::createBlank(64, 64, "sprite");
    std::vector<std::uint8_t> px(64 * 64 * 4);
    for (int i = 0; i < 64 * 64; ++i) {
        // Red grows with the column and green with the row, from 0 to 252 in steps of 4: pixel 65
        // is column 1, row 1 and gets red 4, green 4.
        px[i * 4] = std::uint8_t(i % 64 * 4), px[i * 4 + 1] = std::uint8_t(i / 64 * 4), px[i * 4 + 2] = 128;
        px[i * 4 + 3] = 255;
    }
    t->upload(0, 0, 64, 64, px.data(), engine::Texture::Format::RGBA);
    return t;
}

// Shared body of both benchmarks. It takes over the renderer and releases it before the engine is
// reset at the end.
void frameOfSprites(benchmark::State& st, std::unique_ptr<engine::Renderer> renderer, const char* backend) {
    // Opening may yield no renderer or a different backend. Either way the run is skipped, so
    // figures are never reported under the wrong backend's name. The null test has to come first.
    if (!renderer || std::string(renderer->backend().name()) != backend) {
        st.SkipWithError("the backend cannot be opened");
        return;
    }
    auto tex = spriteTexture();
    auto stage = engine::Stage2D::create();
    auto& rnd = engine::Engine::get().random();
    std::vector<engine::Node::Ptr> nodes;
    for (int i = 0; i < st.range(0); ++i) {
        auto n = stage->newNode();
        n->setPosition(rnd.real() * 960, rnd.real() * 640);
        n->setScale(0.5 + rnd.real(), 0.5 + rnd.real());
        n->setMaskColor({float(rnd.real()), float(rnd.real()), float(rnd.real()), 0.5f + float(rnd.real()) / 2});
        n->setPresentation(std::make_shared<Sprite>(tex));
        nodes.push_back(n);
    }
    auto& eng = engine::Engine::get();
    // The hook captures the stage by value, so it holds its own handle to it.
    eng.setDrawHook([stage] { (*stage)(); });
    double spin = 0;
    for (auto _ : st) {
        spin += 0.01;
        // Neighbours differ by pi/50, so a hundred sprites cover a full turn. spin moves all of
        // them on each frame, so successive frames are not the same picture.
        for (std::size_t i = 0; i < nodes.size(); ++i) nodes[i]->setRotation(spin + i * std::numbers::pi / 50);
        eng.frame(1.0 / 60);
        // Waiting for the backend inside the loop charges queued drawing to the frame that issued
        // it; otherwise the time could cover little more than submitting the commands.
        renderer->backend().finish();
        renderer->present();
    }
    // Read before the reset below, which leaves the pointer null. It is the count of the last
    // frame only.
    st.counters["drawCalls"] = renderer->lastDrawCalls();
    renderer.reset();
    engine::resetAll();
}

void BM_FrameOfSprites(benchmark::State& st) {
    // Clears what earlier benchmarks left in the engine before this renderer is opened.
    engine::resetAll();
    frameOfSprites(st, engine::Renderer::openHeadless(960, 640), "GL");
}
BENCHMARK(BM_FrameOfSprites)->Arg(300)->Arg(500)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_FrameOfSpritesSoftware(benchmark::State& st) {
    engine::resetAll();
    frameOfSprites(st, engine::Renderer::open(engine::openMemoryDisplay({960, 640})), "software");
}
BENCHMARK(BM_FrameOfSpritesSoftware)->Arg(300)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
