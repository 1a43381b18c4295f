// The two developer modes read after a login, against the scripted server
// (tests/fixtures/developer.json): the connection test and the fixed
// campaign match.

#include <gtest/gtest.h>

#include "engine/Input.hpp"
#include "engine/Json.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/ttffont.hpp"
#include "launcher/base.hpp"
#include "scripts/debugcfg.hpp"
#include "scripts/global.hpp"
#include "scripts/logic/level.hpp"
#include "scripts/ui/launcher.hpp"
#include "support/NetFixture.hpp"

namespace {

using engine::Value;
namespace launcher = velmora::uiLauncher;

// Both modes are chosen in the app-wide debug record and take effect only after a real login
// through the launcher, so each test starts with logInWithMode and then follows the requests and
// the current module.
class DeveloperModes : public testsupport::NetFixture {
protected:
    void SetUp() override {
        NetFixture::SetUp();
        server().loadScript(fixture("developer.json"));
        velmora::sysfonts::load();
        velmora::global::load();
    }
    // The mode is written before the launcher is loaded and its enter button pressed, so it is in
    // place when the login ends. A failed ASSERT leaves only this helper; the test then goes on to
    // its own wait and fails there.
    void logInWithMode(const char* mode) {
        velmora::debugcfg::current().mode = mode;
        velmora::director::load(Value(launcher::kModule));
        ASSERT_TRUE(runUntil([] { return launcher::current() != nullptr; }, 60));
        ASSERT_TRUE(launcher::current()->press("bt_launcher_entergame"));
    }
    static bool at(const char* module) { return velmora::director::currentModule() == Value(module); }
};

TEST_F(DeveloperModes, TheConnectionTestPrintsTheStageReplyAndGoesBackOnR) {
    logInWithMode("testConn");
    ASSERT_TRUE(runUntil([] { return at(launcher::kTestConn); }, 900));
    ASSERT_TRUE(runUntil([&] { return server().count("level.startActLevel") == 1; }));
    EXPECT_EQ(server().last("level.startActLevel")->body.get("id"), Value(1));
    ASSERT_TRUE(runUntil([&] { return logContains("测试对手"); })) << "the retval is printed";
    engine::input::injectKey("R", false);
    // A change of module needs frames to show, so two are run before checking that the release of
    // the key changed nothing.
    frames(2);
    EXPECT_TRUE(at(launcher::kTestConn)) << "key-up does nothing";
    engine::input::injectKey("R");
    ASSERT_TRUE(runUntil([] { return at(launcher::kModule); }));
    EXPECT_FALSE(velmora::base::recoveryOn()) << "the connection was closed";
}

TEST_F(DeveloperModes, BattleFieldPreparesTheFixedStageAndPlaysItsRecord) {
    logInWithMode("battleField");
    // The wait is on the server's count, so the request has surely arrived when its body is read
    // on the next line.
    ASSERT_TRUE(runUntil([&] { return server().count("level.prepare") == 1; }, 900));
    Value body = server().last("level.prepare")->body;
    EXPECT_EQ(body.get("continent"), Value(1));
    EXPECT_EQ(body.get("nation"), Value(101));
    EXPECT_EQ(body.get("degree"), Value(1));
    EXPECT_EQ(body.get("id"), Value(11101001));
    ASSERT_TRUE(runUntil([] { return at("scene"); }, 1800));
    // The record is read only once the scene is current, since it comes from the reply to the
    // prepare request; its player side must have 11 roles.
    auto held = velmora::level::getSerLeveData();
    ASSERT_TRUE(held) << "the campaign module holds the record";
    EXPECT_EQ(held->player.roles.size(), 11u);
}

TEST_F(DeveloperModes, ARefusedPrepareStartsTheClientAsAnyOtherMode) {
    // This answer replaces the scripted one for level.prepare and is set before the login, because
    // the request goes out as soon as the mode is read. It carries an err and no retval, and the
    // client must then reach the ordinary start module.
    server().answer("level.prepare", engine::json::parse(R"({"err": 21002})"));
    logInWithMode("battleField");
    ASSERT_TRUE(runUntil([] { return at(launcher::kStartGame); }, 900));
}

}  // namespace
