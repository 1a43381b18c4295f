#pragma once
// One offscreen renderer for a whole test suite (opening a GL context is
// slow), over the usual fresh engine of each test.

#include <memory>

#include "engine/Renderer.hpp"
#include "support/EngineFixture.hpp"

namespace testsupport {

class RenderFixture : public EngineFixture {
protected:
    static void SetUpTestSuite() { renderer_() = engine::Renderer::openHeadless(960, 640); }
    static void TearDownTestSuite() { renderer_().reset(); }
    void SetUp() override {
        EngineFixture::SetUp();
        renderer = renderer_().get();
        ASSERT_NE(renderer, nullptr) << "no offscreen GL (is Mesa installed? tools/setup)";
    }
    engine::Renderer* renderer = nullptr;

private:
    static std::unique_ptr<engine::Renderer>& renderer_() {
        static std::unique_ptr<engine::Renderer> r;
        return r;
    }
};

}  // namespace testsupport
