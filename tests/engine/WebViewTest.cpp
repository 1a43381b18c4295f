/*
 * Checks how web views are opened, listed, announced and closed when no real window shows them,
 * and which addresses count as web addresses. Opening a view logs its address, puts it in the
 * shared list and hands it to the responder if one is set. It stays in that list until its own
 * remove() or engine::resetAll() takes it out.
 */
#include "engine/WebView.hpp"

#include <gtest/gtest.h>

#include "support/EngineFixture.hpp"

namespace {

namespace wv = engine::webview;
class WebViewTest : public testsupport::EngineFixture {};

TEST_F(WebViewTest, HeadlessViewsArePrintedAndLiveUntilRemoved) {
    auto v = wv::open("http://news.example.com/notice.html", {0, 50, 960, 590});
    EXPECT_TRUE(logContains("[web view] http://news.example.com/notice.html"));
    ASSERT_EQ(wv::views().size(), 1u);
    EXPECT_EQ(wv::views()[0]->rect().y, 50);
    int closed = 0;
    v->closed.add([&] { ++closed; });
    v->remove();
    // A second remove() must do nothing: closed fires once however often the view is removed.
    v->remove();
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(wv::views().empty());
}

TEST_F(WebViewTest, AScriptedResponderSeesEveryViewAndAResetRemovesThem) {
    std::vector<std::string> seen;
    wv::setResponder([&](const wv::ViewPtr& v) { seen.push_back(v->address()); });
    auto a = wv::open("https://a.example/");
    auto b = wv::open("https://b.example/");
    EXPECT_EQ(seen, (std::vector<std::string>{"https://a.example/", "https://b.example/"}));
    engine::resetAll();
    // The test still holds both pointers, so the views can be asked after the list has dropped
    // them.
    EXPECT_TRUE(a->removed());
    EXPECT_TRUE(b->removed());
    EXPECT_TRUE(wv::views().empty());
}

TEST_F(WebViewTest, OnlyPlainWebAddressesGoToTheBrowser) {
    for (const char* good : {"http://example.com", "https://example.com/a/b?x=1&y=2#top", "HTTPS://Example.com/",
                             "http://127.0.0.1:8080/news", "https://user@example.com/%E6%96%B0"})
        EXPECT_TRUE(wv::isWebAddress(good)) << good;
    for (const char* bad : {"", "example.com", "file:///etc/passwd", "javascript:alert(1)", "ftp://example.com",
                            "http://", "http:///path", "https://:80/", "http://example.com/a b",
                            "http://example.com/\"; rm -rf ~", "http://example.com/`id`", "http://example.com/\n",
                            "http://例子.com/", "data:text/html,<b>x</b>", " http://example.com"})
        EXPECT_FALSE(wv::isWebAddress(bad)) << bad;
    // The characters are all allowed here, so the length of 19 + 3000 = 3019 is the reason for the
    // refusal.
    EXPECT_FALSE(wv::isWebAddress("http://example.com/" + std::string(3000, 'a')));
    // The window's responder refuses the rest before anything is started.
    wv::setResponder(wv::windowResponder());
    wv::open("file:///etc/passwd");
    EXPECT_TRUE(logContains("[web view] not a web address, not opened: file:///etc/passwd"));
}

}  // namespace
