#pragma once
// The match menu "ui.match.choice" (screen "choice"), opened by the main
// screen's task button: four tiles (`createChoiceSelector`) slide in one
// after another to the world tour, the club challenge, the national-team
// challenge and the arena, each behind its player level. A tile opens its
// screen through showUI without arguments, so closing that screen leaves
// the menu in view. Closing slides the tiles out and calls the opener's
// callback half a second later, behind the busy overlay.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Value.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/uiEffect/UIChangeEffect.hpp"
#include "scripts/uiManager.hpp"

namespace velmora::choice {

inline constexpr const char* kModule = "ui.match.choice";
inline constexpr const char* kName = "choice";
inline constexpr const char* kLayout = "res://res/ui/Resources/match.ccb";
inline constexpr const char* kTileLayout = "res://res/ui/Resources/match_selection.ccb";
inline constexpr const char* kTileClass = "createChoiceSelector";
inline constexpr double kTileStart = 960;   // where every tile waits before the entry
inline constexpr double kStagger = 0.05;    // between two tiles' starts
inline constexpr double kCloseDelay = 0.5;  // from the closing slide to the callback (after one frame)

struct Tile {
    unsigned char r, g, b;  // the button's tint, of 255
    const char* frame;      // the colour frame shown
    const char* screen;
    long long unlock;
    const char* lockedText;
};
// Tile 1 to 4.
const Tile& tileOf(int index);

class CreateChoiceSelector : public component::MemberWidget {
public:
    engine::Agent::Ptr rtAgent;
    int index = 1;
    gameui::WidgetPtr rootNode;

    void init(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, int index);
    void remove();
    // The tap as the button gives it: the press effect, then the screen or the level notice.
    void tapped();
};
using TilePtr = std::shared_ptr<CreateChoiceSelector>;
TilePtr createChoiceSelector(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, int index);

class ChoiceScreen : public uiManager::Screen, public std::enable_shared_from_this<ChoiceScreen> {
public:
    static std::shared_ptr<ChoiceScreen> make(const engine::Agent::Ptr& agent);
    // (closing callback or none)
    void show(const engine::Values& args) override;
    void tryShow() override;

    bool press(const std::string& selector) const;
    const component::PopupLayout& layout() const { return layout_; }
    const std::vector<TilePtr>& tiles() const { return tiles_; }
    bool shownNow() const { return shownNow_; }

protected:
    void onHide(const engine::Values& args) override;

private:
    void build(const engine::Agent::Ptr& agent);
    void close();

    engine::Agent::Ptr agent_;
    component::PopupLayout layout_;
    std::vector<TilePtr> tiles_;
    UIChangeEffectPtr effect_;
    engine::Value close_;
    bool shownNow_ = false, closing_ = false;
};
using ChoiceScreenPtr = std::shared_ptr<ChoiceScreen>;

ChoiceScreenPtr current();

// The end of a match screen's closing, kCloseDelay from now on the agent: the busy overlay goes, the
// stage hides, the slide's effect ends, then `finish` (the screen's own rest and its callback).
void endClosing(const engine::Agent::Ptr& agent, const component::PopupLayout& layout, const UIChangeEffectPtr& effect,
                std::function<void()> finish);

}  // namespace velmora::choice
