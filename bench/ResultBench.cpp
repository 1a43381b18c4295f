// The result screen opened from the converted-layout cache after a
// campaign match with three won cards (the opening, and the frame that lays
// out the cards and draws the statistics), and the start-up's own work once
// all eleven replies are in: decoding them and applying them to the club
// data model.
#include <benchmark/benchmark.h>

#include "Ratios.hpp"

#include <algorithm>
#include <chrono>
#include <map>

#include "BenchFixtures.hpp"
#include "engine/Engine.hpp"
#include "engine/Files.hpp"
#include "engine/Json.hpp"
#include "engine/Log.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/global.hpp"
#include "scripts/logic/clearLogic.hpp"
#include "scripts/logic/level.hpp"
#include "scripts/logic/netHelper.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/login.hpp"
#include "scripts/ui/balance.hpp"

namespace {

using engine::Value;

struct Setup {
    Setup() {
        engine::Engine::get();
        engine::log::setSink([](std::string_view) {});
        engine::files::setResRoot(benchsupport::sourceRoot() / "res");
        velmora::global::load();
        velmora::sysfonts::load();
        Value answers = benchsupport::fixtureJson("startgame.json").get("answers");
        // Each reply as the connection hands it over: JSON text, decoded per request.
        answers.asTable()->forEach(
            [this](const Value& k, const Value& v) { replies[k.asString()] = engine::json::stringify(v); });
        velmora::netHelper::setTransport(
            [this](const std::string& cmd, const Value&, velmora::netHelper::ReplyFn reply) {
                auto it = replies.find(cmd);
                reply(engine::json::parse(it == replies.end() ? std::string(R"({"err": 21002})") : it->second));
            });
        velmora::gameui::loadFromCache(velmora::balance::kLayout);
        prepare = engine::json::parse(replies.at("level.prepare")).get("retval");
    }
    std::map<std::string, std::string> replies;
    Value prepare;
};

Setup& setup() {
    static Setup s;
    return s;
}

void fetchAll() {
    bool done = false;
    velmora::login::fetchInfo({}, [&](const velmora::Error&) { done = true; });
    while (!done) engine::Engine::get().frames(1);
}

Value side(int score) {
    Value r = engine::json::parse(
        R"({"goals": [{"name": "王一", "time": "12:00"}], "shoot": 6, "steal": 4, "foul": 2, "corner": 3})");
    r.set("score", score);
    return r;
}

void BM_ResultScreenOpen(benchmark::State& state) {
    auto& s = setup();
    fetchAll();
    Value reward = engine::json::parse(R"({"exp": 20, "gold": 300, "flag": "normal", "cards": [
        {"id": 3110016, "uuid": 901, "lv": 2}, {"id": 5110003, "uuid": 902, "lv": 7}, {"id": 1140001, "uuid": 903, "lv": 1}]})");
    double worstItems = 0;
    for (auto _ : state) {
        state.PauseTiming();
        velmora::level::setPVData(
            std::make_shared<velmora::match::MatchInput>(velmora::match::readMatchInput(s.prepare)));
        state.ResumeTiming();
        velmora::director::load(Value(velmora::balance::kModule), Value::list({side(2), side(1)}), reward, Value());
        state.PauseTiming();
        // The frame that lays out the cards and draws the statistics.
        engine::Engine::get().frames(2, 0.02);
        auto t0 = std::chrono::steady_clock::now();
        engine::Engine::get().frames(1, 0.02);
        worstItems = std::max(worstItems,
                              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        velmora::display_ex::removeAllStages();
        state.ResumeTiming();
    }
    state.counters["itemsFrameMaxMs"] = worstItems;
}
BENCHMARK(BM_ResultScreenOpen)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_StartUpRepliesApplied(benchmark::State& state) {
    setup();
    for (auto _ : state) {
        state.PauseTiming();
        velmora::clearLogic::clearUser();
        state.ResumeTiming();
        fetchAll();
    }
}
BENCHMARK(BM_StartUpRepliesApplied)->Unit(benchmark::kMillisecond);

// Each opening within one frame (16 ms).
const bool kBudgets[] = {bench::addBudget("BM_ResultScreenOpen")};

}  // namespace
