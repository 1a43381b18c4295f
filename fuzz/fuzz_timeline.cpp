// A keyframe timeline in any JSON text, played over two symbols: a clear
// error for a timeline without the action, else every pass runs, drives the
// nodes, plays its sounds and draws, with the player removed at the end.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "FuzzSupport.hpp"
#include "engine/Json.hpp"
#include "engine/Stage.hpp"
#include "kilnplugins/action.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "support/RecordingBackend.hpp"

namespace {
class QuietSprite : public velmora::LayerSprite {
public:
    void play(const std::string&) override {}
    void pause() override {}
    void resume() override {}
    void show() override {}
    void hide() override {}
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::dataRoot();
    engine::resetAll();
    engine::Value timeline;
    try {
        timeline = engine::json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const engine::json::Error&) {
        return 0;
    }
    auto& eng = engine::Engine::get();
    int sounds = 0;
    velmora::action::setSoundFunction([&](const std::string&, double) { ++sounds; });
    velmora::action::setSpriteMaker([](const engine::Agent::Ptr&, const engine::Node::Ptr&, const std::string&,
                                       const std::string&, double) { return std::make_shared<QuietSprite>(); });
    auto stage = engine::Stage2D::create();
    velmora::ActionLayout layout;
    layout.stage = stage;
    auto logo = stage->newNode(), star = stage->newNode();
    layout.symbols = {{"logo", logo}, {"star", star}};
    try {
        auto player = velmora::Action::create(eng.root(), nullptr, timeline, layout);
        player->playAction("actions");
        testsupport::RecordedFrame frame;
        for (int i = 0; i < 40; ++i) {
            eng.frames(1, i == 20 ? 1.0 : 1.0 / 30);
            frame.draw(*stage);
            if (i == 30) star->remove();  // a layer whose node goes mid-pass
        }
        player->remove();
    } catch (const velmora::ScriptError&) {
    }
    engine::resetAll();
    return 0;
}
