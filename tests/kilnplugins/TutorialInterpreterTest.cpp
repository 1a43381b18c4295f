// The stand-alone tutorial interpreter: command by command over a host's
// widgets, events, functions and game data.

#include <gtest/gtest.h>

#include "engine/Files.hpp"
#include "engine/Input.hpp"
#include "engine/Json.hpp"
#include "kilnplugins/tutorial.hpp"
#include "kilnplugins/ui/gestures.hpp"
#include "support/EngineFixture.hpp"

namespace {

namespace tp = velmora::tutorialPlugin;
using engine::Value;

// Each test gets a new agent under the engine's root, but the interpreter itself is reached
// through free functions that take no handle. Its state is therefore shared by the whole process,
// and index() and running() describe whichever script was created last.
class TutorialInterpreter : public testsupport::EngineFixture {
protected:
    engine::Agent::Ptr agent = nullptr;
    void SetUp() override {
        EngineFixture::SetUp();
        agent = eng().root()->newAgent();
    }
    // The tutorial is removed while the engine and the agent still exist; after the base TearDown
    // it would be too late to take its nodes and listeners down in order.
    void TearDown() override {
        tp::remove();
        EngineFixture::TearDown();
    }
    void run(const std::string& json, std::map<std::string, tp::Widget> widgets = {},
             std::map<std::string, tp::EventPtr> events = {}, std::map<std::string, tp::Function> functions = {},
             std::optional<tp::HostRecord> host = std::nullopt) {
        // An empty string never reaches the JSON parser. It becomes a default Value, which is how
        // a test asks for a tutorial without a script.
        tp::create(agent, json.empty() ? Value() : engine::json::parse(json), std::move(widgets), std::move(events),
                   std::move(functions), std::move(host));
    }
    // Began and Ended share touch id 1, so they form one tap, and each phase gets a frame of its
    // own so that the press is handled before the release arrives.
    void tapAt(double x, double y) {
        engine::input::injectTouch(1, engine::input::TouchPhase::Began, x, y);
        frames(1);
        engine::input::injectTouch(1, engine::input::TouchPhase::Ended, x, y);
        frames(1);
    }
};

TEST_F(TutorialInterpreter, AnEmptyScriptOrNoneFinishesOnTheFirstTick) {
    for (const char* script : {"[]", ""}) {
        run(script);
        EXPECT_TRUE(tp::running()) << "nothing runs before the tick";
        frames(1);
        EXPECT_FALSE(tp::running());
        EXPECT_FALSE(tp::spotlightStage()) << "finish removes the spotlight stage";
    }
}

// index() counts the commands already begun, including the one still waiting. The plain widget's
// show and the popup both start in the first frame, giving 2. The popup receives 0.4 as its
// duration and holds the script that long, so 0.45 seconds later the wait has begun and the index
// is 3.
TEST_F(TutorialInterpreter, ShowWaitsForAPopupAndGoesOnAtOnceWithout) {
    int shown = 0;
    double popped = 0;
    std::map<std::string, tp::Widget> widgets;
    widgets["plain"].show = [&] { ++shown; };
    widgets["popup"].popup = [&](double s) { popped = s; };
    run(R"([["show", "plain"], ["show", "popup"], ["wait", 10]])", widgets);
    frames(1);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(popped, 0.4);
    EXPECT_EQ(tp::index(), 2u);
    advance(0.45);
    EXPECT_EQ(tp::index(), 3u);
}

// The expected values are 3, null, 9. Firing (4, 7) fails on 4 against 3 and the script stays put.
// Firing (3, 7) matches the first value, and the null then ends the comparison, so neither the 7
// nor the absent third argument matters.
TEST_F(TutorialInterpreter, WaitEventMatchesTheExpectedValuesUpToTheFirstMissingOne) {
    auto ev = std::make_shared<tp::Event>();
    run(R"([["waitEvent", "built", 3, null, 9], ["wait", 10]])", {}, {{"built", ev}});
    frames(1);
    ev->fire({Value(4), Value(7)});
    EXPECT_EQ(tp::index(), 1u);
    ev->fire({Value(3), Value(7)});
    // No frame runs between fire() and this check: the script moves on inside the call that fires
    // the event.
    EXPECT_EQ(tp::index(), 2u);
    EXPECT_TRUE(ev->empty()) << "the listener went";
}

TEST_F(TutorialInterpreter, MasksAndTapsCatchWhatTheyShould) {
    run(R"([["setTapMask"], ["waitTap"], ["setScreenMask"], ["removeTapMask"], ["setTouchMask", "res://res/special/mask128.png", 100, 100],
            ["setTouchMask", "res://res/special/mask128.png", 100, 100, 50, 40, 5, 5], ["clearMask"], ["wait", 10]])");
    frames(1);
    EXPECT_TRUE(tp::hasTapMask()) << "a blocker of size 0 at (0, 0)";
    EXPECT_EQ(tp::index(), 2u);
    tapAt(300, 300);
    EXPECT_FALSE(tp::hasTapMask());
    EXPECT_TRUE(logContains("illegal image size"));
    // One tap releases waitTap, and the six remaining commands all begin, the last being the long
    // wait: 2 + 6 = 8. The image size message does not stop the script.
    EXPECT_EQ(tp::index(), 8u);
    EXPECT_EQ(tp::spotlightStage()->children().size(), 1u) << "clearMask leaves the empty spotlight node";
}

TEST_F(TutorialInterpreter, TheOpeningOfWaitOprationLetsOnlyTheTapsInsideItReachTheHost) {
    // The host's button, under the opening at (100, 100), and another outside it.
    auto host = engine::Stage2D::create();
    int inside = 0, outside = 0;
    // The pointer to the counter is copied into the callback, so each button goes on raising its
    // own counter after the loop variables are gone.
    for (auto [x, count] : {std::pair{100.0, &inside}, std::pair{400.0, &outside}}) {
        auto n = host->newNode();
        n->setPosition(x, 100);
        velmora::ui::registerNode(agent, n)
            ->withShape(velmora::ui::Rect::newWithSize(40, 40))
            ->catchTap([count](auto&&...) { ++*count; });
    }
    // Read as corner and size, the opening covers 80 to 120 on both axes. The tap at (100, 100)
    // falls inside it, while (400, 100) hits a real button outside, which shows that the catcher
    // blocks it.
    run(R"([["waitOpration", 80, 80, 40, 40], ["wait", 10]])");
    frames(1);
    tapAt(400, 100);
    tapAt(300, 300);
    EXPECT_EQ(outside, 0) << "the catcher takes every tap outside the opening";
    tapAt(100, 100);
    EXPECT_EQ(inside, 1) << "the guided tap goes through";
}

TEST_F(TutorialInterpreter, AnUnknownCommandWarnsAndStopsAndAMissingFunctionOnlyWarns) {
    std::vector<Value> got;
    run(R"([["callRegistFunction", "f", 1, "a"], ["callRegistFunction", "g"], ["jump"], ["wait", 0]])", {}, {},
        {{"f", [&](const engine::Values& a) { got = a; }}});
    frames(2);
    EXPECT_EQ(got, (std::vector<Value>{Value(1), Value("a")}));
    EXPECT_TRUE(logContains("can not found regist function:g"));
    EXPECT_TRUE(logContains("can not found command:jump"));
    // The extra second gives later ticks a chance to resume the script. The index stays at 3
    // because the unknown command counts as begun, and the wait after it would have made it 4.
    advance(1);
    EXPECT_EQ(tp::index(), 3u) << "the script stops at the unknown command";
    EXPECT_TRUE(tp::running());
}

TEST_F(TutorialInterpreter, TheHostRecordCarriesCameraMoneyAndGameDataAndWithoutItTheyLog) {
    run(R"([["lockCamera"], ["setTowerMaxGrade", 2, 5], ["saveGame"], ["wait", 10]])");
    frames(2);
    EXPECT_TRUE(logContains("lockCamera has no host record"));
    tp::HostRecord host;
    host.game = std::make_shared<tp::GameRecord>();
    host.game->camera = std::make_shared<tp::Camera>();
    host.game->level = std::make_shared<tp::Level>();
    host.game->level->money = 120;
    host.data = std::make_shared<engine::GameData>("data://game.json");
    Value money;
    host.game->level->evMoneyChanged.add([&](const engine::Values& a) { money = a.at(0); });
    // This run replaces the script that is still waiting from the first half. The process index is
    // set to 4 and then advanced once, hence the 5 expected below.
    run(R"([["lockCamera"], ["setTowerMaxGrade", 2, 5], ["unlockHero", 7], ["setCurrentHero", 7], ["unlockFunction", 3],
            ["setInGameData", "game_process_index", 4], ["nextGameProcess"], ["saveGame"], ["unlockCamera"], ["wait", 10]])",
        {}, {}, {}, host);
    frames(2);
    EXPECT_FALSE(host.game->camera->lockOperation) << "locked, then unlocked";
    EXPECT_EQ(money, Value(120.0));
    // A second GameData object reads the file, so the values below prove that saveGame wrote them
    // rather than only changing the host's copy in memory.
    engine::GameData back("data://game.json");
    ASSERT_TRUE(back.load());
    EXPECT_EQ(back.towerMaxGrade(2), 5);
    EXPECT_TRUE(back.heroEnabled(7));
    EXPECT_TRUE(back.functionUnlocked(3));
    EXPECT_EQ(back.inGameData().get("game_process_index"), Value(5));
    EXPECT_EQ(back.inGameData().get("currHeroid"), Value(7));
    engine::files::write("data://game.json", "{broken");
    EXPECT_FALSE(back.load());
    // The grade 5 loaded a moment ago is gone too: a failed load clears earlier values instead of
    // keeping them.
    EXPECT_EQ(back.towerMaxGrade(2), 0) << "a damaged file leaves the data empty";
}

// The count is fixed on purpose of comparison, so adding or dropping a command means changing this
// number as well.
TEST_F(TutorialInterpreter, ItKnowsItsTwentyNineCommands) { EXPECT_EQ(tp::commands().size(), 29u); }

}  // namespace
