#pragma once
// The developer command panel "ui.ui_gm": a grid of plain text buttons over
// the main screen, toggled by its key "G". Each button sends one server
// command with fixed test arguments and prints the reply to the console,
// calls one operation of the club data model, or opens a widget, popup or
// screen for inspection. Replies are printed, never shown. A tap runs its row
// and closes the panel.
//
// Run with (agent, scene); gives {show, remove, tryshow}. The scene is not used.
// Only the desktop build delivers key events, so only it reaches the panel.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Geometry.hpp"
#include "engine/Stage.hpp"
#include "engine/Value.hpp"

namespace velmora {
class Text;
}

namespace velmora::ui_gm {

inline constexpr const char* kModule = "ui.ui_gm";
inline constexpr double kButtonW = 160, kButtonH = 40, kPitchX = 162, kPitchY = 42;
inline constexpr int kPerColumn = 15;
inline constexpr float kButtonGrey = 0.2f;
// A label wider than its button less the margins wraps to two lines this far apart.
inline constexpr double kLabelMargin = 3, kLabelLineHeight = 18;

class Panel;

struct Row {
    std::string label;
    std::function<void(Panel&)> action;  // none: a separator or the close row
};
// The 57 rows in grid order.
const std::vector<Row>& rows();

// Wraps a label wider than a button into two lines that fit it; a narrower one stays as it is.
void fitLabel(Text& label);

// The centre of row k's button (from 1) on the panel's layer, top-left origin, y down.
engine::Vec2 gridPosition(int k);

class Panel {
public:
    engine::Agent::Ptr agent;
    engine::Stage2D::Ptr layer;
    bool shown = false;
    engine::Node::Ptr grid;

    void show();
    void remove();
    void tryshow();
    // What a tap on row k does: its action, then the toggle.
    void tap(int k);
    // A new node on the panel's layer, for the widgets rows build.
    engine::Node::Ptr newNode();
    std::weak_ptr<Panel> self;
};
using PanelPtr = std::shared_ptr<Panel>;

// The panel built last, while its agent lives (tests).
PanelPtr current();

}  // namespace velmora::ui_gm

namespace velmora::testAction {

inline constexpr const char* kModule = "testAction";
inline constexpr const char* kLayout = "res://res/ui/Resources/battle_action_end.ccb";
inline constexpr const char* kTimeline = "settings.actions.balance.battle_action_end";
inline constexpr const char* kPitch = "res://res/field/map2.png";

// The action preview on a child of `agent`: the pitch halves on a 960 × 640
// layer centred on its origin, the match end panel playing "win", and "R"
// back to the login screen.
void run(const engine::Agent::Ptr& agent);

}  // namespace velmora::testAction
