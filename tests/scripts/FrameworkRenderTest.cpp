// The busy overlay and the energy purchase form as the player sees them.

#include <gtest/gtest.h>

#include "ScreenRenderFixture.hpp"
#include "engine/Json.hpp"
#include "scripts/ui/shared/createConfirm.hpp"
#include "scripts/ui/shared/tipbox.hpp"
#include "support/GoldenImage.hpp"

namespace {

// Both tests put a widget on screen, let it settle for a fixed time and compare the frame with a
// stored image, so the waiting time is part of what the image shows.
class FrameworkRender : public testsupport::ScreenRenderFixture {};

TEST_F(FrameworkRender, TheBusyOverlayMatchesGolden) {
    velmora::tipbox::tip();
    advance(0.5);
    // Checked before the picture is taken, so an overlay that never appeared fails here and not as
    // a mere image difference.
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
