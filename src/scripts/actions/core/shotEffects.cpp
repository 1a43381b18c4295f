/*
 * Plays a looping sprite on a footballer and ends it by a timer on the caller's agent, whether or
 * not the sprite could be made. The name picks a sheet and scale from a fixed table, and the
 * cut-in tables give the length and frame rate.
 */
#include "scripts/actions/core/shotEffects.hpp"

#include <exception>

#include "engine/Log.hpp"
#include "kilnplugins/animation.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "scripts/aniCacher.hpp"
#include "scripts/core/tables.hpp"

namespace velmora::shotEffects {

const std::vector<Effect>& effects() {
    static const std::vector<Effect> table = {
        {"ingame_effect_light", "res://res/effect_ingame/ingame_effect_light.plist", 2},
        {"shooting_spotlight", "res://res/effect_ingame/shooting_spotlight.plist", 1},
    };
    return table;
}

engine::Node::Ptr play(const engine::Agent::Ptr& agent, const engine::Node::Ptr& node, const std::string& name,
                       std::function<void()> done) {
    const Effect* effect = nullptr;
    for (const Effect& e : effects())
        if (name == e.name) effect = &e;
    // Checked before the agent is looked at, so a wrong name fails even when nothing could play.
    check(effect != nullptr, "shotEffects: no effect " + name);
    const auto& lengths = match::tables::get()->cutIns;
    double seconds = lengths.effectSeconds(name);
    if (!agent || agent->removed()) return nullptr;
    engine::Node::Ptr sprite;
    // A missing or dead node skips only the drawing; the timer below still runs.
    if (node && node->alive()) {
        try {
            auto ani = aniCacher::getAni(effect->plist, static_cast<int>(lengths.effectFps), 1);
            sprite = animation::newSpriteWith(node, agent, ani, SpriteAction(std::string("action")));
            sprite->setScale(effect->scale);
        } catch (const std::exception& e) {
            engine::log::print(std::string("shotEffects: ") + effect->plist + ": " + e.what());
        }
    }
    // The sprite is removed before `done`, so whatever `done` starts does not overlap it.
    agent->timeout(seconds, [sprite, done = std::move(done)] {
        if (sprite) sprite->remove();
        if (done) done();
    });
    return sprite;
}

}  // namespace velmora::shotEffects
