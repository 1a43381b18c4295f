// The club data model's card side: a decoded 300-card "card.getlist" reply
// put into the store (prototype lookups, first sightings and equipment
// bonuses), and a warm hit of the cached game-data reader.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/DataTables.hpp"
#include "engine/Engine.hpp"
#include "engine/Files.hpp"
#include "engine/Json.hpp"
#include "engine/Log.hpp"
#include "options.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/logic/equip.hpp"

namespace {

namespace cards = velmora::cards;

struct Setup {
    Setup() {
        engine::Engine::get();
        engine::log::setSink([](std::string_view) {});
        engine::files::setResRoot(std::filesystem::path(__FILE__).parent_path().parent_path() / "res");
        engine::files::setDataRoot(std::filesystem::temp_directory_path() / "velmora-cards-bench");
        // Forty items the cards wear, of the six sample equipment types.
        const long long types[] = {1040004, 2010005, 3010001, 4020002, 5030003, 6040006};
        for (int i = 0; i < 40; ++i)
            velmora::equip::insertMyEquips(engine::json::parse(
                R"({"id": )" + std::to_string(types[i % 6]) + R"(, "uuid": )" + std::to_string(1000 + i) +
                R"(, "attrs": [1, 3, 5], "belong": )" + std::to_string(i + 1) + "}"));
        // The reply: 300 cards of every sample type, one in eight wearing two items.
        const auto& protos = velmora::initCardPrototype::store();
        std::string text = R"({"retval": [)";
        int n = 0;
        while (n < 300)
            for (const auto& [id, proto] : protos) {
                if (n == 300) break;
                ++n;
                std::string equips =
                    n % 8 == 0 ? std::to_string(1000 + n % 40) + ", " + std::to_string(1000 + (n + 7) % 40) : "0, 0";
                text += (n > 1 ? ", " : "") + std::string(R"({"id": )") + std::to_string(id) + R"(, "uuid": )" +
                        std::to_string(n) + R"(, "lv": )" + std::to_string(1 + n % 60) +
                        R"(, "nexp": 12, "breakthlv": )" + std::to_string(n % 6) + R"(, "intsylv": )" +
                        std::to_string(n % 5) + R"(, "isAwake": 0, "awakeLevel": 0, "skillLevel": 1, "visibility": )" +
                        std::to_string(1 + n % 4) + R"(, "leadernum": 3, "equips": [)" + equips +
                        R"(, 0, 0], "pskill": {"10003": {"lv": 2, "exp": 5}}})";
            }
        reply = engine::json::parse(text + "]}");
    }
    engine::Value reply;
};

Setup& setup() {
    static Setup s;
    return s;
}

// The types of the list seen before, as on every login after the first.
void BM_CardListInsert(benchmark::State& state) {
    auto& s = setup();
    engine::record::Field list(s.reply.get("retval"), "retval");
    cards::replaceAll(list);
    for (auto _ : state) cards::replaceAll(list);
    state.counters["cards"] = static_cast<double>(cards::count());
}
BENCHMARK(BM_CardListInsert)->Unit(benchmark::kMicrosecond);

// The first login on a device: every high-quality type is new and the cards file is written for each.
void BM_CardListInsertFirstSightings(benchmark::State& state) {
    auto& s = setup();
    engine::record::Field list(s.reply.get("retval"), "retval");
    for (auto _ : state) {
        state.PauseTiming();
        velmora::options::cards().set("havedCards", engine::Value());
        velmora::options::cards().set("newCards", engine::Value());
        state.ResumeTiming();
        cards::replaceAll(list);
    }
}
BENCHMARK(BM_CardListInsertFirstSightings)->Unit(benchmark::kMicrosecond);

void BM_ParseJsonWarm(benchmark::State& state) {
    setup();
    const char* uri = "res://settings/cards/role_5110003.json";
    engine::tables::parseJson(uri);
    for (auto _ : state) benchmark::DoNotOptimize(engine::tables::parseJson(uri));
}
BENCHMARK(BM_ParseJsonWarm)->Unit(benchmark::kNanosecond);

}  // namespace
