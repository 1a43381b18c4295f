/*
 * Feeds hand-made SDL events and injected input through the engine and checks what listeners
 * receive. The fixture subscribes to the global touch and key dispatchers and stores what arrives
 * in two vectors, so a test sends events to a pump and then reads those vectors. The pump turns
 * window and finger coordinates into view pixels, gives touches their index, names keys, and can
 * hand input to a text field before the game sees it.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/Input.hpp"
#include "engine/SdlEventPump.hpp"
#include "engine/TextEntry.hpp"
#include "support/EngineFixture.hpp"

namespace {

using engine::input::TouchEvent;
using engine::input::TouchPhase;

class InputTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::input::touches().add([this](const TouchEvent& e) { touches.push_back(e); });
        // Direction and name are joined into one string, such as "down G", so a whole sequence can
        // be compared at once.
        engine::input::keys().add([this](const engine::input::KeyEvent& e) {
            keys.push_back(std::string(e.down ? "down " : "up ") + e.name);
        });
    }
    // SDL_Event is a union, so motion and button events have to fill different members. The which
    // field names the device; SDL_TOUCH_MOUSEID there marks a mouse event that SDL made from a
    // finger.
    static SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x, e.motion.y = y, e.motion.which = which;
        } else {
            e.button.x = x, e.button.y = y, e.button.which = which, e.button.button = SDL_BUTTON_LEFT;
        }
        return e;
    }
    // SDL gives finger positions as fractions of the window from 0 to 1, not as pixels.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id, e.tfinger.x = x, e.tfinger.y = y;
        return e;
    }
    static SDL_Event key(Uint32 type, SDL_Keycode k) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = k;
        return e;
    }
    std::vector<TouchEvent> touches;
    std::vector<std::string> keys;
};

TEST_F(InputTest, InjectedTouchesReachTheDispatcherWithEngineTime) {
    // Moves the engine clock first, so the time checked below cannot be a default of zero.
    advance(0.5);
    engine::input::injectTouch(1, TouchPhase::Began, 10, 20);
    engine::input::injectTouch(1, TouchPhase::Ended, 12, 22);
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0].index, 1);
    EXPECT_EQ(touches[0].phase, TouchPhase::Began);
    EXPECT_DOUBLE_EQ(touches[0].x, 10);
    EXPECT_NEAR(touches[0].time, 0.5, 1e-9);
    EXPECT_STREQ(engine::input::phaseName(touches[1].phase), "up");
    engine::input::injectKey("G");
    EXPECT_EQ(keys, (std::vector<std::string>{"down G"}));
}

TEST_F(InputTest, MouseDragBecomesTouchOneInViewPixels) {
    engine::SdlEventPump pump;
    pump.setSizes(480, 320, 960, 640);          // a window at half the view size
    pump.handle(mouse(SDL_MOUSEMOTION, 5, 5));  // no button: no touch
    pump.handle(mouse(SDL_MOUSEBUTTONDOWN, 100, 50));
    pump.handle(mouse(SDL_MOUSEMOTION, 110, 60));
    pump.handle(mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_TOUCH_MOUSEID));  // made from a finger: ignored
    pump.handle(mouse(SDL_MOUSEBUTTONUP, 120, 70));
    // Five events give three touches: the motion before the press and the press made from a finger
    // leave no trace.
    ASSERT_EQ(touches.size(), 3u);
    EXPECT_EQ(touches[0].phase, TouchPhase::Began);
    // The view is 960 / 480 = 2 times the window in both directions, so (100, 50) arrives as (200,
    // 100).
    EXPECT_DOUBLE_EQ(touches[0].x, 200);
    EXPECT_DOUBLE_EQ(touches[0].y, 100);
    EXPECT_EQ(touches[1].phase, TouchPhase::Moved);
    EXPECT_EQ(touches[2].phase, TouchPhase::Ended);
    for (const auto& t : touches) EXPECT_EQ(t.index, 1);
}

TEST_F(InputTest, FingersTakeTheLowestFreeIndex) {
    engine::SdlEventPump pump;
    pump.setSizes(960, 640, 960, 640);
    pump.handle(finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f));
    pump.handle(finger(SDL_FINGERDOWN, 78, 0.25f, 0.25f));
    pump.handle(finger(SDL_FINGERUP, 77, 0.5f, 0.5f));
    // Finger 77 had index 1 and 78 still holds 2. Lifting 77 freed 1, so 79 takes it rather than
    // 3.
    pump.handle(finger(SDL_FINGERDOWN, 79, 0.1f, 0.1f));
    pump.handle(finger(SDL_FINGERMOTION, 99, 0.1f, 0.1f));  // never went down: dropped
    ASSERT_EQ(touches.size(), 4u);
    EXPECT_EQ(touches[0].index, 1);
    // 0.5 of the 960-pixel view width is 480.
    EXPECT_DOUBLE_EQ(touches[0].x, 480);
    EXPECT_EQ(touches[1].index, 2);
    EXPECT_EQ(touches[2].index, 1);
    EXPECT_EQ(touches[2].phase, TouchPhase::Ended);
    EXPECT_EQ(touches[3].index, 1);
}

TEST_F(InputTest, KeysKeepTheDesktopNamesAndWindowStateBecomesAppPauseAndResume) {
    // Letters come out in upper case and arrows as words; the other keys here get a number written
    // as text. The keypad and main-row minus differ, "109" and "189", while "=" and "+" of the
    // main row share "187".
    const std::pair<SDL_Keycode, const char*> cases[] = {
        {SDLK_g, "G"},          {SDLK_LEFT, "left"},  {SDLK_RIGHT, "right"}, {SDLK_KP_2, "98"},
        {SDLK_KP_4, "100"},     {SDLK_KP_6, "102"},   {SDLK_KP_8, "104"},    {SDLK_KP_PLUS, "107"},
        {SDLK_KP_MINUS, "109"}, {SDLK_ESCAPE, "27"},  {SDLK_1, "49"},        {SDLK_F1, "112"},
        {SDLK_MINUS, "189"},    {SDLK_EQUALS, "187"}, {SDLK_PLUS, "187"},  // the main row's "-", "=" and "+"
    };
    for (auto [k, name] : cases) EXPECT_EQ(engine::SdlEventPump::keyName(k), name) << name;
    engine::SdlEventPump pump;
    pump.handle(key(SDL_KEYDOWN, SDLK_r));
    pump.handle(key(SDL_KEYUP, SDLK_r));
    SDL_Event repeat = key(SDL_KEYDOWN, SDLK_r);
    // SDL marks the repeats of a held key this way. They are dropped, so three events give two
    // entries.
    repeat.key.repeat = 1;
    pump.handle(repeat);
    EXPECT_EQ(keys, (std::vector<std::string>{"down R", "up R"}));
    int paused = 0, resumed = 0;
    engine::input::appPaused().add([&] { ++paused; });
    engine::input::appResumed().add([&] { ++resumed; });
    SDL_Event win{};
    win.type = SDL_WINDOWEVENT;
    win.window.event = SDL_WINDOWEVENT_MINIMIZED;
    pump.handle(win);
    win.window.event = SDL_WINDOWEVENT_RESTORED;
    pump.handle(win);
    EXPECT_EQ(paused, 1);
    EXPECT_EQ(resumed, 1);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // A false result is how the pump reports that the user asked to quit.
    EXPECT_FALSE(pump.handle(quit));
}

TEST_F(InputTest, InAWindowTypingAndClicksOnAFieldGoToItNotToTheGame) {
    engine::textentry::Options o;
    o.rect = {0, 0, 200, 40};
    auto field = engine::textentry::open(o);
    engine::SdlEventPump pump;
    pump.routeToTextEntry(true);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // Two characters of three UTF-8 bytes each, delivered in one event.
    std::snprintf(text.text.text, sizeof text.text.text, "%s",
                  "\xE8\xB6\xB3\xE7\x90\x83");  // committed by the input method
    pump.handle(text);
    pump.handle(key(SDL_KEYDOWN, SDLK_BACKSPACE));
    // Backspace acts as an edit and removes the last character whole, all three bytes. The G key
    // adds nothing, because characters enter the field only through SDL_TEXTINPUT.
    pump.handle(key(SDL_KEYDOWN, SDLK_g));
    EXPECT_EQ(field->text(), "\xE8\xB6\xB3");
    EXPECT_TRUE(keys.empty());  // keys typed into the field are not game keys
    pump.handle(mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
    EXPECT_TRUE(touches.empty());  // the field took the click
    // Below the 40-pixel-high field, so the click goes on to the game as a touch.
    pump.handle(mouse(SDL_MOUSEBUTTONDOWN, 10, 300));
    EXPECT_EQ(touches.size(), 1u);

    // Once the field is gone the same key press reaches the game, though routing is still switched
    // on.
    field->remove();
    pump.handle(key(SDL_KEYDOWN, SDLK_g));
    EXPECT_EQ(keys, (std::vector<std::string>{"down G"}));
}

}  // namespace
