// The tutorial as the player sees it over the hub: guide 1's first bubble with
// the figure, its spotlight and hand on the management centre's button, and
// its mirrored bubble, on both backends against the same goldens.

#include <gtest/gtest.h>

#include "engine/Display.hpp"
#include "engine/Renderer.hpp"
#include "engine/Sprite.hpp"
#include "engine/Texture.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/global.hpp"
#include "scripts/guide/guide.hpp"
#include "scripts/guide/guideManager.hpp"
#include "support/BackendRenderFixture.hpp"
#include "support/GoldenImage.hpp"
#include "support/Taps.hpp"
#include "support/TutorialDoubles.hpp"

namespace {

namespace gm = velmora::guideManager;
namespace guide = velmora::guide;
namespace td = testsupport::tutorialdoubles;

using testsupport::Backend;

class GuideRender : public testsupport::BackendRenderFixture {
protected:
    void SetUp() override {
        BackendRenderFixture::SetUp();
        if (HasFatalFailure()) return;
        velmora::sysfonts::load();
        velmora::global::load();
        eng().setDrawHook([] { velmora::display_ex::drawStages(); });
        td::install();
        agent = eng().root()->newAgent();
        // A pitch stands in for the hub's picture (the hub's layout has no art
        // of its own yet); the hub's members are registered but not drawn.
        auto back = velmora::display_ex::newStage2D()->newNode();
        auto picture = engine::textures::loadNow("res://res/ui/Resources/launcher/bg_launcher.png");
        back->setPresentation(std::make_shared<engine::ImageRect>(
            picture, engine::Rect{0, 0, double(picture->width()), double(picture->height())}));
        // The picture is drawn from the design area's top-left corner.
        back->setPosition(picture->width() / 2.0, picture->height() / 2.0);
        auto hub = td::build(agent, "mainui");
        hub->built.root->hide();
    }
    void expectShot(const char* golden) {
        frames(1);
        auto shot = renderer->screenshot();
        ASSERT_TRUE(shot);
        EXPECT_TRUE(testsupport::matchesGolden(*shot, golden));
    }
    engine::Agent::Ptr agent;
};

TEST_P(GuideRender, Guide1sBubblesAndPointerMatchGoldens) {
    gm::checkWithData(agent, guide::loadScript(1));
    auto r = gm::running().back();
    advance(0.5);
    ASSERT_EQ(r->currentOp(), "showText");
    advance(0.75);  // the figure a quarter into its breath
    expectShot("guide_bubble");
    for (int i = 0; i < 20 && r->currentOp() != "waitButton"; ++i) {
        if (r->currentOp() == "showText") testsupport::tapAt(5, 5);
        advance(0.1);
    }
    ASSERT_EQ(r->currentOp(), "waitButton");
    advance(0.3);
    expectShot("guide_spotlight");
    gm::stopAll();
    // The mirrored bubble of guide 1, on its own.
    const guide::Script& all = guide::loadScript(1);
    guide::Script mirrored;
    for (std::size_t i = 0; i + 1 < all.size(); ++i)
        if (all[i].op == "showScale9Mode" && all[i].args.at(12).asNumber() < 0) mirrored = {all[i], all[i + 1]};
    ASSERT_EQ(mirrored.size(), 2u);
    gm::checkWithData(agent, mirrored);
    advance(0.75);
    expectShot("guide_mirrored");
}

INSTANTIATE_TEST_SUITE_P(Backends, GuideRender, ::testing::Values(Backend::GL, Backend::Software),
                         GuideRender::backendName);

}  // namespace
