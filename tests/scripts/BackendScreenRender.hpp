#pragma once
// Screens over a scripted-server fixture drawn by either backend: the stage
// list drawn every frame, and a screenshot compared with its golden.

#include <gtest/gtest.h>

#include "kilnplugins/display_ex.hpp"
#include "support/BackendRenderFixture.hpp"
#include "support/GoldenImage.hpp"

namespace testsupport {

template <class Base>
class BackendScreenRender : public BackendRenderOver<Base> {
protected:
    void SetUp() override {
        BackendRenderOver<Base>::SetUp();
        if (this->HasFatalFailure()) return;
        this->eng().setDrawHook([] { velmora::display_ex::drawStages(); });
    }
    void expectGolden(const char* name) {
        this->frames(2);
        auto shot = this->renderer->screenshot();
        ASSERT_TRUE(shot);
        EXPECT_TRUE(matchesGolden(*shot, name));
    }
};

}  // namespace testsupport
