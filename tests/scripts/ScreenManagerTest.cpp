/*
 * Tests the manager that opens screens by name, and the selector and text helpers used beside it.
 * A name leads to a module, whose builder makes the screen; newUI builds at the call, while showUI
 * waits two frames under an overlay, builds, calls show and removes the overlay. The manager keeps
 * the latest instance for each name and a stack of opened names, and reopening, hiding, clearing
 * the cache or losing the opener's agent each change these differently. The tests swap in builders
 * that write to a shared Probe, then compare its records with the registry, the stack, the log and
 * the dialogs. Failing builds are covered too, and must leave the opener usable.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "FrameworkFixture.hpp"
#include "engine/NativeDialog.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "scripts/global.hpp"
#include "scripts/ui/shared/tipbox.hpp"
#include "scripts/uiManager.hpp"

namespace {

using engine::Value;
using engine::Values;
namespace ui = velmora::uiManager;
namespace tipbox = velmora::tipbox;

// A screen that notes what it was given; a root widget when asked for.
struct Probe {
    // Entries are in call order, so index 0 is the first build, show or hide of that name.
    std::vector<Values> built, shown, hidden;
    // Alpha of the root at the moment show runs, or -1 for a screen without a root.
    std::vector<double> alphaAtShow;
    std::vector<bool> overlayDuringBuild;
};

// The probe is shared with the test, so its records stay readable after the manager has dropped or
// removed the screen.
class TestScreen : public ui::Screen {
public:
    explicit TestScreen(std::shared_ptr<Probe> p) : probe(std::move(p)) {}
    void show(const Values& args) override {
        probe->shown.push_back(args);
        probe->alphaAtShow.push_back(rootNode ? rootNode->getNode()->alpha() : -1);
    }
    std::shared_ptr<Probe> probe;

protected:
    // Overrides the inner hook and not hide itself, so the manager's own work on the stack still
    // happens around it.
    void onHide(const Values& args) override { probe->hidden.push_back(args); }
};

class ScreenManagerTest : public testsupport::FrameworkFixture {
protected:
    // Registers a test screen under the module of `name`; with a root, the share button layout on its own stage.
    std::shared_ptr<Probe> screen(const std::string& name, bool rooted = true) {
        auto probe = std::make_shared<Probe>();
        // The name must be one the manager knows, since the result of moduleOf is dereferenced
        // unchecked. A later call for the same name puts a new builder and a new probe in place.
        ui::setScreenModule(*ui::moduleOf(name),
                            [probe, rooted](const engine::Agent::Ptr& a, const Value&, const Values& args) {
                                probe->built.push_back(args);
                                // Sampled inside the builder, because by the time showUI has
                                // finished the overlay is gone again.
                                probe->overlayDuringBuild.push_back(tipbox::shown());
                                auto s = std::make_shared<TestScreen>(probe);
                                if (rooted)
                                    s->rootNode = velmora::gameui::newCCB(a, velmora::gameui::Father(), kLayout).root;
                                return s;
                            });
        return probe;
    }
    // Gives null both for a name with no registered instance and for a screen without a root.
    static engine::Node::Ptr rootOf(const std::string& name) {
        auto s = ui::registered(name);
        return s && s->rootNode ? s->rootNode->getNode() : nullptr;
    }
    // Keeps only the stack lines of the log, in order, so other messages cannot upset an exact
    // comparison.
    std::vector<std::string> stackLines() const {
        std::vector<std::string> out;
        for (const auto& l : logLines())
            if (l.rfind("STACK.", 0) == 0 || l == "HIDEXXX") out.push_back(l);
        return out;
    }
    static constexpr const char* kLayout = "res://res/ui/Resources/share_button.ccb";
};

TEST_F(ScreenManagerTest, ReopeningANameRemovesTheEarlierRootOrForgetsARootlessOne) {
    struct Case {
        bool rooted, viaShowUI;
    } cases[] = {{true, false}, {false, false}, {true, true}, {false, true}};
    for (const auto& c : cases) {
        std::string label = std::string(c.rooted ? "rooted" : "rootless") + (c.viaShowUI ? " showUI" : " newUI");
        screen("choice", c.rooted);
        auto first = ui::newUI(agent, Value::table(), "choice");
        // Held here so that the node can still be asked whether it is alive after the manager has
        // removed it.
        auto firstRoot = first->rootNode ? first->rootNode->getNode() : nullptr;
        if (c.viaShowUI) {
            ui::showUI(agent, Value::table(), "choice");
            if (firstRoot) {
                EXPECT_FALSE(firstRoot->alive()) << label << ": removed at the call, before the build";
            }
            // showUI builds only after two frames, so the new instance is not registered before
            // this.
            frames(2);
        } else {
            ui::newUI(agent, Value::table(), "choice");
        }
        if (firstRoot) {
            EXPECT_FALSE(firstRoot->alive()) << label;
        }
        ASSERT_TRUE(ui::registered("choice")) << label;
        EXPECT_NE(ui::registered("choice"), first) << label;
        // Forgets the last instance, so that the first opening of the next case is not itself a
        // reopening.
        ui::clearCache();
    }
}

TEST_F(ScreenManagerTest, ShowUIShowsTheOverlayUnlessReopeningAndAlwaysRemovesItAfterShow) {
    auto probe = screen("choice");
    ui::showUI(agent, Value::table(), "choice");
    EXPECT_TRUE(tipbox::shown()) << "during the wait";
    frames(1);
    EXPECT_TRUE(probe->built.empty()) << "two frames";
    frames(1);
    ASSERT_EQ(probe->built.size(), 1u);
    EXPECT_TRUE(probe->overlayDuringBuild[0]);
    EXPECT_FALSE(tipbox::shown());

    // A reopening shows none, yet removes one a pending request raised.
    ui::showUI(agent, Value::table(), "choice");
    EXPECT_FALSE(tipbox::shown());
    // Raised by hand to stand for the overlay of a pending request, since the reopening has shown
    // none of its own.
    tipbox::tip();
    frames(2);
    ASSERT_EQ(probe->built.size(), 2u);
    EXPECT_TRUE(probe->overlayDuringBuild[1]) << "the request's overlay";
    EXPECT_FALSE(tipbox::shown()) << "removed after show all the same";
}

TEST_F(ScreenManagerTest, TheNoFadeNamesOpenWithoutAFadeAndEveryOtherFadesInFromBeforeShow) {
    struct Case {
        const char* name;
        bool fades;
    } cases[] = {{"mail", false},    {"friends", false}, {"friendsInfo", false},
                 {"setting", false}, {"choice", true},   {"levelUp", true}};
    for (const auto& c : cases) {
        auto probe = screen(c.name);
        ui::showUI(agent, Value::table(), c.name);
        frames(2);
        ASSERT_EQ(probe->shown.size(), 1u) << c.name;
        // A fading root is already at 0 when show runs, so a screen that sets itself up in show is
        // not seen at full strength first.
        EXPECT_EQ(probe->alphaAtShow[0], c.fades ? 0.0 : 1.0) << c.name << ": the fade starts before show";
        auto root = rootOf(c.name);
        // The fade takes about half a second: after 0.25 s alpha is near 0.5, and the 0.3 s that
        // follow bring the total to 0.55 s, past the end, where it must be exactly 1.
        advance(0.25, 0.05);
        EXPECT_NEAR(root->alpha(), c.fades ? 0.5 : 1.0, 0.06) << c.name;
        advance(0.3, 0.05);
        EXPECT_EQ(root->alpha(), 1.0) << c.name;
    }
}

TEST_F(ScreenManagerTest, ExtraArgumentsReachTheModuleForNewUIAndShowForShowUI) {
    auto probe = screen("roledetail");
    auto s = ui::newUI(agent, Value::table(), "roledetail", {Value(7), Value("x")});
    // getUI hands its extra arguments to the builder just as newUI does, and it builds a second
    // instance instead of returning the first.
    auto t = ui::getUI(agent, Value::table(), "roledetail", {Value(8)});
    ASSERT_EQ(probe->built.size(), 2u);
    EXPECT_EQ(probe->built[0], (Values{Value(7), Value("x")}));
    EXPECT_EQ(probe->built[1], (Values{Value(8)}));
    EXPECT_TRUE(probe->shown.empty()) << "the opener calls show";
    ui::showUI(agent, Value::table(), "roledetail", {Value(9), Value("y")});
    frames(2);
    ASSERT_EQ(probe->built.size(), 3u);
    // With showUI the extra arguments skip the builder and arrive in show.
    EXPECT_TRUE(probe->built[2].empty()) << "the module gets only (agent, scene)";
    ASSERT_EQ(probe->shown.size(), 1u);
    EXPECT_EQ(probe->shown[0], (Values{Value(9), Value("y")}));
}

TEST_F(ScreenManagerTest, AnOpenersAgentGoingClearsItsEntryAndTheStackButNotANewerInstance) {
    screen("dailyQuest");
    // Two agents, so that one opener can end while the other lives on.
    auto older = eng().root()->newAgent(), newer = eng().root()->newAgent();
    ui::newUI(older, Value::table(), "dailyQuest");
    older->remove();
    EXPECT_FALSE(ui::registered("dailyQuest"));
    EXPECT_TRUE(ui::stack().empty());

    auto o = eng().root()->newAgent();
    ui::newUI(o, Value::table(), "dailyQuest");
    auto latest = ui::newUI(newer, Value::table(), "dailyQuest");
    auto root = latest->rootNode->getNode();
    // The instance opened by o has already been replaced by the newer one, so its end must not
    // clear the entry. The stack makes no such distinction and is emptied whole.
    o->remove();
    EXPECT_EQ(ui::registered("dailyQuest"), latest) << "an older agent's end keeps the newer instance";
    EXPECT_TRUE(ui::stack().empty()) << "the whole stack is emptied";
    ui::newUI(newer, Value::table(), "dailyQuest");
    EXPECT_FALSE(root->alive()) << "so the next opening removes it";
}

TEST_F(ScreenManagerTest, AnAbandonedWaitBuildsNothingAndLeavesNoOverlay) {
    auto probe = screen("lottery");
    auto opener = eng().root()->newAgent();
    ui::showUI(opener, Value::table(), "lottery");
    EXPECT_TRUE(tipbox::shown());
    // One of the two frames of the wait passes, then the opener goes; the three frames after that
    // run beyond the point where the build would have come.
    frames(1);
    opener->remove();
    frames(3);
    EXPECT_TRUE(probe->built.empty());
    EXPECT_FALSE(tipbox::shown());
    EXPECT_FALSE(ui::registered("lottery"));
}

TEST_F(ScreenManagerTest, ClearCacheForgetsInstancesAndRemovesNoWidget) {
    screen("books");
    auto s = ui::newUI(agent, Value::table(), "books");
    auto root = s->rootNode->getNode();
    ui::clearCache();
    EXPECT_FALSE(ui::registered("books"));
    EXPECT_TRUE(root->alive());
    // With no entry left, this counts as a first opening, so the old widget stays beside the new
    // one and whoever cleared the cache must deal with it.
    ui::newUI(agent, Value::table(), "books");
    EXPECT_TRUE(root->alive()) << "a forgotten instance is not removed by the next opening";
}

TEST_F(ScreenManagerTest, TheWrappedHideRemovesOneOccurrenceAndLogsTheStack) {
    auto probe = screen("activity", false);
    screen("friends", false);
    auto a = ui::newUI(agent, Value::table(), "activity");
    ui::newUI(agent, Value::table(), "friends");
    auto b = ui::newUI(agent, Value::table(), "activity");
    EXPECT_EQ(ui::stack(), (std::vector<std::string>{"activity", "friends", "activity"}));
    // The stack holds two equal names, and the one nearer the front goes: activity, friends,
    // activity becomes friends, activity.
    a->hide({Value("done")});
    EXPECT_EQ(ui::stack(), (std::vector<std::string>{"friends", "activity"}));
    ASSERT_EQ(probe->hidden.size(), 1u);
    EXPECT_EQ(probe->hidden[0], (Values{Value("done")})) << "the screen's own hide gets the arguments";
    // An insert line lists the whole stack after the insertion; a remove line gives the removed
    // name and then what is left.
    EXPECT_EQ(stackLines(), (std::vector<std::string>{"STACK.Insert\tactivity", "STACK.Insert\tactivity friends",
                                                      "STACK.Insert\tactivity friends activity", "HIDEXXX",
                                                      "STACK.Remove\tactivity\tfriends activity"}));
    EXPECT_EQ(played(), (std::vector<std::string>(3, "res://res/sound/sound/buttomClick.ogg")))
        << "the click at every opening";
}

TEST_F(ScreenManagerTest, BadNamesFailTheirAssertionsWithoutTheNativeDialog) {
    // Dialogs are switched on, so the empty history checked at the end shows that assertions raise
    // none, not merely that dialogs were off.
    velmora::setRaiseDialog(true);
    struct Case {
        Value name;
        std::string error;
    } cases[] = {{Value(5), "模块名称给定类型错误,请检查相应参数"},
                 {Value("nosuch"), "uiManager:无法找到对应的模块名称:nosuch"},
                 {Value("serialForm"), "uiManager:无法找到对应的模块名称:serialForm"}};  // no builder
    for (const auto& c : cases) {
        try {
            ui::newUI(agent, Value::table(), c.name);
            ADD_FAILURE() << c.error;
        } catch (const velmora::ScriptError& e) {
            EXPECT_EQ(e.what(), c.error);
        }
    }
    // A nil name is rejected in the call itself, before any waiting, unlike the known name without
    // a builder below.
    EXPECT_THROW(ui::showUI(agent, Value::table(), Value()), velmora::ScriptError) << "at once";
    // A missing name of showUI comes with the build: logged, and the client goes on.
    ui::showUI(agent, Value::table(), "serialForm");
    frames(2);
    EXPECT_TRUE(logContains("uiManager: showUI serialForm: uiManager:无法找到对应的模块名称:serialForm"));
    // The overlay must go even though the build failed, or it would stay over a client that keeps
    // running.
    EXPECT_FALSE(tipbox::shown());
    EXPECT_FALSE(ui::registered("serialForm"));
    EXPECT_TRUE(engine::dialogs::history().empty());
    EXPECT_EQ(ui::uiList().size(), 61u);
}

TEST_F(ScreenManagerTest, SelectorsGetTheirHandlersThroughTheGateAndTapsAreLogged) {
    auto built = velmora::gameui::newCCB(agent, velmora::gameui::Father(), kLayout);
    int taps = 0;
    // A name that the layout lacks is only warned about; the other handlers in the same call are
    // still registered.
    velmora::registerSelectors(built.selectors, {{"bt_share_share", [&] { ++taps; }}, {"bt_missing", [&] { ++taps; }}});
    EXPECT_TRUE(logContains("Warning: Cannot find selector bt_missing"));
    velmora::debugSelectors(built.selectors);
    auto button = built.symbols.at("bt_share_share")->getNode();
    tap(button);
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(logContains("selectors:\tbt_share_share"));
    EXPECT_TRUE(played().empty()) << "no close sound for a name without the word";

    // A tap whose handler raises (a screen without its builder) is logged with the error; the client goes on.
    velmora::registerSelectors(built.selectors,
                               {{"bt_share_share", [&] { ui::newUI(agent, Value::table(), "serialForm"); }}});
    tap(button);
    // The count rises although the new handler only raises: registering again adds to the earlier
    // handler, which still runs on this tap.
    EXPECT_EQ(taps, 2);
    EXPECT_TRUE(logContains("selectors: bt_share_share failed: uiManager:无法找到对应的模块名称:serialForm"));
}

// A screen that fails part way (its layout built on a stage of its own, then
// a damaged file) takes that stage down again: its opener is drawn on top and
// takes the taps, as before. The player is told, unless the error raised its
// own dialog; an assertion shows none.
TEST_F(ScreenManagerTest, AScreenThatFailsToBuildLeavesItsOpenerAsItWas) {
    velmora::setRaiseDialog(true);
    auto opener = velmora::gameui::newCCB(agent, velmora::gameui::Father(), kLayout);
    int taps = 0;
    velmora::registerSelectors(opener.selectors, {{"bt_share_share", [&] { ++taps; }}});
    auto button = opener.symbols.at("bt_share_share")->getNode();
    struct Case {
        const char* what;
        std::function<void()> fail;
        std::vector<std::string> dialogs;  // their texts
    };
    // The three kinds of error differ in what the player sees. A plain exception gets a dialog
    // with the screen name in front, a raised error shows only the dialog it opened itself, and an
    // assertion shows none.
    const Case cases[] = {
        {"a damaged file",
         [] { throw std::runtime_error("res://ui/x.ccb is damaged: at line 1"); },
         {"choice: res://ui/x.ccb is damaged: at line 1"}},
        {"an explicit error", [] { velmora::raise("坏了"); }, {"坏了"}},
        {"an assertion", [] { velmora::fail("assertion failed!"); }, {}},
    };
    for (const auto& c : cases) {
        for (bool viaShowUI : {false, true}) {
            std::string label = std::string(c.what) + (viaShowUI ? " showUI" : " newUI");
            // The dialog history grows through all cases, so only entries from this index on
            // belong to the current one.
            std::size_t seen = engine::dialogs::history().size();
            // Capturing c by reference works because the cases outlive every opening made in this
            // test.
            ui::setScreenModule(
                *ui::moduleOf("choice"), [&c](const engine::Agent::Ptr& a, const Value&, const Values&) {
                    velmora::gameui::newCCB(a, velmora::gameui::Father(), kLayout);  // over the opener's button
                    c.fail();
                    // Not reached, since each fail throws; it is there to give the lambda its
                    // return type.
                    return ui::ScreenPtr();
                });
            // Counted before the opening, so a stage left behind by the failed build would show as
            // one more.
            std::size_t stages = velmora::display_ex::stageCount();
            if (viaShowUI) {
                ui::showUI(agent, Value::table(), "choice");
                frames(2);
                EXPECT_TRUE(logContains("uiManager: showUI choice: ")) << label;
                EXPECT_FALSE(tipbox::shown()) << label;
            } else {
                // newUI passes the error on to its caller, whereas showUI, which builds later, can
                // only log it.
                EXPECT_THROW(ui::newUI(agent, Value::table(), "choice"), std::exception) << label;
            }
            EXPECT_EQ(velmora::display_ex::stageCount(), stages) << label;
            EXPECT_FALSE(ui::registered("choice")) << label;
            std::vector<std::string> shown;
            const auto& history = engine::dialogs::history();
            for (std::size_t i = seen; i < history.size(); ++i) {
                EXPECT_EQ(history[i].title, "出现错误") << label;
                shown.push_back(history[i].message);
            }
            EXPECT_EQ(shown, c.dialogs) << label;
            // The failed layout lay over this button, so a tap that still counts shows that
            // nothing of it remains on top.
            int before = taps;
            tap(button);
            EXPECT_EQ(taps, before + 1) << label << ": the opener takes the tap";
        }
    }
}

// One text goes through all three parsers. Numbers are runs of digits, whatever stands between
// them, so 1.5-2 gives 1, 5 and 2, and 007 gives 7. Strings are split at commas, with empty pieces
// dropped and spaces kept. Booleans follow the same pieces, one for each, and are true only for
// exactly true, so True and a padded true give false.
TEST(TextParsers, PieceByPiece) {
    struct Case {
        std::string text;
        std::vector<double> numbers;
        std::vector<std::string> strings;
        std::vector<bool> booleans;
    } cases[] = {
        {"", {}, {}, {}},
        {"a12b3,,007x", {12, 3, 7}, {"a12b3", "007x"}, {false, false}},
        {"true,True, true,true ,true",
         {},
         {"true", "True", " true", "true ", "true"},
         {true, false, false, false, true}},
        {",,", {}, {}, {}},
        {"1.5-2", {1, 5, 2}, {"1.5-2"}, {false}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(velmora::parseNumberArray(c.text), c.numbers) << c.text;
        EXPECT_EQ(velmora::parseStringArray(c.text), c.strings) << c.text;
        EXPECT_EQ(velmora::parseBooleanArray(c.text), c.booleans) << c.text;
    }
}

}  // namespace
