#pragma once
// The screens as drawn: the screen fixture over the offscreen renderer, and
// the stage list drawn every frame.

#include "kilnplugins/display_ex.hpp"
#include "support/RenderFixture.hpp"
#include "support/ScreenFixture.hpp"

namespace testsupport {

class ScreenRenderFixture : public ScreenFixture<RenderFixture> {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        eng().setDrawHook([] { velmora::display_ex::drawStages(); });
    }
};

}  // namespace testsupport
