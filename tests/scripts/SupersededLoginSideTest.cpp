// The earlier login-side screens that nothing opens: the account and
// register popups, the new-team stub, the server list and the news page.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config.hpp"
#include "engine/Files.hpp"
#include "engine/Screen.hpp"
#include "engine/WebView.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/ttffont.hpp"
#include "launcher/base.hpp"
#include "options.hpp"
#include "scripts/global.hpp"
#include "scripts/ui/createPlayerTeam.hpp"
#include "scripts/ui/createTeam.hpp"
#include "scripts/ui/login.hpp"
#include "scripts/ui/notice.hpp"
#include "scripts/ui/register.hpp"
#include "scripts/ui/selectServer.hpp"
#include "scripts/uiManager.hpp"
#include "support/NetFixture.hpp"

namespace {

using engine::Value;
namespace um = velmora::uiManager;
namespace servers = velmora::uiSelectServer;

// Opens each screen by name through the UI manager, presses its buttons and checks what is shown,
// sent or stored. The web view responder records each view as it is opened, which lets the news
// page tests read its address, place and removal. Screens hang on one agent under the root, so
// removing that agent stands for leaving the screen.
class SupersededLoginSide : public testsupport::NetFixture {
protected:
    void SetUp() override {
        NetFixture::SetUp();
        server().loadScript(fixture("desktop.json"));
        velmora::sysfonts::load();
        velmora::global::load();
        engine::webview::setResponder([this](const engine::webview::ViewPtr& v) { opened.push_back(v); });
        agent = eng().root()->newAgent();
    }
    template <class T>
    std::shared_ptr<T> open(const char* name) {
        // The cast gives null when the name yields no screen or one of another type. The failure
        // is recorded with the name and null is returned, so callers check the pointer before they
        // use it.
        auto s = std::dynamic_pointer_cast<T>(um::getUI(agent, Value::table(), Value(name)));
        EXPECT_TRUE(s) << name;
        return s;
    }
    // The address goes into the JSON text unescaped, so it must hold no quotes or backslashes. The
    // configuration is loaded again at once, because a page is meant to be opened after this call
    // and to see the new address.
    void setNewsPage(const std::string& address) {
        ASSERT_TRUE(engine::files::write("data://config.json", R"({"newsPage": ")" + address + R"("})"));
        velmora::config::load();
    }
    engine::Agent::Ptr agent;
    std::vector<engine::webview::ViewPtr> opened;
};

TEST(ServerStatus, EachStatusHasItsTextAndColour) {
    struct Case {
        long long status;
        const char* text;
        engine::Color colour;
    };
    for (const Case& c : {Case{1, "爆满", {1, 0, 0, 1}}, Case{2, "拥挤", {0.7f, 0.5f, 0, 1}},
                          Case{3, "流畅", {0, 1, 0, 1}}, Case{4, "推荐", {0, 1, 1, 1}}}) {
        auto s = servers::statusOf(c.status);
        // ASSERT, since the checks below read through the result, which is empty for an unknown
        // status.
        ASSERT_TRUE(s) << c.status;
        EXPECT_STREQ(s->text, c.text);
        EXPECT_EQ(s->colour, c.colour) << c.status;
    }
    // The numbers just outside the range on either side give no status.
    EXPECT_FALSE(servers::statusOf(0));
    EXPECT_FALSE(servers::statusOf(5));
}

TEST_F(SupersededLoginSide, TheServerListCountsDownFromTheHighestWithEachServersOwnStatus) {
    // Servers one to four carry a status equal to their place in the list, which lets the loop
    // below look the expected status up by server number. The fifth has 9, which is no known
    // status.
    writeServerList(
        R"([["127.0.0.1:1", 11, "一服", 1], ["127.0.0.1:1", 12, "二服", 2], ["127.0.0.1:1", 13, "三服", 3],)"
        R"( ["127.0.0.1:1", 14, "四服", 4], ["127.0.0.1:1", 15, "五服", 9]])");
    auto list = open<servers::ServerList>("server");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->count, 5);
    EXPECT_TRUE(list->rows.empty()) << "rows come with show";
    int chosen = 0;
    list->show({Value::function([&](std::span<const Value>) {
        ++chosen;
        return Value();
    })});
    ASSERT_EQ(list->rows.size(), 5u);
    // The blank first entry makes the index equal to the server number, which starts at 1.
    const char* names[] = {"", "一服", "二服", "三服", "四服", "五服"};
    for (int i = 1; i <= 5; ++i) {
        const auto& row = list->rows[i - 1];
        // Rows run from the highest server down, two to a line. Row 1 is server 5 at (0, 0), row 2
        // is server 4 at (250, 0), row 3 is server 3 at (0, 45) and row 5 is server 1 at (0, 90).
        // The division for y is a whole-number one, so both rows of a line share it.
        int n = 6 - i;
        EXPECT_EQ(row.n, n);
        auto at = row.widget->rootNode->getNode()->position();
        EXPECT_DOUBLE_EQ(at.x, ((i - 1) % 2) * 250.0) << "row " << i;
        EXPECT_DOUBLE_EQ(at.y, ((i - 1) / 2) * 45.0) << "row " << i;
        EXPECT_EQ(row.widget->textOf("font_frameserver_num"), std::to_string(n));
        EXPECT_EQ(row.widget->textOf("font_frameserver_name"), names[n]);
        // Server 5 gets no status here just as it gets none from its 9 in the list, so its text is
        // expected to be empty and its colour is not checked.
        auto status = servers::statusOf(n);
        EXPECT_EQ(row.widget->textOf("font_frameserver_status"), status ? status->text : "") << "server " << n;
        if (status) {
            EXPECT_EQ(row.widget->node("font_frameserver_status")->maskColor(), status->colour) << "server " << n;
        }
    }
    EXPECT_TRUE(logContains("server 5 has no status of 1 to 4"));

    // The row of server 2 (the fourth) chooses it, hides the list and calls back once.
    ASSERT_TRUE(velmora::component::fireTap(list->rows[3].widget->selectors, "bt_cover_server"));
    // The choice is the server's place in the list, 2, and not the 12 that stands in its entry.
    EXPECT_EQ(velmora::base::selectedServerId(), 2);
    EXPECT_EQ(chosen, 1);
    EXPECT_FALSE(list->shownNow());

    // A second show lays the rows out afresh; close only hides.
    list->show({});
    // Still five and not ten: the old rows are replaced, not added to.
    EXPECT_EQ(list->rows.size(), 5u);
    EXPECT_TRUE(list->shownNow());
    ASSERT_TRUE(list->press("bt_server_close"));
    EXPECT_FALSE(list->shownNow());
    // Neither the second show, which was given no callback, nor the close button counts as a
    // choice.
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(velmora::base::selectedServerId(), 2);
}

TEST_F(SupersededLoginSide, TheAccountPopupOpensTheRegisterPopupWhichSendsAndStoresNothing) {
    auto popup = open<velmora::uiLogin::Popup>("login");
    ASSERT_TRUE(popup);
    EXPECT_FALSE(popup->shownNow());
    popup->tryShow();
    EXPECT_TRUE(popup->shownNow());
    ASSERT_TRUE(popup->press("bt_login_enter"));
    EXPECT_FALSE(popup->shownNow());
    popup->show({});
    ASSERT_TRUE(popup->press("bt_login_close"));
    EXPECT_FALSE(popup->shownNow());

    popup->show({});
    // The number of requests and the options as text are taken before the register popup opens, so
    // anything that its buttons sent or stored would show as a difference at the end.
    auto sent = server().received().size();
    std::string options = velmora::options::option().toString();
    ASSERT_TRUE(popup->press("bt_login_login"));
    EXPECT_FALSE(popup->shownNow());
    auto reg = std::dynamic_pointer_cast<velmora::uiRegister::Popup>(popup->registerPopup);
    ASSERT_TRUE(reg);
    // The popup keeps the same object that the manager has registered under this name, not a
    // second copy.
    EXPECT_EQ(um::registered("register"), popup->registerPopup);
    EXPECT_TRUE(reg->shownNow());
    EXPECT_TRUE(reg->memberShown("frame_account"));
    for (const char* button : {"bt_account_enter", "bt_account_close"}) {
        // Shown anew for each button, because the one before it has hidden the popup.
        reg->show({});
        ASSERT_TRUE(reg->press(button));
        EXPECT_FALSE(reg->shownNow()) << button;
    }
    // Gives a request time to reach the server before the count is compared.
    frames(10);
    EXPECT_EQ(server().received().size(), sent) << "nothing is sent";
    EXPECT_EQ(velmora::options::option().toString(), options) << "nothing is stored";
    EXPECT_TRUE(logContains("selectors:\tbt_account_enter")) << "every button prints its name";
}

TEST_F(SupersededLoginSide, TheNewTeamStubGoesToTheMainScreenWithoutMakingATeam) {
    auto stub = velmora::uiCreateTeam::Stub::make(agent);
    stub->show({});
    ASSERT_TRUE(stub->press("bt_found_close"));
    EXPECT_FALSE(stub->shownNow());
    // The stub is hidden by now, and its button still answers a press made from code.
    ASSERT_TRUE(stub->press("bt_found_enter"));
    ASSERT_TRUE(runUntil([] { return velmora::director::currentModule() == Value("ui.mainui"); }, 60));
    EXPECT_EQ(server().count(velmora::createPlayerTeam::kCommand), 0);
}

TEST_F(SupersededLoginSide, TheNewsPageOpensOnlyAConfiguredHttpsAddress) {
    // Refused in turn: an empty address, plain http, a space inside the address, two other
    // schemes, and https with no host. Each round writes the configuration and opens the page
    // again.
    for (const char* refused : {"", "http://news.example.com/", "https://news.example.com/a b", "javascript:alert(1)",
                                "file:///etc/passwd", "https://"}) {
        setNewsPage(refused);
        auto page = open<velmora::uiNotice::NewsPage>("notice");
        ASSERT_TRUE(page);
        // A refused address leaves the page without a web view, and the page must still show and
        // close without one.
        EXPECT_FALSE(page->view) << refused;
        page->show({});
        ASSERT_TRUE(page->press("bt_notice_close")) << refused;
    }
    EXPECT_TRUE(opened.empty());

    setNewsPage("https://news.example.com/club");
    auto page = open<velmora::uiNotice::NewsPage>("notice");
    ASSERT_TRUE(page && page->view);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]->address(), "https://news.example.com/club");
    double scale = engine::screen::contentScale();
    // The web view is placed in screen units, so the expected corner is the layout point (205,
    // 112) converted through the stage, and the size is 545 by 441 times the content scale. At a
    // scale of 2 that would be 1090 by 882.
    auto origin = page->layout.stage->worldToScreen({205, 112});
    EXPECT_DOUBLE_EQ(opened[0]->rect().x, origin.x);
    EXPECT_DOUBLE_EQ(opened[0]->rect().y, origin.y);
    EXPECT_DOUBLE_EQ(opened[0]->rect().width, 545 * scale);
    EXPECT_DOUBLE_EQ(opened[0]->rect().height, 441 * scale);
    // Show and hide move the layout only; close removes the view.
    page->tryShow();
    EXPECT_TRUE(page->shown);
    page->tryShow();
    EXPECT_FALSE(page->shown);
    EXPECT_FALSE(opened[0]->removed());
    page->show({});
    ASSERT_TRUE(page->press("bt_notice_close"));
    EXPECT_TRUE(opened[0]->removed());
    EXPECT_FALSE(page->shownNow());

    // A page still up goes with the screen's agent.
    auto again = open<velmora::uiNotice::NewsPage>("notice");
    ASSERT_EQ(opened.size(), 2u);
    // Close is not pressed this time, so the removal of the view can come only from the agent that
    // the page was opened on.
    agent->remove();
    EXPECT_TRUE(opened[1]->removed());
}

}  // namespace
