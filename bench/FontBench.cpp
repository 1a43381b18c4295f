#include <benchmark/benchmark.h>

#include "engine/Font.hpp"

namespace {

// Glyph rasterising per character, as a text atlas does it on a glyph's first draw.
void BM_GlyphRasterise(benchmark::State& st) {
    auto face = engine::fonts::systemFace();
    const std::u32string text = U"网络连接失败请重新登录更新资源数量球员阵容训练比赛ABCxyz0123";
    const engine::fonts::PixelSize size{0, static_cast<int>(st.range(0))};
    std::size_t i = 0;
    for (auto _ : st) {
        benchmark::DoNotOptimize(face->render(text[i], size));
        i = (i + 1) % text.size();
    }
    st.SetItemsProcessed(st.iterations());
}
BENCHMARK(BM_GlyphRasterise)->Arg(14)->Arg(20)->Arg(48);

// Measuring only, as layout does for every character of a text.
void BM_GlyphMeasure(benchmark::State& st) {
    auto face = engine::fonts::systemFace();
    const std::u32string text = U"网络连接失败请重新登录ABCxyz";
    std::size_t i = 0;
    for (auto _ : st) {
        benchmark::DoNotOptimize(face->glyphMetrics(text[i], {0, 20}));
        i = (i + 1) % text.size();
    }
    st.SetItemsProcessed(st.iterations());
}
BENCHMARK(BM_GlyphMeasure);

}  // namespace
