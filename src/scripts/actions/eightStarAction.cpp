/*
 * Plays a looping star timeline over a layout built under a caller's widget, and hands back a
 * shared handle that pairs the player with the layout's root. Starting reads the timeline, builds
 * the layout it names and only then creates the player; a failed check or a throwing layout build
 * is logged and gives null. The other functions accept that null handle, so callers can pass the
 * result on unchecked.
 */
#include "scripts/actions/eightStarAction.hpp"

#include <exception>

#include "engine/Log.hpp"
#include "kilnplugins/action.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "scripts/actions/timelines.hpp"

namespace velmora::eightStarAction {

struct StarBurst {
    Action::Ptr player;
    gameui::WidgetPtr root;
};

StarBurstPtr starsActionStart(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent,
                              std::function<void()> onEnd) {
    if (!agent || agent->removed() || !parent || !parent->getNode()) {
        engine::log::print("starsActionStart: no agent or parent to play on");
        return nullptr;
    }
    engine::Value data = timelines::load(kTimeline);
    engine::Value ccb = data.get("ccb");
    if (!ccb.isString()) {
        engine::log::print(std::string("starsActionStart: ") + kTimeline + " names no layout");
        return nullptr;
    }
    auto burst = std::make_shared<StarBurst>();
    gameui::Symbols symbols;
    try {
        burst->root = gameui::newCCB(agent, parent, ccb.asString(), &symbols).root;
    } catch (const std::exception& e) {
        engine::log::print(std::string("starsActionStart: ") + e.what());
        return nullptr;
    }
    // The layout is built here, under the caller's widget, so the player
    // only drives it.
    data.set("ccb", engine::Value());
    ActionLayout layout{nullptr, gameui::symbolNodes(symbols), engine::Value()};
    burst->player = Action::create(agent, nullptr, data, std::move(layout));
    burst->player->playAction(kAction, std::move(onEnd));
    return burst;
}

// The player goes first, so it no longer drives nodes that are being taken away. The handle keeps
// its player, which lets removed() still answer, while the cleared root makes layoutOf() null.
void removestarsAction(const StarBurstPtr& burst) {
    if (!burst) return;
    if (burst->player) burst->player->remove();
    if (burst->root) burst->root->remove();
    burst->root.reset();
}

bool removed(const StarBurstPtr& burst) { return !burst || !burst->player || burst->player->removed(); }

gameui::WidgetPtr layoutOf(const StarBurstPtr& burst) { return burst ? burst->root : nullptr; }

}  // namespace velmora::eightStarAction
