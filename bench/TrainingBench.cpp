// The feeding screen with 303 owned cards (293 footballers, two of them in
// the line-up, and 10 experience cards): opening it up to its first target
// list (the tiles in view built; beside it the frames that build the rest and
// the worst of them), and a quality switch over the 300-card material list,
// where the tiles are reused and only moved, shown and hidden. Budget: one
// frame (16 ms) each.
#include <benchmark/benchmark.h>

#include "Ratios.hpp"

#include "ScreenBench.hpp"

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
#include "scripts/logic/cards.hpp"
#include "scripts/logic/formation.hpp"
#include "scripts/logic/netHelper.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/ui/shared/tipbox.hpp"
#include "scripts/ui/traincenter/teamertrain.hpp"
#include "scripts/uiManager.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using engine::Value;
namespace tt = velmora::teamertrain;

using benchsupport::median;
using benchsupport::ms;

const long long kTypes[] = {1110001, 1110002, 1120001, 2110001, 2120001, 3110001, 3120001, 4110001, 5110003, 6110001};

void setUp(engine::log::Sink& oldSink) {
    benchsupport::screenSetUp(oldSink);
    // The line-up: two footballers, so that the material list leaves them out as the screen does.
    velmora::netHelper::setTransport([](const std::string& cmd, const Value&, velmora::netHelper::ReplyFn reply) {
        reply(engine::json::parse(cmd == "form.getformroles"
                                      ? R"({"retval": {"fid": 433, "Ids": [50290, 50289, 0, 0, 0, 0, 0, 0, 0, 0, 0]}})"
                                      : R"({"retval": {}})"));
    });
    velmora::formation::getFormationInfo();
    std::string list = "[";
    for (int i = 0; i < 293; ++i)
        list += R"({"id": )" + std::to_string(kTypes[i % 10]) + R"(, "uuid": )" + std::to_string(50000 + i) +
                R"(, "lv": )" + std::to_string(1 + i % 30) + "},";
    for (int i = 0; i < 10; ++i)
        list += R"({"id": )" + std::to_string(7000001 + i % 3) + R"(, "uuid": )" + std::to_string(60000 + i) +
                R"(, "lv": 1})" + (i < 9 ? "," : "");
    list += "]";
    velmora::cards::replaceAll(engine::record::Field(engine::json::parse(list), "retval"));
}

std::shared_ptr<tt::TeamerTrainScreen> openFeeding(const engine::Agent::Ptr& agent) {
    auto s = std::dynamic_pointer_cast<tt::TeamerTrainScreen>(
        velmora::uiManager::newUI(agent, Value::table(), Value("teamertrain")));
    s->show({});
    return s;
}

void BM_FeedingFirstTargetList(benchmark::State& state) {
    engine::log::Sink oldSink;
    setUp(oldSink);
    auto& eng = engine::Engine::get();
    std::vector<double> warm, following;
    double cold = -1;
    std::size_t shown = 0;
    int frames = 0;
    for (auto _ : state) {
        auto agent = eng.root()->newAgent();
        auto begin = Clock::now();
        auto s = openFeeding(agent);
        double spent = ms(Clock::now() - begin);
        shown = s->shownIds().size();
        (cold < 0 ? cold : warm.emplace_back()) = spent;
        // The frames that make the rest of the tiles, each within a frame too.
        state.PauseTiming();
        for (frames = 0; !s->allTilesMade() && frames < 600; ++frames) {
            auto t = Clock::now();
            eng.frame(1.0 / 60);
            following.push_back(ms(Clock::now() - t));
        }
        if (!s->allTilesMade()) state.SkipWithError("the tiles were never all made");
        s->hide();
        s.reset();  // its teardown is no part of the next opening
        agent->remove();
        eng.frames(2);
        state.ResumeTiming();
    }
    state.counters["tiles"] = static_cast<double>(shown);
    state.counters["cold ms"] = cold;
    state.counters["warm median ms"] = median(warm);
    state.counters["frames to all tiles"] = frames;
    state.counters["worst frame after ms"] =
        following.empty() ? 0 : *std::max_element(following.begin(), following.end());
    benchsupport::screenTearDown(oldSink);
}
BENCHMARK(BM_FeedingFirstTargetList)->Iterations(6)->Unit(benchmark::kMillisecond);

void BM_FeedingQualitySwitch(benchmark::State& state) {
    engine::log::Sink oldSink;
    setUp(oldSink);
    auto& eng = engine::Engine::get();
    auto agent = eng.root()->newAgent();
    auto s = openFeeding(agent);
    auto target = s->tileOf(50000);
    velmora::component::fireTap(target->selectors, "bt_role_button");
    eng.frames(1);
    std::vector<double> times;
    bool on = false;
    for (auto _ : state) {
        on = !on;
        auto begin = Clock::now();
        s->toggleQuality(1, on);
        times.push_back(ms(Clock::now() - begin));
    }
    state.counters["materials"] = static_cast<double>(s->shownIds().size());
    state.counters["median ms"] = median(times);
    state.counters["worst ms"] = times.empty() ? 0 : *std::max_element(times.begin(), times.end());
    s->hide();
    agent->remove();
    benchsupport::screenTearDown(oldSink);
}
BENCHMARK(BM_FeedingQualitySwitch)->Iterations(40)->Unit(benchmark::kMillisecond);

// Each opening within one frame (16 ms).
const bool kBudgets[] = {bench::addBudget("BM_FeedingFirstTargetList"), bench::addBudget("BM_FeedingQualitySwitch")};

}  // namespace
