/*
 * Starts a particle emitter from the layout's descriptor at the widget's place on the stage. The
 * position is worked out once, in toNode, so the node must already be on a stage by then;
 * otherwise the build throws.
 */
#include "kilnplugins/gameui/ParticleEmitter.hpp"

#include <stdexcept>

namespace velmora::gameui {

namespace {
static WidgetClass<ParticleEmitter> reg("gameui.ParticleEmitter");
}

void ParticleEmitter::initWithData(const Father& f, const layout::Node& data, Symbols& symbols) {
    UIBase::initWithData(f, data, symbols);
    psd = data.data.psd;
    textureFileName = data.data.textureFileName;
}

void ParticleEmitter::toNode(Selectors& selectors, const engine::Agent::Ptr& agent) {
    UIBase::toNode(selectors, agent);
    node->show();
    if (!psd.isTable()) throw std::runtime_error("gameui.ParticleEmitter " + name.value_or("") + " has no descriptor");
    auto* stage = node->stage();
    if (!stage) throw std::runtime_error("gameui.ParticleEmitter built off any stage");
    auto stagePtr = std::static_pointer_cast<engine::Stage2D>(stage->shared_from_this());
    std::optional<std::string> texture;
    if (textureFileName) texture = toAbsUri(*textureFileName);
    emit = particle::newParticleEmit(stagePtr, psd, agent, texture, 5);
    // The emitter lives on the stage, so the node's origin is converted from local to stage
    // coordinates.
    auto at = node->localToStage({0, 0});
    emit->setPosition(at.x, at.y);
    emit->setRotation(node->rotation());
}

}  // namespace velmora::gameui
