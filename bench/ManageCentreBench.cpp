// The management centre over 300 owned footballers: changeForm for all eight
// formations, as the formation screen's build asks for them (goal: under
// 1 ms together; and eight separate calls for comparison), and the candidate strip of a midfielder (the filter, the
// sort and the tiles made at once; timed apart, the frames that make the rest and the strip's removal).
#include <benchmark/benchmark.h>

#include "Ratios.hpp"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "BenchFixtures.hpp"
#include "ScreenBench.hpp"
#include "engine/Engine.hpp"
#include "engine/Files.hpp"
#include "engine/Json.hpp"
#include "engine/Log.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/global.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/logic/formation.hpp"
#include "scripts/logic/netHelper.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/ui/managecenter/managecenter.hpp"
#include "scripts/ui/managecenter/testFormFilter.hpp"
#include "scripts/uiManager.hpp"

namespace {

using engine::Value;
using Clock = std::chrono::steady_clock;
using benchsupport::median;
using benchsupport::ms;

struct Setup {
    Setup() {
        engine::Engine::get();
        engine::log::setSink([](std::string_view) {});
        engine::files::setResRoot(benchsupport::sourceRoot() / "res");
        velmora::global::load();
        velmora::sysfonts::load();
        velmora::netHelper::setTransport([](const std::string& cmd, const Value&, velmora::netHelper::ReplyFn reply) {
            if (cmd == "user.getinfo")
                return reply(engine::json::parse(R"({"retval": {"userid": 1, "lv": 40, "gold": 0, "crystal": 0,
                                                     "energy": {"count": 1, "max": 60}}})"));
            if (cmd == "form.getformroles")
                return reply(
                    engine::json::parse(R"({"retval": {"fid": 433, "Ids": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11]}})"));
            reply(engine::json::parse(R"({"retval": {}})"));
        });
        velmora::userInfo::updateUserInfo();
        // 300 footballers of every sample type in turn, the line-up's eleven first.
        std::vector<long long> types;
        for (const auto& p : velmora::cards::getCardIdList())
            if (!p->isTrainingCard()) types.push_back(p->roleId);
        const long long eleven[] = {4110001, 1110002, 1110003, 5120001, 1120001, 4120002,
                                    1130001, 1130002, 1130003, 2130001, 1140001};
        for (int i = 0; i < 300; ++i) {
            long long type = i < 11 ? eleven[i] : types[std::size_t(i) % types.size()];
            velmora::cards::insertMyCard(engine::json::parse(R"({"id": )" + std::to_string(type) + R"(, "uuid": )" +
                                                             std::to_string(i + 1) + R"(, "lv": )" +
                                                             std::to_string(1 + i % 30) + R"(, "leadernum": 3})"));
        }
        velmora::formation::getFormationInfo();
        engine::Engine::get().frames(2);
        velmora::director::loadWith(Value::function([this](std::span<const Value> args) {
                                        host = args[0].as<engine::Agent>();
                                        return Value();
                                    }),
                                    {});
        engine::Engine::get().frames(2);
    }
    engine::Agent::Ptr host;
};

Setup& setup() {
    static Setup s;
    return s;
}

// As the formation screen builds its tiles: the owned footballers read once, eight computations.
void BM_ChangeFormEightFormations(benchmark::State& state) {
    setup();
    int possible = 0;
    for (auto _ : state) {
        auto owned = velmora::testFormFilter::ownedNow();
        for (int fid : velmora::formation::kIds)
            velmora::testFormFilter::changeForm(fid, owned, [&](bool p, const velmora::testFormFilter::Result& r) {
                possible += p;
                benchmark::DoNotOptimize(r.ids);
            });
    }
    state.counters["owned"] = double(velmora::cards::getMyCardsNum());
    benchmark::DoNotOptimize(possible);
}
BENCHMARK(BM_ChangeFormEightFormations)->Unit(benchmark::kMicrosecond);

// Eight calls that each read the owned footballers (a tile built alone).
void BM_ChangeFormEightSeparateCalls(benchmark::State& state) {
    setup();
    for (auto _ : state)
        for (int fid : velmora::formation::kIds)
            velmora::testFormFilter::changeForm(
                fid, [](bool, const velmora::testFormFilter::Result& r) { benchmark::DoNotOptimize(r.ids); });
}
BENCHMARK(BM_ChangeFormEightSeparateCalls)->Unit(benchmark::kMicrosecond);

void BM_CandidateStripOfAMidfielder(benchmark::State& state) {
    auto& s = setup();
    auto& eng = engine::Engine::get();
    auto screen = std::dynamic_pointer_cast<velmora::managecenter::ManageCenter>(
        velmora::uiManager::newUI(s.host, Value(), Value(velmora::managecenter::kName)));
    screen->show({});
    eng.advance(2, 1.0 / 60);
    std::size_t atOnce = 0, tiles = 0;
    int frames = 0;
    std::vector<double> following, removals;
    for (auto _ : state) {
        screen->chooseHead(4);
        state.PauseTiming();
        atOnce = screen->strip().size();
        tiles = screen->candidatesShown().size();
        // The rest of the tiles follow a page a frame: each of those frames within a frame too.
        for (frames = 0; screen->strip().size() < screen->candidatesShown().size() && frames < 600; ++frames) {
            auto t = Clock::now();
            eng.frames(1);
            following.push_back(ms(Clock::now() - t));
        }
        auto t = Clock::now();
        screen->hide();  // back to the main view: the strip goes
        removals.push_back(ms(Clock::now() - t));
        state.ResumeTiming();
    }
    state.counters["tiles"] = double(tiles);
    state.counters["tiles at once"] = double(atOnce);
    state.counters["frames to all tiles"] = frames;
    state.counters["worst frame after ms"] =
        following.empty() ? 0 : *std::max_element(following.begin(), following.end());
    state.counters["removal ms"] = median(removals);
    screen->hide();
}
BENCHMARK(BM_CandidateStripOfAMidfielder)->Unit(benchmark::kMillisecond);

// Each opening within one frame (16 ms).
const bool kBudgets[] = {bench::addBudget("BM_CandidateStripOfAMidfielder")};

}  // namespace
