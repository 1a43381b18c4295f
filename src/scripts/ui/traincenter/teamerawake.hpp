#pragma once
// Awakening, "ui.traincenter.teamerawake" (screen "teamerawake"): a quality-5
// footballer at level 120 with break-through 4 and five stars consumes three
// free copies of his type and becomes the awakened type (type id + 1000000);
// "card.awake" does it and the awakening presenter shows both cards.

#include <memory>

#include "scripts/logic/initCardPrototype.hpp"
#include "scripts/ui/traincenter/copyTrainScreen.hpp"

namespace velmora::teamerawake {

inline constexpr const char* kModule = "ui.traincenter.teamerawake";
inline constexpr const char* kLayout = "res://res/ui/Resources/train_awake.ccb";
inline constexpr const char* kTips = "只有到达等级上限的球员才会出现在此处列表中";
inline constexpr const char* kNoCandidates = "---------------没有满足觉醒条件的卡牌---------------------";
inline constexpr const char* kTooFewCopies = "---------------没有足够的材料卡牌---------------------";
inline constexpr const char* kNoneChosen = "---------------没有选择卡牌---------------------";

class AwakeScreen : public traincenter::CopyTrainScreen {
public:
    static std::shared_ptr<AwakeScreen> make(const engine::Agent::Ptr& opener);
    TrainFlashPtr presenter;
    initCardPrototype::Ptr awakened;
    bool promptPulsing() const { return prompt_.running(); }
    bool hintsPulsing() const { return noMaterial_.running() && change_.running(); }

protected:
    void onShow(const engine::Values& args) override;
    void onClose() override;
    bool candidate(const Card& card) const override;
    std::size_t copiesNeeded() const override;
    void noCopies() override;
    void withCopies() override;
    void noneChosen() override;
    void promptOn(bool on) override;
    void noCandidates() override;
    void startPressed() override;

private:
    traincenter::Pulse prompt_, noMaterial_, change_;
    engine::Agent::Ptr hints_;
};

std::shared_ptr<AwakeScreen> current();

}  // namespace velmora::teamerawake
