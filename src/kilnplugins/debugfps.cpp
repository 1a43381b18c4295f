/*
 * Counts the root agent's frame events in a counter owned by the callback, and logs and restarts
 * it once time passes a multiple of 5.
 */
#include "kilnplugins/debugfps.hpp"

#include <cmath>
#include <memory>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "kilnplugins/lang_ex.hpp"

namespace velmora::debugfps {

void start() {
    struct Count {
        int frames = 0;
        double next = 5;
    };
    auto root = engine::Engine::get().root();
    auto c = std::make_shared<Count>();
    // Starting at 12 gives 15; starting at exactly 10 also gives 15.
    c->next = (std::floor(root->time() / 5) + 1) * 5;
    root->enterFrame.add([c](double time, double) {
        ++c->frames;
        if (time <= c->next) return;
        engine::log::print("FPS:" + numberText(engine::Value(c->frames / 5.0)));
        c->frames = 0;
        while (c->next < time) c->next += 5;
    });
}

}  // namespace velmora::debugfps
