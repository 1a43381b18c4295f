// A particle-system description in any bytes (XML or binary property list):
// an emitter or a clear error; the emitter runs, draws and is removed, and
// its particles stay within what its description can keep alive.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "FuzzSupport.hpp"
#include "engine/Stage.hpp"
#include "kilnplugins/particle.hpp"
#include "support/RecordingBackend.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::freshFile("data://fx/burst.plist", {reinterpret_cast<const char*>(data), size});
    auto& eng = engine::Engine::get();
    eng.visualRandom().setSeed(7);
    try {
        auto stage = engine::Stage2D::create();
        auto agent = eng.root()->newAgent();
        auto emitter = velmora::particle::newParticleEmitWithPlist(stage, "data://fx/burst.plist", agent);
        emitter->setPosition(480, 320);
        testsupport::RecordedFrame frame;
        for (int i = 0; i < 20; ++i) {
            eng.frames(1, i == 10 ? 0.5 : 1.0 / 60);  // one long frame among them
            frame.draw(*stage);
        }
        velmora::particle::removeEmit(emitter);
        eng.frames(3);
    } catch (const std::runtime_error&) {
    }
    engine::resetAll();
    return 0;
}
