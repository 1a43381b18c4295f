#pragma once
// One offscreen renderer for a whole test suite (opening a GL context is
// slow), over the usual fresh engine of each test.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/Display.hpp"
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

// Both backends against the same goldens: one renderer at a time, kept
// while the cases of its backend run (opening a GL context is slow).
enum class Backend { GL, Software };

class BackendRenderFixture : public EngineFixture, public ::testing::WithParamInterface<Backend> {
public:
    static std::string backendName(const ::testing::TestParamInfo<Backend>& info) {
        return info.param == Backend::GL ? "GL" : "Software";
    }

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
