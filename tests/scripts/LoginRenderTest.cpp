// The login screen, its account panel and team creation as the player sees them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/Files.hpp"
#include "engine/Renderer.hpp"
#include "engine/Screen.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/global.hpp"
#include "scripts/ui/createPlayerTeam.hpp"
#include "scripts/ui/launcher.hpp"
#include "support/BackendRenderFixture.hpp"
#include "support/GoldenImage.hpp"

namespace {

// Both backends against the same goldens.
using testsupport::Backend;

// Opens the login screen through its director module, lets the clock run past each animation and
// compares a screenshot with a stored golden image. LoginRender runs its tests on two backends
// against the same goldens, so GL and software drawing must agree; WideLoginRender opens a
// headless renderer of its own for a wider view. Both load fonts and globals and hook in the stage
// drawing before a module is loaded. Tests that replace the server list do so before open(), which
// loads the module.
class LoginRender : public testsupport::BackendRenderFixture {
protected:
    void SetUp() override {
        BackendRenderFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be asked
        // for here before anything else is loaded.
        if (HasFatalFailure()) return;
        velmora::sysfonts::load();  // as the launcher does before any screen
        velmora::global::load();    // as the scripts' main module does
        eng().setDrawHook([] { velmora::display_ex::drawStages(); });
    }
    velmora::uiLauncher::ScreenPtr open() {
        velmora::director::load(engine::Value(velmora::uiLauncher::kModule));
        advance(1.5);  // past the entrance
        return velmora::uiLauncher::current();
    }
    // The packaged folder with this server list.
    void useServerList(const std::string& json) {
        namespace fs = std::filesystem;
        // Only launcher/serverlist.json differs from the source tree; settings and res are links
        // back to it. Making res/launcher first also creates the parent folder both links need.
        fs::path res = dataDir() / "res";
        fs::create_directories(res / "launcher");
        fs::create_directory_symlink(testsupport::sourceDir() / "res" / "settings", res / "settings");
        fs::create_directory_symlink(testsupport::sourceDir() / "res" / "res", res / "res");
        // The stream is a temporary: the file is flushed and closed when this statement ends,
        // before the resource root moves to the new folder.
        std::ofstream(res / "launcher" / "serverlist.json", std::ios::binary) << json;
        engine::files::setResRoot(res);
    }
};

TEST_P(LoginRender, TheLoginScreenAndItsAccountPanelMatchGoldens) {
    auto screen = open();
    ASSERT_TRUE(screen);
    auto shot = renderer->screenshot();
    ASSERT_TRUE(shot);
    EXPECT_TRUE(testsupport::matchesGolden(*shot, "login_screen"));
    screen->press("bt_launcher_switching");
    // The two text fields open only when the pop-in ends, so a shorter wait would leave them null
    // and missing from the picture.
    advance(0.6);
    ASSERT_TRUE(screen->account && screen->password) << "the two fields over the panel";
    shot = renderer->screenshot();
    ASSERT_TRUE(shot);
    EXPECT_TRUE(testsupport::matchesGolden(*shot, "login_account_panel"));
}

TEST_P(LoginRender, TeamCreationMatchesGolden) {
    auto screen = open();
    ASSERT_TRUE(screen);
    // Takes team creation straight from the screen manager on the login screen's agent, so no
    // login has to run first.
    auto team = velmora::uiManager::getUI(screen->agent, engine::Value::table(), engine::Value("createTeam"));
    team->show({});
    advance(0.6);
    auto shot = renderer->screenshot();
    ASSERT_TRUE(shot);
    EXPECT_TRUE(testsupport::matchesGolden(*shot, "team_creation"));
}

TEST_P(LoginRender, TheServerPanelWithFiveRowsMatchesGolden) {
    // Five is odd on purpose of the layout: two columns take four rows and the fifth stands alone
    // on the last line.
    useServerList(R"([["127.0.0.1:1", 1, "一服", 1], ["127.0.0.1:1", 2, "二服", 1], ["127.0.0.1:1", 3, "三服", 1],)"
                  R"( ["127.0.0.1:1", 4, "四服", 1], ["127.0.0.1:1", 5, "五服", 1]])");
    auto screen = open();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(screen->press("bt_launcher_server"));
    ASSERT_EQ(screen->rows.size(), 5u);
    advance(0.6);
    auto shot = renderer->screenshot();
    ASSERT_TRUE(shot);
    EXPECT_TRUE(testsupport::matchesGolden(*shot, "login_server_panel"));
}

TEST_P(LoginRender, TheEarlierServerListMatchesGolden) {
    // Five servers, counted down from the highest, each with its own status.
    useServerList(R"([["127.0.0.1:1", 1, "一服", 1], ["127.0.0.1:1", 2, "二服", 2], ["127.0.0.1:1", 3, "三服", 3],)"
                  R"( ["127.0.0.1:1", 4, "四服", 4], ["127.0.0.1:1", 5, "五服", 3]])");
    auto screen = open();
    ASSERT_TRUE(screen);
    auto list = velmora::uiManager::getUI(screen->agent, engine::Value::table(), engine::Value("server"));
    list->show({});
    advance(0.2);
    auto shot = renderer->screenshot();
    ASSERT_TRUE(shot);
    EXPECT_TRUE(testsupport::matchesGolden(*shot, "superseded_server_list"));
}

INSTANTIATE_TEST_SUITE_P(Backends, LoginRender, ::testing::Values(Backend::GL, Backend::Software),
                         testsupport::BackendRenderFixture::backendName);

// A screen wider than the design size: the content grows to 1136 x 640 round
// the design area, and the scenery covers all of it.
class WideLoginRender : public testsupport::EngineFixture {
protected:
    // One renderer serves the whole suite. Opening may give null where there is no offscreen GL,
    // which SetUp turns into a failure for the test.
    static void SetUpTestSuite() { renderer = engine::Renderer::openHeadless(1136, 640); }
    static void TearDownTestSuite() { renderer.reset(); }
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(renderer) << "no offscreen GL (is Mesa installed? tools/setup)";
        engine::screen::setViewSize({1136, 640});
        // The width would allow a scale of 1136 / 960 = 1.18, the height only 640 / 640 = 1. At
        // scale 1 the content keeps its height and widens from 960 to 1136.
        engine::screen::setContentSize({960, 640}, engine::screen::ContentMode::Best);
        velmora::sysfonts::load();
        velmora::global::load();
        eng().setDrawHook([] { velmora::display_ex::drawStages(); });
    }
    static std::unique_ptr<engine::Renderer> renderer;
};
std::unique_ptr<engine::Renderer> WideLoginRender::renderer;

TEST_F(WideLoginRender, TheLoginScreenFillsAWideScreen) {
    // Checks the fitted width first, so a wrong content size is told apart from a wrong picture.
    ASSERT_EQ(engine::screen::contentSize().width, 1136);
    velmora::director::load(engine::Value(velmora::uiLauncher::kModule));
    advance(1.5);
    ASSERT_TRUE(velmora::uiLauncher::current());
    auto shot = renderer->screenshot();
    ASSERT_TRUE(shot);
    EXPECT_TRUE(testsupport::matchesGolden(*shot, "login_screen_wide"));
}

}  // namespace
