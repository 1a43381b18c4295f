#pragma once
// A particle emitter placed where the widget's node is at the build. The
// emitter lives on the stage, not under the widget: removing the widget
// leaves it running on the widget's agent.

#include "kilnplugins/gameui/UIBase.hpp"
#include "kilnplugins/particle.hpp"

namespace velmora::gameui {

class ParticleEmitter : public UIBase {
public:
    engine::Value psd;
    std::optional<std::string> textureFileName;
    particle::Emitter::Ptr emit;

    void initWithData(const Father& father, const layout::Node& data, Symbols& symbols) override;
    void toNode(Selectors& selectors, const engine::Agent::Ptr& agent) override;
};

}  // namespace velmora::gameui
