/*
 * Checks which backend Renderer::open picks from the display, the caller's choice and the
 * VELMORA_RENDERER variable, and that it logs the pick. Each case opens a renderer of its own,
 * then draws and shows red frames through the engine's draw hook and reads a pixel back.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/Renderer.hpp"
#include "engine/Stage.hpp"
#include "support/EngineFixture.hpp"

namespace {

class RendererChoiceTest : public testsupport::EngineFixture {
protected:
    // The variable belongs to the whole process, so it is cleared even after a failed assertion;
    // otherwise later tests would open the wrong backend.
    void TearDown() override {
        unsetenv("VELMORA_RENDERER");
        EngineFixture::TearDown();
    }
    // Draws one red frame, shows it, and reads the centre pixel back.
    static std::array<int, 3> redFrame(engine::Renderer& r) {
        auto bg = engine::BgColorStage::create(1, 0, 0);
        // The hook outlives this function, so it holds its own copy of the stage pointer.
        engine::Engine::get().setDrawHook([bg] { (*bg)(); });
        engine::Engine::get().frames(1, 1.0 / 60);
        r.present();
        auto img = r.screenshot();
        // No colour channel can be -1, so a failed screenshot can't match an expected colour.
        if (!img) return {-1, -1, -1};
        const std::uint8_t* p = img->at(img->width / 2, img->height / 2);
        return {p[0], p[1], p[2]};
    }
};

TEST_F(RendererChoiceTest, EachWayOfOpeningPicksItsBackendAndSaysWhich) {
    struct Case {
        const char* what;
        bool memoryDisplay;
        engine::BackendChoice choice;
        const char* env;
        const char* backend;
        const char* logged;
    };
    const Case cases[] = {
        {"GL display", false, engine::BackendChoice::Automatic, nullptr, "GL", "renderer: GL backend"},
        {"no GL", true, engine::BackendChoice::Automatic, nullptr, "software",
         "renderer: the memory display has no GL; software backend"},
        {"asked for", false, engine::BackendChoice::Software, nullptr, "software",
         "renderer: software backend, as asked"},
        {"environment", false, engine::BackendChoice::Automatic, "software", "software",
         "renderer: software backend, as asked"},
        {"other value", false, engine::BackendChoice::Automatic, "fast", "GL", "renderer: GL backend"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The log is emptied for each case, so a line left by the one before can't satisfy
        // logContains.
        clearLog();
        if (c.env)
            setenv("VELMORA_RENDERER", c.env, 1);
        else
            unsetenv("VELMORA_RENDERER");
        engine::DisplayOptions shape{320, 200, "test"};
        auto r = engine::Renderer::open(
            c.memoryDisplay ? engine::openMemoryDisplay(shape) : engine::openOffscreenDisplay(shape), c.choice);
        ASSERT_NE(r, nullptr);
        EXPECT_STREQ(r->backend().name(), c.backend);
        EXPECT_TRUE(logContains(c.logged));
        EXPECT_EQ(r->display().width(), 320);
        // The frame reaches the display either way: a GL display that is given
        // CPU frames shows them through its window surface.
        EXPECT_EQ(redFrame(*r), (std::array<int, 3>{255, 0, 0}));
        // A second frame shows that presenting works repeatedly, not just once after opening.
        EXPECT_EQ(redFrame(*r), (std::array<int, 3>{255, 0, 0}));
        EXPECT_FALSE(logContains("display: cannot show the frame"));
    }
}

TEST_F(RendererChoiceTest, MemoryDisplayNeedsASize) {
    // A display without width gives null, and open passes null on as null, so the two calls can be
    // nested with one check at the end.
    EXPECT_EQ(engine::openMemoryDisplay({0, 640}), nullptr);
    EXPECT_EQ(engine::Renderer::open(nullptr), nullptr);
}

}  // namespace
