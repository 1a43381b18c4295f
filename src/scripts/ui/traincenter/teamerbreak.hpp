#pragma once
// Break-through, "ui.traincenter.teamerbreak" (screen "teamerbreak"): a
// footballer at his level cap with a break-through left for his quality
// consumes the first free copy of his type; "card.breakth" raises the cap and
// the result screen "successback" shows the caps before and after.

#include <memory>

#include "scripts/ui/traincenter/copyTrainScreen.hpp"

namespace velmora::teamerbreak {

inline constexpr const char* kModule = "ui.traincenter.teamerbreak";
inline constexpr const char* kLayout = "res://res/ui/Resources/train_break.ccb";
inline constexpr const char* kTips = "只有到达等级上限的球员才会出现在此处列表中";

class BreakScreen : public traincenter::CopyTrainScreen {
public:
    static std::shared_ptr<BreakScreen> make(const engine::Agent::Ptr& opener);
    TrainFlashPtr presenter;
    bool pulsing() const { return prompt_.running() && noMaterial_.running() && change_.running(); }

protected:
    void onShow(const engine::Values& args) override;
    void onClose() override;
    bool candidate(const Card& card) const override;
    std::size_t copiesNeeded() const override { return 1; }
    void noCopies() override;
    void withCopies() override;
    void noneChosen() override {}
    void promptOn(bool on) override;
    void startPressed() override;

private:
    traincenter::Pulse prompt_, noMaterial_, change_;
};

std::shared_ptr<BreakScreen> current();

}  // namespace velmora::teamerbreak
