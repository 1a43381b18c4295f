// The tutorial runner and manager over contract doubles: the order of a
// runner's start, resumes, module switches, registrations, several runners
// at once, the clean stop, and the operations with their coordinates.

#include <gtest/gtest.h>

#include "FrameworkFixture.hpp"
#include "engine/Json.hpp"
#include "engine/Screen.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/guide/guide.hpp"
#include "scripts/guide/guideActions.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/logic/clearLogic.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/ui/component/smallPopups.hpp"
#include "support/TutorialDoubles.hpp"

namespace {

namespace gm = velmora::guideManager;
namespace guide = velmora::guide;
namespace td = testsupport::tutorialdoubles;
using engine::Value;

// Runs short guide scripts through guideManager against doubles of the game's screens. A test
// writes its script as inline JSON, start() parses and launches it, and the assertions read the
// runner's current operation, stage and end state while the test taps, advances time or sends
// resumes. Running guides, registered symbols and hooks are looked up by name or position in the
// manager, not through one runner, so what one step of a test registers or starts affects the
// next. A screen has to be open before a waitButton step on it runs, or the guide stops there.
class GuideRunner : public testsupport::FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        velmora::sysfonts::load();
        td::install();
    }
    static guide::Script script(const std::string& json) {
        return guide::readScript(engine::json::parse(json), "test");
    }
    // The runner is fetched as the last entry of running(), where the newest one stands. A script
    // that finishes or stops inside the call has already left that list, so the result is then
    // null, or an older runner still going.
    guide::Runner::Ptr start(const std::string& json, std::function<void()> end = {}) {
        gm::checkWithData(agent, script(json), std::move(end));
        auto all = gm::running();
        return all.empty() ? nullptr : all.back();
    }
    td::DoublePtr open(const std::string& screen) {
        td::openScreen(agent, screen);
        frames(1);
        // Two screens are opened under one name and found under another: "managecenter" as "team"
        // and "choice" as "match". Other names are looked up unchanged.
        return td::find(std::string(screen == "managecenter" ? "team" : screen == "choice" ? "match" : screen));
    }
    // ASSERT_TRUE returns from this helper only. With the member missing, the calling test goes on
    // without a tap having been made, and the failure names the member.
    void tapMember(const td::DoublePtr& d, const std::string& member) {
        ASSERT_TRUE(d && d->node(member)) << member;
        tap(d->node(member));
    }
};

TEST_F(GuideRunner, AnEmptyGuideEndsBeforeStartReturnsAndLeavesNothing) {
    bool ended = false;
    // With no steps to run, the end callback is called inside this call; no frame passes before
    // `ended` is checked.
    EXPECT_TRUE(gm::checkWithData(agent, {}, [&] { ended = true; }));
    EXPECT_TRUE(ended);
    EXPECT_TRUE(gm::running().empty());
    EXPECT_EQ(velmora::display_ex::stageCount(), 0u) << "its stage went with it";
}

TEST_F(GuideRunner, AResumeNobodyWaitsForIsLostAndTheNextOneEndsTheWait) {
    auto r = start(R"([["forceWait", 1], ["waitForResume"], ["waitTap"]])");
    // The one-second pause is still the current step here, so nothing is waiting for this resume.
    // After 1.2 seconds the runner has reached waitForResume and stays there, which shows that
    // resumes are not stored for later.
    gm::resume(agent);
    advance(1.2);
    EXPECT_EQ(r->currentOp(), "waitForResume") << "the resume came during the pause";
    gm::resume(agent);
    frames(2);
    EXPECT_EQ(r->currentOp(), "waitTap");
    // With no guide at all a resume does nothing.
    gm::stopAll();
    gm::resume(agent);
    frames(2);
}

TEST_F(GuideRunner, TheStageComesBackOnTopAfterAModuleSwitchAndTheGuideGoesOn) {
    // A plain function value serves as the module. Each load puts up one fresh stage, so a stage
    // left behind by the earlier load would show in the count.
    auto module = Value::function([](std::span<const Value>) {
        velmora::display_ex::addStage(velmora::display_ex::newStage2D());
        return Value();
    });
    // Loaded once before the guide starts, so that the second load replaces a running module
    // underneath it. The old module's stage goes and the guide's stays, which gives one plus one.
    velmora::director::load(module);
    auto r = start(R"([["forceWait", 0.5], ["waitTap"]])");
    velmora::director::load(module);
    ASSERT_TRUE(r->stage);
    EXPECT_EQ(velmora::display_ex::stageCount(), 2u) << "the module's stage and the guide's";
    EXPECT_TRUE(velmora::display_ex::isTop(r->stage));
    auto t = target();
    advance(0.6);
    EXPECT_EQ(r->currentOp(), "waitTap") << "its timer outlived the module";
    // The target went up after the guide's stage and still gets no tap. The same touch ends
    // waitTap, the last step, and with it the guide.
    tapAt(100, 100);
    EXPECT_EQ(*t.taps, 0) << "the guide's catcher is above the new module's stage";
    EXPECT_TRUE(r->ended());
}

TEST_F(GuideRunner, RegistrationsFirstSymbolsWinLastHookWinsAndEachGoesWithItsAgentOrRoot) {
    auto first = eng().root()->newAgent(), second = eng().root()->newAgent();
    // The two tables come from different layouts, so a member name tells which of them holds the
    // name "mail": bt_mail_close for the first, bt_train_close for the second.
    auto a = velmora::component::buildOnOwnStage(first, td::docUri("mail"), {});
    auto b = velmora::component::buildOnOwnStage(second, td::docUri("train"), {});
    gm::registerSymbols(first, "mail", a.symbols);
    gm::registerSymbols(second, "mail", b.symbols);
    EXPECT_TRUE(logContains("已经注册了此界面,请检查名称:mail"));
    EXPECT_TRUE(gm::symbols("mail")->count("bt_mail_close")) << "the first table stays";
    // A screen reopened in the same module: its old root went, so the new one registers.
    a.remove();
    // The agent `first` is still alive at this point, so it is the removal of the root alone that
    // frees the name.
    gm::registerSymbols(second, "mail", b.symbols);
    EXPECT_TRUE(gm::symbols("mail")->count("bt_train_close"));

    int which = 0;
    gm::registerHook(first, "h", std::function<void()>([&] { which = 1; }));
    gm::registerHook(second, "h", std::function<void()>([&] { which = 2; }));
    gm::hook("h")();
    EXPECT_EQ(which, 2);
    // The hook in force belongs to `second`, yet removing `first` clears the name as well. An
    // agent that once registered a name takes it away at its end, even after being overridden.
    first->remove();
    EXPECT_FALSE(gm::hook("h")) << "either agent's end takes the name";
}

TEST_F(GuideRunner, BuiltInOperationsWinAndAHookIsLookedUpWhenItsStepRuns) {
    bool hooked = false;
    gm::registerHook(agent, "waitTap", std::function<void()>([&] { hooked = true; }));
    auto r = start(R"([["forceWait", 0.2], ["lateHook", 7], ["waitTap"]])");
    // Registered after the start, while the 0.2 second pause holds the runner. A lookup made at
    // the start would not have found this name. The arguments leave out the operation, so 7 is at
    // index 0, and the guide goes on only because next() is called.
    gm::registerHook(agent, "lateHook", [&](const gm::Next& next, const gm::Args& args) {
        EXPECT_EQ(args.at(0), Value(7));
        next();
    });
    advance(0.3);
    EXPECT_EQ(r->currentOp(), "waitTap");
    EXPECT_FALSE(hooked) << "the built-in waitTap, not the hook";
}

TEST_F(GuideRunner, TwoRunnersWaitingOnOneButtonAreBothReleasedByOneTapAndTheSlotHoldsTheNewest) {
    auto d = open("mail");
    auto r1 = start(R"([["waitButton", "mail", "bt_mail_close"], ["waitForResume"]])");
    auto r2 = start(R"([["waitButton", "mail", "bt_mail_close"], ["waitForResume"]])");
    // Both waits are on the same member, and neither runner uses up the tap before the other sees
    // it.
    tapMember(d, "bt_mail_close");
    EXPECT_EQ(r1->currentOp(), "waitForResume");
    EXPECT_EQ(r2->currentOp(), "waitForResume");
    gm::resume(agent);
    frames(2);
    EXPECT_TRUE(r2->ended()) << "the newest runner takes the resume";
    EXPECT_FALSE(r1->ended());
    // r1 is now the only guide left and is at waitForResume, yet this resume does not reach it:
    // the slot was taken over when r2 started and stays with r2 after its end.
    gm::resume(agent);
    frames(2);
    EXPECT_FALSE(r1->ended()) << "the slot is not handed back to an older runner";
}

TEST_F(GuideRunner, AStepThatCannotGoOnStopsTheGuideCleanly) {
    struct Case {
        const char* script;
        const char* message;
    };
    // Each script begins with something that holds it for 0.1 seconds. Without that pause the
    // guide would stop inside start() and there would be no runner to inspect. The first case also
    // puts up a spotlight, so that the cleanup has something to take down.
    const Case cases[] = {
        {R"([["showTouchMask", "res://res/special/mask128.png", 100, 100], ["forceWait", 0.1], ["noSuchHook"]])",
         "未知的功能noSuchHook"},
        {R"([["forceWait", 0.1], ["waitButton", "nowhere", "bt_x"]])", "Cannot find ccb nowhere"},
        {R"([["forceWait", 0.1], ["waitButton", "mail", "bt_none"]])", "Cannot find symbols bt_none"},
        {R"([["forceWait", 0.1], ["showTouchMask", 5, 1, 2]])", "showTouchMask: argument 1 is not a text"},
        {R"([["forceWait", 0.1], ["guideMailCallback"]])", "the mailbox is empty"},
        // An operation whose behaviour is unsettled is not offered.
        {R"([["forceWait", 0.1], ["autoButton", "mail", "bt_mail_close"]])", "未知的功能autoButton"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        // An empty mailbox is what makes the guideMailCallback case fail. The doubles are
        // installed anew for each case, with the changed options.
        td::world().options.mails = 0;
        td::install(td::world().options);
        auto d = open("mail");
        auto r = start(c.script);
        auto marksBefore = velmora::userInfo::getGuideIndex();
        // Twice the length of the pause, so the failing step has been reached and the guide has
        // stopped.
        advance(0.2);
        EXPECT_TRUE(r->ended());
        EXPECT_NE(r->stopReason().find(c.message), std::string::npos) << r->stopReason();
        EXPECT_EQ(r->filters(), 0u);
        EXPECT_EQ(r->stage, nullptr) << "bubble, spotlight and hand went";
        EXPECT_TRUE(gm::running().empty());
        EXPECT_EQ(velmora::userInfo::getGuideIndex(), marksBefore) << "nothing is marked";
        auto t = target();
        // A catcher or touch filter left behind by the stopped guide would keep this tap from the
        // target.
        tapAt(300, 300);
        EXPECT_EQ(*t.taps, 1) << "input is free again";
        // The target's stage and the mail screen are taken down so that the next case does not
        // start beneath them.
        t.stage->remove();
        d->close();
    }
}

TEST_F(GuideRunner, ASecondCallOfAContinuationIsLoggedAndIgnored) {
    gm::Next kept;
    gm::registerHook(agent, "twice", [&](const gm::Next& next, const gm::Args&) {
        // Keeps the continuation beyond its step, so that it can be called again once the guide
        // has moved on.
        kept = next;
        next();
    });
    auto r = start(R"([["twice"], ["forceWait", 1], ["waitTap"]])");
    // The call inside the hook already moved the guide to forceWait. Without a guard against spent
    // continuations, this call would end the pause early and the fail() after it would stop the
    // guide.
    kept();
    kept.fail("late");
    EXPECT_TRUE(logContains("went on twice"));
    EXPECT_EQ(r->currentOp(), "forceWait") << "the pause was not skipped";
    EXPECT_FALSE(r->ended());
}

TEST_F(GuideRunner, AScreenThatRegistersAndResumesInOneFrameReachesTheRunnerAtWaitUI) {
    auto r = start(R"([["waitUI", "dealcenter"], ["lockButton", "dealcenter", "bt_dealcenter_close"],
                       ["waitForResume"], ["waitTap"]])");
    frames(2);
    td::openScreen(agent, "dealcenter");  // registers, then resumes at once
    frames(3);
    // No other resume is sent in this test. Being at waitTap therefore means that the one sent by
    // the opening screen ended waitForResume, although the runner was still at waitUI when the
    // screen was opened.
    EXPECT_EQ(r->currentOp(), "waitTap");
    // An unset flag counts as enabled, so only an explicit false, as lockButton leaves it, passes.
    EXPECT_FALSE(td::find("dealcenter")->button("bt_dealcenter_close")->enabled.value_or(true));
}

TEST_F(GuideRunner, ALogoutStopsEveryGuideAndLiftsWhatItsHooksRestrict) {
    auto d = open("mail");
    start(R"([["waitTap"]])");
    start(R"([["forceWait", 3]])");
    start(R"([["guideMailCallback"]])");  // restricts touches to the first mail row
    ASSERT_EQ(gm::running().size(), 3u);
    velmora::clearLogic::clearUser();
    EXPECT_TRUE(gm::running().empty());
    int closes = 0;
    d->onTap("bt_mail_close", [&] { ++closes; });
    // While the third guide was running, touches were limited to a mail row, and the close button
    // lies outside it. Its handler can run only if stopping the guide also lifted the limit.
    tapMember(d, "bt_mail_close");
    EXPECT_EQ(closes, 1) << "no restriction is left";
}

TEST_F(GuideRunner, SpotlightsReplaceEachOtherAndAFlashLeavesNothing) {
    // The first three steps run before start() returns, so the second spotlight has already
    // replaced the first; a leftover would make four children instead of three. After the tap, the
    // third spotlight is shown and hidden in one go, and the guide stands at the last waitTap.
    auto r = start(R"([["clearSprites"], ["showTouchMask", "res://res/special/mask128.png", 100, 100, 0.7, 2],
                       ["showTouchMask", "res://res/special/mask64.png", 200, 200], ["waitTap"],
                       ["showTouchMask", "res://res/special/mask64.png", 200, 200], ["hideTouchMask"], ["waitTap"]])");
    ASSERT_TRUE(r->spotlight) << "clearSprites with nothing stored went on at once";
    EXPECT_EQ(r->stage->children().size(), 3u) << "mask, layout node and one spotlight";
    tapAt(10, 10);
    EXPECT_EQ(r->currentOp(), "waitTap");
    EXPECT_FALSE(r->spotlight);
}

TEST_F(GuideRunner, TheBubbleTextPlaysTheFigureOfItsHeadAndWaitsForATapAnywhere) {
    struct Case {
        const char* head;
        const char* action;
    };
    for (auto c : {Case{"2", "Girl_right"}, Case{"1", "Girl_left"}, Case{"3", ""}, Case{"null", ""}}) {
        SCOPED_TRACE(c.head);
        velmora::guideActions::guideAction(agent, 0, {});
        // The head is pasted in as raw JSON, so "2" becomes a number and "null" a real null, not
        // texts.
        auto r = start(std::string(R"([["showScale9Mode", null, "res://res/special/frame_046.png", 64, 64, 358, 96,
                                       14, 14, 25, 25, 390, -240, 1], ["showText", "|cff10415d你好", 238, -260, 260, )") +
                       c.head + R"(], ["clearSprites"], ["waitTap"]])");
        EXPECT_TRUE(r->layout.root->getNode()->visible());
        // The frame is the single stored object; the text shown with it is not counted here.
        EXPECT_EQ(r->objects.size(), 1u);
        if (*c.action) {
            EXPECT_STREQ(velmora::guideActions::playing(), c.action);
        }
        for (const char* n : {"bg_guide_left", "bg_guide_right"})
            EXPECT_FALSE(r->layout.symbols.at(n)->getNode()->visible());
        // One tap closes the bubble, after which clearSprites runs and the guide arrives at
        // waitTap. The same tap must not end that step too.
        tapAt(480, 320);
        EXPECT_FALSE(r->layout.root->getNode()->visible());
        EXPECT_TRUE(r->objects.empty()) << "clearSprites took the frame";
        EXPECT_EQ(r->currentOp(), "waitTap");
        gm::stopAll();
    }
}

TEST_F(GuideRunner, WaitsAndPausesRestrictTouchesAsTheyShould) {
    auto d = open("mail");
    int closes = 0;
    d->onTap("bt_mail_close", [&] { ++closes; });
    // forceWait without argument: half a second with every touch refused.
    auto r = start(R"([["forceWait"], ["waitUI", "mail"], ["clearSprites"], ["waitButton", "mail", "bt_mail_close"],
                       ["waitTap"]])");
    auto t = target();
    tapAt(300, 300);
    EXPECT_EQ(*t.taps, 0);
    advance(0.4);
    EXPECT_EQ(r->currentOp(), "forceWait");
    // Goes frame by frame to stop on the very frame that ends the pause. waitUI lasts a single
    // frame here, so a longer advance would run past it. The bound of 20 keeps a stuck pause from
    // looping forever.
    for (int i = 0; i < 20 && r->currentOp() == "forceWait"; ++i) frames(1);
    EXPECT_EQ(r->currentOp(), "waitUI") << "a layout already registered goes on the next frame";
    frames(1);
    EXPECT_EQ(r->currentOp(), "waitButton");
    tapAt(300, 300);
    EXPECT_EQ(*t.taps, 0) << "only the member can be touched";
    t.stage->remove();  // a catcher above the member would end the touch first
    tapMember(d, "bt_mail_close");
    EXPECT_EQ(closes, 1) << "the tap reaches the screen's own handler";
    EXPECT_EQ(r->currentOp(), "waitTap");
}

TEST_F(GuideRunner, AWaitOnAButtonTheGateRefusesStillEnds) {
    auto hub = td::build(agent, "mainui");
    bool opened = false;
    velmora::registerSelectors(hub->built.selectors, {{"bt_mainui_mail", [&] { opened = true; }}});
    auto r = start(R"([["waitButton", "mainui", "bt_mainui_mail"], ["waitTap"]])");
    // The wait is on the tap, not on what the button's handler achieves. If a refused tap did not
    // count, the guide would hang on a button the player cannot use yet.
    tap(hub->node("bt_mainui_mail"));
    EXPECT_FALSE(opened) << "below level 3 the gate refuses the mail";
    EXPECT_EQ(velmora::component::shownPopups().size(), 1u) << "its notice opened";
    EXPECT_EQ(r->currentOp(), "waitTap");
}

TEST_F(GuideRunner, AnchorCodesShortScreenCorrectionsAndTheBubbleTable) {
    struct Case {
        const char* code;
        double cw, ch, x, y;
    };
    // The rows fit a 960 by 640 base. At 1136 wide, "R" adds 1136 - 960 = 176 to x and "M" half of
    // it, 88. At 600 high, "B" takes 640 - 600 = 40 off y; at 560 high, "M" takes off half of 80.
    // An empty or unknown code leaves the point alone.
    const Case anchors[] = {{"MM", 1136, 640, 100 + 88, 200}, {"LB", 1136, 600, 100, 160}, {"LT", 1136, 600, 100, 200},
                            {"RT", 1136, 600, 276, 200},      {"RB", 1136, 600, 276, 160}, {"", 1136, 600, 100, 200},
                            {"XX", 1136, 600, 100, 200},      {"MM", 960, 560, 100, 160}};
    for (auto c : anchors) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(guide::anchorPoint({100, 200}, c.code, c.cw, c.ch), (guide::Point{c.x, c.y}));
    }
    // On a screen 600 high the spotlight moves by +35 and +30, the hand by +40 and -30. At the
    // full 640 the spotlight stays where it is.
    EXPECT_EQ(guide::spotlightCorrection({100, 200}, 600), (guide::Point{135, 230}));
    EXPECT_EQ(guide::handCorrection({100, 200}, 600), (guide::Point{140, 170}));
    EXPECT_EQ(guide::spotlightCorrection({100, 200}, 640), (guide::Point{100, 200}));
    // Row n - 1 holds the frame height and text y for a bubble of n lines. The table ends at five
    // lines, and asking for six gives an empty result.
    const double rows[][2] = {{70, -250}, {96, -260}, {116, -271}, {138, -280}, {158, -290}};
    for (int lines = 1; lines <= 5; ++lines) {
        auto row = guide::bubbleRow(lines);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->frameHeight, rows[lines - 1][0]);
        EXPECT_EQ(row->textY, rows[lines - 1][1]);
    }
    EXPECT_FALSE(guide::bubbleRow(6));
}

TEST_F(GuideRunner, AScriptThatIsNoListOfStepsIsRefusedNamingTheStep) {
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {{R"({"a": 1})", "test: a step script must be a list of steps"},
                          {R"([["waitTap"], 5])", "test: step 2 is not a list"},
                          {R"([["waitTap"], [3, 1]])", "test: step 2: the operation is not a text"},
                          {R"([["waitTap"], []])", "test: step 2: the operation is not a text"}};
    for (auto c : cases) {
        try {
            script(c.json);
            // Reached only when the script was accepted, since a refusal throws out of the line
            // before. The messages count steps from 1, so the second element is "step 2".
            ADD_FAILURE() << c.json << " was read";
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    auto s = script(R"([["showSprite", null, "hand.plist", 1]])");
    // The operation is not counted among the arguments. The null keeps index 0, so the file name
    // stays at 1 and the number at 2; dropping it would shift both.
    ASSERT_EQ(s[0].args.size(), 3u);
    EXPECT_TRUE(s[0].args[0].isNil()) << "null is an absent argument, later ones kept";
}

}  // namespace
