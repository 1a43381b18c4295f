// The versus screen against the scripted server: the start paths, the team
// panels, the launch, the match loading display and its slide-in.

#include <gtest/gtest.h>

#include <cmath>

#include "MatchRoadFixture.hpp"
#include "engine/NumberText.hpp"
#include "kilnplugins/loading.hpp"
#include "scripts/debugcfg.hpp"
#include "scripts/logic/formation.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/ui/match/battleFormLoading.hpp"
#include "scripts/ui/match/garenaVs.hpp"
#include "scripts/ui/shared/createConfirm.hpp"

namespace {

using engine::Value;
namespace level = velmora::level;
namespace vs = velmora::garenaVs;

// Shared helpers for the tests below. A test builds a match record from a sample file, hands it to
// a screen fetched from the UI manager, then presses buttons and advances time while it watches
// launches, server requests, sent events and energy. A null stage selects the path without a start
// button; a stage id selects the one that asks the server first.
class VersusScreen : public matchroad::MatchRoadTest {
protected:
    // A null flag keeps whatever the sample file holds; otherwise the record's kind is
    // overwritten, so one file can serve several start paths.
    static Value record(const std::string& name = "input.json", const char* flag = nullptr) {
        Value r = clubtest::fixtureJson("match/" + name);
        if (flag) r.set("flag", flag);
        return r;
    }
    // The five values reach show() as one list, so their order matters; flag and close stay null
    // values when omitted. A failed lookup or cast is reported without ending the test, and the
    // caller then receives a null pointer.
    vs::VsScreenPtr open(Value stage, Value degree, Value rec, Value flag = Value(), Value close = Value()) {
        auto s = std::dynamic_pointer_cast<vs::VsScreen>(velmora::uiManager::getUI(host, Value(), Value(vs::kName)));
        EXPECT_TRUE(s);
        if (s) s->show({stage, degree, rec, flag, close});
        return s;
    }
    vs::VsScreenPtr openStage(const char* flag = "normal") {
        return open(Value(11101003), Value(1), record("input.json", flag));
    }
    double energy() const { return static_cast<double>(velmora::userInfo::getEnergyCount()); }
};

}  // namespace

TEST_F(VersusScreen, EveryStartPathGoesAsItShould) {
    // Stage 11101003 costs 5 energy in the sample data.
    double cost = level::getLevelData(11101003).get("power").asNumber();
    // A zero cost would make the energy checks before and after the reply indistinguishable.
    ASSERT_GT(cost, 0);
    struct Case {
        const char* name;
        const char* flag;  // the record's kind
        int tries;         // activity tries counted for the stage
    };
    // The normal and nation kinds must leave the stage's activity count alone, while active1 and
    // active2 each raise it by one.
    for (const Case& c : {Case{"normal", "normal", 0}, Case{"nation", "nation", 0}, Case{"active1", "active1", 1},
                          Case{"active2", "active2", 1}}) {
        SCOPED_TRACE(c.name);
        server().answer("level.start", clubtest::json(R"({"retval": {}})"));
        // The half-second delay opens a window between tap and reply, in which the test can see
        // that nothing has been deducted, sent or launched yet.
        server().delay("level.start", 0.5);
        // Baselines are read again in each pass because the counters carry over from the pass
        // before; the checks compare differences, not absolute values.
        long long triesBefore = level::getActCount(11101003);
        double before = energy();
        auto sentBefore = sentOf("event_14").size();
        int starts = server().count("level.start");
        int launched = vs::launches();
        auto s = openStage(c.flag);
        EXPECT_TRUE(s->shown("frame_prepare_botton"));
        s->press("bt_vs_start");
        s->press("bt_vs_start");
        EXPECT_FALSE(s->startEnabled()) << "the first tap disables it";
        frames(10);
        EXPECT_EQ(energy(), before) << "nothing is deducted before the reply";
        EXPECT_EQ(sentOf("event_14").size(), sentBefore);
        EXPECT_EQ(vs::launches(), launched);
        ASSERT_TRUE(runUntil([&] { return vs::launches() > launched; }));
        EXPECT_EQ(server().count("level.start"), starts + 1) << "two taps, one request";
        EXPECT_EQ(energy(), before - cost);
        auto ev = sentOf("event_14");
        ASSERT_EQ(ev.size(), sentBefore + 1);
        EXPECT_EQ(ev.back().key, Value("11101003"));
        EXPECT_EQ(ev.back().value.asNumber(), cost);
        EXPECT_EQ(level::getActCount(11101003) - triesBefore, c.tries);
        // Running on after the launch would expose a second one caused by the double tap.
        frames(30);
        EXPECT_EQ(vs::launches(), launched + 1) << "once";
        hostModule();
    }
}

// Back closes and hides the screen here but does not cancel the pending start, so the launch still
// arrives on a hidden screen.
TEST_F(VersusScreen, WithoutAStageItStartsByItselfTwoSecondsAfterThePlayersPitchAlsoAfterBack) {
    int closed = 0;
    auto close = Value::function([&](std::span<const Value>) {
        ++closed;
        return Value();
    });
    int launched = vs::launches();
    auto s = open(Value(), Value(), record("friend.json"), Value(1), close);
    EXPECT_FALSE(s->shown("frame_prepare_botton")) << "no start button for an arena or friend match";
    s->press("bt_vs_back");
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(s->visible());
    // The keeper enters after 0.3 s, the last head after 0.9 s, then its entry timeline plays.
    advance(1.5);
    EXPECT_EQ(vs::launches(), launched) << "the 2 s count from the end of the entry";
    // The last head enters at 0.9 s and the wait adds 2 s, so the launch cannot come before 2.9 s.
    // This step reaches 4.5 s, which leaves 1.6 s for the entry timeline.
    advance(3);
    EXPECT_EQ(vs::launches(), launched + 1);
    EXPECT_EQ(server().count("level.start"), 0);
    // The launch is counted before the scene is loaded, so the load has to be waited for
    // separately.
    ASSERT_TRUE(runUntil([&] { return sceneLoads == 1; }));
    ASSERT_EQ(sceneArgs.size(), 3u);  // the agent, the record, the flag
    EXPECT_EQ(velmora::scene::inputOf(sceneArgs[1]), level::getSerLeveData()) << "the record the screen holds";
    EXPECT_EQ(sceneArgs[2], Value(1));
}

// The first opening has no stage and therefore arms the automatic start. The second one has a
// stage and waits for a tap that never comes, so the single launch counted can only be the first
// one's.
TEST_F(VersusScreen, AReplacingOpeningStopsNoAutomaticStart) {
    int launched = vs::launches();
    open(Value(), Value(), record("friend.json"), Value(1));
    advance(0.2);
    openStage();  // the screen manager removes the first instance's root
    advance(5);
    EXPECT_EQ(vs::launches(), launched + 1);
}

TEST_F(VersusScreen, AFullBagRefusesTheStartUntilItIsEmptied) {
    // Each card gets its own uuid, 7000 to 7079, so that the loop further down can remove exactly
    // these cards again.
    for (int i = 0; i < 80; ++i)
        velmora::cards::insertMyCard(
            clubtest::json(R"({"id": 3110016, "lv": 1, "uuid": )" + std::to_string(7000 + i) + "}"));
    auto s = openStage();
    s->press("bt_vs_start");
    // The refusal must leave the button enabled, since the same screen is pressed again once the
    // bag is emptied.
    EXPECT_TRUE(s->startEnabled());
    EXPECT_EQ(velmora::createConfirm::showing().size(), 1u) << "the card-bag dialog";
    frames(10);
    EXPECT_EQ(server().count("level.start"), 0);
    for (int i = 0; i < 80; ++i) velmora::cards::deleterConsumeCard(7000 + i);
    s->press("bt_vs_start");
    EXPECT_FALSE(s->startEnabled());
    EXPECT_EQ(requests("level.start", 1), 1);
}

// After a refusal the start button stays disabled, so the player cannot retry on this screen and
// back is the way out.
TEST_F(VersusScreen, ARefusedStartLaunchesNothingAndLeavesBackWorking) {
    // A code of the error table, and one outside it.
    for (const char* reply : {R"({"err": 100005})", R"({"err": 30004})"}) {
        SCOPED_TRACE(reply);
        server().answer("level.start", clubtest::json(reply));
        int closed = 0;
        auto close = Value::function([&](std::span<const Value>) {
            ++closed;
            return Value();
        });
        int launched = vs::launches();
        double before = energy();
        auto sentBefore = sentOf("event_14").size();
        long long tries = level::getActCount(11101003);
        // The active1 kind is used because a successful start would count a try for it, which
        // gives the unchanged count below a meaning.
        auto s = open(Value(11101003), Value(1), record("input.json", "active1"), Value(), close);
        s->press("bt_vs_start");
        requests("level.start", 1);
        frames(20);
        EXPECT_EQ(vs::launches(), launched);
        EXPECT_EQ(energy(), before);
        EXPECT_EQ(sentOf("event_14").size(), sentBefore);
        EXPECT_EQ(level::getActCount(11101003), tries);
        EXPECT_FALSE(s->startEnabled());
        s->press("bt_vs_back");
        EXPECT_EQ(closed, 1);
        hostModule();
    }
    EXPECT_TRUE(logContains("level.start refused with 30004"));
}

// Without a reply the screen stays in its waiting state: energy untouched, start button disabled,
// back still able to hide it.
TEST_F(VersusScreen, AStartThatIsNeverAnsweredLaunchesNothingAndBackStillWorks) {
    server().silence("level.start");
    int launched = vs::launches();
    double before = energy();
    auto s = openStage();
    s->press("bt_vs_start");
    requests("level.start", 1);
    advance(5);
    EXPECT_EQ(vs::launches(), launched);
    EXPECT_EQ(energy(), before);
    EXPECT_FALSE(s->startEnabled());
    s->press("bt_vs_back");
    EXPECT_FALSE(s->visible());
}

TEST_F(VersusScreen, TryShowOnlyTogglesTheRoot) {
    // The screen is fetched without calling show(), so it holds no record when its root is
    // toggled.
    auto s = std::dynamic_pointer_cast<vs::VsScreen>(velmora::uiManager::getUI(host, Value(), Value(vs::kName)));
    s->tryShow();
    EXPECT_TRUE(s->visible());
    EXPECT_EQ(s->pitches()[0], nullptr) << "nothing drawn without a record";
    s->tryShow();
    EXPECT_FALSE(s->visible());
    // Five seconds is longer than the automatic start needs in the test without a stage, so a
    // timer armed by mistake would have shown itself.
    advance(5);
    EXPECT_EQ(sceneLoads, 0) << "nothing armed";
}

TEST_F(VersusScreen, TheEnergyNeverGoesBelowNothing) {
    velmora::userInfo::costEnergyCount(energy() - 2);
    ASSERT_EQ(energy(), 2);
    std::vector<long long> fired;
    // The listener is added after the setup deduction, so the list holds only the second one.
    // Taking 5 from 2 would give -3; the total stops at 0, and the event carries that new total,
    // not the amount taken.
    velmora::userInfo::evChangeEnergy().add([&](long long n) { fired.push_back(n); });
    velmora::userInfo::costEnergyCount(5);
    EXPECT_EQ(energy(), 0);
    EXPECT_EQ(fired, std::vector<long long>{0});
}

TEST_F(VersusScreen, ThePanelsShowBothLogoKindsAndThePowerByTheDebugMode) {
    auto& cfg = velmora::debugcfg::current();
    for (bool desktop : {true, false}) {
        SCOPED_TRACE(desktop ? "desktop" : "phone");
        // The optional is spelled out because both branches of the conditional need a common type,
        // and a plain string literal has none with nullopt.
        cfg.mode = desktop ? std::optional<std::string>("normal") : std::nullopt;
        auto s = openStage();
        EXPECT_EQ(s->clubLogo(0), false) << "resId 3: the logo table";
        EXPECT_EQ(s->clubLogo(1), true) << "resId 11101001: the club sheet";
        auto logo = s->layout().node("icon_vs_logo_L");
        ASSERT_EQ(logo->children().size(), 1u);
        EXPECT_DOUBLE_EQ(logo->children().front()->scaleX(), 0.35);
        EXPECT_EQ(s->layout().node("icon_vs_logo_R")->children().size(), 1u);
        std::string gs = engine::numberText(level::getLevelData(11101003).get("gs").asNumber());
        std::string mine = std::to_string(velmora::formation::getFightAndLeader().power);
        // With the mode set, the right power comes from the stage's gs and the left from the
        // player's own formation; with no mode, fixed figures are expected.
        EXPECT_EQ(s->textOf("font_vs_fight_R"), desktop ? gs : "480");
        EXPECT_EQ(s->textOf("font_vs_fight_L"), desktop ? mine : "520");
        EXPECT_EQ(s->textOf("font_vs_name_L"), "北风队");
        EXPECT_EQ(s->textOf("font_vs_lv_L"), "12");
        // Searching backwards from position 0 can only match at the start, so this checks the
        // label and leaves the number after it open.
        EXPECT_EQ(s->textOf("font_vs_1_L").rfind("进攻  ", 0), 0u);
        // The expected figure is recomputed from the enemy roles the level module holds. Index 4
        // is the fifth attribute, matching the 5 in the label's name.
        auto r = velmora::formation::combatAttribute(level::getSerLeveData()->enemys.roles);
        EXPECT_EQ(s->textOf("font_vs_5_R"), "配合  " + std::to_string(r[4]));
        EXPECT_EQ(s->pitches()[0]->headCount(), 11u);
        EXPECT_EQ(s->pitches()[1]->headCount(), 11u);
    }
    cfg.mode = "normal";
}

TEST_F(VersusScreen, TheLaunchClearsTheCachesPutsUpTheLoadingDisplayAndLoadsTheScene) {
    // An earlier batch is put in place first, so that finding the current one empty after the
    // launch proves it was replaced.
    velmora::loading::startLoad({"res://res/ui/Resources/battle/bg_vs_bg.png"});
    auto s = open(Value(), Value(), record("arena.json"), Value(1));
    s->press("bt_vs_start");  // the hidden start button launches at once
    // These checks run with no frame in between, so clearing the instances and raising the loading
    // display must happen within the press itself, ahead of the scene load.
    EXPECT_EQ(velmora::uiManager::registered(vs::kName), nullptr) << "the screen instances are forgotten";
    EXPECT_TRUE(velmora::loading::current().empty()) << "the empty batch lets go of the earlier one";
    ASSERT_TRUE(velmora::battleFormLoading::current()) << "the loading display is up at once";
    EXPECT_EQ(sceneLoads, 0);
    ASSERT_TRUE(runUntil([&] { return sceneLoads == 1; }));
    EXPECT_EQ(sceneArgs[2], Value(1));
    EXPECT_EQ(velmora::scene::inputOf(sceneArgs[1])->enemys.name, level::getSerLeveData()->enemys.name);
}

TEST_F(VersusScreen, TheLoadingDisplaysBarDotsAndSlideIn) {
    auto agent = host->newAgent();
    auto d = velmora::battleFormLoading::Display::run(agent, 1, record("arena.json"), std::nullopt);
    struct Bar {
        double ratio;
        std::string percent;
        double ballX;
    };
    // The ball travels 480 units, from -240 to 240, so x is -240 + 480 * ratio: 0.5 gives 0. A
    // ratio of 1.2 is held at 1 and ends at 240; that case is the one that goes past full and
    // should log the message checked below.
    for (const Bar& b : {Bar{0, "0%", -240}, Bar{0.5, "50%", 0}, Bar{1, "100%", 240}, Bar{1.2, "100%", 240}}) {
        d->setBarLength(b.ratio);
        EXPECT_EQ(d->percent(), b.percent) << b.ratio;
        EXPECT_EQ(d->layout().node("frame_battle_prepare_ball")->position().x, b.ballX) << b.ratio;
        EXPECT_DOUBLE_EQ(d->bar(), std::min(b.ratio, 1.0));
    }
    EXPECT_TRUE(logContains(velmora::loadingDisplay::kTooLong));

    // The plates: out at first, plate i starting i - 1 frames after plate 1, ending in rows 27 apart.
    frames(2);
    auto holder = d->layout().node("frame_ready_L_content");
    ASSERT_EQ(holder->children().size(), 11u);
    frames(1);
    // Plate i starts at x = -400 - 115 * i, so plate 1 at -515 and plate 2 at -630. Plate 1 must
    // have moved right of -515, while plate 2 must still be left of -590.
    double x1 = holder->children()[0]->position().x, x2 = holder->children()[1]->position().x;
    EXPECT_GT(x1, -400 - 115) << "plate 1 has started";
    EXPECT_LT(x2, -400 - 2 * 115 + 40) << "plate 2 a frame later";
    std::vector<int> dots;
    // The four half-second steps sample one whole cycle of the dots and also give the slide-in
    // time to finish, which the position checks after it rely on.
    for (int k = 0; k < 4; ++k) {
        advance(0.5);
        dots.push_back(d->dots());
    }
    EXPECT_EQ(dots, (std::vector<int>{1, 2, 3, 0})) << "one, two, three, none in 2 s";
    for (std::size_t i = 0; i < 11; ++i) {
        EXPECT_NEAR(holder->children()[i]->position().x, 0, 1e-6);
        // The rows count from zero: the first plate rests at y 0 and the eleventh at 270.
        EXPECT_NEAR(holder->children()[i]->position().y, 27.0 * double(i), 1e-6);
    }
    EXPECT_TRUE(d->layout().member("frame_bg_R")->getNode()->visible());
    d->removeLoadingDisplay();
    EXPECT_TRUE(d->removed());
}
