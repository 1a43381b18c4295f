/*
 * Keeps touches from reaching what lies under a layer. The widget does so with a screen-wide touch
 * node of its own, while coverBeneath and closeLayer adjust the touch node of an existing layer.
 * closeLayer's cover is temporary: a frame listener restores the earlier one when the layer stops
 * being shown.
 */
#include "kilnplugins/gameui/ScreenMask.hpp"

#include "engine/Engine.hpp"
#include "kilnplugins/ui/gestures.hpp"

namespace velmora::gameui {

namespace {
static WidgetClass<ScreenMask> reg("gameui.ScreenMask");

// Prefers the layer's own live touch node and otherwise registers one on its agent; null when
// there is no node or no live agent.
ui::NodePtr layerNode(const WidgetPtr& layer) {
    if (!layer || !layer->getNode()) return nullptr;
    if (layer->touchNode && !layer->touchNode->removed()) return layer->touchNode;
    if (!layer->rta || layer->rta->removed()) return nullptr;
    return ui::getOrRegisterNode(layer->rta, layer->getNode());
}

void fullScreen(const ui::NodePtr& t) {
    // A shape set earlier is kept.
    if (!t->shape()) t->withShape(std::make_shared<ui::ScreenMask>());
}
}  // namespace

void ScreenMask::initWithData(const Father& father, const layout::Node& data, Symbols& symbols) {
    UIBase::initWithData(father, data, symbols);
    selector = data.data.selector;
}

void ScreenMask::toNode(Selectors& selectors, const engine::Agent::Ptr& agent) {
    UIBase::toNode(selectors, agent);
    auto t = ui::getOrRegisterNode(agent, node);
    t->withShape(std::make_shared<ui::ScreenMask>())->withCover();
    t->catchTap();
    t->catchDrag();
    // The touch node's own dispatcher, kept alive with the touch node.
    auto tapped = std::shared_ptr<ui::GestureDispatcher>(t, &t->events().evTapped);
    // An explicit selector replaces the name-based key; with neither, no selector is registered.
    if (selector)
        selectors[*selector] = Selector::of(tapped);
    else if (name)
        selectors[*name + "_evTapped"] = Selector::of(tapped);
}

void coverBeneath(const WidgetPtr& layer) {
    auto t = layerNode(layer);
    if (!t) return;
    fullScreen(t);
    // Raises the cover only from none, so a whole cover set by closeLayer isn't weakened.
    if (t->cover() == ui::Cover::none) t->withCover(ui::Cover::beneath);
}

void closeLayer(const WidgetPtr& layer) {
    auto t = layerNode(layer);
    // An already whole cover ends the call, so a second one can't add another watcher or record
    // `whole` as the state to restore.
    if (!t || !shownOnScreen(layer) || t->cover() == ui::Cover::whole) return;
    fullScreen(t);
    ui::Cover before = t->cover();
    t->withCover(ui::Cover::whole);
    // Watched every frame, since a hidden layer is never offered a touch to notice it by.
    auto agent = layer->rta && !layer->rta->removed() ? layer->rta : engine::Engine::get().root();
    std::weak_ptr<UIBase> weakLayer = layer;
    std::weak_ptr<ui::Node> weakNode = t;
    std::weak_ptr<engine::Agent> weakAgent = agent;
    // The id is known only after add returns, so the listener shares a slot that is filled then
    // and reads it to remove itself.
    auto id = std::make_shared<engine::ListenerId>(0);
    *id = agent->enterFrame.add([weakLayer, weakNode, weakAgent, before, id](double, double) {
        auto l = weakLayer.lock();
        auto n = weakNode.lock();
        if (l && n && !n->removed() && shownOnScreen(l)) return;
        // Restored only if still whole, so a cover changed meanwhile is left alone.
        if (n && n->cover() == ui::Cover::whole) n->withCover(before);
        if (auto a = weakAgent.lock()) a->enterFrame.remove(*id);
    });
}

bool shownOnScreen(const WidgetPtr& widget) {
    if (!widget || !widget->getNode()) return false;
    engine::Node::Ptr n = widget->getNode();
    if (!n->alive()) return false;
    // Read before the walk, which ends with n null. One hidden ancestor is enough to hide the
    // widget.
    engine::Stage2D* stage = n->stage();
    for (; n; n = n->parent())
        if (!n->visible()) return false;
    return stage && stage->visible() && !stage->isRemoved();
}

}  // namespace velmora::gameui
