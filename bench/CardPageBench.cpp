// One page of 18 card tiles built from the converted-layout cache, as the
// card pager builds a page one tile a frame: each tile must cost well under
// a frame (2 ms or less).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/Engine.hpp"
#include "engine/Files.hpp"
#include "engine/Json.hpp"
#include "engine/Log.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/global.hpp"
#include "scripts/logic/CardClass.hpp"
#include "scripts/ui/component/FootballerCard.hpp"

namespace {

void BM_CardPageOf18Tiles(benchmark::State& state) {
    engine::Engine::get();
    engine::log::setSink([](std::string_view) {});
    engine::files::setResRoot(std::filesystem::path(__FILE__).parent_path().parent_path() / "res");
    velmora::sysfonts::load();
    velmora::global::load();
    velmora::gameui::loadFromCache(velmora::component::kCardLayout);
    auto agent = engine::Engine::get().root()->newAgent();
    // Qualities 1 to 3 (composed portraits, drawn at once) and 4 to 6 (a full portrait on the image chain).
    const long long ids[] = {1110001, 2120001, 3130001, 4140001, 5110003, 6120001};
    std::vector<velmora::cards::CardPtr> list;
    for (int i = 0; i < 18; ++i)
        list.push_back(velmora::CardClass::createCard(
            engine::json::parse(R"({"id": )" + std::to_string(ids[i % 6]) + R"(, "uuid": )" + std::to_string(i + 1) +
                                R"(, "lv": 20, "visibility": 3, "intsylv": 2})")));
    auto stage = velmora::display_ex::newStage2D();
    for (auto _ : state) {
        auto page = engine::Node::create();
        stage->addChild(page);
        for (int i = 0; i < 18; ++i)
            benchmark::DoNotOptimize(velmora::component::createFootballerCard(agent, page, list[std::size_t(i)],
                                                                              (i % 6) * 133, (i / 6) * 170));
        state.PauseTiming();
        page->remove();
        engine::Engine::get().frames(1);
        state.ResumeTiming();
    }
    state.counters["seconds_per_tile"] = benchmark::Counter(18.0 * double(state.iterations()),
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CardPageOf18Tiles)->Unit(benchmark::kMillisecond);

}  // namespace
