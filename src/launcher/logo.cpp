/*
 * Starts the preload without waiting for it, then shows the logo images one after another on an
 * agent of their own. show() takes the list by value, uses up the front entry and calls itself
 * with the rest from a frame listener; an empty list ends the chain and loads scripts.main. A
 * preload table that cannot be read costs only the preload, not the logos. The registered module
 * launcher.logo just calls run().
 */
#include "launcher/logo.hpp"

#include <memory>

#include "SDKLoginHelper.hpp"
#include "engine/DataTables.hpp"
#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Modules.hpp"
#include "engine/Screen.hpp"
#include "kilnplugins/async.hpp"
#include "kilnplugins/cacheManager.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/loading.hpp"
#include "prelauncher/display.hpp"

namespace velmora::logo {

namespace {
// Seconds. One logo takes 0.8 + 1.5 + 0.8 = 3.1 in all.
constexpr double kFadeIn = 0.8, kHold = 1.5, kFadeOut = 0.8;
constexpr const char* kPreloadTable = "settings.loadingLauncher";

void preload() {
    PreloadList list = preloadList();
    auto res = list.images, ccb = list.layouts, ani = list.animations;
    using Task = async::Task<bool>;
    std::vector<Task> tasks{
        [res](async::ResultDone<bool> done) { loading::startLoad(res, [done] { done(Error(), true); }); },
        [ccb](async::ResultDone<bool> done) { cacheManager::cacheCCB(ccb, [done] { done(Error(), true); }); },
        [ani](async::ResultDone<bool> done) { cacheManager::cacheAni2(ani, [done] { done(Error(), true); }); },
    };
    // No completion handler is passed, so nothing here learns when the preload ends.
    async::series<bool>(tasks);
}

void finish() { director::load(engine::Value("scripts.main")); }

void show(const engine::Agent::Ptr& agent, const engine::Stage2D::Ptr& stage, std::vector<std::string> rest) {
    if (rest.empty()) {
        // Reached after the last logo, and at once when there are none.
        finish();
        return;
    }
    auto size = engine::screen::contentSize();
    auto image = prelauncherDisplay::newPicture(rest.front(), size.width / 2, size.height / 2);
    image->setAlpha(0);
    stage->addChild(image);
    rest.erase(rest.begin());
    // The listener holds the node weakly: if it is gone the alpha steps are skipped, but the
    // timing still runs on to the next logo.
    std::weak_ptr<engine::Node> weak = image;
    // Fades start on the next frame and run on the logo's own agent.
    agent->nextTick([agent, stage, weak, rest] {
        double start = agent->time();
        // The listener must remove itself, but its id is known only once add() returns; the shared
        // cell carries it into the lambda.
        auto id = std::make_shared<engine::ListenerId>(0);
        *id = agent->enterFrame.add([agent, stage, weak, rest, start, id](double time, double) {
            double t = time - start;
            auto node = weak.lock();
            if (t < kFadeIn) {
                if (node) node->setAlpha(t / kFadeIn);
            } else if (t < kFadeIn + kHold) {
                if (node) node->setAlpha(1);
            } else if (t < kFadeIn + kHold + kFadeOut) {
                // At t = 2.7 this gives 1 - (2.7 - 2.3) / 0.8 = 0.5.
                if (node) node->setAlpha(1 - (t - kFadeIn - kHold) / kFadeOut);
            } else {
                agent->enterFrame.remove(*id);
                if (node) stage->removeChild(node);
                show(agent, stage, rest);
            }
        });
    });
}

engine::modules::Registrar reg("launcher.logo", [](std::span<const engine::Value>) {
    run();
    return engine::Value();
});
}  // namespace

PreloadList preloadList() {
    auto texts = [](const engine::record::Field& f) {
        return f.optList([](const engine::record::Field& e) { return e.text(); });
    };
    try {
        // A nil table gives empty lists without the log line that a record error writes below.
        if (engine::tables::load(kPreloadTable).isNil()) return {};
        return engine::tables::read(kPreloadTable, [&](const engine::record::Field& t) {
            return PreloadList{texts(t["reslist"]), texts(t["ccbList"]), texts(t["actionList2"])};
        });
    } catch (const engine::record::Error& e) {
        engine::log::print(std::string("logo: ") + e.what());
        return {};
    }
}

std::vector<std::string> logos() { return {"res://launcher/images/logo_" + SDKLoginHelper::getChannel() + ".png"}; }

void run() {
    display_ex::newBgColorStage();
    auto stage = display_ex::newStage2D();
    auto agent = engine::Engine::get().root()->newAgent();
    preload();
    show(agent, stage, logos());
}

}  // namespace velmora::logo
