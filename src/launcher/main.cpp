#include "launcher/main.hpp"

#include "launcher/logo.hpp"

#include <memory>

#include "SDKLoginHelper.hpp"
#include "config.hpp"
#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Modules.hpp"
#include "engine/Screen.hpp"
#include "kilnplugins/Font.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/display_ex.hpp"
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

bool startsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

void setText(std::string text) {
    state().text = std::move(text);
    if (auto node = state().label.lock())
        if (auto t = presentations::of<Text>(node)) t->setText(state().text);
}

void makeFonts() {
    const std::string& file = config::settings().font;
    try {
        if (file.empty())
            sysfonts::load();
        else
            sysfonts::load(file);
    } catch (const std::exception& e) {
        engine::log::print(std::string("launcher: cannot make the system fonts: ") + e.what());
    }
}

// The desktop build goes straight to the scripts' main module; phone builds
// of the "BaiDu" channel show its logo first.
void next() {
    if (!isDesktopBuild() && SDKLoginHelper::getChannel() == "BaiDu") {
        logo::run();
        return;
    }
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

// What the launcher variant with the system font changes.
struct Variant {
    const char* background = "res://launcher/images/bg_loading.png";
    bool backgroundAtOrigin = false;  // top-left corner at (0, 0) instead of centred
    bool fixedTextPosition = false;   // the text at (480, 100)
    bool carryOn = true;              // go on to the scripts' main module after the stage
};

void launch(const Variant& v);

engine::modules::Registrar variantReg("launcher.main_withSystemFont", [](std::span<const engine::Value>) {
    runWithSystemFont();
    return engine::Value();
});
}  // namespace

const std::string& progressText() { return state().text; }

void run() { launch(Variant{}); }

void runWithSystemFont() {
    Variant v;
    v.background = "res://launcher/images/bg_launcher.png";
    v.backgroundAtOrigin = true;
    v.fixedTextPosition = true;
    v.carryOn = false;
    launch(v);
}

namespace {
void launch(const Variant& v) {
    State& s = state();
    s.agent = engine::Engine::get().root()->newAgent();
    s.text = kProgress;
    auto size = engine::screen::contentSize();
    globals().cw = size.width;
    globals().ch = size.height;
    makeFonts();
    display_ex::newBgColorStage();
    auto stage = display_ex::newStage2D();
    auto bg = prelauncherDisplay::newPicture(v.background, size.width / 2, size.height / 2);
    if (v.backgroundAtOrigin) {
        bg->setPosition(0, 0);
        bg->setAnchor(-0.5, -0.5);
    }
    stage->addChild(bg);
    if (auto font = sysfonts::sysfont20()) {
        auto label = newText(stage, font, kProgress);
        if (v.fixedTextPosition)
            label->setPosition(480, 100);
        else
            label->setPosition(size.width / 2, size.height - (640 / size.height) * 100);
        s.label = label;
    }

    auto after = v.carryOn ? std::function<void()>(next) : std::function<void()>([] {});
    if (globals().NO_UPDATE) {
        after();
        return;
    }
    auto total = std::make_shared<std::size_t>(0), done = std::make_shared<std::size_t>(0);
    updateStage::Stage upd;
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
        a.filter = [](const std::string& p) {
            engine::log::print("URI " + p);
            return !startsWith(p, "kilnplugins/") && !startsWith(p, "launcher/");
        };
    };
    auto agent = s.agent;
    upd.onSuccess = [agent, after] { agent->nextTick(after); };
    upd.onCancel = after;
    updateStage::run(std::move(upd));
}
}  // namespace

}  // namespace velmora::launcher
