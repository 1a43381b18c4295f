#include <gtest/gtest.h>

#include <numbers>

#include "engine/Files.hpp"
#include "engine/Font.hpp"
#include "engine/Renderer.hpp"
#include "engine/Stage.hpp"
#include "support/EngineFixture.hpp"
#include "support/GoldenImage.hpp"
#include "support/Sprites.hpp"
#include "support/TestImages.hpp"

namespace {

using engine::Node;
using testsupport::SpritePresentation;

// Every case runs on both backends: GL on the offscreen display, and the
// software backend, which the memory display (no GL) falls back to. One
// renderer at a time, kept while the cases of its backend run: opening a GL
// context is slow.
enum class Backend { GL, Software };

class RenderTest : public testsupport::EngineFixture, public ::testing::WithParamInterface<Backend> {
protected:
    static void TearDownTestSuite() { closeRenderer(); }
    static void closeRenderer() {
        delete renderer;
        renderer = nullptr;
    }
    void SetUp() override {
        if (!renderer || openFor != GetParam()) {
            closeRenderer();
            openFor = GetParam();
            renderer = (GetParam() == Backend::GL ? engine::Renderer::openHeadless(960, 640)
                                                  : engine::Renderer::open(engine::openMemoryDisplay({960, 640})))
                           .release();
        }
        EngineFixture::SetUp();
        ASSERT_NE(renderer, nullptr) << "no offscreen GL (is Mesa installed? tools/setup)";
        ASSERT_STREQ(renderer->backend().name(), GetParam() == Backend::GL ? "GL" : "software");
    }

    engine::Image drawOnce(std::vector<engine::Stage::Ptr> stages) {
        eng().setDrawHook([stages] {
            for (auto& s : stages) (*s)();
        });
        frames(1);
        auto img = renderer->screenshot();
        EXPECT_TRUE(img);
        return img ? *img : engine::Image{};
    }
    static std::array<int, 4> pixel(const engine::Image& img, int x, int y) {
        const std::uint8_t* p = img.at(x, y);
        return {p[0], p[1], p[2], p[3]};
    }
    engine::Texture::Ptr texture(const std::string& name, const engine::Image& img) {
        EXPECT_TRUE(engine::files::write("data://" + name, testsupport::pngBytes(img)));
        return engine::textures::loadNow("data://" + name);
    }
    Node::Ptr sprite(const engine::Stage2D::Ptr& stage, const engine::Texture::Ptr& t, double x, double y) {
        auto n = stage->newNode();
        n->setPosition(x, y);
        n->setPresentation(std::make_shared<SpritePresentation>(t));
        return n;
    }

    static engine::Renderer* renderer;
    static Backend openFor;
};
engine::Renderer* RenderTest::renderer = nullptr;
Backend RenderTest::openFor = Backend::GL;

// A nine-slice drawn with the canvas' textured triangles: corners keep their
// size, edges stretch along one axis, the centre along both.
void nineSlice(engine::Canvas& c, const engine::Texture::Ptr& t, double w, double h, double l, double tp, double r,
               double b) {
    double W = t->width(), H = t->height();
    double tx[4] = {0, l, r, W}, ty[4] = {0, tp, b, H};
    double sx[4] = {-w / 2, -w / 2 + l, -w / 2 + r + (w - W), w / 2},
           sy[4] = {-h / 2, -h / 2 + tp, -h / 2 + b + (h - H), h / 2};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            double L = sx[col], T = sy[row], R = sx[col + 1], B = sy[row + 1];
            double tl = tx[col], tt = ty[row], tr = tx[col + 1], tb = ty[row + 1];
            c.drawTriangles(
                t, {{L, T, tl, tt}, {R, T, tr, tt}, {R, B, tr, tb}, {L, T, tl, tt}, {R, B, tr, tb}, {L, B, tl, tb}});
        }
}

// A line of text: each glyph rasterised into one blank atlas and drawn at the pen.
std::shared_ptr<engine::Presentation> textLine(const std::u32string& text, int pixels) {
    auto face = engine::fonts::systemFace();
    auto atlas = engine::textures::createBlank(512, 64, "atlas");
    struct Glyph {
        double x, y;
        int ax, w, h;
    };
    std::vector<Glyph> glyphs;
    engine::fonts::PixelSize size{0, pixels};
    double pen = 0, base = face->lineMetrics(size).ascender;
    int cell = 0;
    for (char32_t cp : text) {
        auto g = face->render(cp, size);
        const auto& b = g.bitmap;
        atlas->upload(cell, 0, b.width, b.height, b.alpha.data(), engine::Texture::Format::Alpha);
        glyphs.push_back({pen + b.left, base - b.top, cell, b.width, b.height});
        cell += b.width + 1;
        pen += g.metrics.advance;
    }
    return std::make_shared<engine::DrawFunction>([atlas, glyphs](engine::Canvas& c) {
        for (const auto& g : glyphs) {
            double l = g.x, t = g.y, r = g.x + g.w, b = g.y + g.h, u0 = g.ax, u1 = g.ax + g.w;
            c.drawTriangles(atlas, {{l, t, u0, 0},
                                    {r, t, u1, 0},
                                    {r, b, u1, double(g.h)},
                                    {l, t, u0, 0},
                                    {r, b, u1, double(g.h)},
                                    {l, b, u0, double(g.h)}});
        }
    });
}

TEST_P(RenderTest, SceneMatchesGolden) {
    auto quad = texture("quad.png", testsupport::quadrantImage(64, 64));
    auto frame = texture("frame.png", testsupport::quadrantImage(32, 32, true));
    auto bg = engine::BgColorStage::create(0.15, 0.2, 0.3);
    auto stage = engine::Stage2D::create();

    auto rotated = sprite(stage, quad, 150, 150);  // rotated, scaled, alpha-blended, colour-masked
    rotated->setRotation(std::numbers::pi / 6);
    rotated->setScale(1.5, 1);
    rotated->setMaskColor({1, 0.6, 0.6, 0.7});

    auto nine = stage->newNode();
    nine->setPosition(450, 150);
    nine->setPresentation(std::make_shared<engine::DrawFunction>(
        [frame](engine::Canvas& c) { nineSlice(c, frame, 200, 80, 10, 8, 22, 24); }));

    auto clip = stage->newNode();  // a scissored child
    clip->setPosition(750, 150);
    clip->addScissor({-40, -30, 40, 30});
    auto big = Node::create();
    big->setScale(2);
    big->setPresentation(std::make_shared<SpritePresentation>(quad));
    clip->addChild(big);

    auto under = stage->newNode();  // an additive sprite over a grey box
    under->setPosition(150, 420);
    under->setPresentation(std::make_shared<engine::DrawFunction>([](engine::Canvas& c) {
        c.setColor({0.4f, 0.4f, 0.4f, 1});
        c.fillRect(-60, -60, 60, 60);
    }));
    auto additive = sprite(stage, quad, 170, 440);
    additive->setBlend(engine::BlendMode{*engine::blendFactor("GL_SRC_ALPHA"), *engine::blendFactor("GL_ONE")});
    additive->setAlpha(0.6);

    sprite(stage, quad, 400, 420)->setGrey(true);
    sprite(stage, quad, 560, 420)->setBrightness(1.8);
    auto dim = sprite(stage, quad, 560, 420);
    dim->setMaskColor({0.5, 0.5, 0.5, 1});
    dim->setScale(0.5);

    auto shapes = stage->newNode();  // immediate drawing with the matrix and colour stacks
    shapes->setPosition(800, 420);
    shapes->setPresentation(std::make_shared<engine::DrawFunction>([](engine::Canvas& c) {
        c.setColor({1, 1, 0, 1});
        c.drawLine(-100, -80, 100, -80);
        c.drawRect(-60, -60, 60, 60);
        c.save();
        c.translate(0, 10);
        c.rotate(std::numbers::pi / 4);
        c.scale(2, 1);
        c.saveColor();
        c.setColor({0, 1, 1, 0.8f});
        c.fillRect(-15, -15, 15, 15);
        c.restoreColor();
        c.restore();
        c.fillCircle(-40, 80, 20);
        c.drawCircle(40, 80, 20);
    }));

    auto text = stage->newNode();
    text->setPosition(80, 560);
    text->setMaskColor({1, 0.9f, 0.3f, 1});
    text->setPresentation(textLine(U"\u7403\u961f\u7ecf\u7406 Velmora \u8db3\u7403 2026", 32));

    engine::Image img = drawOnce({bg, stage});
    ASSERT_EQ(img.width, 960);
    EXPECT_EQ(pixel(img, 5, 5), (std::array<int, 4>{38, 51, 76, 255}));  // background
    EXPECT_EQ(pixel(img, 750, 150)[3], 255);
    EXPECT_EQ(pixel(img, 750 + 50, 150), pixel(img, 5, 5));  // cut off by the scissor
    auto grey = pixel(img, 400 - 16, 420 - 16);              // red quadrant, grey
    EXPECT_NEAR(grey[0], 76, 2);
    EXPECT_EQ(grey[0], grey[1]);
    EXPECT_EQ(grey[1], grey[2]);
    // One golden for both backends, at the same tolerance (6 per channel on
    // at most 0.1% of the pixels): the software rasteriser follows GL's fill
    // rule and rounding, and differs from Mesa's by at most 2 per channel.
    EXPECT_TRUE(testsupport::matchesGolden(img, "engine_scene"));
}

TEST_P(RenderTest, BrightnessAboveOneLightensAndAdditiveBlendAdds) {
    engine::Image half(4, 4);
    for (std::size_t i = 0; i < half.pixels.size(); i += 4) half.pixels[i] = 100, half.pixels[i + 3] = 255;
    auto t = texture("half.png", half);
    auto stage = engine::Stage2D::create();
    auto bright = sprite(stage, t, 100, 100);
    bright->setScale(10);
    bright->setBrightness(2);
    auto base = sprite(stage, t, 300, 100);
    base->setScale(10);
    auto added = sprite(stage, t, 300, 100);
    added->setScale(10);
    added->setBlend(engine::BlendMode{1, 1});

    engine::Image img = drawOnce({stage});
    EXPECT_NEAR(pixel(img, 100, 100)[0], 200, 1);
    EXPECT_NEAR(pixel(img, 300, 100)[0], 200, 1);
}

TEST_P(RenderTest, ClampSamplerRepeatsTheEdgeWhereWrapRepeatsThePicture) {
    auto t = texture("quad16.png", testsupport::quadrantImage(16, 16));
    auto stage = engine::Stage2D::create();
    auto window = [t](engine::Canvas& c) {  // texture window 16..48: past the right edge
        c.drawTriangles(t,
                        {{0, 0, 16, 0}, {32, 0, 48, 0}, {32, 8, 48, 8}, {0, 0, 16, 0}, {32, 8, 48, 8}, {0, 8, 16, 8}});
    };
    auto wrap = stage->newNode();
    wrap->setPosition(100, 100);
    wrap->setPresentation(std::make_shared<engine::DrawFunction>(window));
    auto clamp = stage->newNode();
    clamp->setPosition(100, 200);
    clamp->setSampler(engine::Sampler::Clamp);
    clamp->setPresentation(std::make_shared<engine::DrawFunction>(window));

    engine::Image img = drawOnce({stage});
    // 20 px in: texture x 36, which wraps to 4 (red) or clamps to 15 (green).
    EXPECT_EQ(pixel(img, 120, 102), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(img, 120, 202), (std::array<int, 4>{0, 255, 0, 255}));
}

TEST_P(RenderTest, SubImageUploadedAfterFirstDrawShowsOnTheNextFrame) {
    auto atlas = engine::textures::createBlank(16, 16, "atlas");
    auto stage = engine::Stage2D::create();
    auto n = sprite(stage, atlas, 100, 100);
    n->setScale(4);
    engine::Image before = drawOnce({stage});
    std::vector<std::uint8_t> glyph(16 * 16, 255);
    atlas->upload(0, 0, 16, 16, glyph.data(), engine::Texture::Format::Alpha);
    engine::Image after = drawOnce({stage});
    EXPECT_EQ(pixel(before, 100, 100), (std::array<int, 4>{0, 0, 0, 255}));
    EXPECT_EQ(pixel(after, 100, 100), (std::array<int, 4>{255, 255, 255, 255}));
}

TEST_P(RenderTest, ScreenshotIsWrittenAsPng) {
    auto bg = engine::BgColorStage::create(1, 0, 0);
    drawOnce({bg});
    ASSERT_TRUE(renderer->saveScreenshot("data://shot.png"));
    auto bytes = engine::files::read("data://shot.png");
    ASSERT_TRUE(bytes);
    auto img = engine::image::decode(*bytes);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 960);
    EXPECT_EQ(img->height, 640);
    EXPECT_EQ(pixel(*img, 480, 320), (std::array<int, 4>{255, 0, 0, 255}));
}

// A headless run leaves frames undrawn: such a frame walks no stage and the
// screenshot keeps the last frame drawn, and a redraw draws the state the
// agents are in then, as a frame of its own.
TEST_P(RenderTest, AnUndrawnFrameDrawsNothingAndARedrawDrawsThePresentState) {
    auto bg = engine::BgColorStage::create(1, 0, 0);
    auto stage = engine::Stage2D::create();
    int walked = 0;
    stage->newNode()->setPresentation(std::make_shared<engine::DrawFunction>([&walked](engine::Canvas&) { ++walked; }));
    drawOnce({bg, stage});
    ASSERT_EQ(walked, 1);

    renderer->setDrawing(false);
    bg->setColor(0, 0, 1);
    engine::Image kept = drawOnce({bg, stage});
    EXPECT_EQ(walked, 1);
    EXPECT_EQ(pixel(kept, 480, 320), (std::array<int, 4>{255, 0, 0, 255}));

    renderer->redraw();
    EXPECT_EQ(walked, 2);
    EXPECT_FALSE(renderer->drawing());  // still undrawn from here on
    auto now = renderer->screenshot();
    ASSERT_TRUE(now);
    EXPECT_EQ(pixel(*now, 480, 320), (std::array<int, 4>{0, 0, 255, 255}));

    renderer->setDrawing(true);
    bg->setColor(0, 1, 0);
    EXPECT_EQ(pixel(drawOnce({bg, stage}), 480, 320), (std::array<int, 4>{0, 255, 0, 255}));
    EXPECT_EQ(walked, 3);
}

// The GL backend lets a picture's CPU pixels go once the driver has them; a
// renderer opened later (GL in a new context, or software) reads them again
// from the file, never from a texture of a context that has gone.
TEST_P(RenderTest, APictureDrawnByAClosedRendererIsDrawnByTheNextFromItsFile) {
    if (GetParam() != Backend::GL) GTEST_SKIP() << "the GL backend's case";
    auto t = texture("quad_again.png", testsupport::quadrantImage(16, 16));
    auto stage = engine::Stage2D::create();
    sprite(stage, t, 100, 100)->setScale(4);
    const std::array<int, 4> red{255, 0, 0, 255}, green{0, 255, 0, 255};  // top-left, top-right
    auto check = [&](const char* which) {
        engine::Image img = drawOnce({stage});
        EXPECT_EQ(pixel(img, 80, 80), red) << which;
        EXPECT_EQ(pixel(img, 120, 80), green) << which;
    };
    check("the first GL renderer");
    for (Backend next : {Backend::GL, Backend::Software}) {
        closeRenderer();
        openFor = next;
        renderer = (next == Backend::GL ? engine::Renderer::openHeadless(960, 640)
                                        : engine::Renderer::open(engine::openMemoryDisplay({960, 640})))
                       .release();
        ASSERT_NE(renderer, nullptr);
        check(next == Backend::GL ? "a second GL renderer" : "the software renderer");
    }
    EXPECT_EQ(t->width(), 16);
    EXPECT_EQ(t->byteSize(), 16u * 16 * 4);
}

INSTANTIATE_TEST_SUITE_P(Backends, RenderTest, ::testing::Values(Backend::GL, Backend::Software),
                         [](const auto& info) { return info.param == Backend::GL ? "GL" : "Software"; });

}  // namespace
