#pragma once
// The upright timing bar of the header, bicycle-kick and juggling games: the
// game moves the marker itself (getFootball), reads the bar's bottom, and
// hears every touch of the round button through the callback it gives the
// constructor. Layout "stadium_games_4.ccb" inside the game's widget; every
// listener on the agent it is made with.

#include <functional>
#include <memory>

#include "engine/Agent.hpp"
#include "kilnplugins/gameui/UIBase.hpp"
#include "kilnplugins/kiln_ex.hpp"
#include "scripts/ui/clubGames/gameButton.hpp"
#include "scripts/ui/component/dailyWidgets.hpp"

namespace velmora::clubGames {

inline constexpr const char* kTimingBarClass = "TimingBar";
inline constexpr const char* kTimingBarLayout = "res://res/ui/Resources/stadium_games_4.ccb";

class TimingBar : public KilnObject {
public:
    using Ptr = std::shared_ptr<TimingBar>;

    // Through the class registry ("newWith"): (agent, parent widget, spin, touch callback).
    // With `spin` the marker's ball turns while changeAction(true) holds.
    static Ptr newWith(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, bool spin,
                       std::function<void()> touched);
    void init(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, bool spin,
              std::function<void()> touched);

    // The marker: its y is the game's timing value.
    engine::Node::Ptr getFootball() const { return layout.node("frame_games_4_top"); }
    engine::Node::Ptr getBottom() const { return layout.node("frame_games_4_bottom"); }
    void setBallPosition(double x, double y);
    // The marker's ball turns while `moving` holds.
    void changeAction(bool moving);
    bool turning() const { return turning_; }
    // The count in two digits on a label of the game's layout.
    static void setScore(const gameui::WidgetPtr& label, int n);
    void showPerfect();
    void remove();

    engine::Agent::Ptr rtAgent;
    component::LayoutRow layout;
    const GameButton& button() const { return button_; }

private:
    GameButton button_;
    bool spin_ = false, turning_ = false;
    std::optional<engine::ListenerId> turn_;
};

}  // namespace velmora::clubGames
