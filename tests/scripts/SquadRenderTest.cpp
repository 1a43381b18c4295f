// The squad screen's first page and the equipment screen with its tray up,
// as the player sees them, on both backends.

#include <gtest/gtest.h>

#include "SquadFixture.hpp"
#include "kilnplugins/display_ex.hpp"
#include "scripts/ui/managecenter/teamMember.hpp"
#include "scripts/ui/traincenter/teamerequipment.hpp"
#include "support/BackendRenderFixture.hpp"
#include "support/GoldenImage.hpp"

namespace {

using engine::Value;
using testsupport::Backend;

class SquadRender : public testsupport::BackendRenderOver<squadtest::SquadTest> {
protected:
    void SetUp() override {
        BackendRenderOver::SetUp();
        if (HasFatalFailure()) return;
        eng().setDrawHook([] { velmora::display_ex::drawStages(); });
    }
    void expectGolden(const char* name) {
        frames(2);
        auto shot = renderer->screenshot();
        ASSERT_TRUE(shot);
        EXPECT_TRUE(testsupport::matchesGolden(*shot, name));
    }
    void settleScreen() {
        advance(1);
        settleRequests(60);
        advance(1);
    }
};

class EquipmentRender : public SquadRender {
protected:
    EquipmentRender() { script = "equipment.json"; }
};

TEST_P(SquadRender, TheSquadsFirstPageWithACardPicked) {
    ASSERT_FALSE(settle([](auto done) {
        velmora::equip::getList([done](const velmora::Error& e, const velmora::equip::Store&) { done(e); });
    }));
    open("teamMembers");
    settleScreen();
    auto s = velmora::teamMember::current();
    ASSERT_TRUE(s);
    auto tile = s->tileOf(3020);
    ASSERT_TRUE(tile);
    ASSERT_TRUE(velmora::component::fireTap(tile->selectors, "bt_role_button"));
    settleScreen();
    expectGolden("squad_page");
}

TEST_P(EquipmentRender, TheEquipmentScreenWithTheFreeJerseysUp) {
    open("teamerequipment", {Value(5001)});
    settleScreen();
    auto s = velmora::teamerequipment::current();
    ASSERT_TRUE(s && s->chosen);
    s->slots->select(Value("bt_switch_trainequip_2"));
    settleScreen();
    ASSERT_TRUE(s->trayUp);
    expectGolden("equipment_tray_up");
}

INSTANTIATE_TEST_SUITE_P(Backends, SquadRender, ::testing::Values(Backend::GL, Backend::Software),
                         testsupport::BackendRenderFixture::backendName);
INSTANTIATE_TEST_SUITE_P(Backends, EquipmentRender, ::testing::Values(Backend::GL, Backend::Software),
                         testsupport::BackendRenderFixture::backendName);

}  // namespace
