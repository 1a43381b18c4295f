#pragma once
// The screens as drawn: the offscreen renderer with the system fonts and the
// app-wide hooks installed as at start-up, and the stage list drawn every frame.

#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/global.hpp"
#include "support/RenderFixture.hpp"

namespace testsupport {

class ScreenRenderFixture : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        velmora::sysfonts::load();  // as the launcher does before any screen
        velmora::global::load();    // as the scripts' main module does
        eng().setDrawHook([] { velmora::display_ex::drawStages(); });
    }
};

}  // namespace testsupport
