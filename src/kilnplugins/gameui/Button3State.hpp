#pragma once
// The push button: normal, pressed and disabled looks, a tap event entered
// under its selector. `enabled` absent (an editor node marked disabled)
// shows the disabled look without press feedback, yet taps fire evTapped;
// only `enabled` false diverts taps to evDisabledTouch.

#include <memory>
#include <optional>
#include <string>

#include "engine/Sprite.hpp"
#include "kilnplugins/gameui/UIBase.hpp"

namespace velmora::gameui {

class Button3State : public UIBase {
public:
    enum class Look { None, Normal, Selected, Disabled };

    std::optional<std::string> sets;  // one sheet holding the three frames
    // One sheet per look, from the layout record until the button is drawn (held
    // apart: the widget stays small, and most buttons have none).
    std::unique_ptr<layout::ButtonSheets> stateSets;
    std::optional<std::string> normal, selected, disabled;
    std::optional<bool> enabled;
    std::optional<std::string> selector;
    std::optional<layout::Color> color_disabled;
    std::optional<double> downScale;  // 0.95 when the layout gives no pressed look
    std::shared_ptr<WidgetEvent> evTapped;
    std::shared_ptr<PlainEvent> evDisabledTouch;
    ui::NodePtr uiNode;

    void initWithData(const Father& father, const layout::Node& data, Symbols& symbols) override;
    void toNode(Selectors& selectors, const engine::Agent::Ptr& agent) override;
    void remove() override;

    void setNormal();
    void setSelected();
    void setEnabled(std::optional<bool> flag);
    Look look() const { return look_; }

private:
    void showLook(Look l);
    std::shared_ptr<engine::Presentation> normalLook_, selectedLook_, disabledLook_;
    std::shared_ptr<engine::Sprite> oneSheet_;  // `sets` as one sheet: the frame switches
    Look look_ = Look::None;
};

}  // namespace velmora::gameui
