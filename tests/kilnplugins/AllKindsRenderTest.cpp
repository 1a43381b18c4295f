/*
 * Builds a layout document, runs it for a second on an offscreen renderer and compares the
 * screenshot with a stored golden image. Fonts and the header label are prepared before the
 * document is built, and the draw hook is set before the frames that should be drawn.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "LayoutTestSupport.hpp"
#include "TextFixtures.hpp"
#include "engine/Font.hpp"
#include "engine/Renderer.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "support/GoldenImage.hpp"

namespace {

using namespace velmora;

class AllKindsRender : public layouttest::LayoutFixture {
protected:
    // The suite owns this raw pointer until TearDownTestSuite deletes it; a null result is
    // reported by SetUp.
    static void SetUpTestSuite() { renderer = engine::Renderer::openHeadless(960, 640).release(); }
    static void TearDownTestSuite() {
        delete renderer;
        renderer = nullptr;
    }
    void SetUp() override {
        LayoutFixture::SetUp();
        ASSERT_NE(renderer, nullptr) << "no offscreen GL (is Mesa installed? tools/setup)";
    }
    static engine::Renderer* renderer;
};
engine::Renderer* AllKindsRender::renderer = nullptr;

// The document of every widget kind, built with its header label given a
// size, drawn headless after a second of play.
TEST_F(AllKindsRender, EveryKindMatchesGolden) {
    installAllKindsFonts();
    // A fatal assertion inside a helper only returns from that helper, so the test has to stop
    // itself.
    if (HasFatalFailure()) return;
    sizeHeaderLabel();
    if (HasFatalFailure()) return;

    auto agent = eng().root()->newAgent();
    auto built = gameui::newCCB(agent, {}, "res://ui/allkinds.ccb");
    ASSERT_TRUE(built.symbols.count("btnOk_MM"));
    eng().setDrawHook([] { display_ex::drawStages(); });
    advance(1.0);
    frames(3);
    auto shot = renderer->screenshot();
    ASSERT_TRUE(shot);
    EXPECT_TRUE(testsupport::matchesGolden(*shot, "allkinds_scene"));
}

}  // namespace
