// Converting a layout document of 200 members: cold (read, parse, convert)
// and from the converted-layout cache.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "engine/Engine.hpp"
#include "engine/Files.hpp"
#include "kilnplugins/gameui/ccb_converter.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/plist.hpp"
#include "support/LayoutFixture.hpp"

namespace {

namespace lf = testsupport::layoutfixture;

// Everything about a member follows from i, so each run converts the same document. Positions fill
// rows of 40, 20 apart, with rows 100 apart: i = 45 gives x = 5 * 20 = 100 and y = 1 * 100 = 100.
lf::Member memberOf(int i) {
    lf::Member m;
    // As 6 is a multiple of 3, the suffix falls only on cases 0 and 3 below, the single-picture
    // sprites and the labels: 45 becomes "m45_RT".
    m.name = "m" + std::to_string(i) + (i % 3 == 0 ? "_RT" : "");
    m.position = {static_cast<double>(i % 40) * 20, static_cast<double>(i / 40) * 100, static_cast<double>(i % 5)};
    m.size = {40, 20, 0};
    switch (i % 6) {
        case 0:
            m.kind = "CCSprite";
            m.frames = {{"displayFrame", {"", "img/a.png"}}};
            break;
        case 1:
            m.kind = "CCSprite";
            m.frames = {{"displayFrame", {"sheets/s.plist", "s_idle_01.png"}}};
            break;
        case 2:
            m.kind = "CCMenuItemImage";
            m.frames = {{"normalSpriteFrame", {"sheets/b.plist", "n.png"}},
                        {"selectedSpriteFrame", {"sheets/b.plist", "s.png"}},
                        {"disabledSpriteFrame", {"sheets/b.plist", "d.png"}}};
            // The number keeps the selectors distinct, such as "on2" and "on8".
            m.selector = "on" + std::to_string(i);
            break;
        case 3:
            m.kind = "CCLabelTTF";
            m.props = {{"fontName", "wqy-microhei.ttc"},
                       {"fontSize", engine::Value::list({20, 0})},
                       {"string", "比赛"},
                       {"color", engine::Value::list({255, 255, 255})}};
            break;
        case 4:
            m.kind = "CCScale9Sprite";
            m.frames = {{"spriteFrame", {"", "img/p.png"}}};
            m.props = {{"preferedSize", engine::Value::list({100, 50, 0})},
                       {"insetLeft", 4},
                       {"insetTop", 4},
                       {"insetRight", 4},
                       {"insetBottom", 4}};
            break;
        // Reached only by i % 6 == 5, since i is never negative here.
        default: m.kind = "CCNode"; break;
    }
    return m;
}

// Writes one generated document in two forms to a temporary resource folder, which lives as long
// as this object does.
struct Setup {
    Setup() {
        engine::Engine::get();
        // The random suffix keeps runs at the same time out of each other's folder, which the
        // destructor deletes whole.
        dir =
            std::filesystem::temp_directory_path() / ("velmora-layout-bench-" + std::to_string(std::random_device{}()));
        engine::files::setResRoot(dir);
        lf::Document d;
        d.resolutions = {{"iphone", 960, 640}};
        d.root.kind = "CCLayer";
        d.root.name = "bench";
        // Ten groups of twenty: a document as deep as the screens are.
        for (int g = 0; g < 10; ++g) {
            // A group counts as a member itself, so with its 19 children it makes twenty, and ten
            // groups make the 200. The index g * 19 + i runs on across groups from 0 to 189: group
            // 3, child 4 is member 61.
            lf::Member group;
            group.kind = "CCNode";
            group.name = "group" + std::to_string(g);
            for (int i = 0; i < 19; ++i) group.children.push_back(memberOf(g * 19 + i));
            d.root.children.push_back(group);
        }
        lf::writeDocument(d, "res://ui/bench.ccb");
        lf::writeDocument(d, "res://ui/bench_bin.ccb", true);
    }
    ~Setup() {
        // With an error code a failed removal is ignored; the throwing form would end the program
        // from inside a destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
};

Setup& setup() {
    // Built on the first call and shared by the benchmarks here, so the files are written once and
    // removed at exit.
    static Setup s;
    return s;
}

void BM_LayoutConvertCold(benchmark::State& state) {
    setup();
    // Argument 0 picks the XML form and 1 the binary one; the label set below tells them apart in
    // the results.
    const char* uri = state.range(0) ? "res://ui/bench_bin.ccb" : "res://ui/bench.ccb";
    for (auto _ : state) benchmark::DoNotOptimize(velmora::gameui::loadCCBFile(uri));
    state.SetLabel(state.range(0) ? "binary" : "xml");
}
BENCHMARK(BM_LayoutConvertCold)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_LayoutConvertCached(benchmark::State& state) {
    setup();
    // Fills the cache before timing starts, so that the loop measures hits only.
    velmora::gameui::loadFromCache("res://ui/bench.ccb");
    for (auto _ : state) benchmark::DoNotOptimize(velmora::gameui::loadFromCache("res://ui/bench.ccb"));
}
BENCHMARK(BM_LayoutConvertCached);

}  // namespace

namespace {

// The conversion alone, on a document already parsed.
void BM_LayoutConvertParsed(benchmark::State& state) {
    setup();
    // Parsed once outside the loop, and the same value is converted in every pass.
    engine::Value doc = velmora::plist::parseUri("res://ui/bench.ccb");
    doc.set("filepath", "ui/bench.ccb");
    for (auto _ : state) benchmark::DoNotOptimize(velmora::ccb_converter::convertCCBToKilnUI(doc));
}
BENCHMARK(BM_LayoutConvertParsed)->Unit(benchmark::kMicrosecond);

}  // namespace
