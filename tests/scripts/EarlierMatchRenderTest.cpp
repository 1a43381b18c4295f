// The earlier stage map as the player would have seen it: the first
// country, whose normal box is earned and waiting, whose hard box is
// claimed and whose nightmare bar stands at its second stage, on both
// backends against one golden. Replies come from the fixture scripts
// without a server (tests/fixtures/superseded.json over the road's).

#include <gtest/gtest.h>

#include "ScriptedRenderFixture.hpp"
#include "scripts/logic/level.hpp"
#include "scripts/logic/level1.hpp"
#include "scripts/ui/match/matchLeve2.hpp"

namespace {

using engine::Value;

class EarlierMatchRender : public testsupport::ScriptedRender {
protected:
    void SetUp() override {
        ScriptedRender::SetUp();
        startWith({"club.json", "matchroad.json", "superseded.json"});
    }
};

TEST_P(EarlierMatchRender, TheEarlierStageMapWithItsThreeDegreeBoxesMatchesGolden) {
    Value cases = clubtest::fixtureJson("superseded.json").get("cases");
    (*overrides_)["level.getprogress"] = cases.get("level.getprogress live");
    velmora::level::reqProgress();
    frames(2);
    overrides_->erase("level.getprogress");
    velmora::level1::reqProgress();
    velmora::level1::reqProgressState();
    frames(2);
    auto map = velmora::matchLeve2::Leve2Screen::make(host);
    map->show({Value(1)});
    frames(1);
    ASSERT_TRUE(map->flags()[0]->tile()->tap());
    advance(3);  // past the earned box's first glow
    shot("match_earlier_stage_map");
}

INSTANTIATE_TEST_SUITE_P(Backends, EarlierMatchRender,
                         ::testing::Values(testsupport::Backend::GL, testsupport::Backend::Software),
                         testsupport::BackendRenderFixture::backendName);

}  // namespace
