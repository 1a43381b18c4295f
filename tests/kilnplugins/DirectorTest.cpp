/*
 * Loads modules through the director and checks the order of its events, the agent each module
 * gets, and what is left after a switch or a failure. Listeners and module bodies write into one
 * shared list, so its order is the order of the load itself: leaving, removal of the old agent,
 * entering, top-level code, enter. A load asked for while another runs answers true at once and
 * waits, and a later request replaces the waiting one. The failure tests end with a normal load,
 * to show that no state of the failed one remains.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Modules.hpp"
#include "engine/NativeDialog.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/lang_ex.hpp"
#include "support/EngineFixture.hpp"

namespace {

using engine::Value;
namespace director = velmora::director;

class DirectorTest : public testsupport::EngineFixture {
protected:
    std::vector<std::string> events;

    void SetUp() override {
        EngineFixture::SetUp();
        // The listeners hold the fixture's pointer and append to its list, so they may fire only
        // while the fixture lives.
        director::leavingModule().add([this](const Value& m, const engine::Agent::Ptr& a) {
            (void)a;
            events.push_back("leaving " + m.toString());
        });
        // Entering reports what was asked for, such as "test.dirA", because the code has not run
        // yet; leaving and enter report the module's value, such as "A".
        director::enteringModule().add([this](const Value& m) { events.push_back("entering " + m.toString()); });
        director::enterModule().add([this](const Value& m, const engine::Agent::Ptr& a) {
            // The suffix is added only if the agent handed to the listener is also the director's
            // current one, so a mismatch shows up as a different string.
            events.push_back("enter " + m.toString() + (a == director::currentRuntimeAgent() ? " (current)" : ""));
        });
    }

    // A module whose top-level code records its run and returns `result`.
    Value module(const std::string& name, Value result = {}) {
        // The name and result are copied into the function, since it is called after this helper
        // has returned. The argument count includes the agent, which comes first, so a load
        // without extra arguments records 1.
        return Value::function([this, name, result](std::span<const Value> args) {
            events.push_back("run " + name + " with " + std::to_string(args.size()) + " args");
            return result;
        });
    }
};

TEST_F(DirectorTest, EventsComeInOrderAndTheOldAgentIsRemovedBetween) {
    engine::modules::add("test.dirA", [this](std::span<const Value> args) { return module("a", "A").call(args); });
    engine::modules::add("test.dirB", [this](std::span<const Value> args) { return module("b", "B").call(args); });
    // Added after the fixture's own leaving listener, so its entry follows "leaving A". It shows
    // that listeners can still use the old agent, which is removed before the entering event.
    director::leavingModule().add([this](const Value&, const engine::Agent::Ptr& a) {
        events.push_back(a->removed() ? "old agent already removed" : "old agent still there");
    });
    director::load("test.dirA");
    auto first = director::currentRuntimeAgent();
    director::load("test.dirB", 1, "x");
    EXPECT_TRUE(first->removed());
    // The first load has no leaving entry, as no module was current. The second passes the agent,
    // 1 and "x", hence 3 args.
    EXPECT_EQ(events, (std::vector<std::string>{"entering test.dirA", "run a with 1 args", "enter A (current)",
                                                "leaving A", "old agent still there", "entering test.dirB",
                                                "run b with 3 args", "enter B (current)"}));
    EXPECT_EQ(director::currentModule(), Value("B"));
}

TEST_F(DirectorTest, TopLevelCodeSeesThePreviousModuleAndItsOwnNewAgent) {
    director::load(module("a", "A"));
    auto old = director::currentRuntimeAgent();
    Value seenModule;
    engine::Agent::Ptr seenAgent, given;
    director::load(Value::function([&](std::span<const Value> args) {
        seenModule = director::currentModule();
        seenAgent = director::currentRuntimeAgent();
        given = args[0].as<engine::Agent>();
        return Value("B");
    }));
    // The agent is replaced before the top-level code runs, but the module only after it returns,
    // so during the run the two belong to different modules.
    EXPECT_EQ(seenModule, Value("A"));
    ASSERT_NE(seenAgent, nullptr);
    EXPECT_NE(seenAgent, old);
    EXPECT_EQ(seenAgent, given);
    EXPECT_EQ(seenAgent->parent(), eng().root());
}

TEST_F(DirectorTest, ModuleGivingNothingBecomesCurrentUnderItsName) {
    // A false result counts as no result, so the module's name stands in for it in the return
    // value, the event and currentModule.
    engine::modules::add("test.quiet", [](std::span<const Value>) { return Value(false); });
    Value got;
    director::enterModule().add([&](const Value& m, const engine::Agent::Ptr&) { got = m; });
    EXPECT_EQ(director::load("test.quiet"), Value("test.quiet"));
    EXPECT_EQ(got, Value("test.quiet"));
    EXPECT_EQ(director::currentModule(), Value("test.quiet"));
}

TEST_F(DirectorTest, OfTwoLoadsAskedForDuringALoadOnlyTheSecondRunsRightAfter) {
    Value inner;
    Value outer = director::load(Value::function([&](std::span<const Value>) {
        // Both inner calls only leave a request and answer true. The second request overwrites the
        // first, which therefore never runs.
        EXPECT_EQ(director::load(module("first", "F")), Value(true));
        inner = director::load(module("second", "S"), 7);
        events.push_back("main returns");
        return Value("M");
    }));
    EXPECT_EQ(inner, Value(true));
    EXPECT_EQ(outer, Value("S"));  // the queued load's result
    // Guards the iterator arithmetic below: taking six from the end of a shorter list would be
    // undefined.
    ASSERT_GE(events.size(), 6u);
    std::vector<std::string> tail(events.end() - 6, events.end());
    EXPECT_EQ(tail[0], "main returns");
    EXPECT_EQ(tail[1], "enter M (current)");
    // The outer load is completed, enter event included, before the queued one starts by leaving
    // it. Entry 3 is skipped because it holds the text of a function value, which has no fixed
    // form here.
    EXPECT_EQ(tail[2], "leaving M");
    EXPECT_EQ(tail[4], "run second with 2 args");
    EXPECT_EQ(tail[5], "enter S (current)");
    for (const auto& e : events) EXPECT_NE(e, "run first with 1 args");
    EXPECT_EQ(director::currentModule(), Value("S"));
}

TEST_F(DirectorTest, ALoadAskedForByAnEventListenerWaitsForTheRunningLoad) {
    bool once = false;
    director::enterModule().add([&](const Value& m, const engine::Agent::Ptr&) {
        if (m == Value("A") && !once) {
            once = true;
            EXPECT_EQ(director::load(module("b", "B")), Value(true));
        }
    });
    // The first load is still running while its enter listeners are called, so the request waits,
    // and the outer call then returns the queued module's result.
    EXPECT_EQ(director::load(module("a", "A")), Value("B"));
    EXPECT_EQ(director::currentModule(), Value("B"));
}

TEST_F(DirectorTest, SwitchRemovesTimersChildrenModuleListenersAndStages) {
    // Declared outside the module, so it survives the switch and can show which of its listeners
    // were taken off.
    engine::Dispatcher<int> longLived;
    int timers = 0, childFrames = 0, moduleHeard = 0, plainHeard = 0, drawn = 0;
    director::load(Value::function([&](std::span<const Value> args) {
        auto agent = args[0].as<engine::Agent>();
        agent->interval(0.1, [&] { ++timers; });
        agent->newAgent()->enterFrame.add([&](double, double) { ++childFrames; });
        velmora::addModuleListener(longLived, [&](int) { ++moduleHeard; });
        longLived.add([&](int) { ++plainHeard; });
        velmora::display_ex::addStage(Value::function([&](std::span<const Value>) {
            ++drawn;
            return Value();
        }));
        return Value("A");
    }));
    // 0.25 seconds in steps of 0.05 make 5 frames, and the 0.1 second timer fires at 0.1 and 0.2,
    // so twice.
    advance(0.25, 0.05);
    longLived.fire(1);
    EXPECT_EQ(timers, 2);
    EXPECT_EQ(childFrames, 5);
    EXPECT_EQ(drawn, 5);
    EXPECT_EQ(moduleHeard, 1);

    director::load(module("b", "B"));
    EXPECT_EQ(velmora::display_ex::stageCount(), 0u);
    // Another 20 frames and a second event would raise each counter that was still connected. Only
    // the listener added directly to the dispatcher hears it, as it is not tied to the module's
    // agent.
    advance(1, 0.05);
    longLived.fire(2);
    EXPECT_EQ(timers, 2);
    EXPECT_EQ(childFrames, 5);
    EXPECT_EQ(drawn, 5);
    EXPECT_EQ(moduleHeard, 1);
    EXPECT_EQ(plainHeard, 2);
}

TEST_F(DirectorTest, AddModuleListenerBeforeAnyModuleFails) {
    engine::Dispatcher<> d;
    EXPECT_THROW(velmora::addModuleListener(d, [] {}), velmora::ScriptError);
    // The call must fail before it attaches anything, or the dispatcher would keep a listener that
    // no module switch takes off.
    EXPECT_TRUE(d.empty());
}

// The director stays usable after a load that fails.
TEST_F(DirectorTest, FailedLoadClearsTheFlagDropsThePendingRequestAndPassesTheError) {
    director::load(module("a", "A"));
    auto old = director::currentRuntimeAgent();
    // The old module has already been left when the lookup fails, so its agent is gone and no new
    // one takes its place. Until the next good load there is no agent to tie a module listener to.
    EXPECT_THROW(director::load("no.such.module"), engine::modules::NotFound);
    EXPECT_FALSE(director::loading());
    EXPECT_TRUE(old->removed());
    EXPECT_EQ(director::currentRuntimeAgent(), nullptr);
    engine::Dispatcher<> d;
    EXPECT_THROW(velmora::addModuleListener(d, [] {}), velmora::ScriptError);

    // The body queues a load and then raises. The queued one must be dropped with the failed one,
    // neither run now nor picked up by the load of "C" below.
    EXPECT_THROW(director::load(Value::function([&](std::span<const Value>) -> Value {
                     director::load(module("queued", "Q"));
                     velmora::raise("boom");
                 })),
                 velmora::ScriptError);
    EXPECT_FALSE(director::loading());
    for (const auto& e : events) EXPECT_NE(e, "run queued with 1 args");

    events.clear();
    EXPECT_EQ(director::load(module("c", "C")), Value("C"));
    EXPECT_EQ(director::currentModule(), Value("C"));
    EXPECT_EQ(events.back(), "enter C (current)");
}

// A module that cannot build tells the player which and why before the error
// goes on; an explicit error has shown its own dialog and an assertion none.
TEST_F(DirectorTest, AModuleThatCannotBuildShowsTheErrorDialogFirst) {
    velmora::setRaiseDialog(true);
    struct Case {
        std::function<void()> fail;
        std::vector<std::string> dialogs;
    };
    // A plain exception is shown with the module's name in front. A raised error appears once,
    // without a second dialog from the director, and a failed assertion shows nothing.
    const Case cases[] = {
        {[] { throw std::runtime_error("res://ui/a.ccb is damaged: unclosed token at line 4 column 2"); },
         {"test.broken: res://ui/a.ccb is damaged: unclosed token at line 4 column 2"}},
        {[] { velmora::raise("top-level failed"); }, {"top-level failed"}},
        {[] { velmora::fail("assertion failed!"); }, {}},
    };
    for (const auto& c : cases) {
        // Each pass registers the same name again, so the new body has to replace the last.
        // Holding the case by reference is enough because the load happens within the same pass.
        engine::modules::add("test.broken", [&c](std::span<const Value>) -> Value {
            c.fail();
            return {};
        });
        // The dialog history keeps growing across the cases, so only the entries after this point
        // belong to the current one.
        std::size_t seen = engine::dialogs::history().size();
        EXPECT_THROW(director::load("test.broken"), std::exception);
        std::vector<std::string> shown;
        for (std::size_t i = seen; i < engine::dialogs::history().size(); ++i) {
            EXPECT_EQ(engine::dialogs::history()[i].title, "出现错误");
            shown.push_back(engine::dialogs::history()[i].message);
        }
        EXPECT_EQ(shown, c.dialogs);
        EXPECT_FALSE(director::loading());
    }
    EXPECT_EQ(director::load(module("after", "A")), Value("A")) << "usable after";
}

TEST_F(DirectorTest, ErrorOfTopLevelCodeReachesTheCallerWithItsText) {
    try {
        // The return type has to be written out: the body has no return statement, so it would
        // otherwise be deduced as void.
        director::load(Value::function([](std::span<const Value>) -> Value { velmora::raise("top-level failed"); }));
        FAIL() << "no error";
    } catch (const velmora::ScriptError& e) {
        EXPECT_STREQ(e.what(), "top-level failed");
    }
}

}  // namespace
