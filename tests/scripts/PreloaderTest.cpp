// The phased preloader with its loading display, and the scripts' main
// module that starts the first full-screen module by the start mode.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "FrameworkFixture.hpp"
#include "desktopRun.hpp"
#include "engine/Modules.hpp"
#include "engine/Platform.hpp"
#include "engine/Texture.hpp"
#include "kilnplugins/cacheManager.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/globals.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/core/headlessMatch.hpp"
#include "scripts/debugcfg.hpp"
#include "scripts/loadingLogic.hpp"
#include "scripts/logic/level.hpp"
#include "scripts/main.hpp"
#include "scripts/matchLinks.hpp"
#include "scripts/scene/scene.hpp"
#include "scripts/ui/loadingCommonRes.hpp"
#include "scripts/ui/loadingDisplay.hpp"

namespace {

namespace ll = velmora::loadingLogic;
namespace ld = velmora::loadingDisplay;
using engine::Value;

// A display that writes down every bar length it is given.
struct BarLog : ld::Display {
    // Kept in call order, so a test can compare the whole course of the bar and not only its end.
    std::vector<double> bars;
    bool removed = false;
    void setBarLength(double r) override { bars.push_back(r); }
    void removeLoadingDisplay() override { removed = true; }
};

Value list(std::initializer_list<const char*> uris) {
    Value v = Value::table();
    for (const char* u : uris) v.push(Value(u));
    return v;
}

class PreloaderTest : public testsupport::FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        velmora::sysfonts::load();
    }
    // The sizes make the phases tell apart on the bar: two resources and two layouts move it in
    // halves, one sheet in each later phase moves it from 0 straight to 1. Without layouts the key
    // is absent, not an empty list.
    static Value preloadList(bool withLayouts = true) {
        Value l = Value::table();
        l.set("reslist", list({"res://res/field/map2.png", "res://res/ingame/football_shadow.png"}));
        if (withLayouts)
            l.set("ccbList", list({"res://res/ui/Resources/battle.ccb", "res://res/ui/Resources/loading.ccb"}));
        Value sheets = Value::table();
        // Here the sheet is the key and the rate its value, unlike the plain lists of the other
        // phases.
        sheets.set("res://res/ball/battle_football.plist", 12);
        l.set("actionList", sheets);
        l.set("actionList2", list({"res://res/ingame/battle_goal.plist"}));
        return l;
    }
    // Runs the preloader over the list to its callback; the bar lengths it set.
    std::vector<double> load(const Value& l) {
        auto bar = std::make_shared<BarLog>();
        ll::Options o;
        // The log takes the place of the display the preloader would otherwise make for itself.
        o.displayOverride = bar;
        auto p = ll::Preloader::run(agent, l, o);
        bool called = false;
        p->startLoad([&] { called = true; });
        // The limit of 600 frames turns a load that never ends into a failed expectation instead
        // of a hanging run.
        for (int i = 0; i < 600 && !called; ++i) frames(1);
        EXPECT_TRUE(called);
        EXPECT_TRUE(bar->removed);
        return bar->bars;
    }
};

TEST_F(PreloaderTest, FourPhasesInOrderEachFillingTheBarOnce) {
    // Without this flag a desktop run preloads nothing, and the bar would have no course to
    // compare.
    velmora::debugcfg::current().loading = true;
    // A phase sets 0 first and then the finished share after each item, so two items give 0, 1/2,
    // 2/2 and one item gives 0, 1/1. The closing 1 comes once, after the last phase.
    std::vector<double> expected{0, 0.5, 1,   // the resources
                                 0, 0.5, 1,   // the layouts
                                 0, 1,        // the sheets by frame rate
                                 0, 1,   1};  // the sheets of stills, then the full bar
    EXPECT_EQ(load(preloadList()), expected);
    EXPECT_TRUE(velmora::cacheManager::loadedCCB().count("res://res/ui/Resources/battle.ccb"));
    EXPECT_TRUE(velmora::cacheManager::loadedAni().size() >= 2u);
    // Run again: the cached layouts are skipped and do not move the bar.
    velmora::cacheManager::clearAniCache();
    // Only the sheets were cleared. Both layouts are still cached, so their phase shrinks from 0,
    // 0.5, 1 to its opening 0, while the sheet phases step as before.
    std::vector<double> again{0, 0.5, 1, 0, 0, 1, 0, 1, 1};
    EXPECT_EQ(load(preloadList()), again);
    // A list without layouts runs that phase empty.
    velmora::cacheManager::clearCCBCache();
    // Both caches are emptied, so the short second phase below can come only from the missing list
    // and not from cached layouts.
    velmora::cacheManager::clearAniCache();
    std::vector<double> none{0, 0.5, 1, 0, 0, 1, 0, 1, 1};
    EXPECT_EQ(load(preloadList(false)), none);
}

TEST_F(PreloaderTest, OnTheDesktopTheCallbackComesAfterOneZeroTimeOutWithTheDisplayShown) {
    // An unset flag counts as off. Were it left on, this test would run a real preload and its
    // callback would not come after one frame.
    ASSERT_FALSE(velmora::debugcfg::current().loading.value_or(false));
    auto p = ll::Preloader::run(agent, preloadList());
    int called = 0;
    p->startLoad([&] { ++called; });
    EXPECT_EQ(called, 0) << "never inside startLoad";
    frames(1);
    EXPECT_EQ(called, 1);
    // No override was given, so the cast also shows that the preloader made the real display.
    auto shown = std::dynamic_pointer_cast<ld::LoadingDisplay>(p->loadingDisplay());
    ASSERT_TRUE(shown);
    EXPECT_FALSE(shown->removed());
    EXPECT_TRUE(velmora::cacheManager::loadedCCB().empty()) << "nothing is preloaded";
}

TEST_F(PreloaderTest, EveryRunReleasesTheLauncherImagesAndWithoutUpdateQueuesTheCommonOnes) {
    const std::string launcherImage = "res://launcher/images/bg_loading.png";
    // The image must be ready first; otherwise finding it not ready after the run would prove
    // nothing.
    auto t = engine::textures::loadNow(launcherImage);
    ASSERT_TRUE(t->ready());
    // An empty list and no startLoad: the release belongs to run itself, not to the loading.
    ll::Preloader::run(agent, Value::table());
    EXPECT_FALSE(t->ready());

    Value common = engine::modules::run("settings.loading.loadingCommon");
    ASSERT_GT(common.length(), 0u);
    // Table keys count from 1, so this is the first entry.
    std::string first = common.get(Value(std::int64_t(1))).asString();
    ll::Preloader::run(agent, Value::table());
    // Gives a queued load a full second to show itself before its absence is checked.
    advance(1);
    EXPECT_FALSE(velmora::loadingCommonRes::loaded(first)) << "an updated run leaves them";
    velmora::globals().NO_UPDATE = true;
    ll::Preloader::run(agent, Value::table());
    // The images are queued and not loaded at once, so the test polls for the first one up to a
    // limit.
    for (int i = 0; i < 600 && !velmora::loadingCommonRes::loaded(first); ++i) frames(1);
    EXPECT_TRUE(velmora::loadingCommonRes::loaded(first));
}

TEST_F(PreloaderTest, TheLoadingDisplaysBarDotsAndRemoval) {
    auto d = ld::LoadingDisplay::run(agent->newAgent());
    auto tips = velmora::component::smallNotices();
    ASSERT_FALSE(tips.empty());
    EXPECT_NE(std::find(tips.begin(), tips.end(), d->tip()), tips.end()) << "a loading tip: " << d->tip();
    // The ball stands at -240 + 480 * ratio, with the ratio cut at 1: 0.5 gives 0, and 1.2 gives
    // 240 just as 1 does. Only a ratio above 1 is logged.
    struct Case {
        double ratio;
        const char* percent;
        double ballX;
    } cases[] = {{0, "0%", -240}, {0.5, "50%", 0}, {1, "100%", 240}, {1.2, "100%", 240}};
    for (const Case& c : cases) {
        // The log is emptied for each ratio, so that a message can belong only to the call that
        // follows.
        clearLog();
        d->setBarLength(c.ratio);
        EXPECT_EQ(d->percent(), c.percent) << c.ratio;
        EXPECT_DOUBLE_EQ(d->bar(), std::min(c.ratio, 1.0));
        EXPECT_DOUBLE_EQ(d->layout().member("frame_loading_ball")->getPosition().first, c.ballX) << c.ratio;
        EXPECT_EQ(logContains(ld::kTooLong), c.ratio > 1) << c.ratio;
    }
    // One, two, three dots, then none, every half second.
    std::vector<int> dots;
    // Five steps, one more than the cycle of four, so the last value shows the count starting
    // over.
    for (int i = 0; i < 5; ++i) {
        advance(0.5);
        dots.push_back(d->dots());
    }
    EXPECT_EQ(dots, (std::vector<int>{1, 2, 3, 0, 1}));
    // Removed: the dots stand still, the bar still moves.
    d->removeLoadingDisplay();
    std::string tip = d->tip();
    // Fifteen seconds would be thirty dot steps and would take the count from 1 to 3, so an
    // unchanged 1 shows that the timer has stopped.
    advance(15);
    EXPECT_EQ(d->dots(), 1);
    EXPECT_EQ(d->tip(), tip) << "the tips stop with the display's agent";
    d->setBarLength(0.5);
    EXPECT_EQ(d->percent(), "50%");
    EXPECT_DOUBLE_EQ(d->layout().member("frame_loading_ball")->getPosition().first, 0);
    EXPECT_TRUE(d->layout().root->getNode()->visible());
}

class MainModuleTest : public PreloaderTest {
protected:
    // Starts "scripts.main" with the mode; the modules the director was asked for after it.
    std::vector<std::string> start(const std::string& mode, int frameCount = 3) {
        std::vector<std::string> asked;
        auto id = velmora::director::enteringModule().add([&asked](const Value& m) {
            if (m.isString()) asked.push_back(m.asString());
        });
        // Set before the load, since the main module chooses what to start by this mode.
        velmora::desktopRun::set({mode, std::nullopt, false});  // as the command line's --mode
        velmora::director::load(Value("scripts.main"));
        frames(frameCount);
        // The listener holds a reference to the local list, so it has to go before this method
        // returns.
        velmora::director::enteringModule().remove(id);
        return asked;
    }
};

TEST_F(MainModuleTest, EveryModeLoadsTheModuleOfItsRow) {
    for (const auto& m : velmora::scriptsMain::modes()) {
        // Sample rows go through the scene with a record, which the offline tests below cover.
        if (m.sample) continue;
        auto asked = start(m.mode);
        // The first name is "scripts.main" itself, the second the module it chose.
        ASSERT_EQ(asked.size(), 2u) << m.mode;
        EXPECT_EQ(asked[1], m.module) << m.mode;
        // The module is asked for in either case; one that is not registered then leaves a log
        // line.
        if (!engine::modules::has(m.module)) {
            EXPECT_TRUE(logContains(std::string("scripts.main: cannot load ") + m.module))
                << "a module not built is logged";
        }
    }
    for (const char* other : {"normal", "nonsense"}) {
        auto asked = start(other);
        ASSERT_EQ(asked.size(), 2u) << other;
        EXPECT_EQ(asked[1], "ui.launcher") << other;
        EXPECT_FALSE(logContains("scripts.main: cannot load ui.launcher")) << "the login screen is built";
    }
    // A phone build clears the mode: the login screen.
    engine::platform::setOsName("android");
    auto asked = start("mainui");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], "ui.launcher");
}

TEST_F(MainModuleTest, AnOfflineModeHandsAFreshSampleToTheCampaignModuleAndLoadsTheScene) {
    auto realScene = engine::modules::compile("scene");
    for (const char* mode : {"offlineBattleField", "offlinebattle_pvp"}) {
        std::vector<Value> args;
        engine::modules::add("scene", [&args](std::span<const Value> a) {
            // The span is valid only during the call, so its values are copied out.
            args.assign(a.begin(), a.end());
            return Value();
        });
        auto asked = start(mode);
        engine::modules::add("scene", realScene);
        ASSERT_EQ(asked.size(), 2u) << mode;
        EXPECT_EQ(asked[1], "scene");
        ASSERT_EQ(args.size(), 2u) << "the agent and the record, no flag";
        auto held = velmora::level::getSerLeveData();
        ASSERT_TRUE(held);
        EXPECT_EQ(velmora::scene::inputOf(args[1]), held) << "the record the campaign module holds";
        EXPECT_EQ(held->isPVP, std::string(mode) == "offlinebattle_pvp");
        // The preloader's agent is gone; its display with it.
        EXPECT_EQ(velmora::director::currentRuntimeAgent()->children().size(), 0u) << mode;
        // A fresh copy each time.
        auto first = held;
        engine::modules::add("scene", [](std::span<const Value>) { return Value(); });
        start(mode);
        engine::modules::add("scene", realScene);
        // The variable first still holds the earlier record, so the new one cannot be given the
        // same address and pass for the old by chance.
        EXPECT_NE(velmora::level::getSerLeveData(), first);
        // The table under the record is a new one too; a fresh wrapper round a shared table would
        // fail here.
        EXPECT_NE(velmora::level::getSerLeveData()->source.asTable(), first->source.asTable());
    }
}

// What `tools/run --headless --seed N` prints at the end: the hash of the match the headless run plays.
TEST_F(MainModuleTest, AnOfflineMatchEndsWithTheHeadlessTraceHash) {
    for (const char* mode : {"offlineBattleField", "offlinebattle_pvp"}) {
        velmora::desktopRun::set({std::string(mode), 9, true});
        clearLog();
        velmora::director::load(Value("scripts.main"));
        // Runs frame by frame until the match asks for the end, with a limit so that an endless
        // match fails the assertion below.
        for (int i = 0; i < 20000 && !velmora::desktopRun::endRequested(); ++i) frames(1);
        ASSERT_TRUE(velmora::desktopRun::endRequested()) << mode;

        // Running the settings module again gives a record of its own, so the second match does
        // not start from what the first one left behind.
        auto in = velmora::scene::inputOf(engine::modules::run(
            std::string(mode) == "offlinebattle_pvp" ? "settings.offlinebattle_pvp" : "settings.offlinebattle"));
        // Seed 9 is the one given to the scene above. The trace hashes can agree only if the seed,
        // the record, the configuration, the skill policy and the time step all lead to the same
        // play.
        auto r = velmora::match::runHeadlessMatch(*in, 9, velmora::matchLinks::freshConfiguration(),
                                                  velmora::match::SkillPolicy::never(), 1.0 / 60);
        // Sixteen hex digits and the closing zero. The format pads with zeros, so a hash of 0x1f
        // is written as fourteen zeros and "1f".
        char hash[17];
        std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(r.traceHash));
        std::string line = "match over: seed 9, score " + std::to_string(r.score.first) + ":" +
                           std::to_string(r.score.second) + ", trace " + hash;
        EXPECT_TRUE(logContains(line)) << mode << ": " << line;
        EXPECT_TRUE(logContains("match seed 9"));
    }
}

}  // namespace
