// Laying out and drawing 2,000 characters of mixed text (Chinese, Latin,
// digits, colour markup, line feeds) with a system font: layout happens once
// per change, drawing replays the recorded steps every frame.

#include <benchmark/benchmark.h>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "kilnplugins/Font.hpp"
#include "kilnplugins/lang_ex.hpp"
#include "kilnplugins/ttffont.hpp"

namespace {

// Takes the triangles and drops them: the canvas' work without a GPU.
class NullBackend : public engine::RenderBackend {
public:
    const char* name() const override { return "null"; }
    void beginFrame(int, int, engine::Color) override {}
    void draw(const engine::DrawState&, const engine::Vertex*, std::size_t n) override { vertices += n; }
    void flush() override {}
    void endFrame() override {}
    std::optional<engine::Image> readPixels() override { return std::nullopt; }
    int drawCalls() const override { return 0; }
    std::size_t vertices = 0;
};

std::string mixedText(std::size_t chars) {
    const std::string pieces[] = {
        "|cff10415d网络连接失败！",        "球员 Velmora 第12轮 ", "||", "训练完成 +350 经验\n",
        "|cffffffff本赛季目标：联赛冠军 ", "ABCxyz 0123456789 "};
    std::string out;
    std::size_t n = 0, i = 0;
    while (n < chars) {
        const std::string& p = pieces[i++ % std::size(pieces)];
        out += p;
        n += velmora::utf8_2_unicode(p).size();
    }
    return out;
}

std::shared_ptr<velmora::ttffont::Font> font(int px, int texture) {
    velmora::ttffont::Args a;
    a.pixelHeight = px;
    a.textureWidth = a.textureHeight = texture;
    return velmora::ttffont::Font::createFromFile(engine::fonts::systemFontPath(), a);
}

void quiet() {
    engine::resetAll();
    engine::log::setSink([](std::string_view) {});
}

void BM_TextLayout2000(benchmark::State& st) {
    quiet();
    auto f = font(16, 1024);
    const std::string text = mixedText(2000);
    for (auto _ : st) benchmark::DoNotOptimize(f->generateRenderer(text, {}, double(st.range(0))));
    st.SetItemsProcessed(st.iterations() * 2000);
}
BENCHMARK(BM_TextLayout2000)->Arg(300)->Arg(600);

// Every glyph holds its cell: each frame only replays the steps.
void BM_TextDraw2000(benchmark::State& st) {
    quiet();
    auto f = font(16, 1024);
    velmora::Text text(f, mixedText(2000));
    text.setMaxWidth(600);
    NullBackend backend;
    engine::Canvas canvas(&backend);
    auto node = engine::Node::create();
    text.draw(canvas, *node);  // rasterises once
    for (auto _ : st) text.draw(canvas, *node);
    st.SetItemsProcessed(st.iterations() * 2000);
}
BENCHMARK(BM_TextDraw2000);

// An atlas of 20 cells for about 70 distinct glyphs: glyphs are
// rasterised again in every frame.
void BM_TextDraw2000Evicting(benchmark::State& st) {
    quiet();
    auto f = font(16, 128);
    velmora::Text text(f, mixedText(2000));
    text.setMaxWidth(600);
    NullBackend backend;
    engine::Canvas canvas(&backend);
    auto node = engine::Node::create();
    for (auto _ : st) text.draw(canvas, *node);
    st.SetItemsProcessed(st.iterations() * 2000);
}
BENCHMARK(BM_TextDraw2000Evicting);

}  // namespace
