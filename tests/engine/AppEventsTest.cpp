/*
 * Checks the app's active flag and its two signals, which fire when the state changes and not on
 * every call. SDL window events passed through the pump drive the same flag.
 */
#include "engine/AppEvents.hpp"

#include <gtest/gtest.h>

#include "engine/SdlEventPump.hpp"
#include "support/EngineFixture.hpp"

namespace {

class AppEvents : public testsupport::EngineFixture {};

TEST_F(AppEvents, FiresOnlyOnChanges) {
    std::vector<std::string> seen;
    engine::app::paused().add([&] { seen.push_back("paused"); });
    engine::app::resumed().add([&] { seen.push_back("resumed"); });
    EXPECT_TRUE(engine::app::isActive());
    // The app is already active, so this call adds nothing. Of the four calls, only the two that
    // change the flag are seen.
    engine::app::setActive(true);
    engine::app::setActive(false);
    engine::app::setActive(false);
    EXPECT_FALSE(engine::app::isActive());
    engine::app::setActive(true);
    EXPECT_EQ(seen, (std::vector<std::string>{"paused", "resumed"}));
}

TEST_F(AppEvents, MinimisingTheWindowSendsTheAppToTheBackground) {
    engine::SdlEventPump pump;
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    pump.handle(e);
    EXPECT_FALSE(engine::app::isActive());
    e.window.event = SDL_WINDOWEVENT_RESTORED;
    pump.handle(e);
    EXPECT_TRUE(engine::app::isActive());
}

}  // namespace
