#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "engine/Engine.hpp"
#include "engine/Files.hpp"
#include "engine/Image.hpp"
#include "engine/Log.hpp"
#include "kilnplugins/globals.hpp"
#include "kilnplugins/resourceManager.hpp"

namespace {

constexpr int kImages = 100;

// 100 generated 64 × 64 PNG files in a temporary packaged folder, removed at the end.
class Pictures {
public:
    Pictures() {
        std::random_device rd;
        dir_ = std::filesystem::temp_directory_path() / ("velmora-bench-" + std::to_string(rd()));
        std::filesystem::create_directories(dir_);
        engine::files::setResRoot(dir_);
        engine::files::setDataRoot(dir_ / "data");
        for (int i = 0; i < kImages; ++i) {
            engine::Image img(64, 64);
            for (auto& b : img.pixels) b = static_cast<std::uint8_t>(i * 37 + (&b - img.pixels.data()));
            engine::files::write(path(i), *engine::image::encodePng(img));
        }
    }
    ~Pictures() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    static std::string path(int i) { return "res://cards/" + std::to_string(i) + ".png"; }

private:
    std::filesystem::path dir_;
};

// Requests every picture and runs frames until each onLoad has been called.
void loadAll(std::vector<engine::Texture::Ptr>& held) {
    int done = 0;
    for (int i = 0; i < kImages; ++i)
        velmora::resourceManager::addToImageLoadChain(Pictures::path(i), [&](const engine::Texture::Ptr& t) {
            held.push_back(t);
            ++done;
        });
    while (done < kImages) engine::Engine::get().frames(1);
}

void quietStart() {
    engine::resetAll();
    engine::log::setSink([](std::string_view) {});
    velmora::globals().NO_UPDATE = true;  // no updater in the way: the chain and the decoder only
}

// Nothing loaded yet: every picture is read and decoded on a later frame.
void BM_TextureChainCold(benchmark::State& st) {
    Pictures pictures;
    for (auto _ : st) {
        st.PauseTiming();
        quietStart();
        std::vector<engine::Texture::Ptr> held;
        st.ResumeTiming();
        loadAll(held);
        benchmark::DoNotOptimize(held.data());
    }
    engine::resetAll();
    engine::log::setSink({});
}
BENCHMARK(BM_TextureChainCold)->Unit(benchmark::kMillisecond);

// All loaded and counted: each request is handed its texture at once.
void BM_TextureChainWarm(benchmark::State& st) {
    Pictures pictures;
    quietStart();
    std::vector<engine::Texture::Ptr> held;
    loadAll(held);
    for (auto _ : st) {
        std::vector<engine::Texture::Ptr> again;
        again.reserve(kImages);
        loadAll(again);
        benchmark::DoNotOptimize(again.data());
    }
    engine::resetAll();
    engine::log::setSink({});
}
BENCHMARK(BM_TextureChainWarm)->Unit(benchmark::kMicrosecond);

}  // namespace
