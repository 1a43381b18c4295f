#pragma once
// Text entry over the game's layouts, on the engine's text-entry fields (in a
// window the desktop's input method composes into them):
//   createTextView    places a field over a point of a layout, removes it, and
//                     checks a team name against the name rule;
//   createAddFriend   the popup in which the player types another player's id
//                     ("res://res/ui/Resources/friend_add.ccb").
// A field's text is never logged.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Agent.hpp"
#include "engine/TextEntry.hpp"
#include "kilnplugins/gameui/UIBase.hpp"
#include "kilnplugins/kiln_ex.hpp"
#include "scripts/uiEffect/TwoUIEffect.hpp"

namespace velmora::createTextView {

inline constexpr const char* kLengthText = "您的名字必须在2到6个字之间";
inline constexpr const char* kCharacterText = "您的名字里包含非法字符";

// The default box of the system: 210 × 42 on the desktop, 210 × 80 on
// Android, 210 × 46 elsewhere (design pixels).
std::pair<double, double> defaultBox();
// A field over the content point (x, y), its box scaled to the view.
engine::textentry::FieldPtr displayTextView(double x, double y, std::optional<double> width = std::nullopt,
                                            std::optional<double> height = std::nullopt);
void destroyTextView(const engine::textentry::FieldPtr& view);
// The name rule's verdict: none when the name passes, else the text to show
// (the length text before the character text).
std::optional<std::string> nameProblem(const std::string& text);
// Calls back once when the name passes; otherwise shows the one-button
// notice with the verdict and does not call back.
void limitString(const std::string& text, std::function<void()> callback);

}  // namespace velmora::createTextView

namespace velmora {

// A friend id as typed: decimal digits only (no sign, exponent or hex).
std::optional<long long> friendId(const std::string& text);

class createAddFriend : public KilnObject {
public:
    using Callback = std::function<void(std::optional<long long> id)>;
    engine::Agent::Ptr rtAgent;
    gameui::WidgetPtr rootNode;
    gameui::Symbols symbols;
    gameui::Selectors selectors;
    TwoUIEffectPtr effect;

    void init(const engine::Agent::Ptr& agent, Callback callback);
    // What the two buttons do.
    void add();
    void close();
    // The layout is drawn round its origin: the opener puts it at the centre of the content area.
    void centre();
    const engine::textentry::FieldPtr& view() const { return view_; }
    bool isShown() const { return shown_; }

private:
    gameui::WidgetPtr member(const char* name) const;
    void popOut(std::function<void()> after);
    Callback callback_;
    engine::textentry::FieldPtr view_;
    engine::Stage2D::Ptr stage_;
    bool shown_ = false, closing_ = false;
};
using AddFriendPtr = std::shared_ptr<createAddFriend>;

AddFriendPtr newAddFriend(const engine::Agent::Ptr& agent, createAddFriend::Callback callback = {});

}  // namespace velmora
