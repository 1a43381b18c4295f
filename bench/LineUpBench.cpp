// The line-up's figures over eleven owned cards (team power and leadership,
// the card list and its five ratings), as the management centre redraws them
// after every change, and the check of one decoded match input record as a
// match command's reply gets it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "BenchFixtures.hpp"
#include "engine/Engine.hpp"
#include "engine/Files.hpp"
#include "engine/Json.hpp"
#include "engine/Log.hpp"
#include "scripts/core/matchInput.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/logic/equip.hpp"
#include "scripts/logic/formation.hpp"
#include "scripts/logic/netHelper.hpp"

namespace {

namespace formation = velmora::formation;

// Builds the account state the figures are computed from: three items, eleven cards and a line-up
// naming those cards, then the match record for the other benchmark.
struct Setup {
    Setup() {
        engine::Engine::get();
        engine::log::setSink([](std::string_view) {});
        engine::files::setResRoot(benchsupport::sourceRoot() / "res");
        engine::files::setDataRoot(std::filesystem::temp_directory_path() / "velmora-lineup-bench");
        // Eleven cards of the sample types, the forwards wearing an item each.
        const long long types[] = {5110003, 4110001, 3110016, 5120001, 4120001, 3120001,
                                   5130001, 4130001, 3130001, 2130001, 5140001};
        for (int i = 0; i < 11; ++i) {
            // Cards get the ids 101 to 111, which the line-up reply below lists; changing one
            // range means changing the other.
            std::string uuid = std::to_string(101 + i);
            // The link is written on both sides: the item's "belong" names the card, and the
            // card's first "equips" entry names the item. For i = 2, item 1002 belongs to card
            // 103.
            if (i < 3)
                velmora::equip::insertMyEquips(engine::json::parse(R"({"id": 3010001, "uuid": )" +
                                                                   std::to_string(1000 + i) +
                                                                   R"(, "attrs": [1, 3], "belong": )" + uuid + "}"));
            // Levels run from 10 to 20, and from the fourth card on the first equipment entry is 0
            // like the other three.
            velmora::cards::insertMyCard(engine::json::parse(R"({"id": )" + std::to_string(types[i]) + R"(, "uuid": )" +
                                                             uuid + R"(, "lv": )" + std::to_string(10 + i) +
                                                             R"(, "breakthlv": 1, "leadernum": 4, "equips": [)" +
                                                             (i < 3 ? std::to_string(1000 + i) : "0") + ", 0, 0, 0]}"));
        }
        // Stands in for the server: whatever the command, it calls reply at once with the same
        // line-up, before returning.
        velmora::netHelper::setTransport(
            [](const std::string&, const engine::Value&, velmora::netHelper::ReplyFn reply) {
                reply(engine::json::parse(
                    R"({"retval": {"fid": 433, "Ids": [101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111]}})"));
            });
        // Has to run between the two setTransport calls, as the stub is what supplies its reply.
        formation::getFormationInfo();
        velmora::netHelper::setTransport(nullptr);
        // Decoded here once, so that file reading and JSON parsing stay out of the timed loop.
        record = benchsupport::fixtureJson("match/input.json");
    }
    engine::Value record;
};

// One instance serves both benchmarks, so the cards and items are inserted only once.
Setup& setup() {
    static Setup s;
    return s;
}

void BM_LineUpFigures(benchmark::State& state) {
    setup();
    for (auto _ : state) {
        benchmark::DoNotOptimize(formation::getFightAndLeader());
        benchmark::DoNotOptimize(formation::combatAttribute(formation::getFormationData()));
    }
    // Worked out once more after the loop, outside the timing; equal values show that two runs
    // measured the same line-up.
    state.counters["power"] = static_cast<double>(formation::getFightAndLeader().power);
}
BENCHMARK(BM_LineUpFigures)->Unit(benchmark::kMicrosecond);

void BM_MatchInputRead(benchmark::State& state) {
    auto& s = setup();
    for (auto _ : state) benchmark::DoNotOptimize(velmora::match::readMatchInput(s.record));
}
BENCHMARK(BM_MatchInputRead)->Unit(benchmark::kMicrosecond);

}  // namespace
