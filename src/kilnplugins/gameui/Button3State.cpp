/*
 * Runs a push button from layout record to touch handling. initWithData copies the fields and
 * settles the fallbacks between looks, toNode turns them into presentations and connects the touch
 * events, and those events call setNormal, setSelected or the tap event. Every change of look goes
 * through showLook, which either switches the frame of one shared sprite or swaps between separate
 * presentations. `enabled` has three states, and the press methods act only when it is true.
 */
#include "kilnplugins/gameui/Button3State.hpp"

#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/gameui/looks.hpp"
#include "kilnplugins/ui/gestures.hpp"

namespace velmora::gameui {

namespace {
static WidgetClass<Button3State> reg("gameui.Button3State");

bool nonEmpty(const std::optional<std::string>& s) { return s && !s->empty(); }
}  // namespace

void Button3State::initWithData(const Father& f, const layout::Node& data, Symbols& symbols) {
    // The father first, so that relative paths resolve against its folder.
    if (f.widget)
        father = f.widget;
    else
        fatherRecord = f.record;
    const auto& d = data.data;
    // Stays empty when a sheet is named by an empty string; the 64 × 64 box is only for a button
    // with neither sheet nor image.
    std::optional<std::array<double, 2>> size;
    if (d.stateSets) {
        if (!d.stateSets->normal.empty()) size = getAniSize(toAbsUri(d.stateSets->normal), d.normal.value_or(""));
    } else if (d.sets) {
        if (!d.sets->empty()) size = getAniSize(toAbsUri(*d.sets), d.normal.value_or(""));
    } else if (nonEmpty(d.normal)) {
        size = getImageSize(toAbsUri(*d.normal));
    } else {
        size = std::array<double, 2>{64, 64};
    }
    applyFields(f, d, size);
    sets = d.sets;
    // A private copy, because the fallback below may change it and toNode drops it after use.
    if (d.stateSets) stateSets = std::make_unique<layout::ButtonSheets>(*d.stateSets);
    normal = d.normal;
    selected = d.selected;
    disabled = d.disabled;
    enabled = d.enabled;
    selector = d.selector;
    // Only a `selected` that is present but empty gets this fallback: the normal picture shrunk to
    // 0.95. With one sheet per look the sheet is copied too, since the normal frame name belongs
    // to the normal sheet.
    if (selected && selected->empty()) {
        selected = normal;
        if (stateSets) stateSets->selected = stateSets->normal;
        downScale = 0.95;
    }
    // This covers an absent name only; an empty one stays empty, and a plain-image button then has
    // no disabled look.
    if (!disabled) disabled = normal;
    makeChildren(data, symbols);
}

void Button3State::toNode(Selectors& selectors, const engine::Agent::Ptr& agent) {
    UIBase::toNode(selectors, agent);
    if (anchorEnabled) node->setAnchor(anchorx, anchory);
    if (stateSets) {
        // An empty sheet name gives a null look.
        auto sheetLook = [&](const std::string& sheet, const std::optional<std::string>& frameName) {
            return sheet.empty() ? nullptr : looks::frame(agent, toAbsUri(sheet), frameName.value_or(""));
        };
        normalLook_ = sheetLook(stateSets->normal, normal);
        disabledLook_ = sheetLook(stateSets->disabled, disabled);
        selectedLook_ = sheetLook(stateSets->selected, selected);
        // The sheets are needed only to make the looks; from here on the three look pointers stand
        // for them.
        stateSets.reset();
    } else if (sets) {
        // One sprite serves all three looks, and showLook changes its frame.
        if (!sets->empty()) oneSheet_ = looks::frame(agent, toAbsUri(*sets), normal.value_or(""));
    } else if (nonEmpty(normal)) {
        normalLook_ = looks::image(toAbsUri(*normal));
        selectedLook_ = nonEmpty(selected) ? looks::image(toAbsUri(*selected)) : nullptr;
        disabledLook_ = nonEmpty(disabled) ? looks::image(toAbsUri(*disabled)) : nullptr;
    }
    showLook(Look::Normal);

    // Both events are null until this point, so listeners can be added only after toNode. They
    // must exist before the selector below refers to evTapped.
    evTapped = std::make_shared<WidgetEvent>();
    evDisabledTouch = std::make_shared<PlainEvent>();
    if (selector) selectors[*selector] = Selector::of(evTapped, self());
    uiNode = ui::getOrRegisterNode(agent, node);
    // Off any stage nothing can touch it: it keeps its looks and selector only.
    if (!uiNode) {
        setEnabled(enabled);
        return;
    }
    // The touch box follows the anchor, where 0 means centred: for width 64, anchorx 0 covers -32
    // to 32, and anchorx 0.5 covers -64 to 0.
    uiNode->withShape(std::make_shared<ui::Rect>((-anchorx - 0.5) * width, (-anchory - 0.5) * height, width, height));
    uiNode->catchTap();
    uiNode->catchTouch();

    // The button owns uiNode and uiNode holds these handlers, so a strong pointer in them would
    // form a cycle and keep the button alive.
    std::weak_ptr<Button3State> weak = std::static_pointer_cast<Button3State>(self());
    auto& ev = uiNode->events();
    ev.evTouchUp.add([weak](const engine::Node::Ptr&, ui::TouchEvent*) {
        if (auto b = weak.lock()) b->setNormal();
    });
    ev.evTapped.add([weak](const engine::Node::Ptr& display, ui::TouchEvent& e) {
        auto b = weak.lock();
        if (!b) return;
        if (b->enabled == false) {
            b->evDisabledTouch->fire();
        } else {
            auto events = b->evTapped;  // a listener may remove the button
            events->fire(display, &e, b);
        }
    });
    ev.evTouchDown.add([weak](const engine::Node::Ptr&, ui::TouchEvent&) {
        if (auto b = weak.lock()) b->setSelected();
    });
    // Replaces the normal look shown earlier with the one that fits `enabled`, including mask and
    // scale.
    setEnabled(enabled);
}

void Button3State::showLook(Look l) {
    // The look is recorded even without a node, so look() reports the last one asked for.
    look_ = l;
    if (!node) return;
    if (oneSheet_) {
        const auto& frameName = l == Look::Selected ? selected : l == Look::Disabled ? disabled : normal;
        oneSheet_->change(frameName.value_or(""));
        node->setPresentation(oneSheet_);
        return;
    }
    node->setPresentation(l == Look::Selected ? selectedLook_ : l == Look::Disabled ? disabledLook_ : normalLook_);
}

void Button3State::setNormal() {
    // An absent `enabled` is not equal to true, so it stops here just as false does.
    if (enabled != true || !node) return;
    showLook(Look::Normal);
    if (downScale) node->setScale(scalex, scaley);
}

void Button3State::setSelected() {
    if (enabled != true || !node) return;
    showLook(Look::Selected);
    // Multiplies the layout's own scale rather than replacing it: scalex 2 with downScale 0.95
    // gives 1.9, and setNormal goes back to 2.
    if (downScale) node->setScale(scalex * *downScale, scaley * *downScale);
}

void Button3State::setEnabled(std::optional<bool> flag) {
    // Stored before anything else, because setNormal below tests it.
    enabled = flag;
    if (!node) return;
    if (flag == true) {
        showLook(Look::Normal);
        // Undoes the disabled tint with white and keeps the node's current alpha.
        if (color_disabled) node->setMaskColor(engine::Color{1, 1, 1, float(node->alpha())});
        setNormal();
    } else {
        showLook(Look::Disabled);
        if (color_disabled) {
            const auto& c = *color_disabled;
            node->setMaskColor(engine::Color{float(c[0]), float(c[1]), float(c[2]), float(c[3])});
        }
        // A button disabled while pressed would otherwise stay shrunk, because setNormal does
        // nothing once `enabled` is not true.
        if (downScale) node->setScale(scalex, scaley);
    }
}

void Button3State::remove() {
    normalLook_.reset();
    selectedLook_.reset();
    disabledLook_.reset();
    oneSheet_.reset();
    if (node) node->setPresentation(nullptr);
    uiNode.reset();
    // The base teardown comes last, after the node has let go of its presentation.
    UIBase::remove();
}

}  // namespace velmora::gameui
