/*
 * Renders a scene of wrapped coloured text and a tinted bitmap-font line offscreen, then checks
 * the screenshot twice: by counting pixels of the expected colours in each text's area, and
 * against a stored image.
 */
#include <gtest/gtest.h>

#include "TextFixtures.hpp"
#include "engine/Renderer.hpp"
#include "engine/Screen.hpp"
#include "engine/Stage.hpp"
#include "kilnplugins/Font.hpp"
#include "kilnplugins/ttffont.hpp"
#include "support/EngineFixture.hpp"
#include "support/GoldenImage.hpp"

namespace {

class TextRenderTest : public testsupport::EngineFixture {};

// Counts pixels whose colour is near (r, g, b) inside the rectangle.
int near(const engine::Image& img, int l, int t, int r, int b, std::array<int, 3> want) {
    int n = 0;
    for (int y = t; y < b; ++y)
        for (int x = l; x < r; ++x) {
            // A channel may differ by up to 39, which lets in slightly blended glyph edges; alpha
            // is not compared.
            const std::uint8_t* p = img.at(x, y);
            if (std::abs(p[0] - want[0]) < 40 && std::abs(p[1] - want[1]) < 40 && std::abs(p[2] - want[2]) < 40) ++n;
        }
    return n;
}

TEST_F(TextRenderTest, WrappedColouredChineseAndABitmapLineMatchGolden) {
    auto renderer = engine::Renderer::openHeadless(480, 240);
    ASSERT_NE(renderer, nullptr) << "no offscreen GL (is Mesa installed? tools/setup)";
    engine::screen::setViewSize({480, 240});
    engine::screen::setContentSize({480, 240}, engine::screen::ContentMode::Fit);  // one pixel per unit
    ASSERT_TRUE(textfixtures::installDigits());
    velmora::sysfonts::load();

    auto bg = engine::BgColorStage::create(0.1, 0.12, 0.2);
    auto stage = engine::Stage2D::create();
    auto notice = velmora::newText(stage, velmora::sysfonts::sysfont20());
    auto* text = velmora::presentations::of<velmora::Text>(notice).get();
    text->setAnchor(-0.5, -0.5);
    text->setMaxWidth(300);  // as screens do: the limit first, then the text
    // The last six digits after "|c" are the colour: ffd700 is the (255, 215, 0) counted below.
    text->setText(std::string("|cffffd700球队经理：|cffffffff欢迎来到 Velmora 足球俱乐部！本赛季的目标是联赛冠军。"));
    notice->setPosition(20, 16);

    auto error = velmora::newText(stage, velmora::sysfonts::sysfont14(), "|cff10415d网络连接失败！|cffff6060请重试||");
    velmora::presentations::of<velmora::Text>(error)->setAnchor(-0.5, 0);
    error->setPosition(20, 130);

    auto digits = velmora::Font::newWithUri("data://fonts/digits.fnt");
    frames(1);  // the page loads
    auto line = velmora::newText(stage, digits, "2010|A0");
    line->setScale(3);
    line->setPosition(240, 190);  // centred
    // The white glyphs take the mask's colour: 0.5, 1 and 0.6 of 255 give about (128, 255, 153).
    line->setMaskColor({0.5f, 1, 0.6f, 1});

    // The background is drawn first, or it would cover the text.
    eng().setDrawHook([bg, stage] {
        (*bg)();
        (*stage)();
    });
    frames(1);
    auto img = renderer->screenshot();
    ASSERT_TRUE(img);
    EXPECT_GT(near(*img, 20, 16, 140, 40, {255, 215, 0}), 30);      // the gold title
    EXPECT_GT(near(*img, 20, 40, 320, 110, {255, 255, 255}), 200);  // white lines, wrapped within 300
    // The text starts at 20 and wraps within 300, so it ends by 320 and no white may appear from
    // 330 on.
    EXPECT_EQ(near(*img, 330, 16, 480, 110, {255, 255, 255}), 0);
    EXPECT_GT(near(*img, 110, 120, 200, 140, {255, 96, 96}), 10);
    EXPECT_GT(near(*img, 130, 160, 350, 230, {128, 255, 153}), 200);  // the bitmap line, tinted
    EXPECT_TRUE(testsupport::matchesGolden(*img, "text_scene"));
}

}  // namespace
