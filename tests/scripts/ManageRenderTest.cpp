// The management centre as the player sees it, on both backends against the
// same goldens: the main view with the radar grown, the editing view with a
// pitch footballer and a candidate in the swap panel and its marks, and the
// formation screen's first page. Replies come from the scripted server with
// tests/fixtures/lineup2.json.

#include <gtest/gtest.h>

#include "BackendScreenRender.hpp"
#include "ManageFixture.hpp"
#include "scripts/ui/managecenter/managecenter.hpp"
#include "scripts/ui/managecenter/teamform.hpp"
#include "scripts/uiManager.hpp"

namespace {

namespace mc = velmora::managecenter;
using engine::Value;

class ManageRender : public testsupport::BackendScreenRender<managetest::ManageTest> {
protected:
    void shot(const char* golden) {
        auto image = renderer->screenshot();
        ASSERT_TRUE(image);
        EXPECT_TRUE(testsupport::matchesGolden(*image, golden));
    }
    mc::ManageCenterPtr centre() {
        auto s =
            std::dynamic_pointer_cast<mc::ManageCenter>(velmora::uiManager::newUI(host, Value(), Value(mc::kName)));
        s->show({});
        advance(3);
        return s;
    }
};

TEST_P(ManageRender, TheMainViewWithTheRadarGrownMatchesGolden) {
    auto s = centre();
    ASSERT_FALSE(s->radar()->growing());
    shot("manage_centre");
}

TEST_P(ManageRender, TheEditingViewWithBothSidesOfTheSwapPanelMatchesGolden) {
    auto s = centre();
    s->chooseHead(4);
    for (const auto& t : s->strip())
        if (t->cardData->uuid() == 3325) velmora::component::fireTap(t->selectors, "bt_role_button");
    advance(1);
    ASSERT_TRUE(s->panel()->rData);
    shot("manage_centre_swap");
}

TEST_P(ManageRender, TheFormationScreensFirstPageMatchesGolden) {
    auto s = velmora::uiManager::newUI(host, Value(), Value(velmora::teamFormScreen::kName));
    s->show({Value()});
    advance(1);
    shot("manage_formations");
}

TEST_P(ManageRender, TheTacticsScreenMatchesGolden) {
    auto s = velmora::uiManager::newUI(host, Value(), Value(velmora::teamTacticsScreen::kName));
    s->show({});
    advance(1);
    shot("manage_tactics");
}

INSTANTIATE_TEST_SUITE_P(Backends, ManageRender,
                         ::testing::Values(testsupport::Backend::GL, testsupport::Backend::Software),
                         testsupport::BackendRenderOver<managetest::ManageTest>::backendName);

}  // namespace
