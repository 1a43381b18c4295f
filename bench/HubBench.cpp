// The main screen: its entry, from the director's load of "ui.mainui" to the
// first frame with every entry player started (to the end of its stages'
// walk: the offscreen driver's rasterising is left out), with the layouts
// converted afresh (cold) and from the cache (warm), each within one frame
// (16 ms); and its CPU frame time during a dusk, with the scenery and the
// three night players, the news ticker, the energy countdown and the online
// gift counting, headless at 960 x 640, goal p99 of 4 ms or less, counted
// in the thread's CPU time from the frame's start to the end of the stages' walk;
// and the resident memory over 3,000 drawn frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <sstream>
#include <vector>

#include "HeadlessBench.hpp"
#include "Ratios.hpp"
#include "engine/Engine.hpp"
#include "engine/Json.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/global.hpp"
#include "scripts/logic/getNewApplyMsg.hpp"
#include "scripts/logic/netHelper.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/ui/mainui.hpp"

namespace {

using engine::Value;

// This thread's CPU time in milliseconds: the frame's own work, whatever else the machine runs.
double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The scripted server's hub answers, given without a socket (the first of answers in turn).
void answerFromFixture() {
    std::ifstream in(std::string(VELMORA_SOURCE_DIR) + "/tests/fixtures/hub.json");
    std::stringstream text;
    text << in.rdbuf();
    Value answers = engine::json::parse(text.str()).get("answers");
    velmora::netHelper::setTransport(
        [answers](const std::string& cmd, const Value&, velmora::netHelper::ReplyFn reply) {
            Value a = answers.get(Value(cmd));
            if (a.isTable() && !a.get(1).isNil()) a = a.get(1);
            reply(a.isNil() ? engine::json::parse(R"({"err": 21002})") : a);
        });
}

std::unique_ptr<engine::Renderer> start(benchmark::State& state, engine::log::Sink& sink) {
    auto renderer = benchsupport::openHeadlessBench(state, sink);
    if (!renderer) return nullptr;
    velmora::sysfonts::load();
    velmora::global::load();
    answerFromFixture();
    engine::Engine::get().setDrawHook([] { velmora::display_ex::drawStages(); });
    // Once outside the loop: pictures, sheets, fonts and the account loaded.
    velmora::mainui::load();
    engine::Engine::get().frames(3, 1.0 / 60);
    return renderer;
}

void enterHub() {
    velmora::mainui::load();
    engine::Engine::get().frame(1.0 / 60);
}

void BM_HubEntryWarm(benchmark::State& state) {
    engine::log::Sink sink;
    auto renderer = start(state, sink);
    if (!renderer) return;
    benchsupport::OpeningTimer timer(*renderer);
    for (auto _ : state) timer.time(state, enterHub);
    engine::log::setSink(sink);
}
BENCHMARK(BM_HubEntryWarm)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_HubEntryCold(benchmark::State& state) {
    engine::log::Sink sink;
    auto renderer = start(state, sink);
    if (!renderer) return;
    benchsupport::OpeningTimer timer(*renderer);
    for (auto _ : state)
        timer.time(state, [] {
            velmora::gameui::loadCCBFile(velmora::mainui::kLayout);
            velmora::gameui::loadCCBFile(velmora::mainui::kBackground);
            enterHub();
        });
    engine::log::setSink(sink);
}
BENCHMARK(BM_HubEntryCold)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_HubFrameAtDusk(benchmark::State& state) {
    engine::log::Sink sink;
    auto renderer = start(state, sink);
    if (!renderer) return;
    auto& eng = engine::Engine::get();
    std::vector<double> samples;
    double drawn = 0;
    eng.setDrawHook([&drawn] {
        velmora::display_ex::drawStages();
        drawn = cpuMs();
    });
    for (auto _ : state) {
        enterHub();
        auto hub = velmora::mainui::current();
        if (!hub) return state.SkipWithError("no hub");
        hub->phase = velmora::mainui::Phase::ToNight;  // dusk begins
        hub->gift->start(3600);
        for (int i = 0; i < 8; ++i) velmora::getNewApplyMsg::setBigNoticeInfo("本周冠军联赛开赛");
        for (int f = 0; f < 180; ++f) {
            double begin = cpuMs();
            eng.frame(1.0 / 60);
            samples.push_back(drawn - begin);
            renderer->backend().finish();
            renderer->present();
        }
        if (!hub->night || !hub->energyTimer || !hub->gift->counting())
            return state.SkipWithError("the dusk, the countdowns or the ticker did not run");
    }
    std::sort(samples.begin(), samples.end());
    if (!samples.empty()) {
        state.counters["median ms"] = samples[samples.size() / 2];
        state.counters["p99 ms"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
    }
    engine::log::setSink(sink);
}
BENCHMARK(BM_HubFrameAtDusk)->Iterations(1)->Unit(benchmark::kSecond);

// 3,000 frames of the hub (fifty seconds: a dusk, a night and a dawn), each
// drawn and shown as the client's frame loop does it, nothing waited for
// between them: the process's resident memory over them, its peak and its
// growth from the first frame, stays flat while the driver's queue is bounded.
void BM_HubThreeThousandFramesMemory(benchmark::State& state) {
    engine::log::Sink sink;
    auto renderer = start(state, sink);
    if (!renderer) return;
    benchsupport::ResidentWatch memory;
    for (auto _ : state) {
        enterHub();
        for (int f = 0; f < 3000; ++f) {
            engine::Engine::get().frame(1.0 / 60);
            renderer->present();
            memory.sample();
        }
    }
    memory.report(state);
    engine::log::setSink(sink);
}
BENCHMARK(BM_HubThreeThousandFramesMemory)->Iterations(1)->Unit(benchmark::kSecond);

const bool kBudgets[] = {bench::addBudget("BM_HubEntryWarm"), bench::addBudget("BM_HubEntryCold")};

}  // namespace
