// The stadium's formations tab as the player sees it, on both backends
// against the same golden: the eight rows, the tile of 433 and its price.

#include <gtest/gtest.h>

#include "MiniGamesFixture.hpp"
#include "kilnplugins/display_ex.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/ui/stadiumcenter/stadium.hpp"
#include "support/BackendRenderFixture.hpp"
#include "support/GoldenImage.hpp"

namespace {

using engine::Value;

class StadiumRender : public testsupport::BackendRenderOver<minigames::MiniGamesTest> {
protected:
    void SetUp() override {
        BackendRenderOver::SetUp();
        if (HasFatalFailure()) return;
        eng().setDrawHook([] { velmora::display_ex::drawStages(); });
        // A club past level 13, so that the formations tab opens.
        velmora::userInfo::setLV(double(15 - velmora::userInfo::getLV()));
    }
};

TEST_P(StadiumRender, TheFormationsTab) {
    auto s = velmora::uiManager::newUI(agent, Value::table(), Value("stadium"));
    ASSERT_TRUE(s);
    s->show({});
    auto st = velmora::stadium::current();
    ASSERT_TRUE(st);
    ASSERT_TRUE(runUntil([&] {
        return velmora::component::FootballerCardPage::built(1) && st->form->rows.size() == 8 && st->form->tile;
    }));
    st->tapTab(2);
    advance(0.5, 1.0 / 30);
    frames(1);
    auto shot = renderer->screenshot();
    ASSERT_TRUE(shot);
    EXPECT_TRUE(testsupport::matchesGolden(*shot, "stadium_formations"));
}

INSTANTIATE_TEST_SUITE_P(Backends, StadiumRender,
                         ::testing::Values(testsupport::Backend::GL, testsupport::Backend::Software),
                         testsupport::BackendRenderOver<minigames::MiniGamesTest>::backendName);

}  // namespace
