// The developer's scenes as drawn: the zone viewer, the perspective check,
// the formation viewer on 433 and the command panel's grid.

#include <gtest/gtest.h>

#include <vector>

#include "ScreenRenderFixture.hpp"
#include "engine/Input.hpp"
#include "engine/Modules.hpp"
#include "kilnplugins/director.hpp"
#include "scripts/check/checkScenes.hpp"
#include "scripts/ui/ui_gm.hpp"
#include "support/GoldenImage.hpp"

namespace {

using engine::Value;
namespace check = velmora::checkScenes;

// Each test brings a scene to a fixed state by module loads and keys, then compares it with a
// stored image. The result is returned rather than asserted inside the helper, so a mismatch is
// reported at the calling line and the test goes on to its next image.
class DeveloperRender : public testsupport::ScreenRenderFixture {
protected:
    ::testing::AssertionResult shot(const char* golden) {
        // Two frames are run first so that the picture shows the state after the last key or call.
        frames(2);
        auto image = renderer->screenshot();
        if (!image) return ::testing::AssertionFailure() << "no screenshot";
        return testsupport::matchesGolden(*image, golden);
    }
};

TEST_F(DeveloperRender, TheZoneViewerAndThePerspectiveCheckMatchTheirGoldens) {
    velmora::director::load(Value(check::kTestArea));
    frames(1);
    engine::input::injectKey("right");
    engine::input::injectKey("right");
    engine::input::injectKey("right");  // zone 10001, the left half
    EXPECT_TRUE(shot("check_zone_viewer"));
    velmora::director::load(Value(check::kTestField));
    frames(1);
    for (int i = 0; i < 3; ++i) engine::input::injectKey("right");
    EXPECT_TRUE(shot("check_perspective"));
}

TEST_F(DeveloperRender, TheFormationViewerOn433MatchesItsGolden) {
    auto ids = check::formations();
    // The viewer takes a 1-based place in the formation list, not the formation's number, so 433
    // is looked up: found at index 4 it would give 5.
    int k = 1;
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == 433) k = int(i) + 1;
    velmora::director::load(Value(check::kTestFormation), Value(k));
    frames(1);
    engine::input::injectKey("107");
    EXPECT_TRUE(shot("check_formation_433"));
}

TEST_F(DeveloperRender, ThePanelsGridMatchesItsGolden) {
    // An empty function is loaded as the module, which gives the director a current agent to hang
    // the panel on without a scene of its own behind the grid.
    velmora::director::load(Value::function([](std::span<const Value>) { return Value(); }));
    frames(1);
    Value panel = engine::modules::run(
        velmora::ui_gm::kModule, std::vector<Value>{Value(velmora::director::currentRuntimeAgent()), Value::table()});
    // The panel is opened through the table the module returned, the way a script would call it.
    panel.get("tryshow").call();
    EXPECT_TRUE(shot("developer_panel"));
}

}  // namespace
