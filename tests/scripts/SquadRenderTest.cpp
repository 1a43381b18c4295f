// The squad screen's first page, the equipment screen with its tray up and
// the warehouse, as the player sees them, on both backends.

#include <gtest/gtest.h>

#include "BackendScreenRender.hpp"
#include "SquadFixture.hpp"
#include "scripts/ui/managecenter/teamMember.hpp"
#include "scripts/ui/traincenter/teamerequipment.hpp"

namespace {

using engine::Value;
using testsupport::Backend;

// Takes golden pictures of the squad screens on top of the scripted squad session. A test opens a
// screen, lets it settle undrawn, brings it to the wanted state and only then calls shoot().
class SquadRender : public testsupport::BackendScreenRender<squadtest::SquadTest> {
protected:
    // The screens settle over many frames; only the last ones are drawn, which keeps the software backend quick.
    void SetUp() override {
        BackendScreenRender::SetUp();
        // A fatal assertion in the base set-up returns from that function only, so it has to be
        // checked for here before going on.
        if (HasFatalFailure()) return;
        eng().setDrawHook([] {});
    }
    void shoot(const char* name) {
        // Puts real drawing back in place of the empty hook, so the picture shows the state
        // reached by now.
        eng().setDrawHook([] { velmora::display_ex::drawStages(); });
        expectGolden(name);
    }
    // Time is run on both sides of the requests: first for the opening, then for whatever their
    // answers set in motion.
    void settleScreen() {
        advance(1);
        settleRequests(60);
        advance(1);
    }
};

class EquipmentRender : public SquadRender {
protected:
    // Chosen in the constructor because SetUp() loads the script, and it runs after construction.
    EquipmentRender() { script = "equipment.json"; }
};

TEST_P(SquadRender, TheSquadsFirstPageWithACardPicked) {
    // The equipment list is fetched before the screen opens, so the page is built with it at hand.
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
    shoot("squad_page");
}

TEST_P(EquipmentRender, TheEquipmentScreenWithTheFreeJerseysUp) {
    open("teamerequipment", {Value(5001)});
    settleScreen();
    auto s = velmora::teamerequipment::current();
    ASSERT_TRUE(s && s->chosen);
    s->slots->select(Value("bt_switch_trainequip_2"));
    settleScreen();
    // A tray that failed to rise stops the test here, with a clearer message than a picture that
    // differs.
    ASSERT_TRUE(s->trayUp);
    shoot("equipment_tray_up");
}

TEST_P(SquadRender, TheWarehouseWithItsThreeItems) {
    open("teamwarehouse");
    settleScreen();
    shoot("warehouse");
}

INSTANTIATE_TEST_SUITE_P(Backends, SquadRender, ::testing::Values(Backend::GL, Backend::Software),
                         testsupport::BackendRenderFixture::backendName);
// A derived fixture is a suite of its own to the test framework, so its tests run only with this
// separate instantiation.
INSTANTIATE_TEST_SUITE_P(Backends, EquipmentRender, ::testing::Values(Backend::GL, Backend::Software),
                         testsupport::BackendRenderFixture::backendName);

}  // namespace
