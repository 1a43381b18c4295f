// Star training with its target and materials, and the break-through with a
// footballer chosen, as the player sees them, on both backends.

#include <gtest/gtest.h>

#include "BackendScreenRender.hpp"
#include "TrainingScreensFixture.hpp"
#include "scripts/ui/traincenter/teamerbreak.hpp"
#include "scripts/ui/traincenter/teamerscoop.hpp"

namespace {

using engine::Value;
using testsupport::Backend;

using StarBreakAwakeRender = testsupport::BackendScreenRender<trainingscreens::TrainingScreens>;

TEST_P(StarBreakAwakeRender, StarTrainingWithATargetAndTwoMaterials) {
    auto s = std::dynamic_pointer_cast<velmora::teamerscoop::ScoopScreen>(
        velmora::uiManager::newUI(agent, Value(), Value("teamerscoop")));
    ASSERT_TRUE(s);
    s->show({});
    s->tapTile(3406);
    s->tapTile(3407);
    s->tapTile(3408);
    advance(2.0);  // the tiles have turned to their rates
    expectGolden("star_training");
}

TEST_P(StarBreakAwakeRender, BreakThroughWithAFootballerChosen) {
    auto s = std::dynamic_pointer_cast<velmora::teamerbreak::BreakScreen>(
        velmora::uiManager::newUI(agent, Value(), Value("teamerbreak")));
    ASSERT_TRUE(s);
    s->show({});
    s->tapTile(3420);
    advance(0.5);
    expectGolden("break_through");
}

INSTANTIATE_TEST_SUITE_P(Backends, StarBreakAwakeRender, ::testing::Values(Backend::GL, Backend::Software),
                         StarBreakAwakeRender::backendName);

}  // namespace
