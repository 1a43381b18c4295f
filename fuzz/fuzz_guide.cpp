// A step script in any JSON text: the reader refuses what is no list of
// steps with a clear error; anything it accepts runs in a runner over the
// contract doubles, with taps, frames and resumes, and ends, stops cleanly
// or waits, never crashes.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "FuzzSupport.hpp"
#include "engine/Input.hpp"
#include "engine/Json.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/global.hpp"
#include "scripts/guide/guide.hpp"
#include "scripts/guide/guideManager.hpp"
#include "support/TutorialDoubles.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::dataRoot();
    engine::resetAll();
    engine::Value value;
    try {
        value = engine::json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const engine::json::Error&) {
        return 0;
    }
    velmora::guide::Script steps;
    try {
        steps = velmora::guide::readScript(value, "fuzz");
    } catch (const velmora::ScriptError&) {
        return 0;
    }
    auto& eng = engine::Engine::get();
    static bool fonts = (velmora::sysfonts::load(), true);
    (void)fonts;
    velmora::global::load();
    testsupport::tutorialdoubles::install();
    auto agent = eng.root()->newAgent();
    testsupport::tutorialdoubles::openScreen(agent, "mail");
    testsupport::tutorialdoubles::openScreen(agent, "managecenter");
    velmora::guideManager::checkWithData(agent, steps);
    for (int i = 0; i < 60 && !velmora::guideManager::running().empty(); ++i) {
        engine::input::injectTouch(1, engine::input::TouchPhase::Began, 40 + 80 * (i % 11), 40 + 50 * (i % 3));
        eng.frames(1, 1.0 / 30);
        engine::input::injectTouch(1, engine::input::TouchPhase::Ended, 40 + 80 * (i % 11), 40 + 50 * (i % 3));
        eng.frames(1, i % 7 == 0 ? 1.0 : 1.0 / 30);
        if (i % 5 == 0) velmora::guideManager::resume(agent);
    }
    velmora::guideManager::stopAll();
    engine::resetAll();
    return 0;
}
