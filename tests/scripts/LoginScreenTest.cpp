// The login screen and team creation against the scripted server: made-up
// names, the panels, the channel paths, failures and the hand-over.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "SDKLoginHelper.hpp"
#include "config.hpp"
#include "engine/Bridge.hpp"
#include "engine/Json.hpp"
#include "engine/NativeDialog.hpp"
#include "engine/Platform.hpp"
#include "engine/Screen.hpp"
#include "engine/Sprite.hpp"
#include "engine/TextEntry.hpp"
#include "engine/WebView.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "launcher/base.hpp"
#include "options.hpp"
#include "scripts/debugcfg.hpp"
#include "scripts/ui/createPlayerTeam.hpp"
#include "scripts/ui/launcher.hpp"
#include "scripts/ui/shared/createConfirm.hpp"
#include "scripts/ui/shared/tipbox.hpp"
#include "support/NetFixture.hpp"

namespace {

using engine::Value;
namespace launcher = velmora::uiLauncher;
namespace team = velmora::createPlayerTeam;

// Runs the login screen and team creation against a scripted server and checks what is shown, sent
// and stored. Tests get the screen from open(), press its buttons by name, then wait with runUntil
// for a result or move the clock with advance until an animation has ended. Options, session and
// selected server live outside the screen and outlast it, so a test can open the screen again and
// see what was kept. TeamCreationTest adds a script for an account that has no team and reaches
// its screen through a login.
class LoginScreenTest : public testsupport::NetFixture {
protected:
    void SetUp() override {
        NetFixture::SetUp();
        server().loadScript(fixture("desktop.json"));
        // Keeps each web view the screen opens, so a test can read its address and rectangle and
        // can still ask whether it was removed after the panel has closed.
        engine::webview::setResponder([this](const engine::webview::ViewPtr& v) { opened.push_back(v); });
    }

    launcher::ScreenPtr open() {
        velmora::director::load(Value(launcher::kModule));
        // ASSERT cannot be used in a function that returns a value, so a timeout is recorded as a
        // failure here and the caller receives null.
        EXPECT_TRUE(runUntil([] { return launcher::current() != nullptr; }, 60));
        return launcher::current();
    }
    bool atMainScreen() const { return velmora::director::currentModule() == Value("ui.mainui"); }
    static Value storedToken() { return velmora::options::option().get("loginToken"); }
    // Collects the lines of every dialog now showing. Comparing the whole list therefore also
    // proves that no second dialog is up.
    std::vector<std::string> dialogTexts() {
        std::vector<std::string> out;
        for (const auto& d : velmora::createConfirm::showing())
            for (const auto& l : d->lines()) out.push_back(l);
        return out;
    }

    std::vector<engine::webview::ViewPtr> opened;
};

TEST_F(LoginScreenTest, AMadeUpNameHasSixteenDigitsFromTheSecureSourceAndIsReusedNextStart) {
    // The first draw is beyond the last whole span and is drawn again.
    std::vector<std::uint64_t> draws = {UINT64_MAX, 42};
    // Counts the draws. Past the end of the list the last value is repeated, so one draw too many
    // reads no foreign memory but shows up as next being above 2.
    std::size_t next = 0;
    launcher::setSecureSource([&] { return draws[std::min(next++, draws.size() - 1)]; });
    auto screen = open();
    ASSERT_TRUE(screen);
    EXPECT_EQ(velmora::base::selectedServerId(), 1);
    EXPECT_EQ(screen->text("font_launcher_server"), "测试服");
    EXPECT_EQ(screen->text("font_launcher_action_version"), "版本号:2015032401");
    ASSERT_TRUE(screen->press("bt_launcher_entergame"));
    ASSERT_TRUE(runUntil([&] { return atMainScreen(); }, 900));
    EXPECT_EQ(next, 2u);
    EXPECT_TRUE(velmora::base::recoveryOn()) << "the local login marks the session ready";
    // The accepted draw of 42 is counted from 10^15, the smallest number with sixteen digits:
    // 10^15 + 42 gives 1000000000000042, so no name starts with a zero.
    EXPECT_EQ(storedToken().get("user"), Value("user1000000000000042"));
    EXPECT_EQ(velmora::options::option().get("lastChoosedServer"), Value(1));
    // The made-up name is the user in the login token, so no log line may carry it.
    for (const auto& line : logLines()) EXPECT_EQ(line.find("user1000000000000042"), std::string::npos) << line;

    // Ends the session but leaves the stored options, so the second start has to log in again and
    // must find its name in the stored token.
    velmora::base::closeConnection();
    screen = open();
    ASSERT_TRUE(screen->press("bt_launcher_entergame"));
    ASSERT_TRUE(runUntil([&] { return atMainScreen(); }, 900));
    EXPECT_EQ(server().last("user.login.login")->body.get("loginToken").get("user"), Value("user1000000000000042"));
    EXPECT_EQ(next, 2u) << "a stored token draws no new name";
}

TEST_F(LoginScreenTest, TheEntranceHidesEveryLayerUntilItsFrameAndTheButtonsTakeTapsWhileTheySlide) {
    const char* layers[] = {"frame_launcher_action_info",  "bt_launcher_server",
                            "bt_launcher_entergame",       "bt_launcher_switching",
                            "bg_launcher_action_fire",     "bg_launcher_action_logo",
                            "bg_launcher_action_velmora",  "bg_launcher_action_fontfootball",
                            "bg_launcher_action_subtitle", "bg_launcher_role_1",
                            "bg_launcher_role_2",          "bg_launcher_role_3",
                            "frame_launcher_logolight"};
    // Loads the module directly, because open() waits with runUntil and could let the entrance
    // move on before the layers are checked.
    velmora::director::load(Value(launcher::kModule));
    auto screen = launcher::current();
    ASSERT_TRUE(screen);
    for (const char* l : layers) EXPECT_FALSE(screen->shown(l)) << l;
    // The entrance runs at twelve frames a second. 1.5 / 12 = 0.125 seconds falls halfway between
    // frame 1 at 0.083 and frame 2 at 0.167, while the button is still moving.
    advance(1.5 / 12);  // between frames 1 and 2: the server button slides in
    EXPECT_TRUE(screen->shown("bt_launcher_server"));
    EXPECT_FALSE(screen->shown("bt_launcher_switching"));
    screen->press("bt_launcher_server");
    EXPECT_TRUE(screen->shown("frame_server"));
    advance(2);
    for (const char* l : layers) {
        // The fire and the logo light are passing effects: they are hidden again once the entrance
        // is over, while the other layers stay.
        bool endsHidden = std::string(l) == "bg_launcher_action_fire" || std::string(l) == "frame_launcher_logolight";
        EXPECT_EQ(screen->shown(l), !endsHidden) << l;
    }
}

// Sets no source of its own. A name is "user" and sixteen digits, 20 characters, and the first
// digit is never 0. Two draws could be equal by chance, but only about once in 9 x 10^15.
TEST_F(LoginScreenTest, TheSystemSourceGivesSixteenDigitNames) {
    std::string a = launcher::madeUpName(), b = launcher::madeUpName();
    for (const auto& n : {a, b}) {
        ASSERT_EQ(n.size(), 20u) << n;
        EXPECT_EQ(n.rfind("user", 0), 0u);
        EXPECT_NE(n[4], '0');
        EXPECT_EQ(n.find_first_not_of("0123456789", 4), std::string::npos) << n;
    }
    EXPECT_NE(a, b);
}

TEST_F(LoginScreenTest, TheServerPanelListsBackwardsInTwoColumnsAndTheChoiceIsStoredByTheNextLogin) {
    // All five entries carry the scripted server's address, so the login at the end works
    // whichever of them is chosen.
    writeServerList("[[\"" + server().address() + "\", 1, \"一服\", 1], [\"" + server().address() +
                    "\", 2, \"二服\", 1], [\"" + server().address() + "\", 3, \"三服\", 1], [\"" + server().address() +
                    "\", 4, \"四服\", 1], [\"" + server().address() + "\", 5, \"五服\", 1]]");
    velmora::options::option().set("lastChoosedServer", 9);  // no longer in the list
    auto screen = open();
    EXPECT_EQ(velmora::base::selectedServerId(), 1);
    EXPECT_TRUE(logContains("ui.launcher: the stored server 9 is not in the list; server 1"));
    ASSERT_TRUE(screen->press("bt_launcher_server"));
    ASSERT_EQ(screen->rows.size(), 5u);
    EXPECT_TRUE(screen->panelOpen());
    auto& first = *screen->rows[0];
    // The list is shown from its end: row 0 holds entry 5, yet its number label counts from the
    // top and reads 1.
    EXPECT_EQ(first.entry, 5);
    EXPECT_EQ(first.textOf("font_frameserver_num"), "1");
    EXPECT_EQ(first.textOf("font_frameserver_name"), "五服");
    auto last = screen->rows[4]->rootNode->getNode()->position();
    EXPECT_EQ(last.x, 0) << "the odd row stands alone in the left column";
    EXPECT_EQ(last.y, 2 * velmora::component::kServerLineGap);
    EXPECT_EQ(screen->rows[1]->rootNode->getNode()->position().x, velmora::component::kServerColumnGap);
    for (const auto& r : screen->rows) {
        ASSERT_NE(r->status, nullptr);
        EXPECT_EQ(r->textOf("font_frameserver_status"), r->status->text);
    }
    // The notice button does nothing while a panel is open.
    screen->press("bt_launcher_notice");
    EXPECT_TRUE(opened.empty());

    // Holds on to the old rows while the panel is rebuilt. Without this copy neither the
    // comparison with the new rows nor the look at the dropped root node would be possible.
    auto firstRows = screen->rows;
    first.tap();
    // The choice takes effect with the tap itself; only the panel needs the following second to go
    // away.
    EXPECT_EQ(velmora::base::selectedServerId(), 5);
    EXPECT_EQ(screen->text("font_launcher_server"), "五服");
    advance(1);
    EXPECT_FALSE(screen->shown("frame_server"));
    EXPECT_FALSE(screen->panelOpen());
    // Reopening builds every row afresh.
    screen->press("bt_launcher_server");
    ASSERT_EQ(screen->rows.size(), 5u);
    EXPECT_NE(screen->rows[0], firstRows[0]);
    EXPECT_EQ(firstRows[0]->rootNode, nullptr);
    // Closing without a tap on a row keeps the earlier choice, server 5, which the login below
    // then stores.
    screen->press("bt_server_close");
    advance(1);
    EXPECT_EQ(velmora::options::option().get("lastChoosedServer"), Value(9)) << "stored only by a login";
    screen->press("bt_launcher_entergame");
    ASSERT_TRUE(runUntil([&] { return atMainScreen(); }, 900));
    EXPECT_EQ(velmora::options::option().get("lastChoosedServer"), Value(5));
}

TEST_F(LoginScreenTest, TheAccountPanelStoresTheTypedAccountAndResetsPerAccountDataOrRefusesAnEmptyField) {
    // Gives the previous account some cards, so that the empty lists further down show a reset and
    // not just a fresh start.
    velmora::options::cards().set("havedCards", engine::json::parse("[4101001]"));
    velmora::options::cards().set("newCards", engine::json::parse("[4101001]"));
    velmora::options::saveHavedCard();
    auto screen = open();
    screen->press("bt_launcher_switching");
    EXPECT_TRUE(screen->shown("frame_launcher_login"));
    EXPECT_TRUE(screen->panelOpen());
    EXPECT_EQ(screen->account, nullptr) << "the fields open when the pop-in ends";
    advance(1);
    ASSERT_TRUE(screen->account && screen->password);
    EXPECT_EQ(engine::textentry::fields().size(), 2u);
    screen->account->setText("阿尔法");
    screen->password->setText("secret");
    screen->press("bt_launcher_login_enter");
    // The fields go at once, before the panel has finished closing, since they lie over the drawn
    // content and would not move with it.
    EXPECT_EQ(engine::textentry::fields().size(), 0u) << "closing removes both fields";
    advance(1);
    EXPECT_FALSE(screen->shown("frame_launcher_login"));
    EXPECT_FALSE(screen->panelOpen());
    EXPECT_EQ(storedToken().get("user"), Value("阿尔法"));
    EXPECT_EQ(storedToken().get("channel"), Value("pre"));
    EXPECT_EQ(velmora::options::option().get("aiSpeed"), Value(1));
    EXPECT_EQ(velmora::options::cards().get("havedCards").length(), 0u);
    EXPECT_EQ(velmora::options::cards().get("newCards").length(), 0u);
    EXPECT_EQ(server().count("user.login.login"), 0) << "the enter button does not log in";
    std::ifstream stored(dataDir() / "options.dat", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(stored)), {});
    EXPECT_EQ(bytes.find("secret"), std::string::npos) << "the password is never stored";

    // An empty password: the message, and nothing stored.
    screen->press("bt_launcher_switching");
    advance(1);
    ASSERT_TRUE(screen->account);
    // Only the account is typed. The reopened password field starts empty, so the password entered
    // before does not carry over and the form is refused.
    screen->account->setText("贝塔");
    screen->press("bt_launcher_login_enter");
    advance(1);
    EXPECT_EQ(dialogTexts(), std::vector<std::string>{launcher::kEmptyAccount});
    EXPECT_EQ(storedToken().get("user"), Value("阿尔法"));
}

// The native fields open at their default size over the frames; the field art
// under each must be that very rectangle, or the art shows beside the field.
TEST_F(LoginScreenTest, EachAccountFieldCoversItsFieldArtExactly) {
    auto screen = open();
    screen->press("bt_launcher_switching");
    advance(1);
    ASSERT_TRUE(screen->account && screen->password);
    for (auto [frameName, field] : {std::pair{"frame_launcher_accountname", screen->account},
                                    std::pair{"frame_launcher_password", screen->password}}) {
        SCOPED_TRACE(frameName);
        auto frame = screen->layout.node(frameName);
        ASSERT_TRUE(frame);
        std::shared_ptr<engine::ImageRect> art;
        engine::Node::Ptr artNode;
        // The art is found by what its node presents, as it has no name to ask for here. Should
        // several children present an image, the last one counts.
        for (const auto& child : frame->children())
            if (auto p = std::dynamic_pointer_cast<engine::ImageRect>(child->presentation())) art = p, artNode = child;
        ASSERT_TRUE(art) << "the frame holds its field art";
        double w = art->source().width(), h = art->source().height();
        auto anchor = artNode->anchor();
        // Gives one corner of the art in screen coordinates; sx and sy are -1 or 1. The image is
        // centred on its node and moved back by its anchor: a width of 200 spans -100 to 100 with
        // anchor 0, and -200 to 0 with anchor 0.5.
        auto corner = [&](double sx, double sy) {
            return frame->stage()->worldToScreen(
                artNode->localToStage({sx * w / 2 - anchor.x * w, sy * h / 2 - anchor.y * h}));
        };
        auto a = corner(-1, -1), b = corner(1, 1);
        const auto& r = field->rect();
        // The minimum and the absolute differences make the check independent of which corner ends
        // up at the upper left after the step from stage to screen. Half a pixel is left for
        // rounding.
        EXPECT_NEAR(std::min(a.x, b.x), r.x, 0.5);
        EXPECT_NEAR(std::min(a.y, b.y), r.y, 0.5);
        EXPECT_NEAR(std::abs(b.x - a.x), r.width, 0.5);
        EXPECT_NEAR(std::abs(b.y - a.y), r.height, 0.5);
    }
}

TEST_F(LoginScreenTest, AFailedLoginShowsTheDialogWithItsReasonAndASecondTryLogsIn) {
    // The failures are read from the history of native dialogs, so raising them has to be switched
    // on first.
    velmora::setRaiseDialog(true);
    server().refuseConnections(true);
    auto screen = open();
    screen->press("bt_launcher_entergame");
    ASSERT_TRUE(runUntil([&] { return !engine::dialogs::history().empty(); }, 1200));
    EXPECT_EQ(engine::dialogs::history().back().title, "出现错误");
    // Only the beginning is compared, because the reason that follows comes from the connection
    // and is not fixed by the test.
    EXPECT_EQ(engine::dialogs::history().back().message.rfind(launcher::kCannotConnect, 0), 0u);
    frames(5);
    EXPECT_FALSE(velmora::tipbox::shown());
    EXPECT_EQ(velmora::director::currentModule(), Value(launcher::kModule));

    server().refuseConnections(false);
    // Two replies, used one per login: the first try after the connection is back gets error
    // 100001, the next one an account with a team.
    server().answerInTurn("user.login.login",
                          {engine::json::parse(R"({"err": 100001})"),
                           engine::json::parse(R"({"retval": {"id": 1, "teamname": "队", "guid": "g"}})")});
    screen->press("bt_launcher_entergame");
    // The refused connection left one dialog in the history, so the second entry is the one for
    // the error reply, with the code appended to the message.
    ASSERT_TRUE(runUntil([&] { return engine::dialogs::history().size() == 2; }, 1200));
    EXPECT_EQ(engine::dialogs::history().back().message, std::string(launcher::kCannotConnect) + "100001");
    screen->press("bt_launcher_entergame");
    ASSERT_TRUE(runUntil([&] { return atMainScreen(); }, 900));
}

TEST_F(LoginScreenTest, TheModeTestConnAsksForTheConnectionTest) {
    // The mode is read from the debug settings and changes only where a successful login leads:
    // ui.testConn in place of ui.mainui.
    velmora::debugcfg::current().mode = "testConn";
    auto screen = open();
    screen->press("bt_launcher_entergame");
    ASSERT_TRUE(runUntil([&] { return velmora::director::currentModule() == Value("ui.testConn"); }, 900));
    EXPECT_FALSE(atMainScreen());
}

TEST_F(LoginScreenTest, TheChannelLoginStoresTheBridgesTokenWithoutMarkingTheSessionReady) {
    engine::platform::setOsName("android");
    // Both handlers below hold this by reference, so resetting it later changes their answer
    // without registering them again.
    std::optional<Value> answer = Value("tok-1");
    int soundAsked = 0;
    for (const char* method : {"login", "switchAccount"})
        engine::bridge::registerHandler("BAIDU", method, [&](std::span<const Value> args) {
            // The first argument is the callback. It is called before the handler returns, so the
            // screen must cope with an answer that arrives during its own request. Without a token
            // it receives an empty value.
            args[0].call({answer ? *answer : Value()});
            return Value();
        });
    engine::bridge::registerHandler("BAIDU", "getSoundSetting", [&](auto) {
        ++soundAsked;
        return Value(false);
    });
    auto screen = open();
    EXPECT_EQ(soundAsked, 0) << "only builds of channel CmGame ask";
    screen->press("bt_launcher_entergame");
    ASSERT_TRUE(runUntil([&] { return atMainScreen(); }, 900));
    // Unlike the local login, the channel login leaves recovery off, even though the main screen
    // has been reached.
    EXPECT_FALSE(velmora::base::recoveryOn());
    EXPECT_EQ(server().last("user.login.login")->body.get("loginToken").get("accessToken"), Value("tok-1"));

    // Without a token nothing is sent; the account switch is the channel's too.
    velmora::base::closeConnection();
    answer.reset();
    screen = open();
    // The count is taken after the reopening, so a request from either of the two presses below
    // would show.
    int logins = server().count("user.login.login");
    screen->press("bt_launcher_entergame");
    screen->press("bt_launcher_switching");
    frames(30);
    EXPECT_EQ(server().count("user.login.login"), logins);
    EXPECT_FALSE(screen->shown("frame_launcher_login"));

    // The channel has to be set before the screen opens, as that is when the sound setting is
    // asked for. The bridge's false is stored as the number 0.
    velmora::SDKLoginHelper::setChannel("CmGame");
    screen = open();
    EXPECT_EQ(soundAsked, 1);
    EXPECT_EQ(velmora::options::option().get("soundSet"), Value(0));
}

TEST_F(LoginScreenTest, TheNoticePanelOpensAWebViewOverTheContentBelowTheTopAndRemovesIt) {
    // The notice page's address is built from this base address, so the settings must be loaded
    // before the notice button is pressed.
    velmora::config::setCommandLine(velmora::config::Settings{"http://127.0.0.1:8080", "", ""});
    velmora::config::load();
    auto screen = open();
    screen->press("bt_launcher_notice");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(screen->shown("frame_notice"));
    EXPECT_TRUE(screen->panelOpen());
    EXPECT_EQ(opened[0]->address(), "http://127.0.0.1:8080/notice.html") << "the page beside the update files";
    double s = engine::screen::contentScale();
    auto content = engine::screen::contentSize();
    // The web view is placed in view pixels while the layout counts in content units, so both
    // values are scaled. At a content scale of 2 the strip of 50 left free at the top would be 100
    // pixels high.
    EXPECT_DOUBLE_EQ(opened[0]->rect().y, 50 * s);
    EXPECT_DOUBLE_EQ(opened[0]->rect().width, content.width * s);
    screen->press("bt_launcher_switching");  // the account panel over it
    // Closes the lower of two panels. The account panel still counts as open, which is why the
    // notice button stays without effect until that one is closed too.
    screen->press("bt_notice_close");
    EXPECT_TRUE(opened[0]->removed());
    EXPECT_FALSE(screen->shown("frame_notice"));
    screen->press("bt_launcher_notice");
    EXPECT_EQ(opened.size(), 1u) << "still a panel open";
    advance(1);
    screen->press("bt_launcher_login_close");
    advance(1);
    EXPECT_FALSE(screen->panelOpen());

    // An address the web-address check refuses opens nothing.
    velmora::config::setCommandLine(velmora::config::Settings{"http://bad host", "", ""});
    velmora::config::load();
    screen->press("bt_launcher_notice");
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_TRUE(std::any_of(logLines().begin(), logLines().end(), [](const std::string& l) {
        return l.rfind("ui.launcher: the notice address is not a web address", 0) == 0;
    }));
    // Clears the command-line settings again, so the refused address does not remain for a test
    // that runs later.
    velmora::config::setCommandLine({});
}

// The same screen and server, with replies for an account that has no team yet. Its script is
// loaded after the one for a finished account.
class TeamCreationTest : public LoginScreenTest {
protected:
    void SetUp() override {
        LoginScreenTest::SetUp();
        server().loadScript(fixture("newaccount.json"));
    }
    // Logs in and waits for team creation to become current. A timeout is recorded and null handed
    // back, so callers assert on the result first.
    std::shared_ptr<team::TeamScreen> openTeam() {
        auto screen = open();
        screen->press("bt_launcher_entergame");
        EXPECT_TRUE(runUntil([] { return team::current() != nullptr; }, 900));
        return team::current();
    }
    // Reads the stored device id as raw bytes. A file that does not exist gives an empty string.
    std::string deviceFile() {
        std::ifstream in(dataDir() / "deviceid.dat", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
};

TEST_F(TeamCreationTest, ANewAccountPicksLogoOneAndTheOfferedNameAndReachesTheStartUp) {
    auto t = openTeam();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->logo(), 1);
    ASSERT_TRUE(t->nameView);
    std::string offered = t->nameView->text();
    EXPECT_FALSE(offered.empty());
    EXPECT_FALSE(velmora::base::recoveryOn()) << "no team yet: not ready";

    // Closing and entering again reopens it without a request.
    t->press("bt_found_close");
    EXPECT_EQ(t->nameView, nullptr);
    // Taken before the second press: the screen must reopen from the login already made, so this
    // number may not grow.
    int logins = server().count("user.login.login");
    launcher::current()->press("bt_launcher_entergame");
    frames(3);
    EXPECT_EQ(server().count("user.login.login"), logins);
    // Closing dropped the name field, so the screen is fetched again and the offered name is read
    // anew; the name sent later is compared with this one.
    t = team::current();
    ASSERT_TRUE(t && t->nameView);
    offered = t->nameView->text();

    t->press("bt_found_enter");
    ASSERT_TRUE(runUntil([&] { return atMainScreen(); }, 900));
    auto req = server().last("user.createteam");
    ASSERT_TRUE(req);
    // The logo number picked in the carousel travels as resId, and comes back below as the avatar.
    EXPECT_EQ(req->body.get("resId"), Value(1));
    EXPECT_EQ(req->body.get("name"), Value(offered));
    EXPECT_EQ(velmora::base::rolename(), offered);
    EXPECT_EQ(velmora::base::regTime(), Value(1427184000));
    EXPECT_EQ(velmora::base::avatar(), Value(1));
    EXPECT_TRUE(velmora::base::recoveryOn());
    EXPECT_EQ(deviceFile(), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(engine::textentry::fields().size(), 0u);

    // After success a dropped connection is re-established and logged in again.
    int before = server().count("user.login.login");
    server().dropClients();
    ASSERT_TRUE(
        runUntil([&] { return server().count("user.login.login") > before && velmora::base::isLogined(); }, 1200));
    // The first start-up asked for the cards once; the second request can only come from the
    // start-up being run again.
    ASSERT_TRUE(runUntil([&] { return server().count("card.getlist") == 2; }, 1200)) << "recovery reruns the start-up";
    frames(60);
}

TEST_F(TeamCreationTest, TheCarouselTurnsBothWaysAndADragOfNoLengthTurnsToTheNext) {
    auto t = openTeam();
    ASSERT_TRUE(t);
    // Seven logos form a ring: left from 1 gives 7, right gives 1 again, and right once more gives
    // 2. Each turn is given 0.6 seconds to end before the next input.
    t->press("bt_found_left");
    EXPECT_EQ(t->logo(), 7);
    advance(0.6);
    t->press("bt_found_right");
    advance(0.6);
    t->press("bt_found_right");
    EXPECT_EQ(t->logo(), 2);
    advance(0.6);
    // Equal start and end count as a turn to the next logo, 2 to 3. The drag from 100 to 300 below
    // goes the other way, back to 2.
    t->dragTo(100, 100);
    EXPECT_EQ(t->logo(), 3);
    advance(0.6);
    t->dragTo(100, 300);
    EXPECT_EQ(t->logo(), 2);
    // Seven turns to the right are one full round, so the logo is 2 again.
    for (int i = 0; i < 7; ++i) {
        advance(0.6);
        t->press("bt_found_right");
    }
    EXPECT_EQ(t->logo(), 2);
}

TEST_F(TeamCreationTest, ErrorsShowTheirMessageAfterTheDeviceIdIsStoredAndTheNameRuleStopsEarly) {
    struct Case {
        const char* reply;
        const char* message;  // none: silent
        const char* device;   // the file afterwards
    };
    // The order matters, as the device column carries over. The second reply has no id and the
    // third has a number instead of text, so both keep the first id. The last has an error without
    // a message, and its id "x" is stored all the same.
    const Case cases[] = {
        {R"({"err": 100009, "deviceid": "abcdefabcdefabcdefabcdefabcdef12"})", "该名称已被使用,\n请更换其他名称!",
         "abcdefabcdefabcdefabcdefabcdef12"},
        {R"({"err": 100012})", "名字长度不符合要求!", "abcdefabcdefabcdefabcdefabcdef12"},
        {R"({"err": 100010, "deviceid": 5})", "名称中包含非法字符,\n请重新输入!", "abcdefabcdefabcdefabcdefabcdef12"},
        {R"({"err": 555, "deviceid": "x"})", nullptr, "x"},
    };
    auto t = openTeam();
    ASSERT_TRUE(t);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        server().answer("user.createteam", engine::json::parse(c.reply));
        int sent = server().count("user.createteam");
        t->press("bt_found_enter");
        // The request count alone is reached while the reply is still on its way; the overlay
        // going away shows that the reply has been handled.
        ASSERT_TRUE(
            runUntil([&] { return server().count("user.createteam") == sent + 1 && !velmora::tipbox::shown(); }, 600));
        frames(2);
        EXPECT_EQ(deviceFile(), c.device);
        auto texts = dialogTexts();
        if (c.message)
            EXPECT_EQ(texts, std::vector<std::string>{c.message});
        else
            EXPECT_TRUE(texts.empty());
        // Lets the dialog finish popping in before its close button is pressed, and go away before
        // the next case, whose list of texts must start empty.
        advance(1);
        for (const auto& d : velmora::createConfirm::showing()) d->press("bt_confirm_0bt_close");
        advance(1);
        EXPECT_EQ(velmora::director::currentModule(), Value(launcher::kModule));
    }
    // The name rule: nothing reaches the server.
    int sent = server().count("user.createteam");
    // One character is too few and seven are too many; a space inside and an empty name are
    // refused as well.
    for (const char* name : {"甲", "一二三四五六七", "a b", ""}) {
        t->nameView->setText(name);
        t->press("bt_found_enter");
        frames(5);
    }
    EXPECT_EQ(server().count("user.createteam"), sent);
    // Without a connection the overlay goes and nothing is sent.
    velmora::base::closeConnection();
    // Six characters, one fewer than the refused seven, so here it is the closed connection that
    // keeps the request from being sent.
    t->nameView->setText("六个字的名字");
    t->press("bt_found_enter");
    frames(5);
    EXPECT_FALSE(velmora::tipbox::shown());
    EXPECT_EQ(server().count("user.createteam"), sent);
}

}  // namespace
