#pragma once
// Screens drawn on both backends against the same goldens: one renderer at a
// time, kept while the cases of its backend run (opening a GL context is
// slow), the system fonts and the app-wide hooks installed as at start-up,
// and the stage list drawn every frame.

#include <gtest/gtest.h>

#include <string>

#include "engine/Display.hpp"
#include "engine/Renderer.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/global.hpp"
#include "support/EngineFixture.hpp"
#include "support/GoldenImage.hpp"

namespace testsupport {

enum class Backend { GL, Software };

inline std::string backendName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::GL ? "GL" : "Software";
}

class BackendRenderFixture : public EngineFixture, public ::testing::WithParamInterface<Backend> {
protected:
    static void TearDownTestSuite() { closeRenderer(); }
    static void closeRenderer() {
        delete held();
        held() = nullptr;
    }
    void SetUp() override {
        if (!held() || heldFor() != GetParam()) {
            closeRenderer();
            heldFor() = GetParam();
            held() = (GetParam() == Backend::GL ? engine::Renderer::openHeadless(960, 640)
                                                : engine::Renderer::open(engine::openMemoryDisplay({960, 640})))
                         .release();
        }
        EngineFixture::SetUp();
        renderer = held();
        ASSERT_NE(renderer, nullptr) << "no offscreen GL (is Mesa installed? tools/setup)";
        ASSERT_STREQ(renderer->backend().name(), GetParam() == Backend::GL ? "GL" : "software");
        velmora::sysfonts::load();  // as the launcher does before any screen
        velmora::global::load();    // as the scripts' main module does
        eng().setDrawHook([] { velmora::display_ex::drawStages(); });
    }
    // The frame on screen against the golden of that name.
    ::testing::AssertionResult matches(const std::string& golden) {
        auto shot = renderer->screenshot();
        if (!shot) return ::testing::AssertionFailure() << "no screenshot";
        return matchesGolden(*shot, golden);
    }
    engine::Renderer* renderer = nullptr;

private:
    static engine::Renderer*& held() {
        static engine::Renderer* r = nullptr;
        return r;
    }
    static Backend& heldFor() {
        static Backend b = Backend::GL;
        return b;
    }
};

}  // namespace testsupport
