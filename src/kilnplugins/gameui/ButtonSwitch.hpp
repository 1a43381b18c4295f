#pragma once
// The on/off switch: five looks, and on every tap exactly one of evOn and
// evOff (a disabled switch keeps its state, reports it, then fires
// evDisabledTouch). Its look follows its state only when setNormal or
// setSelected runs.

#include <memory>
#include <optional>
#include <string>

#include "engine/Sprite.hpp"
#include "kilnplugins/gameui/UIBase.hpp"

namespace velmora::gameui {

class ButtonSwitch : public UIBase {
public:
    enum class Look { None, NormalOn, SelectedOn, NormalOff, SelectedOff, Disabled };

    std::optional<std::string> sets;
    std::string normal_on, selected_on, normal_off, selected_off, disabled;
    bool state = false;
    bool enabled = true;
    bool autoLook = true;  // `auto`: press looks by itself
    std::optional<double> scale_selected_on, scale_selected_off;
    std::optional<std::string> selectorOn, selectorOff;
    std::optional<layout::Color> color_disabled;
    std::shared_ptr<WidgetEvent> evOn = std::make_shared<WidgetEvent>();
    std::shared_ptr<WidgetEvent> evOff = std::make_shared<WidgetEvent>();
    std::shared_ptr<PlainEvent> evDisabledTouch = std::make_shared<PlainEvent>();
    ui::NodePtr uiNode;

    void initWithData(const Father& father, const layout::Node& data, Symbols& symbols) override;
    void toNode(Selectors& selectors, const engine::Agent::Ptr& agent) override;
    void remove() override;

    void setNormal();
    void setSelected();
    void changeState(std::optional<bool> flag = std::nullopt);
    void setState(bool flag);
    bool getState() const { return state; }
    void setEnabled(bool flag);
    void setAuto(std::optional<bool> flag = std::nullopt) { autoLook = flag.value_or(true); }
    Look look() const { return look_; }

private:
    void showLook(Look l);
    std::shared_ptr<engine::Presentation> looks_[6];
    Look look_ = Look::None;
};

}  // namespace velmora::gameui
