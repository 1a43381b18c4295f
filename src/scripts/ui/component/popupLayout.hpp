#pragma once
// What the popups share: a layout built on a display stage of its own and
// fitted to the screen, with the members the popup cannot do without
// checked at once, and texts drawn in the system fonts on layout members.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Stage.hpp"
#include "kilnplugins/Font.hpp"
#include "kilnplugins/gameui/CCB.hpp"
#include "kilnplugins/gameui/UIBase.hpp"
#include "kilnplugins/kiln_ex.hpp"

namespace velmora::component {

struct PopupLayout {
    std::shared_ptr<gameui::CCB> root;
    engine::Stage2D::Ptr stage;
    gameui::Symbols symbols;
    gameui::Selectors selectors;

    // The member of that name; null when the layout lacks it.
    gameui::WidgetPtr member(const std::string& name) const;
    engine::Node::Ptr node(const std::string& name) const;
    // Removes the widgets and the stage.
    void remove() const;
};

// Builds the document on a stage of its own on the agent and fits it to the
// screen (unless `fit` is false: the layout keeps its design size). A member of `required` that the layout lacks ends
// the build with a LayoutError naming the document and the member, and takes down what was built, stage included, as a
// document that cannot be read does.
PopupLayout buildOnOwnStage(const engine::Agent::Ptr& agent, const std::string& uri,
                            const std::vector<const char*>& required, bool fit = true);

// When the agent ends, the widgets and the stage go too: its touch nodes go
// with the agent, so a layout left drawn would answer no tap, its close
// button's neither.
void goWithAgent(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& root, const engine::Stage2D::Ptr& stage);

// A screen's layout on its own stage goes with the screen: with the agent, as
// above, and with the root widget, which a reopening removes to replace the
// screen. The stage is listed for drawing apart from the widgets, so left
// behind it would be drawn, and keep its pictures, for the rest of the module.
void goWithScreen(const engine::Agent::Ptr& agent, const PopupLayout& layout);

// A popup of its own agent and stage: {`stageccb` the layout's root,
// `rtAgent` its agent, `symbols`, `destroy`}. Its agent is a child of the
// owner; when that agent goes, by `destroy` or with its owner, the stage
// goes too.
struct OwnStagePopup {
    std::shared_ptr<gameui::CCB> stageccb;
    engine::Agent::Ptr rtAgent;
    gameui::Symbols symbols;
    gameui::Selectors selectors;
    std::function<void()> destroy;

    gameui::WidgetPtr member(const std::string& name) const;
    bool alive() const { return rtAgent && !rtAgent->removed(); }
};
using OwnStagePopupPtr = std::shared_ptr<OwnStagePopup>;
// Builds it on a new child agent of the owner (the current module's agent
// when none is given); `onGone` runs when the agent goes. A build that fails
// removes the child agent and passes the error on.
OwnStagePopupPtr ownStagePopup(engine::Agent::Ptr owner, const std::string& uri,
                               const std::vector<const char*>& required, std::function<void()> onGone = {});

// A widget built from one layout: its tables and its members by name.
class MemberWidget : public KilnObject {
public:
    gameui::Symbols symbols;
    gameui::Selectors selectors;
    gameui::WidgetPtr member(const std::string& name) const;
    bool shown(const std::string& name) const;
    std::string textOf(const std::string& name) const;

protected:
    void showMember(const std::string& name, bool on);
    void onTap(const char* selector, const engine::Agent::Ptr& agent, std::function<void()> fn);
};

// Draws the text on the member in the font: through the member's own label
// when it is one, else as a text presentation on its node (a plain node in
// the layout marks the place). A member without a node draws nothing.
void setSysText(const gameui::WidgetPtr& member, const TextFontPtr& font, const std::string& text);
// Fires the tap of the button under `selector` as a touch would; false when
// the table has no tap selector of that name.
bool fireTap(const gameui::Selectors& selectors, const std::string& selector);
// Attaches handlers straight to their selectors, outside the button gate; a
// selector the layout lacks prints "Cannot find selector " and its name.
void attachDirectly(const gameui::Selectors& selectors,
                    const std::vector<std::pair<std::string, std::function<void()>>>& handlers);

// The text presentation the member shows, if any.
std::shared_ptr<Text> textOf(const gameui::WidgetPtr& member);

// A layout member's text ("" for none), and whether it is shown (false for a member the layout lacks).
std::string textIn(const PopupLayout& layout, const std::string& member);
bool shownIn(const PopupLayout& layout, const std::string& member);
// Whether the member and every node above it are shown (false for a member the layout lacks).
bool shownOnScreen(const PopupLayout& layout, const std::string& member);

}  // namespace velmora::component
