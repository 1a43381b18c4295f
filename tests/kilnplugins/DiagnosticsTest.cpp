// The developer aids: gamelog, log, memory, flurry_ex and input_key_ex.

#include <gtest/gtest.h>

#include "engine/Files.hpp"
#include "engine/Input.hpp"
#include "engine/Modules.hpp"
#include "engine/Platform.hpp"
#include "engine/Texture.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/flurry_ex.hpp"
#include "kilnplugins/gamelog.hpp"
#include "kilnplugins/globals.hpp"
#include "kilnplugins/input_key_ex.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/lang_ex.hpp"
#include "kilnplugins/log.hpp"
#include "kilnplugins/memory.hpp"
#include "support/EngineFixture.hpp"
#include "support/TestImages.hpp"

namespace {

using namespace velmora;
using Lines = std::vector<std::string>;

// Every test starts from the engine state that EngineFixture sets up. The module, timer and key
// tests work through that state, with no real window, clock or keyboard.
class Diagnostics : public testsupport::EngineFixture {
protected:
    // A module body that returns nil, for tests that need a current module but not its value.
    static engine::Value emptyModule() {
        return engine::Value::function([](std::span<const engine::Value>) { return engine::Value(); });
    }
};

// ---- gamelog ----

TEST_F(Diagnostics, GamelogOnPhonesPrintsEverything) {
    // The OS name picks the mode. On a phone the white list is not needed, so adding to it leaves
    // it empty and the line still prints, under the "gamelog:" label instead of "win32log:".
    engine::platform::setOsName("android");
    gamelog::addToWhiteList();
    EXPECT_TRUE(gamelog::getWhiteList().empty());
    gamelog::gamelog("score", 3, 0.5);
    EXPECT_EQ(logLines(), Lines{"gamelog:\tscore\t3\t0.5"});
}

TEST_F(Diagnostics, GamelogOnTheDesktopPrintsOnlyForWhiteListedFiles) {
    gamelog::gamelog("hidden");
    EXPECT_TRUE(logLines().empty());
    gamelog::addToWhiteList();
    ASSERT_EQ(gamelog::getWhiteList().size(), 1u);
    // The entry is the path of the file that made the call. Comparing only its end keeps the test
    // independent of where the sources are checked out.
    EXPECT_TRUE(endsWith(*gamelog::getWhiteList().begin(), "tests/kilnplugins/DiagnosticsTest.cpp"));
    gamelog::gamelog("shown", true);
    EXPECT_EQ(logLines(), Lines{"win32log:\tshown\ttrue"});
    gamelog::removeFromWhiteList();
    gamelog::gamelog("hidden again");
    // The count is still 1, from "shown" alone; calls before the file was listed and after it was
    // taken off add nothing.
    EXPECT_EQ(logLines().size(), 1u);
}

// ---- log ----

TEST_F(Diagnostics, LogAppendsToTheFileAndClearStartsItAfresh) {
    // Old content is put in first, so that appending can be told from overwriting.
    ASSERT_TRUE(engine::files::write(log::kFile, "old"));
    log::write("first");
    EXPECT_TRUE(logContains("LOAD"));
    auto text = *engine::files::read(log::kFile);
    // The first write sets a blank line and a start header after what was there, then the message
    // itself.
    EXPECT_TRUE(startsWith(text, "old\n\n---------start:"));
    EXPECT_TRUE(endsWith(text, "    first"));
    log::clear();
    log::write("only");
    text = *engine::files::read(log::kFile);
    EXPECT_EQ(text.front(), '\n');
    EXPECT_TRUE(endsWith(text, "    only"));
    EXPECT_EQ(text.find("first"), std::string::npos);
    // The search starts at index 1 to step over the leading newline. Finding no other shows that
    // after a clear the file holds a single entry and no second start header.
    EXPECT_EQ(text.find('\n', 1), std::string::npos);
}

TEST_F(Diagnostics, LogNumbersErrorsByTheirStackTrace) {
    int raised = 0;
    // Both passes raise from the same statement, so their stack traces match and share ID 1. The
    // later call from another statement has its own trace and gets ID 2. Unrolling this loop would
    // break the test.
    for (int i = 0; i < 2; ++i) {
        try {
            log::error("boom");
        } catch (const ScriptError& e) {
            ++raised;
            EXPECT_STREQ(e.what(), "boom");
        }
    }
    EXPECT_EQ(raised, 2);  // a repeat logs one short line and still raises
    EXPECT_TRUE(logContains("ERROR ID:1"));
    EXPECT_TRUE(logContains("ERROR,find the same error,ID:1"));
    EXPECT_THROW(log::error("elsewhere"), ScriptError);
    EXPECT_TRUE(logContains("ERROR ID:2"));
    auto text = *engine::files::read(log::kFile);
    EXPECT_NE(text.find("ERROR:  boom"), std::string::npos);
    EXPECT_NE(text.find("stack traceback:"), std::string::npos);
}

TEST_F(Diagnostics, LogWritesNothingOnPhones) {
    engine::platform::setOsName("android");
    log::write("x");
    EXPECT_FALSE(engine::files::exists(log::kFile));
    // Only the writing depends on the platform; the error must reach the caller on a phone too.
    EXPECT_THROW(log::error("still raised"), ScriptError);
}

// ---- memory ----

TEST_F(Diagnostics, MemoryFollowsTexturesAndReportsOnItsTimer) {
    engine::files::setResRoot(dataDir());
    // 16 x 32 pixels at 4 bytes each make 2048 bytes, which the log lines show as 2 KB.
    ASSERT_TRUE(engine::files::write("res://m.png", testsupport::pngBytes(testsupport::quadrantImage(16, 32))));
    memory::start();
    // The second start must not hook in again, or the one load below would be logged twice.
    memory::start();
    auto t = engine::textures::loadNow("res://m.png");
    EXPECT_EQ(memory::total(), 2048u);
    EXPECT_EQ(memory::ofType("Texture"), 2048u);
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_EQ(logLines()[0], "Texture\tres://m.png" + std::string(50 - 11, ' ') + "\t+++loaded,\tsize(kb):\t2");
    t->unload();
    EXPECT_EQ(memory::total(), 0u);
    EXPECT_TRUE(logContains("\t-released,\tsize(kb):\t2"));
    clearLog();
    // Steps just short of and just past each due time bracket the timer. The first report comes
    // between 4.9 and 5.1 seconds, the next between 24.9 and 25.2, so the first wait is about 5
    // seconds and the following one about 20.
    advance(4.9);
    EXPECT_TRUE(logLines().empty());
    advance(0.2);
    ASSERT_EQ(logLines().size(), 3u);
    EXPECT_TRUE(startsWith(logLines()[0], "Memory total: \t"));
    EXPECT_TRUE(endsWith(logLines()[0], "\tKBytes."));
    EXPECT_TRUE(startsWith(logLines()[1], "\tcode\t"));
    // A type stays in the report after its last texture is gone, with a size of 0.
    EXPECT_EQ(logLines()[2], "\tTexture\t0");
    clearLog();
    advance(19.8);
    EXPECT_TRUE(logLines().empty());
    advance(0.3);
    EXPECT_EQ(logLines().size(), 3u);
}

// ---- flurry_ex ----

struct Recorded {
    Lines events;
    // The callbacks keep a pointer to this object, so it must stay in place and outlive any call
    // made through the binding.
    std::shared_ptr<flurry_ex::Binding> binding() {
        auto b = std::make_shared<flurry_ex::Binding>();
        b->logEvent = [this](const std::string& n, const engine::Value& p, bool timed) {
            events.push_back("start " + n + " " + p["from"].toString() + (timed ? " timed" : ""));
        };
        b->endTimedEvent = [this](const std::string& n) { events.push_back("end " + n); };
        return b;
    }
};

TEST_F(Diagnostics, FlurryTimesEachModuleOnPhones) {
    engine::platform::setOsName("android");
    engine::modules::add("ui.a", [](std::span<const engine::Value>) { return engine::Value(); });
    engine::modules::add("ui.b", [](std::span<const engine::Value>) { return engine::Value(); });
    Recorded rec;
    flurry_ex::setEngineBinding(rec.binding());
    auto flurry = flurry_ex::load();
    // A repeated load returns the same object, so args set through either pointer reach the same
    // event.
    EXPECT_EQ(flurry_ex::load(), flurry);
    flurry->args = engine::Value::table();
    // args serve one event only: "ui.a" is logged with "login", after which they are reset to nil,
    // so "ui.b" is logged with "nil".
    flurry->args.set("from", "login");
    director::load("ui.a");
    director::load("ui.b");
    // Entering "ui.b" closes the timed event of "ui.a" before it opens its own, which is still
    // running at the end and so has no end entry.
    EXPECT_EQ(rec.events, (Lines{"start ui.a login timed", "end ui.a", "start ui.b nil timed"}));
    EXPECT_TRUE(flurry->args.isNil());
}

TEST_F(Diagnostics, FlurryDoesNothingOnTheDesktop) {
    Recorded rec;
    flurry_ex::setEngineBinding(rec.binding());
    auto flurry = flurry_ex::load();
    director::load(emptyModule());
    // A direct call through the loaded object has to stay as silent as the automatic events.
    flurry->logEvent("x", engine::Value(), false);
    EXPECT_TRUE(rec.events.empty());
}

// ---- input_key_ex ----

TEST_F(Diagnostics, KeysPauseAndSetTheTimeRatioOfTheCurrentModule) {
    input_key_ex::load();
    director::load(emptyModule());
    auto agent = director::currentRuntimeAgent();
    engine::input::injectKey("32");
    EXPECT_TRUE(agent->paused());
    // A release must not toggle. If it did, press, release, press would end paused instead of
    // resumed.
    engine::input::injectKey("32", false);
    engine::input::injectKey("32");
    EXPECT_FALSE(agent->paused());
    EXPECT_EQ(logLines(), (Lines{"rtAgent:已暂停", "rtAgent:已恢复"}));
    clearLog();
    // Each press multiplies the ratio by 0.8: 1, 0.8, 0.64, 0.512. The key below divides by 0.8
    // and so leads back to 0.64.
    for (int i = 0; i < 3; ++i) engine::input::injectKey("109");
    EXPECT_EQ(logLines().back(), "设置时间倍率:0.512");
    // Repeated multiplication leaves a rounding error, so the number is compared with a tolerance,
    // while the log shows it rounded.
    EXPECT_NEAR(agent->timeRatio(), 0.512, 1e-12);
    engine::input::injectKey("107");
    EXPECT_EQ(logLines().back(), "设置时间倍率:0.64");
    // The main row's "-" and "=" / "+" key do the same as the keypad's.
    engine::input::injectKey("189");
    EXPECT_EQ(logLines().back(), "设置时间倍率:0.512");
    engine::input::injectKey("187");
    engine::input::injectKey("187");
    EXPECT_EQ(logLines().back(), "设置时间倍率:0.8");
    struct Case {
        const char* key;
        double ratio;
    };
    // The cases run in order on one agent. The last two keys set no ratio, so they must leave the
    // 5 of the case before them.
    for (Case c : {Case{"49", 1}, Case{"57", 9}, Case{"101", 5}, Case{"48", 5}, Case{"A", 5}}) {
        engine::input::injectKey(c.key);
        EXPECT_EQ(agent->timeRatio(), c.ratio) << c.key;
    }
}

TEST_F(Diagnostics, KeysWithoutACurrentModuleFail) {
    input_key_ex::load();
    try {
        engine::input::injectKey("50");
        ADD_FAILURE();
    } catch (const ScriptError& e) {
        EXPECT_STREQ(e.what(),
                     "can not get rtAgent from function director.currentRuntimeAgent \n "
                     "无法从函数director.currentRuntimeAgent中获取rtAgent");
    }
    // The failed key press must not leave a changed ratio behind for the next module.
    EXPECT_EQ(input_key_ex::timeRatio(), 1);
}

TEST_F(Diagnostics, KeysDoNothingOnPhones) {
    engine::platform::setOsName("android");
    input_key_ex::load();
    engine::input::injectKey("32");
    EXPECT_FALSE(input_key_ex::paused());
}

}  // namespace
