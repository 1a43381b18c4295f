/*
 * Tests native text and web views without a real window. Opened views are kept in global lists and
 * one text view at a time has the focus; with routing switched on, the event pump sends typed text
 * to that view and offers it clicks before the game gets them. Removing a view takes it out of its
 * list and, for text, out of focus.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/Input.hpp"
#include "engine/NativeViews.hpp"
#include "engine/SdlEventPump.hpp"
#include "support/EngineFixture.hpp"

namespace {

namespace views = engine::views;

class NativeViewsTest : public testsupport::EngineFixture {};

TEST_F(NativeViewsTest, TypingEditsTheTextAndBackspaceTakesAWholeCharacter) {
    auto v = views::openTextView({{100, 100, 310, 142}, 18, false});
    std::vector<std::string> seen;
    v->changed.add([&](const std::string& t) { seen.push_back(t); });
    v->type("ab");
    v->type("\xE7\x90\x83");  // 球
    v->backspace();
    // The first backspace took the three bytes of one character, this one takes the single byte of
    // "b".
    v->backspace();
    EXPECT_EQ(v->text(), "a");
    // One notice for each edit, carrying the whole text after it rather than the part that
    // changed.
    EXPECT_EQ(seen, (std::vector<std::string>{"ab", "ab\xE7\x90\x83", "ab", "a"}));
    v->setText("name");
    EXPECT_EQ(v->text(), "name");
    v->remove();
    // The handle outlives the removed view, but typing no longer changes its text.
    v->type("x");
    EXPECT_EQ(v->text(), "name");
    EXPECT_TRUE(views::textViews().empty());
    EXPECT_EQ(views::focused(), nullptr);
}

TEST_F(NativeViewsTest, TheNewestViewHasTheFocusAndAClickMovesIt) {
    auto a = views::openTextView({{0, 0, 100, 40}});
    auto b = views::openTextView({{0, 100, 100, 140}});
    EXPECT_EQ(views::focused(), b);
    EXPECT_TRUE(views::focusAt({50, 20}));
    EXPECT_EQ(views::focused(), a);
    // A click that hits no view returns false and leaves the focus where it was.
    EXPECT_FALSE(views::focusAt({500, 500}));
    EXPECT_EQ(views::focused(), a);
}

TEST_F(NativeViewsTest, InAWindowTypedTextAndClicksGoToTheFocusedView) {
    auto v = views::openTextView({{0, 0, 200, 40}});
    int touches = 0;
    engine::input::touches().add([&](const engine::input::TouchEvent&) { ++touches; });
    engine::SdlEventPump pump;
    pump.routeToNativeViews(true);
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strcpy(e.text.text, "\xE8\xB6\xB3");  // 足, as an input method commits it
    pump.handle(e);
    SDL_Event bs{};
    bs.type = SDL_KEYDOWN;
    bs.key.keysym.sym = SDLK_BACKSPACE;
    // Sent a second time, so the view holds two characters and the backspace leaves one.
    pump.handle(e);
    pump.handle(bs);
    EXPECT_EQ(v->text(), "\xE8\xB6\xB3");
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = 10, click.button.y = 10;
    pump.handle(click);
    EXPECT_EQ(touches, 0);  // the view took it
    // Outside the view, so this click becomes a touch.
    click.button.y = 300;
    pump.handle(click);
    EXPECT_EQ(touches, 1);
}

TEST_F(NativeViewsTest, HeadlessWebViewsAreLoggedAndRemovable) {
    auto w = views::openWebView("https://example.org/news", {0, 50, 960, 690});
    EXPECT_TRUE(logContains("[webview] https://example.org/news"));
    ASSERT_EQ(views::webViews().size(), 1u);
    w->remove();
    EXPECT_TRUE(views::webViews().empty());
}

}  // namespace
