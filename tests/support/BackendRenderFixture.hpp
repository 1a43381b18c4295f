#pragma once
// One offscreen renderer for a suite that runs on both backends against the
// same goldens: the renderer of one backend is kept while the cases of that
// backend run (opening a GL context is slow), over the usual fresh engine of
// each test. BackendRenderOver puts the same over another fixture of the
// engine's (the scripted server's, for screens that need one).

#include <gtest/gtest.h>

#include <string>

#include "engine/Display.hpp"
#include "engine/Renderer.hpp"
#include "support/EngineFixture.hpp"

namespace testsupport {

enum class Backend { GL, Software };

template <class Base>
class BackendRenderOver : public Base, public ::testing::WithParamInterface<Backend> {
public:
    static std::string backendName(const ::testing::TestParamInfo<Backend>& info) {
        return info.param == Backend::GL ? "GL" : "Software";
    }

protected:
    static void TearDownTestSuite() { closeRenderer(); }
    void SetUp() override {
        if (!held() || heldFor() != this->GetParam()) {
            closeRenderer();
            heldFor() = this->GetParam();
            held() = (this->GetParam() == Backend::GL ? engine::Renderer::openHeadless(960, 640)
                                                      : engine::Renderer::open(engine::openMemoryDisplay({960, 640})))
                         .release();
        }
        Base::SetUp();
        renderer = held();
        ASSERT_NE(renderer, nullptr) << "no offscreen GL (is Mesa installed? tools/setup)";
        ASSERT_STREQ(renderer->backend().name(), this->GetParam() == Backend::GL ? "GL" : "software");
    }
    engine::Renderer* renderer = nullptr;

private:
    static void closeRenderer() {
        delete held();
        held() = nullptr;
    }
    static engine::Renderer*& held() {
        static engine::Renderer* r = nullptr;
        return r;
    }
    static Backend& heldFor() {
        static Backend b = Backend::GL;
        return b;
    }
};

class BackendRenderFixture : public BackendRenderOver<EngineFixture> {};

}  // namespace testsupport
