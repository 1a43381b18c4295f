#pragma once
// The honours "ui.memorial.memorial" (screen "memorial"): two panels, the
// ranking on the left and the achievements on the right, sliding in half a
// second after the screen shows and out again before it hides. Nothing in
// the game opens it; it opens the ranking (without a tab) and the
// achievements.

#include <memory>

#include "scripts/ui/component/dailyWidgets.hpp"
#include "scripts/uiEffect/UIChangeEffect.hpp"

namespace velmora::memorial {

inline constexpr const char* kModule = "ui.memorial.memorial";
inline constexpr const char* kLayout = "res://res/ui/Resources/memorial.ccb";
inline constexpr double kPanelDelay = 0.5;

class MemorialScreen : public component::StageScreen {
public:
    UIChangeEffectPtr effect;

    static std::shared_ptr<MemorialScreen> make(const engine::Agent::Ptr& agent);

protected:
    void onShow(const engine::Values& args) override;
    // Slides the panels out; half a second after both have ended the root hides.
    void onHide(const engine::Values& args) override;

private:
    std::weak_ptr<MemorialScreen> self_;
    engine::TimerId enter_ = 0;
    bool closing_ = false;
};

std::shared_ptr<MemorialScreen> current();

}  // namespace velmora::memorial
