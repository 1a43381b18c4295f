#pragma once
// The start and end of a screen benchmark: a fresh engine over the packaged
// res folder, a quiet log, the fonts and app-wide hooks as at start-up, and
// every request answered at once with an empty record, as the scripted
// server would.

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "engine/Engine.hpp"
#include "engine/Files.hpp"
#include "engine/Json.hpp"
#include "engine/Log.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/global.hpp"
#include "scripts/logic/netHelper.hpp"
#include "scripts/ui/shared/tipbox.hpp"

namespace benchsupport {

inline void screenSetUp(engine::log::Sink& oldSink) {
    engine::resetAll();
    engine::files::setResRoot(std::string(VELMORA_SOURCE_DIR) + "/res");
    oldSink = engine::log::setSink([](std::string_view) {});
    velmora::sysfonts::load();
    velmora::global::load();
    velmora::netHelper::setTransport([](const std::string&, const engine::Value&, velmora::netHelper::ReplyFn reply) {
        reply(engine::json::parse(R"({"retval": {}})"));
    });
}

// Milliseconds of a steady-clock span, and the median of timings (0 for none).
inline double ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

inline void screenTearDown(engine::log::Sink& oldSink) {
    velmora::netHelper::setTransport(nullptr);
    velmora::tipbox::unlockUI();
    engine::log::setSink(oldSink);
    engine::resetAll();
}

}  // namespace benchsupport
