// The world tour against the scripted server: the carousel's slots and
// turns, the drags, the degree buttons with their notices, the road into the
// stage map, the close and the tutorial's hooks.

#include <gtest/gtest.h>

#include <algorithm>

#include "MatchRoadFixture.hpp"
#include "engine/Json.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/guide/guide.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/ui/component/smallPopups.hpp"
#include "scripts/ui/match/garenaVs.hpp"
#include "scripts/ui/match/matchLevel.hpp"
#include "scripts/ui/match/worldTourChallenge.hpp"
#include "scripts/ui/shared/createConfirm.hpp"
#include "scripts/ui/shared/eventCollection.hpp"

namespace {

using engine::Value;
namespace level = velmora::level;
namespace wt = velmora::worldTourChallenge;
namespace ntx = velmora::nodes_turn_x;

// Drives the tour screen through taps, drags and guide hooks, with progress coming from the
// scripted server. Most tests first set the progress, then open the screen and let time pass until
// its opening turns are over, since a running turn swallows drags. They then read the carousel's
// centred continent, the dialogs and notices, or the stage map that a degree button opens. The
// last test follows the whole road from the tour to the match scene.
class WorldTour : public matchroad::MatchRoadTest {
protected:
    // Builds the screen through the UI manager and shows it at once, with the close callback as
    // its one argument. A failed cast is recorded and returned as null, because the fatal
    // assertions cannot be used in a function that returns a value.
    wt::TourScreenPtr open(Value close = Value()) {
        auto s = std::dynamic_pointer_cast<wt::TourScreen>(velmora::uiManager::newUI(host, Value(), Value(wt::kName)));
        EXPECT_TRUE(s);
        if (s) s->show({close});
        return s;
    }
    // Counts every playing of the turn cue so far, so a test compares the counts before and after
    // the action it looks at.
    int cues() const {
        auto p = played();
        return static_cast<int>(std::count(p.begin(), p.end(), "res://res/sound/sound/sound_universal_002.ogg"));
    }
};

}  // namespace

TEST_F(WorldTour, FiveTilesStandInTheirSlots) {
    auto parent = engine::Node::create();
    velmora::display_ex::newStage2D()->addChild(parent);
    std::vector<engine::Node::Ptr> nodes;
    for (int i = 0; i < 5; ++i) {
        nodes.push_back(engine::Node::create());
        parent->addChild(nodes.back());
    }
    auto c = ntx::Nodes_turn::create(parent, host, nodes, wt::carouselSettings());
    struct Slot {
        double x, scale, brightness;
    };
    // Each slot away from the centre moves 450 across, loses 0.2 of scale and 0.4 of brightness:
    // the outermost ends at 900, 0.6 and 0.2.
    const Slot slots[5] = {{-900, 0.6, 0.2}, {-450, 0.8, 0.6}, {0, 1, 1}, {450, 0.8, 0.6}, {900, 0.6, 0.2}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(nodes[i]->position().x, slots[i].x) << i;
        EXPECT_DOUBLE_EQ(nodes[i]->position().y, 0);
        EXPECT_NEAR(nodes[i]->scaleX(), slots[i].scale, 1e-9);
        EXPECT_NEAR(nodes[i]->maskColor().r, slots[i].brightness, 1e-6);
    }
    // Positions count from 1, so the node at index 2, standing in the centre, is number 3.
    EXPECT_EQ(c->current(), 3);
    // The value is true although nothing turns, so it cannot be read by its name.
    EXPECT_TRUE(c->moving()) << "no turn runs yet";
    EXPECT_EQ(parent->scissors().size(), 1u);
    // A carousel without nodes is refused with an exception.
    EXPECT_THROW(ntx::Nodes_turn::create(parent, host, {}, wt::carouselSettings()), std::exception);
}

TEST_F(WorldTour, ItOpensWithTheReachedContinentInTheCentre) {
    struct Case {
        const char* progress;
        int reached, turns;
    };
    // The carousel starts with 3 in the centre and takes the shorter way round: one step to 2 and
    // another to 1, or through 4 to 5, hence two turns for either end and none for 3.
    for (const Case& c : {Case{R"({"continent": 1, "nation": 101, "id": 11101001})", 1, 2},
                          Case{R"({"continent": 3, "nation": 315, "id": 11315001})", 3, 0},
                          Case{R"({"continent": 5, "nation": 529, "id": 11529001})", 5, 2}}) {
        SCOPED_TRACE(c.reached);
        server().answer("level.getprogress",
                        clubtest::json(std::string(R"({"retval": {"normal": )") + c.progress + "}}"));
        // The progress has to be loaded before the screen opens, because it decides which
        // continent is brought to the centre.
        ASSERT_FALSE(settle([](auto cb) { level::reqProgress(cb); }));
        int before = cues();
        auto s = open();
        // Checked before any time passes: the cues of all opening turns have already been asked
        // for by then.
        EXPECT_EQ(cues() - before, c.turns);
        advance(0.5);
        EXPECT_EQ(s->carousel()->current(), c.reached);
        // Continents count from 1 and tiles from 0, so continent 5 is found at index 4.
        EXPECT_EQ(s->tiles()[static_cast<std::size_t>(c.reached - 1)]->rootNode->getNode()->position().x, 0);
        // Only continents beyond the reached one wear the lock: with 3 reached, those are 4 and 5.
        for (const auto& t : s->tiles()) EXPECT_EQ(t->shown("bg_framecontinents_lock"), t->index > c.reached);
        s->hide();
    }
}

TEST_F(WorldTour, EachDragTurnsOneSlotAndWrapsButNotWhileATurnRuns) {
    progress(1);
    auto s = open();
    // Lets the two opening turns from 3 to 1 finish; a drag before that would be ignored.
    advance(0.5);
    ASSERT_EQ(s->carousel()->current(), 1);
    // Only the sign of the movement counts: 101 - 100 is positive, so one unit is enough for a
    // full turn.
    s->drag(100, 101);  // toward the right, however short: the continent before comes in, 1 wraps to 5
    EXPECT_EQ(s->carousel()->current(), 5);
    s->drag(100, 900);
    EXPECT_EQ(s->carousel()->current(), 5) << "a drag during a turn does nothing";
    advance(0.4);
    // The 800 units to the left still move a single slot, from 5 round to 1.
    s->drag(900, 100);  // toward the left, however long: the next
    advance(0.4);
    EXPECT_EQ(s->carousel()->current(), 1);
    // A movement of zero falls in with the negative ones, so 1 goes on to 2.
    s->drag(300, 300);
    advance(0.4);
    EXPECT_EQ(s->carousel()->current(), 2) << "no move counts as toward the left";
}

TEST_F(WorldTour, TheDegreeButtonsOfTheCentredTileAnswerOrOpenTheStageMap) {
    // The hard degree's progress below its first stage.
    server().answer("level.getprogress",
                    clubtest::json(R"({"retval": {"normal": {"continent": 1, "nation": 101, "id": 11101001},
                                                  "hard": {"continent": 1, "nation": 101, "id": 0}}})"));
    ASSERT_FALSE(settle([](auto cb) { level::reqProgress(cb); }));
    auto s = open();
    advance(0.5);
    // Takes the continent's number, counted from 1.
    auto tile = [&](int k) { return s->tiles()[static_cast<std::size_t>(k - 1)]; };
    velmora::component::fireTap(tile(2)->selectors, "bt_main_normal");
    // Gives a wrongly accepted tap time to show its effect before the absence of one is checked.
    advance(0.2);
    EXPECT_TRUE(velmora::createConfirm::showing().empty()) << "a tile beside the centre does nothing";
    EXPECT_FALSE(velmora::uiManager::registered("matchLevel"));
    // The country is reached in the hard degree but its stage id is 0, so the tap is answered with
    // the locked dialog instead of the map.
    velmora::component::fireTap(tile(1)->selectors, "bt_main_difficult");
    auto dialogs = velmora::createConfirm::showing();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs.back()->text(), level::kLockedText);
    EXPECT_EQ(dialogs.back()->kind(), 6);
    progress(2);  // the hard progress stands at 12101003; the account is at level 10
    velmora::component::fireTap(tile(1)->selectors,
                                "bt_main_verydifficult");  // nightmare opens at level 10: the stage map
    ASSERT_TRUE(runUntil([&] { return velmora::matchLevel::current() != nullptr; }));
    EXPECT_EQ(velmora::matchLevel::current()->shownCountry(), 101);

    // The loaded progress stays as it was, so the refusal below comes from the account's level
    // alone.
    velmora::userInfo::clear();  // level 0 now
    velmora::component::fireTap(tile(1)->selectors, "bt_main_difficult");
    auto notices = velmora::component::shownPopups();
    ASSERT_FALSE(notices.empty());
    // A level that is too low is told in a passing notice, which says the degree opens at level 5,
    // and not in the dialog used for missing progress.
    EXPECT_EQ(notices.back()->text(), "5级开启！");
}

TEST_F(WorldTour, EnteringAnotherContinentForgetsTheRememberedCountryAndStage) {
    progress(3);  // the normal degree is in continent 2
    // Leaves a remembered choice in continent 1, while the screen will open on continent 2; a
    // stale country would show up as 101 below.
    level::setChallAreaId(1);
    level::setChallMode(1);
    level::setChallCountryId(101);
    level::setChallLevelId(11101003);
    auto s = open();
    advance(0.5);
    ASSERT_EQ(s->carousel()->current(), 2);
    velmora::component::fireTap(s->tiles()[1]->selectors, "bt_main_normal");
    ASSERT_TRUE(runUntil([&] { return velmora::matchLevel::current() != nullptr; }));
    frames(6);
    auto map = velmora::matchLevel::current();
    EXPECT_EQ(map->shownCountry(), 209) << "the progress country, not the remembered one";
    // The memory is also rewritten, so it agrees with the country the map shows.
    EXPECT_EQ(level::getChallCountryId(), 209);
}

TEST_F(WorldTour, BeforeAnyProgressTheFirstContinentOpensInEveryDegreeAtItsLevel) {
    // Drops the loaded progress altogether, which is a different case from progress whose stage id
    // is 0.
    level::clear();
    auto s = open();
    advance(0.5);
    EXPECT_EQ(s->carousel()->current(), 1);
    EXPECT_TRUE(logContains("worldTourChallenge: no progress yet"));
    velmora::component::fireTap(s->tiles()[0]->selectors, "bt_main_normal");
    EXPECT_TRUE(logContains("worldTourChallenge: no progress of degree 1 yet"));
    // Missing progress is only logged and does not lock the first continent, whereas a stage id of
    // 0 brings up the locked dialog.
    EXPECT_TRUE(velmora::createConfirm::showing().empty());
    ASSERT_TRUE(runUntil([&] { return velmora::matchLevel::current() != nullptr; }));
}

TEST_F(WorldTour, EveryCloseCallsBackAndRefreshesTheDailyQuests) {
    progress(1);
    int refreshed = 0, closed = 0;
    velmora::eventCollection::evRefreshDailyQuest().add([&] { ++refreshed; });
    // Two rounds with a fresh screen each time show that every close reports exactly once: the
    // totals must be 1 and then 2.
    for (int k = 1; k <= 2; ++k) {
        auto s = open(Value::function([&](std::span<const Value>) {
            ++closed;
            return Value();
        }));
        EXPECT_TRUE(s->dragEnabled());
        s->press("bt_continents_close");
        EXPECT_EQ(refreshed, k);
        EXPECT_EQ(closed, k);
        EXPECT_FALSE(s->dragEnabled()) << "the drag area is gone";
    }
    EXPECT_TRUE(std::find(played().begin(), played().end(), "res://res/sound/sound/sound_universal_003.ogg") !=
                played().end())
        << "the close cue";
}

TEST_F(WorldTour, TheTutorialFindsItsNamesAndItsThreeHooks) {
    progress(1);
    auto s = open();
    advance(0.5);
    // Fatal, because the next line dereferences the result.
    ASSERT_TRUE(velmora::guideManager::symbols(std::string(wt::kGuideKey)));
    EXPECT_TRUE(velmora::guideManager::symbols(std::string(wt::kGuideKey))->count("bt_continents_close"));
    auto resumes = guideCalls("resume");
    // Opening the screen is itself enough to resume the guide.
    EXPECT_FALSE(resumes.empty());
    // The two hooks are a pair: this one takes the drag area away and the other puts it back, with
    // the screen staying open throughout.
    velmora::guideManager::hook("guideRemoveCountryUinode")();
    EXPECT_FALSE(s->dragEnabled());
    velmora::guideManager::hook("guideAddListenersUinode")();
    EXPECT_TRUE(s->dragEnabled());
}

// The continent hook holds its step until continent 1's normal button is
// tapped, and leaves touches free however the wait ends.
TEST_F(WorldTour, TheContinentHookHoldsTheGuideUntilContinent1sNormalButtonIsTapped) {
    namespace gm = velmora::guideManager;
    velmora::sysfonts::load();
    progress(1);
    // Runs a script whose only step is the continent hook, so the runner ends as soon as that step
    // lets go.
    auto startHook = [&] {
        return velmora::guide::Runner::start(
            host, velmora::guide::readScript(engine::json::parse(R"([["countinentsSelector"]])"), "test"), {}, 0);
    };

    auto s = open();
    advance(0.5);
    auto r = startHook();
    ASSERT_TRUE(r);
    auto close = s->layout().node("bt_continents_close");
    tap(close);
    advance(1);
    EXPECT_TRUE(s->layout().stage->visible()) << "the close button is filtered out";
    EXPECT_EQ(r->currentOp(), "countinentsSelector") << "neither time nor another tap lets it go on";
    // This one tap must both release the guide and reach the button, which then opens the stage
    // map.
    tap(s->tiles()[0]->member("bt_main_normal")->getNode());
    // An empty stop reason tells a script that ran to its end from one that was stopped.
    EXPECT_TRUE(r->ended() && r->stopReason().empty()) << r->stopReason();
    ASSERT_TRUE(runUntil([&] { return velmora::matchLevel::current() != nullptr; })) << "the button's own tap acts";
    frames(40);
    velmora::matchLevel::current()->hide();
    // The same tap that was swallowed during the wait now closes the screen.
    tap(close);
    EXPECT_FALSE(s->layout().stage->visible()) << "the filter is lifted";

    // A guide stopped while it waits (a logout) lifts the filter.
    s = open();
    advance(0.5);
    r = startHook();
    // Ends the wait from outside, without the tap the hook was waiting for.
    gm::stopAll();
    tap(s->layout().node("bt_continents_close"));
    EXPECT_FALSE(s->layout().stage->visible());

    // The screen's agent ending while the guide waits stops the guide cleanly.
    auto owner = host->newAgent();
    auto t = std::dynamic_pointer_cast<wt::TourScreen>(velmora::uiManager::newUI(owner, Value(), Value(wt::kName)));
    ASSERT_TRUE(t);
    t->show({});
    advance(0.5);
    r = startHook();
    ASSERT_TRUE(r && !r->ended());
    owner->remove();
    EXPECT_TRUE(r->ended());
    // Here the runner was stopped in the middle of its step, so the reason is filled in and names
    // the step.
    EXPECT_NE(r->stopReason().find("countinentsSelector"), std::string::npos) << r->stopReason();
    // A new screen on the surviving host shows whether touches still get through.
    s = open();
    advance(0.5);
    tap(s->layout().node("bt_continents_close"));
    EXPECT_FALSE(s->layout().stage->visible()) << "no filter is left behind";
}

TEST_F(WorldTour, FromTheWorldTourThroughTheStageMapAndTheVersusScreenToTheMatchScene) {
    progress(1);  // a new player
    velmora::uiManager::showUI(host, Value(), Value(wt::kName));
    // Showing by name does not hand back a screen as open() does, so the test waits until one
    // exists and is visible.
    ASSERT_TRUE(runUntil([&] { return wt::current() && wt::current()->layout().stage->visible(); }));
    // The opening turns must be over before the first tile counts as the centred one.
    advance(0.6);
    auto tour = wt::current();
    ASSERT_EQ(tour->carousel()->current(), 1);
    tap(tour->tiles()[0]->member("bt_main_normal")->getNode());
    ASSERT_TRUE(runUntil([&] { return velmora::matchLevel::current() != nullptr; }));
    advance(0.6);
    auto map = velmora::matchLevel::current();
    EXPECT_EQ(map->selectedStage(), 11101001);
    tap(map->layout().node("bt_main_start"));
    ASSERT_TRUE(runUntil([&] { return velmora::garenaVs::current() && velmora::garenaVs::current()->visible(); }));
    // The stage chosen on the map is the one sent to the server.
    EXPECT_EQ(server().last("level.prepare")->body.get("id"), Value(11101001));
    auto vs = velmora::garenaVs::current();
    // Kept now, before the match starts, to be compared with what the scene is given.
    auto prepared = level::getSerLeveData();
    advance(1.5);
    tap(vs->layout().node("bt_vs_start"));
    ASSERT_TRUE(runUntil([&] { return sceneLoads == 1; }));
    // The single tap on start must send one request and no repeat.
    EXPECT_EQ(server().count("level.start"), 1);
    EXPECT_EQ(velmora::scene::inputOf(sceneArgs[1]), prepared) << "the record level.prepare answered";
    EXPECT_TRUE(sceneArgs[2].isNil()) << "a stage match reports its result";
}
