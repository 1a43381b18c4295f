// The desktop executable: reads its command line (and refuses a bad one
// before it opens anything), sets up the engine and runs the frame loop with
// the real clock.

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "commandLine.hpp"
#include "config.hpp"
#include "desktopRun.hpp"
#include "engine/Engine.hpp"
#include "engine/Files.hpp"
#include "engine/Font.hpp"
#include "engine/Log.hpp"
#include "engine/Modules.hpp"
#include "engine/Renderer.hpp"
#include "engine/Screen.hpp"
#include "scripts/ui/launcher.hpp"

namespace {
volatile std::sig_atomic_t quitRequested = 0;
// Seconds of the login screen before --enter-game presses its button: past its entrance.
constexpr double kEnterAfter = 1.0;
void onSignal(int) { quitRequested = 1; }

std::filesystem::path defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "velmora";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "velmora";
    return "data";
}

std::filesystem::path defaultResDir(const char* argv0) {
    // The packaged folder sits beside the source tree the binary was built from.
    std::filesystem::path exe = std::filesystem::weakly_canonical(argv0);
    for (auto p = exe.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path())
        if (std::filesystem::is_directory(p / "res" / "launcher")) return p / "res";
    return "res";
}

}  // namespace

int main(int argc, char** argv) {
    namespace commandLine = velmora::commandLine;
    commandLine::Options defaults;
    defaults.res = defaultResDir(argv[0]);
    defaults.data = defaultDataDir();
    auto parsed = commandLine::parse(std::vector<std::string>(argv + 1, argv + argc), defaults);
    auto refuse = [](const std::string& error) {
        std::cerr << "velmora: " << error << '\n' << commandLine::usage() << '\n';
        return 2;
    };
    if (parsed.error) return refuse(*parsed.error);
    const commandLine::Options& flags = parsed.options;
    if (flags.help) {
        std::cout << commandLine::help();
        return 0;
    }
    std::error_code ec;
    std::filesystem::create_directories(flags.data, ec);
    if (!std::filesystem::is_directory(flags.data, ec))
        return refuse("--data cannot be made: \"" + flags.data.string() + "\"");

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    engine::files::setResRoot(flags.res);
    engine::files::setDataRoot(flags.data);
    engine::screen::setCommandLineSize(flags.size);
    if (flags.font) engine::fonts::setSystemFontPath(*flags.font);
    velmora::config::setCommandLine(
        {flags.updateUrl.value_or(""), flags.serverList.value_or(""), flags.font.value_or("")});
    // A headless run without a frame count ends once a match has asked for its result screen.
    velmora::desktopRun::set({flags.mode, flags.seed, flags.headless && flags.frames < 0});

    // A window for people; headless draws offscreen at a fixed step, as fast as it can.
    // The desktop emulates a 960 × 640 screen unless --size says otherwise.
    engine::screen::Size size = engine::screen::commandLineSize().value_or(engine::screen::Size{960, 640});
    engine::DisplayOptions shape{int(size.width), int(size.height), "Velmora"};
    auto renderer = flags.headless ? engine::Renderer::open(engine::openOffscreenDisplay(shape))
                                   : engine::Renderer::open(engine::openWindowDisplay(shape));
    if (!renderer)
        engine::log::print("velmora: no display; running without drawing");
    else
        engine::log::print(std::string("velmora: drawing to the ") + renderer->display().name() + " display, " +
                           std::to_string(renderer->display().width()) + "x" +
                           std::to_string(renderer->display().height()));

    // The platform runs the configuration module, then the boot module.
    for (const char* module : {"config", "main"})
        if (engine::modules::has(module)) engine::modules::run(module);

    auto& eng = engine::Engine::get();
    // The login screen's "enter the game", pressed once past its entrance.
    bool entered = !flags.enterGame;
    auto enterGame = [&entered] {
        auto login = velmora::uiLauncher::current();
        if (entered || !login || !login->agent || login->agent->time() < kEnterAfter) return;
        entered = true;
        login->press("bt_launcher_entergame");
    };
    engine::RealClock clock;
    const auto frameTime = std::chrono::microseconds(1000000 / 60);
    for (long n = 0; !quitRequested && (flags.frames < 0 || n < flags.frames); ++n) {
        auto start = std::chrono::steady_clock::now();
        if (renderer && !renderer->display().pumpEvents()) break;
        double dt = clock.tick();
        if (flags.headless) dt = 1.0 / 60;
        bool drawn = velmora::desktopRun::drawsFrame(n, flags.frames, flags.headless);
        if (renderer) renderer->setDrawing(drawn);
        eng.frame(dt > 0.25 ? 0.25 : dt);  // a stall must not become one huge step
        enterGame();
        bool last = (flags.frames >= 0 && n + 1 == flags.frames) || velmora::desktopRun::endRequested();
        if (last && renderer && !flags.screenshot.empty()) {
            if (!drawn) renderer->redraw();
            if (!renderer->saveScreenshot(flags.screenshot))
                engine::log::print("velmora: cannot write the screenshot " + flags.screenshot);
        }
        if (renderer && drawn) renderer->present();
        if (!flags.headless) std::this_thread::sleep_until(start + frameTime);
        if (velmora::desktopRun::endRequested()) break;
    }
    engine::resetAll();
    renderer.reset();
    return 0;
}
