#include "scripts/startGame.hpp"

#include <string>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Modules.hpp"
#include "engine/Value.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "launcher/base.hpp"
#include "scripts/analysismanager.hpp"
#include "scripts/loadingLogic.hpp"
#include "scripts/logic/autoRecSerMsg.hpp"
#include "scripts/login.hpp"
#include "settings/loading.hpp"

namespace velmora::startGame {

namespace {

struct State {
    Preload preload;
};
State& state() { return engine::moduleState<State>(); }

// The main preload list behind the general loading display; its layout stays
// up after the preloader is done with it, so the queries move the same bar.
void preloadMain(const engine::Agent::Ptr& agent, std::function<void(SetBar)> loaded) {
    auto preloader = loadingLogic::Preloader::run(agent, engine::modules::run(loadingLists::kMain));
    preloader->startLoad([preloader, loaded] {
        loaded([display = preloader->loadingDisplay()](double ratio) {
            if (display) display->setBarLength(ratio);
        });
    });
}

void queries(const engine::Agent::Ptr& agent, const SetBar& bar) {
    autoRecSerMsg::load();
    bar(0);
    double count = login::getFuncCount();
    std::weak_ptr<engine::Agent> weak = agent;
    login::fetchInfo(
        [bar, count, weak](int position) {
            if (auto a = weak.lock(); !a || a->removed()) return;
            engine::log::print("index\t" + std::to_string(position));
            // The position of the query that has just finished, not how many have.
            bar(position / count);
        },
        [weak](const Error&) {
            if (auto a = weak.lock(); !a || a->removed()) return;
            engine::log::print(kLoaded);
            director::load(engine::Value(kMainScreen));
        });
}

engine::modules::Registrar reg(kModule, [](std::span<const engine::Value> args) {
    auto agent = args.empty() ? nullptr : args[0].as<engine::Agent>();
    check(agent != nullptr, "startGame needs its agent");
    run(agent);
    return engine::Value();
});

}  // namespace

void setPreload(Preload preload) { state().preload = std::move(preload); }

void run(const engine::Agent::Ptr& agent) {
    // Recovery after a dropped connection reruns the same queries.
    login::install();
    if (auto id = base::userid(); id != 0)
        analysismanager::setAccount(engine::Value(std::to_string(id)), kAccountType,
                                    base::getServerName(base::selectedServerId()), base::rolename());
    Preload preload = state().preload ? state().preload : Preload(preloadMain);
    std::weak_ptr<engine::Agent> weak = agent;
    preload(agent, [weak](SetBar bar) {
        auto a = weak.lock();
        if (!a || a->removed()) return;
        queries(a, bar ? bar : SetBar([](double) {}));
    });
}

}  // namespace velmora::startGame
