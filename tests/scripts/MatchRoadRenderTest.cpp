// The match road as the player sees it: the versus screen with the two
// sample teams after their entry, the world tour with continent 1 in the
// centre, the stage map of country 101 with the progress at its fifth
// stage, the match menu after its entry and the club challenge with its first
// card in front, on both backends against the same goldens. Replies come from
// tests/fixtures/matchroad.json without a server.

#include <gtest/gtest.h>

#include <map>

#include "ScriptedRenderFixture.hpp"
#include "scripts/logic/level.hpp"
#include "scripts/uiManager.hpp"

namespace {

using engine::Value;

class MatchRoadRender : public testsupport::ScriptedRender {
protected:
    void SetUp() override {
        ScriptedRender::SetUp();
        startWith({"matchroad.json"});
    }
    void progress(const std::string& normal) {
        (*overrides_)["level.getprogress"] = engine::json::parse(R"({"retval": {"normal": )" + normal + "}}");
        velmora::level::reqProgress();
        frames(2);
    }
};

TEST_P(MatchRoadRender, TheVersusScreenAfterBothEntriesMatchesGolden) {
    progress(R"({"continent": 1, "nation": 101, "id": 11101005})");
    auto vs = velmora::uiManager::getUI(host, Value(), Value("garenaVs"));
    vs->show({Value(11101003), Value(1), clubtest::fixtureJson("match/input.json")});
    advance(3);
    shot("match_versus");
}

TEST_P(MatchRoadRender, TheWorldTourWithContinentOneInTheCentreMatchesGolden) {
    progress(R"({"continent": 1, "nation": 101, "id": 11101005})");
    auto tour = velmora::uiManager::newUI(host, Value(), Value("worldTourChallenge"));
    tour->show({});
    advance(1);
    shot("match_world_tour");
}

TEST_P(MatchRoadRender, TheStageMapOfTheFirstCountryAtItsFifthStageMatchesGolden) {
    progress(R"({"continent": 1, "nation": 101, "id": 11101005})");
    (*overrides_)["level.getLvProgressState"] = engine::json::parse(R"({"retval": {"101": [-1, -1, -1]}})");
    auto map = velmora::uiManager::newUI(host, Value(), Value("matchLevel"));
    map->show({Value(1), Value(1)});
    advance(3);  // past the fifth button's unlock
    shot("match_stage_map");
}

TEST_P(MatchRoadRender, TheMatchMenuAfterItsEntryMatchesGolden) {
    auto menu = velmora::uiManager::newUI(host, Value(), Value("choice"));
    menu->show({});
    advance(1);
    shot("match_menu");
}

TEST_P(MatchRoadRender, TheClubChallengeWithItsFirstCardInFrontMatchesGolden) {
    (*overrides_)["level.getAllActLevelInfo"] =
        clubtest::fixtureJson("matchmenu.json").get("answers").get("level.getAllActLevelInfo");
    auto club = velmora::uiManager::newUI(host, Value(), Value("club"));
    club->show({});
    advance(1.5);
    shot("match_club");
}

INSTANTIATE_TEST_SUITE_P(Backends, MatchRoadRender,
                         ::testing::Values(testsupport::Backend::GL, testsupport::Backend::Software),
                         testsupport::BackendRenderFixture::backendName);

}  // namespace
