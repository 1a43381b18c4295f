/*
 * Sets up the screen size, fonts and background, then either goes on at once or runs an update
 * whose callbacks write the progress into a label. The state holds the text, the agent and a weak
 * reference to the label; setText() stores the text first, so progressText() is right even when no
 * label was made. Both ends of the update, success and cancel, lead to next(), which loads
 * scripts.main if that module exists.
 */
#include "launcher/main.hpp"

#include <memory>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Modules.hpp"
#include "engine/Screen.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/display_ex.hpp"
#include "config.hpp"
#include "kilnplugins/Font.hpp"
#include "kilnplugins/globals.hpp"
#include "kilnplugins/ttffont.hpp"
#include "prelauncher/display.hpp"
#include "prelauncher/updateStage.hpp"

namespace velmora::launcher {

namespace {
constexpr const char* kProgress = "更新资源数量:";

struct State {
    std::string text = kProgress;
    engine::Agent::Ptr agent;
    std::weak_ptr<engine::Node> label;
};
State& state() { return engine::moduleState<State>(); }

// rfind from position 0 can match only at the start, so the rest of the string is not searched.
bool startsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

void setText(std::string text) {
    state().text = std::move(text);
    if (auto node = state().label.lock())
        if (auto t = presentations::of<Text>(node)) t->setText(state().text);
}

// A failure is logged and the start goes on; run() makes no label if sysfont20() then gives
// nothing.
void makeFonts() {
    const std::string& file = config::settings().font;
    try {
        if (file.empty()) sysfonts::load();
        else sysfonts::load(file);
    } catch (const std::exception& e) {
        engine::log::print(std::string("launcher: cannot make the system fonts: ") + e.what());
    }
}

// The desktop build goes straight to the scripts' main module (the channel logo is for phones).
void next() {
    if (!engine::modules::has("scripts.main")) {
        engine::log::print("launcher: no scripts.main module; staying on the update screen");
        return;
    }
    director::load(engine::Value("scripts.main"));
}

engine::modules::Registrar reg("launcher.main", [](std::span<const engine::Value>) {
    run();
    return engine::Value();
});
}  // namespace

const std::string& progressText() { return state().text; }

void run() {
    State& s = state();
    s.agent = engine::Engine::get().root()->newAgent();
    s.text = kProgress;
    auto size = engine::screen::contentSize();
    globals().cw = size.width;
    globals().ch = size.height;
    makeFonts();
    display_ex::newBgColorStage();
    auto stage = display_ex::newStage2D();
    stage->addChild(prelauncherDisplay::newPicture("res://launcher/images/bg_loading.png", size.width / 2,
                                                   size.height / 2));
    if (auto font = sysfonts::sysfont20()) {
        auto label = newText(stage, font, kProgress);
        // A height of 640 puts the label at y = 540, and a height of 1280 puts it at 1230.
        label->setPosition(size.width / 2, size.height - (640 / size.height) * 100);
        s.label = label;
    }

    if (globals().NO_UPDATE) {
        next();
        return;
    }
    // The counts are shared by the callbacks, which can run after this function has returned.
    auto total = std::make_shared<std::size_t>(0), done = std::make_shared<std::size_t>(0);
    updateStage::Stage upd;
    // Each call of configure starts the file count at zero again, and the total follows once the
    // index is done. With 3 of 12 files in, the label reads 更新资源数量:3/12.
    upd.configure = [total, done](Updater::Args& a) {
        *done = 0;
        a.onIndexDone = [total](std::size_t entries, std::size_t toFetch) {
            engine::log::print(updateStage::indexLine(entries, toFetch));
            *total = toFetch;
        };
        a.onFileDone = [total, done](const std::string&) {
            ++*done;
            setText(std::string(kProgress) + std::to_string(*done) + "/" + std::to_string(*total));
        };
        // Each path asked about is logged, also those turned down.
        a.filter = [](const std::string& p) {
            engine::log::print("URI " + p);
            return !startsWith(p, "kilnplugins/") && !startsWith(p, "launcher/");
        };
    };
    auto agent = s.agent;
    // Success hands over on the agent's next tick, while cancel calls next() directly.
    upd.onSuccess = [agent] { agent->nextTick(next); };
    upd.onCancel = next;
    updateStage::run(std::move(upd));
}

}  // namespace velmora::launcher
