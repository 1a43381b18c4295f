#pragma once
// The swinging cursor of the shooting and goalkeeping games: a cursor that
// swings left and right between -208 and 208 on its track, its ball picture
// turning as it goes, and the round button that stops it and hands the
// cursor's place to the game. Layout "stadium_games_1.ccb" on a stage of its
// own, fitted to the screen; every listener on the agent it is made with.

#include <functional>
#include <memory>
#include <optional>

#include "engine/Agent.hpp"
#include "kilnplugins/kiln_ex.hpp"
#include "scripts/ui/clubGames/gameButton.hpp"
#include "scripts/ui/component/popupLayout.hpp"

namespace velmora::clubGames {

inline constexpr const char* kCorsorClass = "createCorsor";
inline constexpr const char* kCorsorLayout = "res://res/ui/Resources/stadium_games_1.ccb";

class CreateCorsor : public KilnObject {
public:
    using Ptr = std::shared_ptr<CreateCorsor>;
    static constexpr double kEdge = 208, kStartSpeed = 120;

    // Through the class registry ("newWithRta"); nothing runs yet.
    static Ptr newWithRta(const engine::Agent::Ptr& agent);
    void init(const engine::Agent::Ptr& agent);

    engine::Agent::Ptr Agent;
    component::PopupLayout layout;  // rootNode, symbols and selectors
    double speed = kStartSpeed;
    bool bIsReturn = true;  // moving right
    std::optional<engine::ListenerId> rotate;

    void startRotate();
    void stopRotate();
    void setMovingSpeed(double ratio = 0.1) { speed *= 1 + ratio; }
    void initMovingSpeed(double s = kStartSpeed) { speed = s; }
    // The callback gets the cursor's x at the touch.
    void createOneButtom(std::function<void(double x)> callback);
    void removeOneButtom();

    double cursorX() const;
    void setCursorX(double x);
    const GameButton& button() const { return button_; }

private:
    GameButton button_;
};

}  // namespace velmora::clubGames
