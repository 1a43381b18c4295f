#pragma once
// The match loading display ("battle_prepare_roleinfo.ccb") the preloader
// puts up before a match: three dots cycling one, two, three, none every
// 2 s, the bar with its percentage and a ball rolling along it, and the
// line-up slide-in of both teams (serialForm). It lives on its own agent:
// removeLoadingDisplay removes that agent and the display with it.

#include <memory>
#include <optional>
#include <string>

#include "engine/Agent.hpp"
#include "engine/Value.hpp"
#include "kilnplugins/presentations.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/ui/loadingDisplay.hpp"

namespace velmora::battleFormLoading {

inline constexpr const char* kLayout = "res://res/ui/Resources/battle_prepare_roleinfo.ccb";
inline constexpr const char* kBar = "res://res/ui/Resources/battle/bg_battle_bar.png";
inline constexpr double kBarLength = 480, kBarHeight = 16, kDotsEvery = 0.5;

class Display : public loadingDisplay::Display, public std::enable_shared_from_this<Display> {
public:
    // On the agent given, which the display owns; a layout that cannot be read throws.
    static std::shared_ptr<Display> run(const engine::Agent::Ptr& agent, std::optional<int> flag,
                                        const engine::Value& input, std::optional<int> degree);

    // Above 1 is taken as 1, with the warning loadingDisplay::kTooLong.
    void setBarLength(double ratio) override;
    void removeLoadingDisplay() override;
    // Only printed: the display has no label for it.
    void setLoadText(const std::string& text) override;

    const component::PopupLayout& layout() const { return layout_; }
    double bar() const;
    std::string percent() const;
    int dots() const;
    bool removed() const { return !agent_ || agent_->removed(); }

private:
    void build(std::optional<int> flag, const engine::Value& input, std::optional<int> degree);
    void stepDots();

    engine::Agent::Ptr agent_;
    component::PopupLayout layout_;
    std::shared_ptr<presentations::ProgressBar> bar_;
    int count_ = 0;
};
using DisplayPtr = std::shared_ptr<Display>;

// The display shown last, while it lives.
DisplayPtr current();

}  // namespace velmora::battleFormLoading
