#pragma once
// The loading displays the preloader puts up: the general one ("ui.loadingDisplay":
// blinking dots, a tip, the bar with its percentage and a ball rolling
// along it) and the pre-match one (`battleFormLoading`, ui/match: the bar,
// the dots and both line-ups sliding in). Both offer `setBarLength` and
// `removeLoadingDisplay`; after the latter the general one's layout stays on
// its stage and the bar still moves until the director switches modules (the
// start-up moves it for its queries).
//
// Its tip is one of the shared loading notices, changed every 5 s and at a tap.

#include <memory>
#include <optional>
#include <string>

#include "engine/Agent.hpp"
#include "engine/Stage.hpp"
#include "engine/Value.hpp"
#include "kilnplugins/presentations.hpp"
#include "scripts/ui/component/notices.hpp"
#include "scripts/ui/component/popupLayout.hpp"

namespace velmora::loadingDisplay {

inline constexpr const char* kLayout = "res://res/ui/Resources/loading.ccb";
inline constexpr const char* kBar = "res://res/ui/Resources/loading/bg_loading_bar.png";
inline constexpr const char* kBattleBar = "res://res/ui/Resources/battle/bg_battle_bar.png";
inline constexpr double kBarLength = 480;
inline constexpr double kBarHeight = 16;
inline constexpr double kDotsEvery = 0.5;
inline constexpr const char* kTooLong = "loading给定进度条比率大于1,请检查loading逻辑";

// What the preloader needs of a loading display.
class Display {
public:
    virtual ~Display() = default;
    // A fraction of the bar from 0 to 1; more is taken as 1, with a warning.
    virtual void setBarLength(double ratio) = 0;
    virtual void removeLoadingDisplay() = 0;
    // No display has a label for it.
    virtual void setLoadText(const std::string&) {}
};
using DisplayPtr = std::shared_ptr<Display>;

class LoadingDisplay : public Display, public std::enable_shared_from_this<LoadingDisplay> {
public:
    // On the agent given (a child of the caller's); a layout that cannot be read throws.
    static std::shared_ptr<LoadingDisplay> run(const engine::Agent::Ptr& agent, const std::string& barImage = kBar);

    void setBarLength(double ratio) override;
    void removeLoadingDisplay() override;

    const component::PopupLayout& layout() const { return layout_; }
    // The tip shown now ("" for none).
    std::string tip() const { return tips_ ? tips_->current() : std::string(); }
    // The bar's value, the percentage text, and how many dots show.
    double bar() const;
    std::string percent() const;
    int dots() const;
    bool removed() const { return !agent_ || agent_->removed(); }

private:
    LoadingDisplay() = default;
    void build(const engine::Agent::Ptr& agent, const std::string& barImage);
    void stepDots();

    engine::Agent::Ptr agent_;
    engine::Stage2D::Ptr emptyStage_;
    component::PopupLayout layout_;
    std::shared_ptr<presentations::ProgressBar> bar_;
    component::SmallNoticePtr tips_;
    int dotCount_ = 0;
};

// What both displays do with a ratio: above 1 it is 1, with the warning
// kTooLong; the percentage (floored) in the 18-pixel font, the bar, the ball
// turned by ratio × 100 and its frame rolled along the bar's length.
struct BarMembers {
    const char* percent;
    const char* ball;
    const char* ballFrame;
};
void drawBar(const component::PopupLayout& layout, presentations::ProgressBar* bar, const BarMembers& members,
             double ratio);
// How many of the members show.
int shownCount(const component::PopupLayout& layout, const char* const* members, int n);

// The general display.
DisplayPtr loadingDisplay(const engine::Agent::Ptr& agent);
// The pre-match display with the line-ups of the input record; flag and degree are handed on unused.
DisplayPtr battleFormLoading(const engine::Agent::Ptr& agent, std::optional<int> flag, const engine::Value& input,
                             std::optional<int> degree);

}  // namespace velmora::loadingDisplay
