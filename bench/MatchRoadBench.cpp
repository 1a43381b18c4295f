// The stage map headless: its opening on a country with ten stage buttons
// and seven flags (the layouts warm in the converted-layout cache), and one
// change of country (the map, its buttons and the header built again).
// Goal: under one frame (16 ms) each.
#include <benchmark/benchmark.h>

#include "Ratios.hpp"

#include <map>

#include "BenchFixtures.hpp"
#include "engine/Engine.hpp"
#include "engine/Files.hpp"
#include "engine/Json.hpp"
#include "engine/Log.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/global.hpp"
#include "scripts/logic/level.hpp"
#include "scripts/logic/netHelper.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/ui/match/matchLevel.hpp"
#include "scripts/uiManager.hpp"

namespace {

using engine::Value;

struct Setup {
    Setup() {
        engine::Engine::get();
        engine::log::setSink([](std::string_view) {});
        engine::files::setResRoot(benchsupport::sourceRoot() / "res");
        velmora::global::load();
        velmora::sysfonts::load();
        answers = benchsupport::fixtureJson("matchroad.json").get("answers");
        // The second progress reply: the normal degree at the fifth stage of 102, so 101 shows all ten.
        answers.set("level.getprogress", answers.get("level.getprogress").get(2LL));
        answers.set("level.getLvProgressState", answers.get("level.getLvProgressState").get(1LL));
        velmora::netHelper::setTransport(
            [this](const std::string& cmd, const Value&, velmora::netHelper::ReplyFn reply) {
                Value a = answers.get(Value(cmd));
                reply(a.isNil() ? engine::json::parse(R"({"err": 21002})") : a);
            });
        velmora::userInfo::updateUserInfo();
        velmora::level::reqProgress();
        engine::Engine::get().frames(2);
        velmora::director::loadWith(Value::function([this](std::span<const Value> args) {
                                        host = args[0].as<engine::Agent>();
                                        return Value();
                                    }),
                                    {});
    }
    Value answers;
    engine::Agent::Ptr host;
};

Setup& setup() {
    static Setup s;
    return s;
}

velmora::matchLevel::MapScreenPtr open(Setup& s) {
    // Remembered: a stage of 101 played well before the progress, so the map opens on 101.
    velmora::level::setChallAreaId(1);
    velmora::level::setChallMode(1);
    velmora::level::setChallCountryId(101);
    velmora::level::setChallLevelId(11101003);
    auto screen = std::dynamic_pointer_cast<velmora::matchLevel::MapScreen>(
        velmora::uiManager::newUI(s.host, Value(), Value(velmora::matchLevel::kName)));
    screen->show({Value(1), Value(1)});
    return screen;
}

void BM_StageMapOpen(benchmark::State& state) {
    auto& s = setup();
    open(s)->hide();  // the layouts into the cache
    std::size_t buttons = 0, flags = 0;
    for (auto _ : state) {
        auto screen = open(s);
        state.PauseTiming();
        buttons = screen->map()->buttons.size();
        flags = screen->flags().size();
        screen->hide();
        engine::Engine::get().frames(1);
        state.ResumeTiming();
    }
    state.counters["buttons"] = static_cast<double>(buttons);
    state.counters["flags"] = static_cast<double>(flags);
}
BENCHMARK(BM_StageMapOpen)->Unit(benchmark::kMillisecond);

void BM_StageMapChangeOfCountry(benchmark::State& state) {
    auto& s = setup();
    auto screen = open(s);
    for (auto _ : state) {
        screen->press("bt_main_right");  // 101 to 102
        state.PauseTiming();
        screen->press("bt_main_left");  // and back
        state.ResumeTiming();
    }
    state.counters["shown"] = static_cast<double>(screen->shownCountry());
    screen->hide();
}
BENCHMARK(BM_StageMapChangeOfCountry)->Unit(benchmark::kMillisecond);

// Each opening within one frame (16 ms).
const bool kBudgets[] = {bench::addBudget("BM_StageMapOpen"), bench::addBudget("BM_StageMapChangeOfCountry")};

}  // namespace
