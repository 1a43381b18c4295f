#pragma once
// The two small popups screens open with one call, each a framed text and a
// close button on a display stage of its own, popping in and out with the
// scale effect (which blocks every touch for 0.48 s) and hidden, not
// removed, once closed:
//   CreateInstructions  the help text of a help button
//                       ("res://res/ui/Resources/universal_instructions.ccb");
//   CreateLevelStart    the notice of something not open yet, such as "13级开启"
//                       ("res://res/ui/Resources/level_start.ccb").
// Without an agent they take the current full-screen module's.

#include <functional>
#include <memory>
#include <string>

#include "engine/Agent.hpp"
#include "engine/Value.hpp"
#include "kilnplugins/kiln_ex.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/uiEffect/TwoUIEffect.hpp"

namespace velmora::component {

inline constexpr const char* kInstructionsClass = "CreateInstructions";
inline constexpr const char* kInstructionsLayout = "res://res/ui/Resources/universal_instructions.ccb";
inline constexpr const char* kLevelStartClass = "gameui.CreateLevelStart";
inline constexpr const char* kLevelStartLayout = "res://res/ui/Resources/level_start.ccb";

// What both popups are: the layout on its own stage, the frame the effects
// scale, the text and the close button.
class TextPopup : public KilnObject {
public:
    engine::Agent::Ptr rtAgent;
    OwnStagePopupPtr rootNode;
    gameui::Symbols symbols;
    gameui::Selectors selectors;
    TwoUIEffectPtr effect;

    // Shown from construction until the close button's pop-out has ended.
    bool isShown() const { return shown_ && rootNode && rootNode->alive(); }
    // The text drawn, "" before it is written.
    std::string text() const;
    // What a tap on the close button does: the pop-out, then hidden, then `after`.
    void close();
    gameui::WidgetPtr member(const std::string& name) const;

protected:
    struct Members {
        const char *frame, *font, *close;
    };
    void build(engine::Agent::Ptr agent, const char* layout, Members members);
    void writeText(const std::string& text, double wrap);
    void listenForClose(std::function<void()> after);

private:
    Members members_{};
    std::function<void()> after_;
    bool shown_ = false, closing_ = false, listening_ = false;
};

class CreateInstructions : public TextPopup {
public:
    engine::Value args;  // {text = the help text}; an empty record when none is given
    // `new`: agent (or none), the parent (not used), the record.
    void init(engine::Agent::Ptr agent, engine::Value record);
    // Writes the text in the 20-pixel font, wrapped at 470 pixels.
    void initInfo();
    // From now on the close button closes the popup.
    void addCloseListener();
};
using InstructionsPtr = std::shared_ptr<CreateInstructions>;

class CreateLevelStart : public TextPopup {
public:
    std::string args;  // the notice
    // `new`: agent (or none), the text, the callback run once the popup is hidden (none: nothing).
    void init(engine::Agent::Ptr agent, std::string text, std::function<void()> callback);
};
using LevelStartPtr = std::shared_ptr<CreateLevelStart>;

// `new` of each through the class registry.
InstructionsPtr createInstructions(engine::Agent::Ptr agent, engine::Value record);
LevelStartPtr createLevelStart(engine::Agent::Ptr agent, const std::string& text, std::function<void()> callback = {});

// The popups of either kind opened and not yet let go, oldest first (the
// last is on top).
std::vector<std::shared_ptr<TextPopup>> shownPopups();

}  // namespace velmora::component
