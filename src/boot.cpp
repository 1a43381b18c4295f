/*
 * Starts the client: fits the content area, shows the spinner, then runs the first update stage,
 * or skips it when NO_UPDATE is set. The skip, a successful update and a cancelled one all lead to
 * carryOn, which clears the stages and hands over to the launcher.
 */
#include "boot.hpp"

#include <cstdio>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Modules.hpp"
#include "engine/Screen.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/globals.hpp"
#include "kilnplugins/resourceFilter.hpp"
#include "launcher/main.hpp"
#include "prelauncher/display.hpp"
#include "prelauncher/updateStage.hpp"

namespace velmora::boot {

Area normaliseWidth(double w, double h) {
    // The height takes the same factor, so the shape is kept: 1920x1080 gives 1280x720 and
    // 2048x1536 gives 1024x768. Widths from 960 to below 1280, and those between 1920 and 2048,
    // pass unchanged.
    if (w >= 1280 && w <= 1920) return {1280, h / w * 1280};
    if (w >= 2048) return {1024, h / w * 1024};
    // The test for w > 0 keeps a zero width from becoming the divisor.
    if (w < 960 && w > 0) return {960, h / w * 960};
    return {w, h};
}

namespace {
bool startsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

void carryOn(const engine::Agent::Ptr& agent) {
    display_ex::clearStages();
    agent->remove();
    // Both filter calls come before the launcher runs, so its first lookups already go through
    // them.
    resourceFilter::setContentScaleSuffixFilter({});
    resourceFilter::addFilter(resourceFilter::downloadedFilesFilter());
    launcher::run();
}

engine::modules::Registrar reg("main", [](std::span<const engine::Value>) {
    run();
    return engine::Value();
});
}  // namespace

void run() {
    namespace screen = engine::screen;
    auto view = screen::viewSize();
    Area area = normaliseWidth(view.width, view.height);
    char line[160];
    std::snprintf(line, sizeof line, "view %gx%g scale %g, content %gx%g", view.width, view.height,
                  screen::viewScale(), area.width, area.height);
    engine::log::print(line);
    screen::setContentSize({area.width, area.height}, screen::ContentMode::Fit);

    auto agent = engine::Engine::get().root()->newAgent();
    auto stopSpinner = prelauncherDisplay::run(agent);
    if (globals().NO_UPDATE) {
        carryOn(agent);
        return;
    }
    updateStage::Stage stage;
    stage.first = true;
    stage.configure = [](Updater::Args& a) {
        a.onIndexDone = [](std::size_t entries, std::size_t toFetch) {
            engine::log::print(updateStage::indexLine(entries, toFetch));
        };
        a.filter = [](const std::string& p) { return startsWith(p, "kilnplugins/") || startsWith(p, "launcher/"); };
    };
    stage.onSuccess = [agent, stopSpinner] {
        stopSpinner();
        // Put off to the agent's next tick, so the stages are not cleared from inside this
        // callback.
        agent->nextTick([agent] { carryOn(agent); });
    };
    stage.onCancel = [agent] { carryOn(agent); };
    updateStage::run(std::move(stage));
}

}  // namespace velmora::boot
