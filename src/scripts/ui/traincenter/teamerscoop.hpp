#pragma once
// Star training, "ui.traincenter.teamerscoop" (screen "teamerscoop"): the
// player picks a target of quality 3 or more with fewer than five stars,
// then cards of its quality to consume; each adds the chance of the
// target's star level, up to 100. "card.intsy" decides; the result screen
// "successback" shows the outcome and the screen refreshes at once. Start is
// disabled at the send, so two quick taps send one attempt.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "scripts/actions/trainActions.hpp"
#include "scripts/ui/component/cardSubWidgets.hpp"
#include "scripts/ui/component/dailyWidgets.hpp"
#include "scripts/ui/traincenter/footballerScoopCard.hpp"
#include "scripts/ui/traincenter/trainRules.hpp"
#include "scripts/ui/traincenter/trainScreens.hpp"

namespace velmora::teamerscoop {

inline constexpr const char* kModule = "ui.traincenter.teamerscoop";
inline constexpr const char* kLayout = "res://res/ui/Resources/train_scoop.ccb";
inline constexpr const char* kHintChoose = "B级以上的球员可以消耗同品级的球员进行特训";
inline constexpr const char* kHintTarget = "已上场的球员或者受保护的球员不会出现在这里";
inline constexpr const char* kFullRate = "您成功率已到100%，\n继续选卡牌将不会增加成功率！";
inline constexpr const char* kFullStars = "您的卡牌已经强化满级，\n请换张卡牌强化！";
inline constexpr int kSpendKind = 3;

class ScoopScreen : public component::StageScreen, public std::enable_shared_from_this<ScoopScreen> {
public:
    static std::shared_ptr<ScoopScreen> make(const engine::Agent::Ptr& opener);

    // The owned footballer cards in the line-up-first order, as last read.
    std::vector<cards::CardPtr> ordered;
    cards::CardPtr target;
    // Tiles in the order they were built, and the list laid out now.
    std::vector<traincenter::ScoopCardPtr> tiles;
    std::vector<traincenter::ScoopCardPtr> listed;
    component::BigRolePtr bigCard;
    int chance = 0;
    double cost = 0;
    engine::Value snapshot;
    TrainFlashPtr presenter;

    // The selected tiles' uuids in build order.
    std::vector<std::int64_t> selection() const;
    traincenter::ScoopCardPtr tileOf(std::int64_t uuid) const;
    void tapTile(std::int64_t uuid);
    void clearTarget();
    void start();
    bool promptPulsing() const { return prompt_.running(); }
    const traincenter::StripScroll& strip() const { return scroll_; }
    const traincenter::TrainHeader& header() const { return header_; }
    // The rate label's colour is red.
    bool rateRed() const;

protected:
    void onShow(const engine::Values& args) override;
    void onClose() override;

private:
    void readCards();
    void buildTiles();
    void layOut(const std::vector<cards::CardPtr>& list);
    void showTargetList();
    void chooseTarget(const cards::CardPtr& card);
    void displayTarget();
    void showMaterials();
    void materialTapped(bool selected);
    void writeRate(int value, bool red);
    void send();
    void refresh(std::int64_t uuid);
    void setStars(int stars);

    engine::Node::Ptr holder_;
    traincenter::TrainHeader header_;
    traincenter::Pulse prompt_, change_;
    traincenter::StripScroll scroll_;
    bool built_ = false, closed_ = false;
};

std::shared_ptr<ScoopScreen> current();

}  // namespace velmora::teamerscoop
