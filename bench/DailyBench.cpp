// The daily screens on the offscreen renderer at 960 x 640, requests
// answered at once from canned replies:
//   the lottery wheel's frames during four seconds of idle chase and then the
//   whole spin to its stop (84 bulbs fading, sixteen cells), after the five
//   frames that first upload its textures (reported apart), drawn and undrawn:
//   goal p99 of 4 ms or less;
//   the activity centre's opening with its four pages built, and the daily
//   quest list built from its progress, with their layouts in the cache: each
//   within one frame (16 ms). The pictures are read at each opening, as when
//   the player opens the screen again: an opening replaces the one before,
//   and that one's pictures go with it.

#include <benchmark/benchmark.h>

#include "Ratios.hpp"

#include "HeadlessBench.hpp"

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/Json.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/global.hpp"
#include "scripts/logic/netHelper.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/ui/activitycenter/activity.hpp"
#include "scripts/ui/dailyQuest.hpp"
#include "scripts/ui/lottery.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using engine::Value;

double percentile(std::vector<double> v, std::size_t per100) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, v.size() * per100 / 100)];
}

void answerAtOnce() {
    velmora::netHelper::setTransport([](const std::string& cmd, const Value&, velmora::netHelper::ReplyFn reply) {
        const char* text = R"({"retval": {}})";
        if (cmd == "user.getinfo")
            text = R"({"retval": {"lv": 30, "gold": 1000, "crystal": 100, "energy": {"count": 50, "max": 60}}})";
        else if (cmd == "user.getDailyEnergyState")
            text = R"({"retval": -1})";
        else if (cmd == "user.getCurrentTime")
            text = R"({"retval": 1700042400})";
        else if (cmd == "quest.dailyQuestProgress")
            text = R"({"retval": {"questAward": [1, -1, 0, -1, 1, 0, -1, -1, -1, -1],
                      "questProgress": [3, 0, 1, 0, 2, 1, 0, 0, 2, 0], "activenessAward": [0, 1, -1, -1],
                      "activenessValue": 55}})";
        reply(engine::json::parse(text));
    });
}

struct Bench {
    engine::log::Sink oldSink;
    std::unique_ptr<engine::Renderer> renderer;
    explicit Bench(benchmark::State& state) {
        renderer = benchsupport::openHeadlessBench(state, oldSink);
        if (!renderer) return;
        velmora::sysfonts::load();
        velmora::global::load();
        answerAtOnce();
        velmora::userInfo::updateUserInfo();
        engine::Engine::get().frames(1);
        engine::Engine::get().setDrawHook([] { velmora::display_ex::drawStages(); });
    }
    ~Bench() {
        renderer.reset();
        engine::log::setSink(oldSink);
        engine::resetAll();
    }
};

// Argument 1: each frame drawn on the offscreen renderer (the time then holds
// the driver's waits); 0: the client's own work of the frame (agents, tweens,
// listeners) without the draw.
void BM_LotteryChaseAndSpin(benchmark::State& state) {
    Bench b(state);
    if (!b.renderer) return;
    auto& eng = engine::Engine::get();
    if (state.range(0) == 0) eng.setDrawHook(nullptr);
    std::vector<double> samples, idle, spin;
    for (auto _ : state) {
        auto agent = eng.root()->newAgent();
        auto s = std::dynamic_pointer_cast<velmora::lottery::LotteryScreen>(
            velmora::uiManager::newUI(agent, Value(), Value("lottery")));
        s->show({engine::json::parse(R"({"retval": {"lType": "gold", "index": 2, "gift": {"gold": 5000}}})")});
        auto frame = [&](std::vector<double>& into) {
            auto begin = Clock::now();
            eng.frame(1.0 / 60);
            double ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
            into.push_back(ms);
            samples.push_back(ms);
            b.renderer->backend().finish();
            b.renderer->present();
        };
        std::vector<double> first;
        for (int i = 0; i < 5; ++i) frame(first);  // the textures' first upload
        state.counters["first frames max ms"] = *std::max_element(first.begin(), first.end());
        samples.clear();
        for (int i = 0; i < 240; ++i) frame(idle);
        s->spin();
        while (s->phase == velmora::lottery::LotteryScreen::Phase::Spinning) frame(spin);
        agent->remove();
        eng.frames(1);
    }
    state.counters["median ms"] = percentile(samples, 50);
    state.counters["p99 ms"] = percentile(samples, 99);
    state.counters["idle p99 ms"] = percentile(idle, 99);
    state.counters["spin p99 ms"] = percentile(spin, 99);
}
BENCHMARK(BM_LotteryChaseAndSpin)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);

template <class Open>
void opening(benchmark::State& state, Open open) {
    Bench b(state);
    if (!b.renderer) return;
    auto& eng = engine::Engine::get();
    // A first opening puts the layouts in the cache; the next openings each
    // replace the one before.
    auto warm = eng.root()->newAgent();
    open(warm);
    eng.frames(1);
    for (auto _ : state) {
        auto agent = eng.root()->newAgent();
        open(agent);
        state.PauseTiming();
        agent->remove();
        eng.frames(1);
        state.ResumeTiming();
    }
    warm->remove();
}

void BM_ActivityCentreOpening(benchmark::State& state) {
    opening(state, [](const engine::Agent::Ptr& agent) {
        auto s = velmora::uiManager::newUI(agent, Value(), Value("activity"));
        s->show({Value(3)});
        benchmark::DoNotOptimize(s.get());
    });
}
BENCHMARK(BM_ActivityCentreOpening)->Unit(benchmark::kMillisecond);

void BM_DailyQuestList(benchmark::State& state) {
    opening(state, [](const engine::Agent::Ptr& agent) {
        auto s = velmora::uiManager::newUI(agent, Value(), Value("dailyQuest"));
        s->show({});
        benchmark::DoNotOptimize(s.get());
    });
}
BENCHMARK(BM_DailyQuestList)->Unit(benchmark::kMillisecond);

// Each opening within one frame (16 ms).
const bool kBudgets[] = {bench::addBudget("BM_ActivityCentreOpening"), bench::addBudget("BM_DailyQuestList")};

}  // namespace
