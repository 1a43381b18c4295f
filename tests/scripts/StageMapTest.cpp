// The country stage map against the scripted server: which country and stage
// it opens on, its buttons, the national team, the progress box, the flags
// and the navigation, the start, and the older map the developer panel builds.

#include <gtest/gtest.h>

#include "MatchRoadFixture.hpp"
#include "kilnplugins/display_ex.hpp"
#include "scripts/actions/balanceLevelAction.hpp"
#include "scripts/ui/component/CreateTopTips.hpp"
#include "scripts/ui/createShowAward.hpp"
#include "scripts/ui/match/garenaVs.hpp"
#include "scripts/ui/match/matchLevel.hpp"
#include "scripts/ui/shared/eventCollection.hpp"

namespace {

using engine::Value;
namespace level = velmora::level;
namespace ml = velmora::matchLevel;

// The remembered choice lives in velmora::level, outside the screen. A second open() in one test
// therefore starts from what the first one left there, unless forgetChallLevel() is called in
// between.
class StageMap : public matchroad::MatchRoadTest {
protected:
    // Gives 101 and 102 a reply of -1 in all three places, so a test that says nothing about the
    // box gets one that can't be claimed. Another state has to be set with boxes() before open(),
    // because the screen asks for it when shown.
    void SetUp() override {
        MatchRoadTest::SetUp();
        boxes(R"({"retval": {"101": [-1, -1, -1], "102": [-1, -1, -1]}})");
    }
    void boxes(const std::string& reply) { server().answer("level.getLvProgressState", clubtest::json(reply)); }
    // Makes the screen by its name through uiManager, shows it with the continent, the degree and
    // the close callback in that order, and returns once the box state has been asked for and its
    // reply has had time to arrive. A nil close stands for no callback.
    ml::MapScreenPtr open(int continent, int degree, Value close = Value()) {
        auto s = std::dynamic_pointer_cast<ml::MapScreen>(velmora::uiManager::newUI(host, Value(), Value(ml::kName)));
        EXPECT_TRUE(s);
        if (!s) return s;
        // Counted before show(), so a request sent from within show() itself is seen as new and
        // the wait below ends on it.
        int asked = server().count("level.getLvProgressState");
        s->show({Value(continent), Value(degree), close});
        runUntil([&] { return server().count("level.getLvProgressState") > asked; });
        frames(6);  // the box state's reply
        return s;
    }
    // Puts a choice in place as an earlier visit to the map would have left it. The parts are
    // stored one by one, and a test may combine a degree or a continent that differs from the one
    // it then opens.
    static void remember(int area, int mode, long long country, level::StageId stage) {
        level::setChallAreaId(area);
        level::setChallMode(mode);
        level::setChallCountryId(country);
        level::setChallLevelId(stage);
    }
    // Gives the remembered choice as "area,mode,country,stage" with "-" for a part that isn't set.
    // After a close that forgets the country and the stage it reads "1,1,-,-".
    static std::string choice() {
        auto c = level::getChallLevel();
        auto t = [](auto o) { return o ? std::to_string(*o) : std::string("-"); };
        return t(c.area) + "," + t(c.mode) + "," + t(c.country) + "," + t(c.stage);
    }
};

}  // namespace

// Each case sets the progress, then the remembered choice, then opens the map and compares the
// country, the stage, the buttons and the choice written back. In the ids used here the second
// digit is the degree, the next three are the country and the last three the stage: 12101003 is
// stage 3 of 101 in degree 2.
TEST_F(StageMap, ItOpensOnTheCountryAndStageThatProgressAndTheRememberedStageGive) {
    struct Remembered {
        int area, mode;
        long long country;
        level::StageId stage;
    };
    struct Case {
        const char* name;
        // The value 4 isn't passed to progress(); the loop below answers it with a reply of its
        // own.
        int progress;  // the fixture's progress reply
        // Empty when nothing is remembered, so the progress alone decides.
        std::optional<Remembered> remembered;
        int continent, degree;
        long long country;
        level::StageId stage;
        std::size_t buttons;
        int animated;  // the button whose unlock plays; 0 for none
        bool nation;   // the national-team button shows
        // What choice() gives after opening. The map writes back the stage it settled on, so a
        // remembered choice that didn't apply is replaced: 1,2,101 opened in degree 1 becomes
        // 1,1,102.
        const char* after;
    };
    // With progress 2 the present stage is 11102005. Country 102 then has five buttons, the fifth
    // unlocking, while 101 lies behind it with ten buttons, no unlock and the national-team
    // button. Of the remembered stages, 11101003 is kept, 11102004 moves on to 11102005 as the
    // stage just won, and the national match 11101011 falls back to stage 10 of its country.
    const std::vector<Case> cases{
        {"a new player", 1, {}, 1, 1, 101, 11101001, 1, 1, false, "1,1,101,11101001"},
        {"the fifth stage of the second country", 2, {}, 1, 1, 102, 11102005, 5, 5, false, "1,1,102,11102005"},
        {"a continent before the progress", 3, {}, 1, 1, 107, 11107010, 10, 0, true, "1,1,107,11107010"},
        {"after a national-team match", 2, Remembered{1, 1, 101, 11101011}, 1, 1, 101, 11101010, 10, 0, true,
         "1,1,101,11101010"},
        {"a stage played two or more before", 2, Remembered{1, 1, 101, 11101003}, 1, 1, 101, 11101003, 10, 0, true,
         "1,1,101,11101003"},
        {"the stage just won", 2, Remembered{1, 1, 102, 11102004}, 1, 1, 102, 11102005, 5, 5, false,
         "1,1,102,11102005"},
        {"remembered in another degree", 2, Remembered{1, 2, 101, 12101001}, 1, 1, 102, 11102005, 5, 5, false,
         "1,1,102,11102005"},
        {"remembered in another continent", 3, Remembered{2, 1, 209, 11209001}, 1, 1, 107, 11107010, 10, 0, true,
         "1,1,107,11107010"},
        {"the hard degree", 2, {}, 1, 2, 101, 12101003, 3, 3, false, "1,2,101,12101003"},
        {"stage 10 as the progress", 4, {}, 1, 1, 101, 11101010, 10, 10, false, "1,1,101,11101010"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opening the map stores a choice, so without this each case would start from the one
        // before it.
        level::forgetChallLevel();
        if (c.progress == 4) {
            // Stage 10 is the present stage here and not yet won: all ten buttons are built, but
            // the tenth still unlocks and the national team stays closed.
            server().answer("level.getprogress", clubtest::json(R"({"retval": {"normal": {"continent": 1,
                "nation": 101, "id": 11101010}, "nation": {}}})"));
            ASSERT_FALSE(settle([](auto cb) { level::reqProgress(cb); }));
        } else {
            progress(c.progress);
        }
        // Comes after forgetChallLevel(), which would otherwise wipe it.
        if (c.remembered) remember(c.remembered->area, c.remembered->mode, c.remembered->country, c.remembered->stage);
        auto s = open(c.continent, c.degree);
        EXPECT_EQ(s->shownCountry(), c.country);
        EXPECT_EQ(s->selectedStage(), c.stage);
        ASSERT_EQ(s->map()->buttons.size(), c.buttons);
        // Turns the unlocking button into its stage number, with 0 when no button unlocks, so one
        // comparison covers both kinds of case.
        EXPECT_EQ(s->map()->animated ? int(level::getStageIndex(s->map()->animated->stageId).value_or(0)) : 0,
                  c.animated);
        if (c.animated) {
            // The label's member name ends in the button's own side, so the side has to be read
            // from the button and can't be fixed here.
            EXPECT_FALSE(s->map()->animated->shown("frame_icon_teamname_" + std::to_string(s->map()->animated->side)))
                << "the unlocking button hides its label";
        }
        EXPECT_EQ(s->shown("bt_matchmap_nationalteam"), c.nation);
        EXPECT_FALSE(s->shown("bg_matchmap_country_s"));
        EXPECT_EQ(choice(), c.after);
        // Exactly one of the three titles may show, the one of the degree that was opened.
        for (int d = 1; d <= 3; ++d) EXPECT_EQ(s->shown("title_main_" + std::to_string(d)), d == c.degree);
        s->hide();
        hostModule();
    }
}

// The unlock player is reached through balanceLevelAction and not through the map, so a map that
// is replaced has to stop it. Going from 102 to 101 checks this, since the new map has no unlock
// that would take its place.
TEST_F(StageMap, OnlyTheLastBuiltButtonUnlocksAndItsNamesAreTheStagesOwn) {
    progress(2);
    auto s = open(1, 1);
    ASSERT_EQ(s->map()->buttons.size(), 5u);
    auto first = velmora::balanceLevelAction::mapIconPlayer();
    EXPECT_TRUE(first) << "the fifth button's unlock plays";
    // Compares each label with the record of the button's own stage, which would catch names
    // shifted by one button.
    for (const auto& b : s->map()->buttons) {
        auto name = level::getLevelData(b->stageId).get("name").asString();
        EXPECT_EQ(b->textOf("font_icon_teamname_" + std::to_string(b->side)), name);
        EXPECT_FALSE(b->member("icon_icon")->getNode()->children().empty()) << "the club crest";
    }
    // The index counts from 1, and 0 means that no button is selected.
    EXPECT_EQ(s->map()->selectedIndex(), 5);
    s->press("bt_main_left");  // to 101, where every stage is won
    EXPECT_EQ(s->shownCountry(), 101);
    EXPECT_EQ(s->map()->animated, nullptr);
    EXPECT_EQ(velmora::balanceLevelAction::mapIconPlayer(), nullptr) << "the old map stopped its unlock";
}

// Walks from 107 to its neighbours and back to show that the frame belongs to the selected
// country, while the badge and the button follow the country on display.
TEST_F(StageMap, TheNationalTeamButtonItsBadgeAndItsFrame) {
    progress(3);  // national results of 101 and 102 are in
    auto s = open(1, 1);
    ASSERT_EQ(s->shownCountry(), 107);
    EXPECT_TRUE(s->shown("bg_main_natn_logo_challenge")) << "107 has no national result yet";
    EXPECT_FALSE(s->greyed("icon_main_country"));
    // Shared with the listener, which holds its own reference, so the list stays valid for as long
    // as the event keeps the listener.
    auto tapped = std::make_shared<std::vector<int>>();
    velmora::eventCollection::evChallClub().add([tapped](int n) { tapped->push_back(n); });
    s->press("bt_matchmap_nationalteam");
    // The national team is stage 11 of its country, one past the ten stage buttons, which is why
    // the selected index below drops to 0.
    EXPECT_EQ(s->selectedStage(), 11107011);
    EXPECT_TRUE(s->nationSelected());
    EXPECT_TRUE(s->shown("bg_matchmap_country_s"));
    EXPECT_EQ(s->map()->selectedIndex(), 0) << "no stage button stays on";
    EXPECT_EQ(s->textOf("font_main_ability"), level::getLevelData(11107011).get("gs").toString());
    EXPECT_EQ(choice(), "1,1,107,11107011");
    // Only the display moves to 106; the selection is still 11107011, so the frame is back as soon
    // as 107 shows again.
    s->press("bt_main_left");  // 106: the frame is another country's
    EXPECT_FALSE(s->shown("bg_matchmap_country_s"));
    s->press("bt_main_right");
    EXPECT_TRUE(s->shown("bg_matchmap_country_s"));
    s->flags().at(101)->tap();
    EXPECT_FALSE(s->shown("bg_main_natn_logo_challenge")) << "101's national result is in";
    EXPECT_TRUE(s->shown("bt_matchmap_nationalteam"));
    // Where the national team is not open yet: greyed, the badge shown, no button.
    progress(2);
    // Drops the choice of 107 that the press above stored, so the new screen opens where progress
    // 2 puts it.
    level::forgetChallLevel();
    auto t = open(1, 1);
    EXPECT_EQ(t->shownCountry(), 102);
    EXPECT_TRUE(t->greyed("icon_main_country"));
    EXPECT_TRUE(t->greyed("icon_main_countryname"));
    EXPECT_TRUE(t->shown("bg_main_natn_logo_challenge"));
    EXPECT_FALSE(t->shown("bt_matchmap_nationalteam"));
    EXPECT_TRUE(tapped->empty() || tapped->back() != 0);
}

// Opens the same country once for each reply and checks which members show, how full the bar is,
// and which tutorial call was added.
TEST_F(StageMap, TheProgressBoxFollowsItsStateAndAsksForTheTutorial) {
    progress(2);
    struct Case {
        const char* reply;
        std::vector<std::string> shown;
        // Empty when boxBar() has no value to give, which is different from a bar at 0.
        std::optional<double> bar;
        const char* guide;  // "" for none
    };
    // The first number of 102 is the one that varies. With -1 the bar shows the way so far: stage
    // 5 is the present one, so four of ten are won and it stands at 0.4. With 1 the box can be
    // claimed, and with 0 it shows as already taken; both fill the bar. An unknown number or a
    // text shows nothing at all. If 102 has no entry, the plain box shows without a bar, and an
    // empty or failed reply takes away the tips button too.
    const std::vector<Case> cases{
        {R"({"retval": {"102": [-1, -1, -1]}})", {"bg_diamond_1", "bt_match_map_diamond_tips"}, 0.4, ""},
        {R"({"retval": {"102": [1, -1, -1]}})", {"frame_match_map_box_1", "bt_match_map_diamond"}, 1.0, "13/0"},
        {R"({"retval": {"102": [0, -1, -1]}})", {"bg_diamond_1_3", "bt_match_map_diamond_tips"}, 1.0, "14/13"},
        {R"({"retval": {"102": [7, -1, -1]}})", {}, std::nullopt, ""},
        {R"({"retval": {"102": ["x", -1, -1]}})", {}, std::nullopt, ""},
        {R"({"retval": {"103": [1, 1, 1]}})", {"bg_diamond_1", "bt_match_map_diamond_tips"}, std::nullopt, ""},
        {R"({"retval": {}})", {"bg_diamond_1"}, std::nullopt, ""},
        {R"({"err": 30001})", {"bg_diamond_1"}, std::nullopt, ""},
    };
    // Also holds names that no case expects, such as frame_match_map_box_2, so a member shown by
    // mistake fails as well as a missing one.
    const std::vector<std::string> all{"bg_diamond_1",          "bt_match_map_diamond_tips", "frame_match_map_box_1",
                                       "frame_match_map_box_2", "frame_match_map_box_3",     "bt_match_map_diamond",
                                       "bg_diamond_1_3"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        boxes(c.reply);
        // The guide calls pile up over the cases. Remembering the length lets the check below look
        // at those of this case alone.
        auto guidesBefore = guideCalls("guideTrigger").size();
        auto s = open(1, 1);
        for (const auto& m : all)
            EXPECT_EQ(s->shown(m), std::find(c.shown.begin(), c.shown.end(), m) != c.shown.end()) << m;
        EXPECT_EQ(s->boxBar(), c.bar);
        auto guides = guideCalls("guideTrigger");
        std::vector<std::string> added(guides.begin() + static_cast<long>(guidesBefore), guides.end());
        EXPECT_EQ(added, *c.guide ? std::vector<std::string>{c.guide} : std::vector<std::string>{});
        // The box's player runs in the claimable case and in no other.
        EXPECT_EQ(velmora::balanceLevelAction::boxPlayer(1) != nullptr, std::string(c.guide) == "13/0");
        s->hide();
        hostModule();
    }
}

// The button is hidden at the tap, before the reply, so a second tap has nothing to press. After
// an error the screen asks for the state again and draws what comes back, instead of guessing
// whether the claim counted.
TEST_F(StageMap, OneTapClaimsOnceAndAFailedClaimShowsTheBoxAsTheServerHasIt) {
    progress(2);
    boxes(R"({"retval": {"102": [1, -1, -1]}})");
    auto s = open(1, 1);
    ASSERT_TRUE(s->shown("bt_match_map_diamond"));
    server().answer("level.getLvProgressAward", clubtest::json(R"({"err": 30002})"));
    s->press("bt_match_map_diamond");
    EXPECT_FALSE(s->shown("bt_match_map_diamond")) << "hidden at the tap";
    EXPECT_TRUE(s->shown("bg_diamond_1_3"));
    EXPECT_EQ(velmora::balanceLevelAction::boxPlayer(1), nullptr);
    // Read after the tap and before any frame runs, so the increase awaited next is the request
    // that follows the failed claim, not the one from opening.
    int asked = server().count("level.getLvProgressState");
    ASSERT_TRUE(runUntil([&] { return server().count("level.getLvProgressState") > asked; }));
    frames(6);
    EXPECT_EQ(server().count("level.getLvProgressAward"), 1);
    EXPECT_TRUE(s->shown("bt_match_map_diamond")) << "still claimable: the button is back";
    EXPECT_TRUE(velmora::createShowAward::showing().empty());

    // The second claim on the same screen succeeds, which shows that the returned button works and
    // not just that it is visible.
    server().answer("level.getLvProgressAward", clubtest::json(R"({"retval": {"gold": 5000, "exp": 200}})"));
    s->press("bt_match_map_diamond");
    ASSERT_TRUE(runUntil([&] { return !velmora::createShowAward::showing().empty(); }));
    // The index sent is the id of the country on display, 102, not its position in the row of
    // flags.
    EXPECT_EQ(server().last("level.getLvProgressAward")->body.get("index"), Value(102));
    EXPECT_EQ(server().last("level.getLvProgressAward")->body.get("award"), Value(1));
}

// The captions are listed in the order of the degrees: normal, hard, elite. The default box state
// leaves the tips button showing, so it can be pressed without setting a reply.
TEST_F(StageMap, TheTipsOfEachDegreeHaveTheirCaption) {
    progress(2);
    const char* captions[] = {"普通宝箱通关奖励", "困难宝箱通关奖励", "精锐宝箱通关奖励"};
    for (int d = 1; d <= 3; ++d) {
        auto s = open(1, d);
        s->press("bt_match_map_diamond_tips");
        // The list can hold several tips; the last is the one just opened.
        auto tips = velmora::component::shownTips();
        ASSERT_FALSE(tips.empty());
        EXPECT_EQ(tips.back()->text("font_itemtips_2"), captions[d - 1]);
        hostModule();
    }
}

// Flags, arrows and drags share one rule: a country after the frontier is refused, and then both
// the display and the mark stay where they were.
TEST_F(StageMap, TheFlagsAndTheArrowsKeepToTheFrontier) {
    progress(2);  // the frontier is 102
    auto s = open(1, 1);
    ASSERT_EQ(s->flags().size(), 7u);
    for (auto& [id, f] : s->flags()) {
        // Country ids rise in playing order, so comparing with 102 is enough: 101 and 102 are
        // open, 103 to 107 are grey.
        EXPECT_EQ(f->greyed(), id > 102) << id;
        EXPECT_EQ(f->marked(), id == 102) << id;
    }
    s->flags().at(104)->tap();
    EXPECT_EQ(s->shownCountry(), 102) << "a flag after the frontier ignores taps";
    EXPECT_FALSE(s->flags().at(104)->marked());
    s->press("bt_main_right");
    EXPECT_EQ(s->shownCountry(), 102) << "next from the frontier is refused";
    EXPECT_TRUE(s->flags().at(102)->marked());
    s->press("bt_main_left");
    EXPECT_EQ(s->shownCountry(), 101);
    s->press("bt_main_left");
    EXPECT_EQ(s->shownCountry(), 101) << "previous from the first wraps to 107, after the frontier";
    EXPECT_TRUE(s->flags().at(101)->marked());
    // The drag runs from 100 to 300, and from 101 that leads to 102, which is still within the
    // frontier.
    s->drag(100, 300);  // a drag to the right: the next country
    EXPECT_EQ(s->shownCountry(), 102);
    EXPECT_TRUE(s->flags().at(102)->marked());
    EXPECT_FALSE(s->flags().at(101)->marked());
}

// Looking at another country doesn't change what will be played. The start sends the selected
// stage with that stage's country, even while a different country is on display.
TEST_F(StageMap, TheArrowsWrapAndASelectionStaysInItsCountryUntilTheStart) {
    progress(3);  // the frontier is 209: the whole of continent 1 is open
    auto s = open(1, 1);
    ASSERT_EQ(s->shownCountry(), 107);
    s->press("bt_main_right");
    EXPECT_EQ(s->shownCountry(), 101) << "from the seventh to the first";
    s->press("bt_main_left");
    EXPECT_EQ(s->shownCountry(), 107);
    s->flags().at(105)->tap();
    EXPECT_EQ(s->shownCountry(), 105);
    EXPECT_EQ(s->selectedStage(), 11107010) << "the selection stays in 107";
    // The map on display is that of 105, and the selected stage belongs to 107, so none of its
    // buttons is on.
    EXPECT_EQ(s->map()->selectedIndex(), 0);
    EXPECT_EQ(s->textOf("font_main_introduction"), level::getLevelData(11107010).get("desc").asString());
    // An error as the answer keeps the versus screen away while the request itself is examined.
    server().answer("level.prepare", clubtest::json(R"({"err": 30003})"));
    s->press("bt_main_start");
    ASSERT_EQ(requests("level.prepare", 1), 1);
    Value sent = server().last("level.prepare")->body;
    EXPECT_EQ(sent.get("id"), Value(11107010));
    // The country of the selection, 107, and not 105, which is on display at this moment.
    EXPECT_EQ(sent.get("nation"), Value(107));
    EXPECT_EQ(sent.get("continent"), Value(1));
    EXPECT_EQ(sent.get("degree"), Value(1));
    EXPECT_FALSE(velmora::garenaVs::current()) << "an unknown error opens nothing";
}

// A refused start, by an error or by a record that doesn't fit, leaves the map usable: the same
// screen opens the versus screen once a good record arrives.
TEST_F(StageMap, StartOpensTheVersusScreenWithTheRecordAndARefusedRecordOpensNothing) {
    progress(2);
    auto s = open(1, 1);
    // The word "malformed" is a marker and not JSON. It selects a reply whose record is taken from
    // the fixture file.
    for (const char* refused : {R"({"err": 100005})", "malformed"}) {
        Value reply =
            std::string(refused) == "malformed" ? clubtest::json(R"({"retval": {}})") : clubtest::json(refused);
        if (std::string(refused) == "malformed")
            reply.set("retval", clubtest::fixtureJson("match/malformed.json").get("ten footballers"));
        server().answer("level.prepare", reply);
        int before = server().count("level.prepare");
        s->press("bt_main_start");
        requests("level.prepare", before + 1);
        // Gives the reply time to be handled. Without these frames the check below would also pass
        // while the answer was still on its way.
        frames(6);
        EXPECT_FALSE(velmora::garenaVs::current()) << refused;
    }
    server().answer("level.prepare", clubtest::json(R"({"retval": {}})"));
    Value ok = clubtest::json(R"({"retval": {}})");
    ok.set("retval", clubtest::fixtureJson("match/input.json"));
    server().answer("level.prepare", ok);
    s->press("bt_main_start");
    ASSERT_TRUE(runUntil([&] { return velmora::garenaVs::current() != nullptr; }));
    auto vs = velmora::garenaVs::current();
    EXPECT_TRUE(vs->visible());
    EXPECT_EQ(vs->stageId(), 11102005);
    EXPECT_EQ(vs->degree(), 1);
    // The versus screen has to show the record that the level module stored from the reply, so
    // both must be the same one.
    EXPECT_EQ(vs->record(), level::getSerLeveData());
    EXPECT_EQ(vs->record()->enemys.name, "海港");
}

// The present stage is the first of 102, which is what brings up lesson eleven. The tutorial finds
// the screen's parts by name under "match_map", so renaming one of these members breaks the
// lesson.
TEST_F(StageMap, TheTutorialIsAskedForLessonElevenOnItsStageAndFindsTheScreensNamesAndHooks) {
    server().answer("level.getprogress",
                    clubtest::json(R"({"retval": {"normal": {"continent": 1, "nation": 102, "id": 11102001}}})"));
    ASSERT_FALSE(settle([](auto cb) { level::reqProgress(cb); }));
    auto s = open(1, 1);
    auto guides = guideCalls("guideTrigger");
    EXPECT_NE(std::find(guides.begin(), guides.end(), "11/0"), guides.end());
    EXPECT_TRUE(velmora::guideManager::symbols("match_map"));
    for (const char* m :
         {"bt_main_close", "bt_main_start", "bt_main_left", "bt_match_map_diamond", "bt_matchmap_nationalteam"})
        EXPECT_TRUE(velmora::guideManager::symbols("match_map")->count(m)) << m;
    EXPECT_FALSE(guideCalls("resume").empty());
    ASSERT_TRUE(s->dragEnabled());
    // The tutorial turns dragging off through this hook, so a drag can't change the country during
    // a lesson.
    velmora::guideManager::hook("guideDisableUinode")();
    EXPECT_FALSE(s->dragEnabled());
    // After this hook dragging stays off even when a country change follows, as the press below
    // shows.
    velmora::guideManager::hook("guideRemoveUinode")();
    s->press("bt_main_left");  // enables it again, but drags change nothing now
    EXPECT_FALSE(s->dragEnabled());
}

// A national-team selection isn't kept over a close, but the area and the degree are. With the
// country and the stage gone, the next opening takes both from the progress, which is why the
// second half is back at stage 10 of 107.
TEST_F(StageMap, ClosingWithTheNationalTeamSelectedForgetsTheCountryAndTheStage) {
    progress(3);
    int closed = 0;
    auto s = open(1, 1, Value::function([&](std::span<const Value>) {
                      ++closed;
                      return Value();
                  }));
    int refreshed = 0;
    velmora::eventCollection::evRefreshDailyQuest().add([&] { ++refreshed; });
    s->press("bt_matchmap_nationalteam");
    s->press("bt_main_close");
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(refreshed, 0) << "the stage map fires no event";
    EXPECT_EQ(choice(), "1,1,-,-");
    EXPECT_FALSE(s->dragEnabled());
    // Without the national team the selection stays.
    auto t = open(1, 1);
    t->press("bt_main_close");
    EXPECT_EQ(choice(), "1,1,107,11107010");
}

// The first call gives a single number and so no country: the panel stays empty and a line is
// logged. The second gives 1 and the country 101, and ten buttons are built.
TEST_F(StageMap, TheOlderMapBuildsAsTheDeveloperPanelAsksAndWithACountry) {
    progress(2);
    auto node = engine::Node::create();
    velmora::display_ex::newStage2D()->addChild(node);
    auto panel = velmora::matchMap::createOldCountry(host, node, 101);
    EXPECT_TRUE(panel->buttons.empty());
    EXPECT_TRUE(logContains("country: built without a country"));
    auto old = velmora::matchMap::createOldCountry(host, node, 1, 101);
    EXPECT_EQ(old->buttons.size(), 10u) << "the present stage lies beyond 101";
    EXPECT_EQ(old->group->selected, Value(10LL));
    // The vector counts from 0 and the group from 1, so buttons[2] and the value 3 mean the same
    // button, that of stage 11101003. The handler is called with three nulls and so can't depend
    // on its arguments.
    old->buttons[2]->switchButton()->evOn->operator()(nullptr, nullptr, nullptr);
    old->group->select(Value(3LL));
    EXPECT_TRUE(logContains("level: evCountryChange 11101003 11101003 1"));
    EXPECT_EQ(level::getPresentId(1), level::getLevelId(1));
}

// Stage 12 of 101 has no settings file. The button is still built with the frame of its side, here
// 2, and the log names the file that was looked for.
TEST_F(StageMap, AStageWithoutARecordGetsAButtonWithoutNameOrCrest) {
    auto node = engine::Node::create();
    velmora::display_ex::newStage2D()->addChild(node);
    auto b = velmora::matchMap::createCountryButton(host, node, 11101012, 2);
    EXPECT_TRUE(b->shown("frame_icon_teamname_2"));
    EXPECT_EQ(b->textOf("font_icon_teamname_2"), "");
    EXPECT_TRUE(b->member("icon_icon")->getNode()->children().empty());
    EXPECT_TRUE(logContains("res://settings/stage/stage_11101012.json"));
}
