// The busy overlay and the energy purchase form as the player sees them.

#include <gtest/gtest.h>

#include "engine/Json.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/global.hpp"
#include "scripts/ui/createConfirm.hpp"
#include "scripts/ui/tipbox.hpp"
#include "support/GoldenImage.hpp"
#include "support/RenderFixture.hpp"

namespace {

class FrameworkRender : public testsupport::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        velmora::sysfonts::load();  // as the launcher does before any screen
        velmora::global::load();    // as the scripts' main module does
        eng().setDrawHook([] { velmora::display_ex::drawStages(); });
    }
};

TEST_F(FrameworkRender, TheBusyOverlayMatchesGolden) {
    velmora::tipbox::tip();
    advance(0.5);
    ASSERT_TRUE(velmora::tipbox::shown());
    auto shot = renderer->screenshot();
    ASSERT_TRUE(shot);
    EXPECT_TRUE(testsupport::matchesGolden(*shot, "busy_overlay"));
}

TEST_F(FrameworkRender, TheEnergyPurchaseFormMatchesGolden) {
    auto d = velmora::createConfirm::create(
        nullptr, [] {}, engine::json::parse(R"({"cost": 10, "energy": 60, "times": 1, "total": 3})"), 5);
    advance(0.6);  // after the pop-in
    ASSERT_TRUE(d->isShown());
    auto shot = renderer->screenshot();
    ASSERT_TRUE(shot);
    EXPECT_TRUE(testsupport::matchesGolden(*shot, "energy_purchase"));
}

}  // namespace
