/*
 * Measures a sheet's picture while the widget is being initialised, and makes the drawable later,
 * in toNode, once there is a node to carry it. A record without a sheet throws; one without an
 * action still gets a node, but no picture of its own.
 */
#include "kilnplugins/gameui/Sprite.hpp"

#include <stdexcept>

#include "kilnplugins/animation.hpp"
#include "kilnplugins/gameui/Image.hpp"
#include "kilnplugins/gameui/gameui.hpp"

namespace velmora::gameui {

namespace {
static WidgetClass<Sprite> reg("gameui.Sprite");
}

void Sprite::initWithData(const Father& f, const layout::Node& data, Symbols& symbols) {
    // Stored ahead of applyFields because toAbsUri below may have to find the folder through the
    // father.
    if (f.widget)
        father = f.widget;
    else
        fatherRecord = f.record;
    const auto& own = data.data;
    if (!own.sets || own.sets->empty())
        throw std::runtime_error("gameui.Sprite " + data.name.value_or("") + " needs a sheet");
    auto size =
        getAniSize(toAbsUri(*own.sets), own.action.value_or(""), own.animFps.value_or(0), own.animFlag.value_or(0));
    // The measured size wins over a width or height in the record.
    applyFields(f, own, size);
    sets = *own.sets;
    action = own.action;
    animFps = own.animFps;
    animFlag = own.animFlag;
    if (own.color) color = *own.color;
    alpha = own.alpha.value_or(1);
    flipx = own.flipx.value_or(false);
    flipy = own.flipy.value_or(false);
    makeChildren(data, symbols);
}

void Sprite::toNode(Selectors& selectors, const engine::Agent::Ptr& agent) {
    UIBase::toNode(selectors, agent);
    sets = toAbsUri(sets);
    auto ani = Animation::newWithPlist(engine::Value(sets), animFps ? engine::Value(*animFps) : engine::Value(),
                                       animFlag.value_or(1));
    if (action && !action->empty()) {
        auto sprite = animation::newSpriteWith(agent, ani, SpriteAction{*action});
        if (sprite) {
            sprite->setFlipX(flipx);
            sprite->setFlipY(flipy);
            node->setPresentation(sprite);
        }
        // Mirroring moves the anchored edge to the other side, so the anchor changes sign with it:
        // -0.5 becomes 0.5.
        if (flipx) anchorx = -anchorx;
        if (flipy) anchory = -anchory;
        if (anchorEnabled) node->setAnchor(anchorx, anchory);
    }
    applyColor(*node, color);
}

}  // namespace velmora::gameui
