// A sprite-sheet description in any bytes (XML or binary property list),
// grouped by the first byte's flag: frame and set rows or a clear error, and
// the rows make an animation whose sprite plays its first action.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "FuzzSupport.hpp"
#include "engine/Stage.hpp"
#include "kilnplugins/animation.hpp"
#include "kilnplugins/plist.hpp"
#include "support/RecordingBackend.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    int flag = data[0] % 3;
    fuzzsupport::freshFile("data://sheets/hero.plist", {reinterpret_cast<const char*>(data) + 1, size - 1});
    try {
        auto sheet = velmora::plist::loadPlistSheet("data://sheets/hero.plist", engine::Value(12), flag);
        if (sheet.frameMap.size() != sheet.frames.size()) __builtin_trap();
        for (const auto& set : sheet.sets)
            for (int f : set.frames)
                if (f < 1 || f > int(sheet.frames.size())) __builtin_trap();
        auto ani = velmora::Animation::newWithPlist(engine::Value("data://sheets/hero.plist"), engine::Value(12), flag);
        const auto& actions = ani->getActionsList();
        (void)ani->getSize(actions.empty() ? std::string() : actions.front());
        auto stage = engine::Stage2D::create();
        auto agent = engine::Engine::get().root()->newAgent();
        if (auto sprite = velmora::animation::newSpriteWith(agent, ani)) {
            if (!actions.empty()) sprite->play(actions.front());
            auto node = engine::Node::create();
            node->setPresentation(sprite);
            stage->addChild(node);
            engine::Engine::get().frames(3);
            testsupport::RecordingBackend backend;
            engine::Canvas canvas(&backend);
            sprite->draw(canvas, *node);
        }
    } catch (const std::runtime_error&) {
    }
    engine::resetAll();
    return 0;
}
