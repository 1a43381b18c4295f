#include "kilnplugins/tapAnywhere.hpp"

#include <memory>

#include "engine/Engine.hpp"
#include "engine/Stage.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/ui/gestures.hpp"

namespace velmora {

void tapAnywhere(const engine::Agent::Ptr& agent, std::function<void()> callback) {
    engine::Agent::Ptr parent = agent ? agent : director::currentRuntimeAgent();
    if (!parent || parent->removed()) parent = engine::Engine::get().root();
    auto child = parent->newAgent();
    // A stage of its own, drawing nothing, held by the tap until it fires.
    auto stage = engine::Stage2D::create();
    auto root = ui::registerStage(child, stage)->withShape(std::make_shared<ui::ScreenMask>())->withCover();
    std::weak_ptr<ui::Node> weakRoot = root;
    std::weak_ptr<engine::Agent> weakChild = child;
    root->catchTap([weakRoot, weakChild, stage, callback](const engine::Node::Ptr&, ui::TouchEvent&) {
        auto keep = stage;
        auto cb = callback;
        if (auto r = weakRoot.lock()) r->remove();  // drops this listener and what it holds
        if (auto c = weakChild.lock()) c->remove();
        if (cb) cb();
    });
}

}  // namespace velmora
