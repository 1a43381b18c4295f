/*
 * Runs an on/off switch whose state, look and events are handled apart from one another.
 * initWithData fills the names and defaults, and toNode makes five looks indexed by the Look enum,
 * enters the two events under their selectors and connects touch. A tap flips the state and fires
 * the event of the resulting state, while touch down and touch up change the look if autoLook is
 * set. setState changes the state silently, whereas changeState also fires an event.
 */
#include "kilnplugins/gameui/ButtonSwitch.hpp"

#include <stdexcept>

#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/gameui/looks.hpp"
#include "kilnplugins/ui/gestures.hpp"

namespace velmora::gameui {

namespace {
static WidgetClass<ButtonSwitch> reg("gameui.ButtonSwitch");
}

void ButtonSwitch::initWithData(const Father& f, const layout::Node& data, Symbols& symbols) {
    if (f.widget)
        father = f.widget;
    else
        fatherRecord = f.record;
    const auto& d = data.data;
    std::array<double, 2> size{0, 0};
    // The size comes from the normal_on picture. When that name is empty both branches are skipped
    // and the size stays 0 × 0; when it is absent, the sheet is measured with an empty frame name.
    if (d.sets && !(d.normal_on && d.normal_on->empty())) {
        if (d.sets->empty()) throw std::runtime_error("switch 只能使用plist序列中的图片");
        size = getAniSize(toAbsUri(*d.sets), d.normal_on.value_or(""));
    } else if (d.normal_on && !d.normal_on->empty()) {
        size = getImageSize(toAbsUri(*d.normal_on));
    }
    applyFields(f, d, size);
    sets = d.sets;
    normal_on = d.normal_on.value_or("");
    selected_on = d.selected_on.value_or("");
    normal_off = d.normal_off.value_or("");
    selected_off = d.selected_off.value_or("");
    // An absent or empty disabled picture falls back to normal_on, whichever state the switch is
    // in.
    disabled = d.disabled && !d.disabled->empty() ? *d.disabled : normal_on;
    state = d.state.value_or(false);
    enabled = d.enabled.value_or(true);
    makeChildren(data, symbols);
}

void ButtonSwitch::toNode(Selectors& selectors, const engine::Agent::Ptr& agent) {
    UIBase::toNode(selectors, agent);
    if (anchorEnabled) node->setAnchor(anchorx, anchory);
    // The order has to match the Look enum, because showLook uses the enum value as an index into
    // looks_. Entry 0 is None and stays null.
    const std::string* names[] = {nullptr, &normal_on, &selected_on, &normal_off, &selected_off, &disabled};
    for (int i = 1; i < 6; ++i) {
        // With a sheet, even an empty name is looked up as a frame; without one, an empty name
        // gives a null look.
        if (sets)
            looks_[i] = looks::frame(agent, toAbsUri(*sets), *names[i]);
        else
            looks_[i] = names[i]->empty() ? nullptr : looks::image(toAbsUri(*names[i]));
    }
    // The looks must exist by now. For a disabled switch, setEnabled shows the disabled look and
    // the two calls after it do nothing, so that look stays.
    setEnabled(enabled);
    setState(state);
    setNormal();

    // Without its own selector, an event is entered under the widget's name: "music" gives
    // "music_evOn" and "music_evOff". With neither, it is not entered. Each event is decided
    // separately.
    if (selectorOn)
        selectors[*selectorOn] = Selector::of(evOn);
    else if (name)
        selectors[*name + "_evOn"] = Selector::of(evOn);
    if (selectorOff)
        selectors[*selectorOff] = Selector::of(evOff);
    else if (name)
        selectors[*name + "_evOff"] = Selector::of(evOff);
    uiNode = ui::getOrRegisterNode(agent, node);
    // Off any stage nothing can touch it: it keeps its looks and selectors only.
    if (!uiNode) return;
    // The box moves with the anchor: for height 40, anchory 0 covers -20 to 20, and anchory 0.5
    // covers -40 to 0.
    uiNode->withShape(std::make_shared<ui::Rect>((-anchorx - 0.5) * width, (-anchory - 0.5) * height, width, height));
    uiNode->catchTap();
    uiNode->catchTouch();

    // The handlers are held by uiNode, which the switch owns; a weak pointer avoids a cycle that
    // would keep the switch alive.
    std::weak_ptr<ButtonSwitch> weak = std::static_pointer_cast<ButtonSwitch>(self());
    auto& ev = uiNode->events();
    ev.evTouchUp.add([weak](const engine::Node::Ptr&, ui::TouchEvent*) {
        if (auto s = weak.lock(); s && s->autoLook) s->setNormal();
    });
    ev.evTapped.add([weak](const engine::Node::Ptr& display, ui::TouchEvent& e) {
        auto s = weak.lock();
        if (!s) return;
        // setState ignores the call when the switch is disabled, so the event chosen below then
        // reports the unchanged state.
        s->setState(!s->state);
        WidgetPtr w = s;
        auto events = s->state ? s->evOn : s->evOff;
        events->fire(display, &e, w);
        // `enabled` is read after the listeners have run, so one that disables the switch makes
        // evDisabledTouch fire for the same tap.
        if (!s->enabled) s->evDisabledTouch->fire();
    });
    ev.evTouchDown.add([weak](const engine::Node::Ptr&, ui::TouchEvent&) {
        if (auto s = weak.lock(); s && s->autoLook) s->setSelected();
    });
}

void ButtonSwitch::showLook(Look l) {
    look_ = l;
    if (node) node->setPresentation(looks_[int(l)]);
}

void ButtonSwitch::setNormal() {
    if (!enabled || !node) return;
    showLook(state ? Look::NormalOn : Look::NormalOff);
    // Only a side that has a press scale is put back to 1; otherwise the node's scale is left
    // alone.
    if (state ? scale_selected_on : scale_selected_off) node->setScale(1);
}

void ButtonSwitch::setSelected() {
    if (!enabled || !node) return;
    // A press scale takes the place of the pressed picture: the node is scaled and the look stays
    // as it was.
    if (auto s = state ? scale_selected_on : scale_selected_off)
        node->setScale(*s);
    else
        showLook(state ? Look::SelectedOn : Look::SelectedOff);
}

// Without a flag it toggles. Setting the state it already has fires nothing, and the look is not
// updated here.
void ButtonSwitch::changeState(std::optional<bool> flag) {
    if (!enabled) return;
    bool f = flag.value_or(!state);
    if (f == state) return;
    state = f;
    // No touch is behind this change, so listeners get a null node and a null touch event and must
    // allow for both.
    WidgetPtr w = self();
    (f ? evOn : evOff)->fire(nullptr, nullptr, w);
}

void ButtonSwitch::setState(bool flag) {
    if (enabled) state = flag;
}

void ButtonSwitch::setEnabled(bool flag) {
    // Has to be set before setNormal is called, which returns at once while `enabled` is false.
    enabled = flag;
    if (!node) return;
    if (flag) {
        // The tint goes back to white on every enabling, with or without color_disabled, and the
        // node's alpha is kept.
        node->setMaskColor(engine::Color{1, 1, 1, float(node->alpha())});
        setNormal();
    } else {
        if (color_disabled) {
            const auto& c = *color_disabled;
            node->setMaskColor(engine::Color{float(c[0]), float(c[1]), float(c[2]), float(c[3])});
        }
        showLook(Look::Disabled);
    }
}

void ButtonSwitch::remove() {
    // The looks, the presentation and the touch node are released before the base teardown, while
    // `node` can still be used.
    for (auto& l : looks_) l.reset();
    if (node) node->setPresentation(nullptr);
    uiNode.reset();
    UIBase::remove();
}

}  // namespace velmora::gameui
