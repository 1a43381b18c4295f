// Building a layout document of 200 widgets into a live widget tree: cold
// (converted again before each build) and from the converted-layout cache.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "engine/Engine.hpp"
#include "engine/Files.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "support/LayoutFixture.hpp"

namespace {

namespace lf = testsupport::layoutfixture;

// Cycles through four kinds by i % 4, so the build meets loose pictures, sheet frames, switches
// and plain nodes in nearly equal numbers.
lf::Member widgetOf(int i) {
    lf::Member m;
    m.name = "w" + std::to_string(i);
    // Forty to a row: i = 85 lands in column 5 of row 2, so x = 100, y = 200 and z = 85 % 3 = 1.
    m.position = {static_cast<double>(i % 40) * 20, static_cast<double>(i / 40) * 100, static_cast<double>(i % 3)};
    m.size = {40, 20, 0};
    switch (i % 4) {
        case 0:
            m.kind = "CCMenuItemImage";
            m.frames = {{"normalSpriteFrame", {"", "img/n.png"}},
                        {"selectedSpriteFrame", {"", "img/s.png"}},
                        {"disabledSpriteFrame", {"", "img/d.png"}}};
            m.selector = "on" + std::to_string(i);
            break;
        case 1:
            m.kind = "CCMenuItemImage";
            // Each pair is a sheet and a frame name; with an empty sheet the second part is a
            // picture path, as in the case above. The selected state here names neither.
            m.frames = {{"normalSpriteFrame", {"sheets/b.plist", "n.png"}},
                        {"selectedSpriteFrame", {"", ""}},
                        {"disabledSpriteFrame", {"sheets/b.plist", "d.png"}}};
            break;
        case 2:
            m.kind = "CCSwitch";
            m.frames = {{"normalSpriteFrame", {"sheets/b.plist", "n.png"}},
                        {"selectedSpriteFrame", {"sheets/b.plist", "s.png"}},
                        {"disabledSpriteFrame", {"sheets/b.plist", "d.png"}}};
            m.props = {{"normalOff", engine::Value("d.png")}, {"selectedOff", engine::Value("s.png")}};
            break;
        default: m.kind = "CCNode"; break;
    }
    return m;
}

struct Setup {
    Setup() {
        engine::Engine::get();
        dir =
            std::filesystem::temp_directory_path() / ("velmora-widget-bench-" + std::to_string(std::random_device{}()));
        engine::files::setResRoot(dir);
        for (auto p : {"res://ui/img/n.png", "res://ui/img/s.png", "res://ui/img/d.png"}) lf::writePicture({p, 40, 20});
        lf::writeSheet({"res://ui/sheets/b.plist", {{"n.png", 40, 20}, {"s.png", 40, 20}, {"d.png", 40, 20}}});
        lf::Document d;
        d.resolutions = {{"iphone", 960, 640}};
        d.root.kind = "CCLayer";
        d.root.name = "bench";
        d.root.size = {960, 640, 0};
        // Ten groups of twenty, as deep as the screens are.
        for (int g = 0; g < 10; ++g) {
            lf::Member group;
            group.kind = "CCNode";
            group.name = "group" + std::to_string(g);
            // Nineteen widgets and their group make 20, so ten groups make the 200. The index g *
            // 19 + i runs on across groups from 0 to 189, which keeps names and positions
            // distinct.
            for (int i = 0; i < 19; ++i) group.children.push_back(widgetOf(g * 19 + i));
            d.root.children.push_back(group);
        }
        lf::writeDocument(d, "res://ui/widgets.ccb");
        agent = engine::Engine::get().root()->newAgent();
    }
    ~Setup() {
        // With an error code, a failed removal is ignored instead of throwing out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
    engine::Agent::Ptr agent;
};

// Built on first use and shared by both benchmarks, so the files are written once per process and
// removed at exit.
Setup& setup() {
    static Setup s;
    return s;
}

// The stage is fetched while the root is still in place, then both are removed, so that passes do
// not pile up widgets under the shared agent and slow later ones.
void buildOnce(const engine::Agent::Ptr& agent) {
    auto built = velmora::gameui::newCCB(agent, {}, "res://ui/widgets.ccb");
    benchmark::DoNotOptimize(built.symbols.size());
    auto stage = built.root->stage;
    built.root->remove();
    stage->remove();
}

void BM_WidgetBuildCold(benchmark::State& state) {
    auto& s = setup();
    for (auto _ : state) {
        // Converts the document inside the timed loop, so each pass pays for it.
        velmora::gameui::loadCCBFile("res://ui/widgets.ccb");
        buildOnce(s.agent);
    }
}
BENCHMARK(BM_WidgetBuildCold)->Unit(benchmark::kMicrosecond);

void BM_WidgetBuildCached(benchmark::State& state) {
    auto& s = setup();
    // Fills the cache before timing, so the first pass does not include the conversion.
    velmora::gameui::loadFromCache("res://ui/widgets.ccb");
    for (auto _ : state) buildOnce(s.agent);
}
BENCHMARK(BM_WidgetBuildCached)->Unit(benchmark::kMicrosecond);

}  // namespace
