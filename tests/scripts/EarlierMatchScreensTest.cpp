// The earlier screens of the match road against the scripted server with
// tests/fixtures/superseded.json over the road's script: the earlier stage
// map (degrees chosen per stage, one box per degree, positions sent to the
// server), the earlier continent picker, and the famous-team placeholder.
//
// The progress is normal 15 (11102005), hard 12 (12102002), nightmare 3
// (13101003) in the older module and the same stages in the live one, whose
// progress the older country map reads for its buttons.

#include <gtest/gtest.h>

#include <cmath>

#include "MatchRoadFixture.hpp"
#include "MatchRoadStandIns.hpp"
#include "engine/Engine.hpp"
#include "engine/NumberText.hpp"
#include "engine/Random.hpp"
#include "kilnplugins/animation.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/logic/level1.hpp"
#include "scripts/ui/match/countryFriendlyMatch.hpp"
#include "scripts/ui/match/fameChallenge.hpp"
#include "scripts/ui/match/matchLeve2.hpp"
#include "scripts/ui/shared/createConfirm.hpp"
#include "scripts/ui/shared/eventCollection.hpp"

namespace {

using engine::Value;
namespace level = velmora::level;
namespace level1 = velmora::level1;
namespace m2 = velmora::matchLeve2;
namespace cfm = velmora::countryFriendlyMatch;
namespace fame = velmora::fameChallenge;

// The base fixture supplies the host, the scripted server and the frame clock. SetUp fills the
// live progress, the older module's positions, the box record and the user info, and stops at the
// first of them that fails, so a test can open a screen straight away. The helpers below open the
// map, tap its stages and boil the state of its degree buttons down to one string.
class Earlier : public matchroad::MatchRoadTest {
protected:
    void SetUp() override {
        MatchRoadTest::SetUp();
        server().loadScript(fixture("superseded.json"));
        // The live and the older module ask for progress with the same command, so the answer is
        // swapped between the two requests. The live reply has to be in place for this request,
        // and positions() then puts the older module's reply over it.
        server().answer("level.getprogress", reply("level.getprogress live"));
        ASSERT_FALSE(settle([](auto cb) { level::reqProgress(cb); }));
        positions();
        ASSERT_FALSE(settle([](auto cb) { level1::reqProgressState(cb); }));
        bool loaded = false;
        // This callback takes an error but drops it, so the flag only proves that the request came
        // back.
        velmora::userInfo::updateUserInfo([&](const velmora::Error&) { loaded = true; });
        ASSERT_TRUE(runUntil([&] { return loaded; }));
    }
    // The older module's progress positions: the fixture's, or "[p1, p2, p3]".
    void positions(const char* normal = nullptr) {
        // The argument is pasted into the reply as JSON text and must be a complete list: "[8, 5,
        // 3]" becomes {"retval": {"normal": [8, 5, 3]}}, in the order normal, hard, nightmare.
        Value reply = normal ? clubtest::json(std::string(R"({"retval": {"normal": )") + normal + "}}")
                             : answer("level.getprogress");
        // The answer stays on the server until the next call. Table tests therefore call
        // positions() for every row, with null too, or a row would run on the positions of the row
        // before it.
        server().answer("level.getprogress", reply);
        ASSERT_FALSE(settle([](auto cb) { level1::reqProgress(cb); }));
    }
    // Replies under "answers" are looked up by command name, while those under "cases" have names
    // of their own and take effect only when a test installs them.
    static Value answer(const std::string& cmd) {
        return clubtest::fixtureJson("superseded.json").get("answers").get(cmd);
    }
    static Value reply(const std::string& name) {
        return clubtest::fixtureJson("superseded.json").get("cases").get(name);
    }
    // An empty Value stands for opening without a continent, where the map has to find one from
    // the progress. The two frames run before anything is checked.
    m2::Leve2ScreenPtr openMap(Value continent = Value(1)) {
        auto s = m2::Leve2Screen::make(host);
        s->show({continent});
        frames(2);
        return s;
    }
    // The older map's switch of that index turned on, as a tap does.
    void tapStage(const m2::Leve2ScreenPtr& s, int index) {
        // The index is the stage's place in its country, counted from 1, and becomes the last
        // digits of the stage id.
        s->map()->group->select(Value(static_cast<long long>(index)));
        frames(1);
    }
    // Marked degree and which of hard and nightmare are enabled, as "2:+-".
    static std::string degrees(const m2::Leve2ScreenPtr& s) {
        // A map in degree 1 with hard open and nightmare closed gives "1:+-". Normal has no sign
        // of its own.
        std::string out = std::to_string(s->degree()) + ":";
        for (int d = 2; d <= 3; ++d) out += s->enabled(m2::kDegreeButtons[d - 1]) ? "+" : "-";
        // Only the mark of the current degree may show. A wrong one is added to the text, as in
        // "1:+- (mark 3)", so comparing one string also catches a stray or absent mark.
        for (int d = 1; d <= 3; ++d)
            if (s->shown(m2::kDegreeMarks[d - 1]) != (d == s->degree())) out += " (mark " + std::to_string(d) + ")";
        return out;
    }
};

}  // namespace

TEST_F(Earlier, TheStageMapOpensOnTheNormalProgressWithOnlyNormalOpen) {
    auto s = openMap();
    EXPECT_EQ(s->shownCountry(), 102);
    // The id reads as degree 1, country 102, stage 5. Country 101 fills positions 1 to 10, so
    // stage 5 of country 102 is position 10 + 5 = 15.
    EXPECT_EQ(s->stage(), 11102005);
    EXPECT_EQ(s->position(), 15);
    EXPECT_EQ(degrees(s), "1:--") << "the normal progress stage has not been beaten";
    // The flags are indexed from 0 and the countries from 1, so flags()[1] is country 102 and
    // flags()[2] is country 103.
    ASSERT_EQ(s->flags().size(), 7u);
    EXPECT_TRUE(s->flags()[1]->tile()->marked());
    EXPECT_FALSE(s->flags()[1]->tile()->greyed());
    EXPECT_TRUE(s->flags()[2]->tile()->greyed()) << "countries after the progress country are greyed";
    EXPECT_EQ(s->textOf("font_main_expend"),
              engine::numberText(level1::getLevelData(1, 11102005).get("power").asNumber()));
    // Without a continent: the continent and country of the stage at the hard position in the normal order.
    auto daily = openMap(Value());
    // The hard position is 12. Read in the normal order that is 10 + 2, the second stage of
    // country 102, which lies in continent 1.
    EXPECT_EQ(daily->continent(), 1);
    EXPECT_EQ(daily->shownCountry(), 102);
}

// Each row sets the progress, opens a new map, optionally picks a degree on one stage and then
// taps another. What matters is the degree left after that last tap. With progress 15, 12, 3,
// stage 2 of country 102 is position 12, which hard has reached and nightmare has not, hence
// "1:+-"; stage 3 of country 101 is position 3, which both have reached, hence "1:++".
TEST_F(Earlier, TheDegreeButtonsFollowWhatEachDegreeHasBeaten) {
    // Place of the country, a stage tapped first in degree 1 and the degree then chosen (0: none), the stage tapped.
    struct Case {
        int place, first, degree, tapped;
        const char* expected;
        const char* why;
        const char* progress = nullptr;
    } cases[] = {
        {2, 0, 0, 5, "1:--", "the normal progress stage: only normal"},
        {2, 0, 0, 4, "1:--", "beaten in normal, above the hard progress"},
        {2, 0, 0, 2, "1:+-", "the hard progress stage: hard open, nightmare not"},
        {2, 0, 0, 1, "1:+-", "beaten in hard, above the nightmare progress"},
        {1, 0, 0, 3, "1:++", "the nightmare progress stage"},
        {1, 2, 2, 3, "2:++", "hard on a stage nightmare has reached"},
        {1, 2, 2, 5, "2:+-", "hard above the nightmare progress"},
        {2, 1, 2, 5, "1:--", "hard above the hard progress falls back to normal"},
        {1, 2, 3, 1, "3:++", "nightmare where no rule applies keeps everything"},
        {1, 2, 3, 6, "2:+-", "nightmare above its progress falls back to hard"},
        {1, 2, 3, 7, "1:--", "nightmare above the hard progress falls back to normal", "[8, 5, 3]"},
        {1, 2, 3, 8, "1:--", "nightmare on the normal progress stage", "[8, 5, 3]"},
    };
    for (const auto& c : cases) {
        positions(c.progress);
        auto s = openMap();
        // The map opens on country 102 under the fixture's progress, so only rows for another
        // country need a flag tap.
        if (c.place != 2) {
            ASSERT_TRUE(s->flags()[static_cast<std::size_t>(c.place - 1)]->tile()->tap());
        }
        frames(1);
        // The stage the map opens on may not offer the wanted degree. Country 101 opens on stage
        // 10, past nightmare's 3, and country 102 on position 15, past hard's 12, so a lower stage
        // is tapped first.
        if (c.first) tapStage(s, c.first);
        if (c.degree) {
            // The button is checked before it is pressed, so a row whose preparation is wrong
            // stops here and is not mistaken for a failed fallback.
            ASSERT_TRUE(s->enabled(m2::kDegreeButtons[c.degree - 1])) << c.why;
            s->press(m2::kDegreeButtons[c.degree - 1]);
            EXPECT_EQ(s->degree(), c.degree) << c.why;
        }
        tapStage(s, c.tapped);
        EXPECT_EQ(degrees(s), c.expected) << c.why;
        // The id has to follow the degree after the fallback: nightmare chosen and stage 6 of
        // country 101 tapped must give 12101006, not 13101006.
        EXPECT_EQ(s->stage(), level::buildStageId(s->degree(), static_cast<int>(s->shownCountry()), c.tapped)) << c.why;
        s->hide();
    }
}

// The progress stands in country 102, so 103 is the first closed country. Neither its flag nor the
// next button may move the selection, but only the flag explains itself with a notice.
TEST_F(Earlier, AFlagAfterTheProgressCountryIsRefusedWithItsNotice) {
    auto s = openMap();
    ASSERT_TRUE(s->flags()[2]->tile()->tap());
    frames(1);
    auto open = velmora::createConfirm::showing();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0]->text(), m2::kClosedText);
    EXPECT_EQ(open[0]->kind(), 6);
    EXPECT_EQ(s->shownCountry(), 102);
    // The refused tap must not leave its mark behind: the mark stays with the country that is
    // still shown.
    EXPECT_FALSE(s->flags()[2]->tile()->marked());
    EXPECT_TRUE(s->flags()[1]->tile()->marked());
    // Next from the progress country is refused the same way, without a notice.
    s->press("bt_main_right");
    EXPECT_EQ(s->shownCountry(), 102);
    // The one notice is still the flag's, since nothing has closed it. A second would mean that
    // the button had opened its own.
    EXPECT_EQ(velmora::createConfirm::showing().size(), 1u);
    s->press("bt_main_left");
    EXPECT_EQ(s->shownCountry(), 101);
    EXPECT_EQ(s->stage(), 11101010) << "a country before the progress: its tenth stage";
    // The choice is also written to the older module, which outlives the screen.
    EXPECT_EQ(level1::getChallCountryId(), 101);
}

TEST_F(Earlier, EachDegreeHasItsBoxAndBar) {
    // Box record: country 1 [0, 1, 0], country 2 [0, 0, 0]; progress 15, 12, 3.
    struct Case {
        int place;
        // A box is earned when its ten stages are beaten and its record is still 0, opened when
        // the record is 1, and closed while stages remain. Country 1 has the record [0, 1, 0], so
        // normal is earned, hard is opened and nightmare, with its progress at 3, is closed.
        const char* shown[3];  // per degree: "earned", "opened" or "closed"
        // The bar is the share of the country's ten stages already beaten, and the progress stage
        // itself does not count. Normal 15 means 14 beaten, 4 of them in country 2, so 0.4; hard
        // 12 leaves 1 there, so 0.1; nightmare 3 means 2 beaten in country 1, so 0.2.
        double bar[3];
    } cases[] = {
        {1, {"earned", "opened", "closed"}, {1, 1, 0.2}},
        {2, {"closed", "closed", "closed"}, {0.4, 0.1, 0}},
    };
    for (const auto& c : cases) {
        auto s = openMap();
        if (c.place != 2) {
            ASSERT_TRUE(s->flags()[static_cast<std::size_t>(c.place - 1)]->tile()->tap());
        }
        frames(1);
        for (int d = 1; d <= 3; ++d) {
            std::string n = std::to_string(d);
            // An earned box needs both its frame and its button, and "none" makes a box showing no
            // known state fail with a readable word.
            std::string got = s->shown("frame_match_map_box_" + n) && s->shown("bt_match_map_diamond_" + n) ? "earned"
                              : s->shown("bg_diamond_" + n + "_3")                                          ? "opened"
                              : s->shown("bg_diamond_" + n + "_1")                                          ? "closed"
                                                                                                            : "none";
            EXPECT_EQ(got, c.shown[d - 1]) << "country " << c.place << " degree " << d;
            ASSERT_TRUE(s->bar(d)) << d;
            EXPECT_NEAR(*s->bar(d), c.bar[d - 1], 1e-9) << "country " << c.place << " degree " << d;
            EXPECT_TRUE(s->shown("bt_match_map_diamond_" + n + "_tips"));
        }
        s->hide();
    }
}

// The box changes before the server has answered, so the screen must be able to take the change
// back. The first claim fails and restores the button; the second succeeds and leaves the box
// open.
TEST_F(Earlier, AClaimOpensTheBoxAtOnceAndAFailedOneComesBack) {
    auto s = openMap();
    ASSERT_TRUE(s->flags()[0]->tile()->tap());
    frames(1);
    server().answer("level.getLvProgressAward", reply("level.getLvProgressAward error"));
    s->press("bt_match_map_diamond_1");
    // No frame has run since the press, so this is the screen's own change and not the effect of a
    // reply.
    EXPECT_FALSE(s->shown("bt_match_map_diamond_1"));
    EXPECT_TRUE(s->shown("bg_diamond_1_3"));
    requests("level.getLvProgressAward", 1);
    frames(6);
    // The box is the first one of country 101, so both fields are 1. The index is the number
    // within the continent, not 101.
    EXPECT_EQ(server().last("level.getLvProgressAward")->body.get("index"), Value(1)) << "the country number";
    EXPECT_EQ(server().last("level.getLvProgressAward")->body.get("award"), Value(1));
    EXPECT_TRUE(s->shown("bt_match_map_diamond_1")) << "nothing was claimed";
    EXPECT_FALSE(s->shown("bg_diamond_1_3"));

    server().answer("level.getLvProgressAward", answer("level.getLvProgressAward"));
    s->press("bt_match_map_diamond_1");
    // The count runs on over the whole test, so 2 means exactly one new request, and also that the
    // failed claim did not block another try.
    requests("level.getLvProgressAward", 2);
    frames(6);
    // The record is keyed by country number and its list is indexed from 0, so this is the normal
    // box of country 1, which was 0 before the claim.
    EXPECT_EQ(level1::getLevelProgress().at(1)[0], 1) << "claimed";
    EXPECT_TRUE(s->shown("bg_diamond_1_3"));
    EXPECT_FALSE(s->shown("bt_match_map_diamond_1"));
}

// Each row picks a stage and a degree, presses start and follows the choice to three places: the
// request, the arguments of the next screen and the older module's state. The server gets a
// position while the other two keep the full stage id, so a club stage such as 12101002 is sent as
// 2.
TEST_F(Earlier, StartSendsThePositionAndRemembersTheStage) {
    matchroad::useStandIns();
    struct Case {
        int place, index, degree;
        long long id;
        level::StageId stage;
        const char* progress = nullptr;
    } cases[] = {
        {2, 0, 1, 15, 11102005},                           // the progress stage
        {1, 2, 2, 2, 12101002},                            // a hard club stage keeps its place
        {1, 11, 1, 1001, 11101011},                        // a national stage: 1000 + its place
        {1, 11, 2, 1001, 12101011, "[1005, 1003, 1001]"},  // looked up again in the hard national order
    };
    for (const auto& c : cases) {
        positions(c.progress);
        auto s = openMap();
        if (c.place != 2) {
            ASSERT_TRUE(s->flags()[static_cast<std::size_t>(c.place - 1)]->tile()->tap());
        }
        frames(1);
        // Place 11 is the country's national stage. It is chosen by raising the change event
        // directly, while the club stages go through the map's switches.
        if (c.index == 11)
            level1::evClubChange()(11);
        else if (c.index)
            tapStage(s, c.index);
        // The degree is changed after the stage, so the position has to be worked out again for
        // the new degree and not kept from normal.
        if (c.degree > 1) s->press(m2::kDegreeButtons[c.degree - 1]);
        // The server counts over all rows, so each row compares with the count taken just before
        // its own press.
        int before = server().count("level.prepare");
        s->press("bt_main_start");
        requests("level.prepare", before + 1);
        frames(6);
        auto sent = server().last("level.prepare");
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->body.get("id"), Value(c.id)) << c.stage;
        EXPECT_EQ(sent->body.get("degree"), Value(c.degree)) << c.stage;
        ASSERT_FALSE(velmora::standIns::shows().empty());
        // The recorded shows pile up over the rows as well, and the last one belongs to this row.
        const auto& vs = velmora::standIns::shows().back();
        EXPECT_EQ(vs.name, "garenaVs");
        ASSERT_GE(vs.args.size(), 3u);
        EXPECT_EQ(vs.args[0], Value(c.stage));
        EXPECT_EQ(vs.args[1], Value(c.degree));
        // The module remembers the position exactly as it was sent, next to the full stage id.
        EXPECT_EQ(level1::getChallLeveIndex(), c.id);
        EXPECT_EQ(level1::getChallLevelId(), c.stage);
        EXPECT_EQ(level1::getDegreeId(), c.degree);
        EXPECT_EQ(level1::getChallAreaNume(), 1);
        s->hide();
    }
}

TEST_F(Earlier, ClosingStopsTheTapsAndCallsBack) {
    int closed = 0, refreshed = 0;
    velmora::eventCollection::evRefreshDailyQuest().add([&] { ++refreshed; });
    auto s = m2::Leve2Screen::make(host);
    // The second argument is the caller's closing callback. It is a script function, so it has to
    // return a Value even though nothing is passed on.
    s->show({Value(1), Value::function([&](std::span<const Value>) {
                 ++closed;
                 return Value();
             })});
    frames(2);
    s->press("bt_main_close");
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(refreshed, 1);
    EXPECT_FALSE(s->dragEnabled());
    level::StageId before = s->stage();
    // The change event is shared and outlives the screen. Raising it after the close must leave
    // the stage alone, which shows that the closed map no longer follows it.
    level1::evClubChange()(3);
    EXPECT_EQ(s->stage(), before);
}

// ---- the continent picker ----

TEST_F(Earlier, TheGlobeTurnsAFifthPerContinentAndWraps) {
    auto p = cfm::PickerScreen::make(host);
    p->show({});
    frames(2);
    EXPECT_EQ(p->continent(), 1);
    // Continent 1 already stands one step round, which is why the count of turns below starts at 1
    // and not at 0.
    EXPECT_NEAR(p->globeRotation(), cfm::kGlobeStep, 1e-9);
    struct Step {
        double x0, x1;
        int continent;
        bool locked;
    } steps[] = {{0, -50, 5, true}, {0, 50, 1, false}, {0, 50, 2, true}, {50, 0, 1, false}};
    double turns = 1;
    for (const auto& st : steps) {
        p->dragGlobe(st.x0, st.x1);
        EXPECT_FALSE(p->stripEnabled()) << "the strip waits for the turn";
        EXPECT_FALSE(p->tile().visible());
        // If this second drag counted, the globe would end two continents away and both the
        // continent and the angle below would be wrong.
        p->dragGlobe(st.x0, st.x1);  // during the turn: nothing
        advance(0.6);
        turns += st.x1 > st.x0 ? 1 : -1;
        EXPECT_EQ(p->continent(), st.continent);
        EXPECT_NEAR(p->globeRotation(), turns * cfm::kGlobeStep, 1e-6);
        EXPECT_EQ(p->tile().locked(), st.locked) << st.continent;
        EXPECT_TRUE(p->tile().visible());
        EXPECT_TRUE(p->stripEnabled());
        ASSERT_FALSE(p->countries().empty());
        // The hundreds of a country number are its continent, so 101 / 100 gives 1. This shows
        // that the strip was refilled for the new continent.
        EXPECT_EQ(p->countries().front() / 100, st.continent);
    }
}

TEST_F(Earlier, TheFlagStripTurnsOnlyWhileIdleAndShowsTheCentredName) {
    auto p = cfm::PickerScreen::make(host);
    p->show({});
    advance(1);  // the strip's rise, its build and the first centring
    ASSERT_TRUE(p->carousel());
    EXPECT_EQ(p->centred(), 101);
    EXPECT_EQ(p->countries().size(), 7u);
    p->dragStrip(0, 40);
    // The strip is a ring: before 101 comes the last of the seven countries, 107.
    EXPECT_EQ(p->centred(), 107) << "a drag to the right brings the one before";
    p->dragStrip(0, -40);
    EXPECT_EQ(p->centred(), 107) << "a drag while the carousel turns does nothing";
    // Half a second lets the carousel come to rest. The drag that was just ignored is then
    // repeated unchanged and works, so only the turning had stopped it.
    advance(0.5);
    p->dragStrip(0, -40);
    EXPECT_EQ(p->centred(), 101);
    // The picker's frame names are in the sheets.
    for (const char* sheet : {cfm::kFlagSheet, cfm::kNameSheet}) {
        auto ani = velmora::Animation::newWithPlist(Value(sheet), Value(12.0), 0);
        // One country from the first continent and one from the fifth are tried as samples in each
        // sheet.
        for (long long c : {101LL, 535LL})
            EXPECT_TRUE(ani->checkAction(sheet == cfm::kFlagSheet ? cfm::flagFrame(c) : cfm::nameFrame(c))) << c;
    }
}

TEST_F(Earlier, EnterOpensTheStageMapOnlyUpToTheProgressContinent) {
    matchroad::useStandIns();
    auto p = cfm::PickerScreen::make(host);
    p->show({});
    advance(1);
    p->press("bt_continents_button");
    frames(4);
    ASSERT_EQ(velmora::standIns::shows().size(), 1u);
    EXPECT_EQ(velmora::standIns::shows()[0].name, "matchLevel");
    ASSERT_GE(velmora::standIns::shows()[0].args.size(), 2u);
    EXPECT_EQ(velmora::standIns::shows()[0].args[0], Value(1));
    EXPECT_EQ(velmora::standIns::shows()[0].args[1], Value(1));
    // One turn to the right brings up continent 2, which is locked. The press after it must not
    // add a second show.
    p->dragGlobe(0, 50);
    advance(0.6);
    p->press("bt_continents_button");
    frames(4);
    EXPECT_EQ(velmora::standIns::shows().size(), 1u) << "continent 2 lies past the progress";
    p->hide();
    EXPECT_FALSE(p->globeEnabled());
}

// ---- the famous-team placeholder ----

TEST_F(Earlier, TheFamousTeamsAreMadeUpFromTheSeededGenerator) {
    engine::Engine::get().random().setSeed(77);
    // A private generator with the same seed foretells the screen's numbers. This holds only while
    // both draw in the same order and with the same ranges, so an extra draw anywhere in the
    // screen shifts all later values.
    engine::Random same(77);
    // The screen is made by its name through the manager, so its registration is tested too, and
    // the cast checks that the right type came back.
    auto s = std::dynamic_pointer_cast<fame::FameScreen>(velmora::uiManager::newUI(host, Value(), Value(fame::kName)));
    ASSERT_TRUE(s);
    s->show({});
    ASSERT_EQ(s->teams().size(), 8u);
    ASSERT_EQ(s->rows().size(), 4u);
    std::vector<long long> avatars;
    // The eight avatars are drawn before any other number. Drawing them inside the loop below
    // would mix them with the battle and cost draws and break the match.
    for (int k = 0; k < 8; ++k) avatars.push_back(same.range(1, 5));
    for (std::size_t k = 0; k < 8; ++k) {
        const auto& t = s->teams()[k];
        EXPECT_EQ(t->team.get("avatar"), Value(avatars[k])) << k;
        // Battle is drawn before cost, team by team. The two declarators are evaluated from left
        // to right, so the order is fixed.
        long long battle = same.range(100, 500), cost = same.range(100, 500);
        EXPECT_EQ(t->battle, battle) << k;
        EXPECT_EQ(t->cost, cost) << k;
        EXPECT_EQ(t->textOf("font_framefamous_battle"), std::to_string(battle));
        EXPECT_EQ(t->textOf("font_framefamous_cost"), std::to_string(cost));
        EXPECT_EQ(t->textOf("font_framefamous_teamname"), "1");
        EXPECT_EQ(t->textOf("font_framefamous_formation"), "4-4-3");
        // Two teams share a row: an even index stands at 0 and an odd one at the second column, so
        // team 5 is the right one of row 2.
        EXPECT_EQ(t->ccb->getNode()->position().x, k % 2 ? fame::kSecondX : 0) << k;
    }
    for (std::size_t r = 0; r < 4; ++r) {
        EXPECT_EQ(s->rows()[r]->position().x, fame::kRowStartX);
        EXPECT_EQ(s->rows()[r]->position().y, fame::kRowHeight * static_cast<double>(r));
    }
    // 0.5 s after the build the rows slide in one after another, the panel with them.
    advance(0.5 + 4 * 0.3 + 0.2);
    for (const auto& row : s->rows()) EXPECT_NEAR(row->position().x, 0, 1e-6);
    EXPECT_NEAR(s->layout().node("frame_famous_L")->position().x, 0, 1e-6);
    s->press("bt_famous_close");
    // This is 1.0 s: four rows at 0.2 s each and a little over. The root's own wait of 0.5 s is
    // then still running, and the further 0.6 s takes it past its end.
    advance(4 * 0.2 + 0.2);
    EXPECT_NEAR(s->rows().back()->position().x, fame::kRowStartX, 1e-6);
    EXPECT_NEAR(s->layout().node("frame_famous_L")->position().x, -320, 1e-6);
    EXPECT_TRUE(s->layout().stage->visible()) << "the root waits 0.5 s after the rows have left";
    advance(0.6);
    EXPECT_FALSE(s->layout().stage->visible());
}

TEST_F(Earlier, TheLeftPanelShowsCardOneOrTheFriendPointsOnly) {
    auto s = fame::FameScreen::make(host);
    EXPECT_FALSE(s->card()) << "the club owns no card of instance id 1";
    EXPECT_EQ(s->textOf("font_famous_physical"), std::to_string(velmora::userInfo::getFriendpoint()) + "/240");
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(s->textOf("font_famous_" + std::to_string(k)), "") << k;
    EXPECT_EQ(s->textOf("font_famous_info"), "");

    Value list = clubtest::fixtureJson("club.json").get("answers").get("card.getlist");
    Value one = clubtest::json(R"({"id": 5110003, "uuid": 1, "lv": 20, "equips": [0, 0, 0, 0]})");
    // The card is pushed into the table inside the list, so the list given to the server below
    // carries it along with the club's own cards.
    list.get("retval").push(one);
    server().answer("card.getlist", list);
    ASSERT_FALSE(settle([](auto cb) { velmora::cards::updateCardList(cb); }));
    auto card = velmora::cards::getCards(1);
    ASSERT_TRUE(card);
    // A second screen is made because the first was built before the club owned the card.
    auto with = fame::FameScreen::make(host);
    ASSERT_TRUE(with->card());
    EXPECT_NEAR(with->card()->scaleX(), 0.6, 1e-9);
    // The labels count from 1 and the attribute names from 0. Fractions are cut off, not rounded,
    // so 71.9 would show as 71.
    for (int k = 1; k <= 10; ++k)
        EXPECT_EQ(with->textOf("font_famous_" + std::to_string(k)),
                  engine::numberText(std::floor(card->get(fame::kAttributes[k - 1]).asNumber())))
            << fame::kAttributes[k - 1];
}
