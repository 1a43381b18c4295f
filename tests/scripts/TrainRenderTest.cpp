// The feeding screen in its material phase with the preview shown, and the
// result of a successful star training once its bars have grown, as the
// player sees them, on both backends.
#include <gtest/gtest.h>

#include "BackendScreenRender.hpp"
#include "TrainingFixture.hpp"
#include "scripts/ui/traincenter/successBack.hpp"
#include "scripts/ui/traincenter/teamertrain.hpp"

namespace {

using engine::Value;
using testsupport::Backend;

using TrainRender = testsupport::BackendScreenRender<training::TrainingTest>;

TEST_P(TrainRender, FeedingWithMaterialsAndThePreview) {
    auto s = open<velmora::teamertrain::TeamerTrainScreen>("teamertrain");
    frames(2);
    for (std::int64_t uuid : {3403LL, 3401LL, 3423LL}) {
        velmora::component::fireTap(s->tileOf(uuid)->selectors, "bt_role_button");
        frames(1);
    }
    advance(2.5);
    ASSERT_TRUE(s->shown("frame_trainremove_1"));
    expectGolden("training_feeding_preview");
}

TEST_P(TrainRender, AStarTrainingResultAfterItsBars) {
    auto card = velmora::cards::getCards(3410);
    ASSERT_TRUE(card);
    Value before = velmora::successBack::recordOf(*card), after = velmora::successBack::recordOf(*card);
    before.set("intsylv", Value(1LL));
    after.set("intsylv", Value(2LL));
    for (const char* f : {"spe", "sho", "dri"}) after.set(f, Value(after.get(f).asNumber() + 12));
    auto s = velmora::uiManager::newUI(agent, Value::table(), "successback");
    ASSERT_TRUE(s);
    s->show({before, after, Value("teamerscoop"), Value()});
    advance(1.2);
    expectGolden("training_result_scoop");
}

INSTANTIATE_TEST_SUITE_P(Backends, TrainRender, ::testing::Values(Backend::GL, Backend::Software),
                         testsupport::BackendRenderFixture::backendName);

}  // namespace
