// The stadium opened with 300 owned footballers (each with two passive
// skills): the screen manager's build with every row of the formations and
// tactics tabs made (timed), then the frames in which the pager builds the
// first page of cards, a tile a frame (their worst beside it, and the whole
// to the first page); then the skill rows of one footballer rebuilt, as a
// card refresh does. Budget: one frame (16 ms) each.

#include <benchmark/benchmark.h>

#include "Ratios.hpp"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "ScreenBench.hpp"
#include "engine/Engine.hpp"
#include "engine/Json.hpp"
#include "engine/Record.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/logic/formation.hpp"
#include "scripts/logic/netHelper.hpp"
#include "scripts/ui/component/FootballerCard.hpp"
#include "scripts/ui/stadiumcenter/stadium.hpp"
#include "scripts/uiManager.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using engine::Value;

using benchsupport::median;
using benchsupport::ms;

// Footballers of every quality and line.
const long long kTypes[] = {6110001, 5110003, 4110001, 3120001, 2120001, 1110002};

void setUp(engine::log::Sink& oldSink) {
    benchsupport::screenSetUp(oldSink);
    velmora::netHelper::setTransport([](const std::string& cmd, const Value&, velmora::netHelper::ReplyFn reply) {
        if (cmd == "form.getformroles")
            return reply(
                engine::json::parse(R"({"retval": {"fid": 433, "Ids": [50000, 50001, 0, 0, 0, 0, 0, 0, 0, 0, 0]}})"));
        if (cmd == "form.getformlv") return reply(engine::json::parse(R"({"retval": {"433": {"lv": 3, "exp": 20}}})"));
        if (cmd == "form.gettactics")
            return reply(engine::json::parse(R"({"retval": {"tid": 1001, "lvs": {"1001": {"lv": 2, "exp": 0}}}})"));
        reply(engine::json::parse(R"({"retval": {}})"));
    });
    velmora::formation::getFormationInfo();
    std::string list = "[";
    for (int i = 0; i < 300; ++i)
        list += R"({"id": )" + std::to_string(kTypes[i % 6]) + R"(, "uuid": )" + std::to_string(50000 + i) +
                R"(, "lv": )" + std::to_string(1 + i % 30) +
                R"(, "pskill": {"10003": {"lv": 2, "exp": 10}, "10008": {"lv": 1, "exp": 0}}})" + (i < 299 ? "," : "");
    list += "]";
    velmora::cards::replaceAll(engine::record::Field(engine::json::parse(list), "retval"));
}

void BM_StadiumOpeningWith300Cards(benchmark::State& state) {
    engine::log::Sink oldSink;
    setUp(oldSink);
    auto& eng = engine::Engine::get();
    std::vector<double> builds, firstPage, following;
    int frames = 0;
    for (auto _ : state) {
        auto agent = eng.root()->newAgent();
        auto begin = Clock::now();
        auto screen = velmora::uiManager::newUI(agent, Value::table(), Value("stadium"));
        screen->show({});
        builds.push_back(ms(Clock::now() - begin));
        // The pager builds the first page a tile a frame: each of those frames within a frame too.
        state.PauseTiming();
        frames = 0;
        while (!velmora::component::FootballerCardPage::built(1) && frames < 600) {
            auto t = Clock::now();
            eng.frames(1), ++frames;
            following.push_back(ms(Clock::now() - t));
        }
        firstPage.push_back(ms(Clock::now() - begin));
        screen->hide();
        screen.reset();  // its teardown is no part of the next opening
        agent->remove();
        eng.frames(2);
        state.ResumeTiming();
    }
    state.counters["build ms"] = median(builds);
    state.counters["first page ms"] = median(firstPage);
    state.counters["frames to first page"] = frames;
    state.counters["worst frame after ms"] =
        following.empty() ? 0 : *std::max_element(following.begin(), following.end());
    benchsupport::screenTearDown(oldSink);
}
BENCHMARK(BM_StadiumOpeningWith300Cards)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_StadiumSkillRowsRebuilt(benchmark::State& state) {
    engine::log::Sink oldSink;
    setUp(oldSink);
    auto& eng = engine::Engine::get();
    auto agent = eng.root()->newAgent();
    auto screen = velmora::uiManager::newUI(agent, Value::table(), Value("stadium"));
    screen->show({});
    auto s = velmora::stadium::current();
    s->role->cardTapped(velmora::cards::getCards(50010));
    std::vector<double> times;
    for (auto _ : state) {
        auto begin = Clock::now();
        s->role->refreshCardInfo(velmora::cards::getCards(50010));
        times.push_back(ms(Clock::now() - begin));
    }
    state.counters["rows"] = static_cast<double>(s->role->skillRows.size());
    state.counters["median ms"] = median(times);
    screen->hide();
    agent->remove();
    benchsupport::screenTearDown(oldSink);
}
BENCHMARK(BM_StadiumSkillRowsRebuilt)->Iterations(40)->Unit(benchmark::kMillisecond);

// Each opening within one frame (16 ms).
const bool kBudgets[] = {bench::addBudget("BM_StadiumOpeningWith300Cards"),
                         bench::addBudget("BM_StadiumSkillRowsRebuilt")};

}  // namespace
