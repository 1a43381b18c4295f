#pragma once
// The daily lottery wheel "ui.lottery" (screen "lottery"): sixteen prize
// cells inside a ring of 84 bulbs. The server has chosen the prize; the
// wheel fills the other slots with random decoys, puts the prize in a random
// slot, runs the highlight round from slot 1 until it rests on that slot,
// blinks, and shows the prize in the award popup, whose close closes the
// wheel. Every touch is refused from the spin to the reveal. Closing the
// wheel asks for the first guide.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Value.hpp"
#include "kilnplugins/ui/ui.hpp"
#include "scripts/ui/component/CreateOneGift.hpp"
#include "scripts/ui/component/dailyRows.hpp"

namespace velmora::lottery {

inline constexpr const char* kModule = "ui.lottery";
inline constexpr const char* kLayout = "res://res/ui/Resources/lottery.ccb";
inline constexpr const char* kPrizeFile = "res://settings/dailyLottery.json";
inline constexpr int kSlots = 16, kBulbs = 84;
inline constexpr double kChaseStep = 0.035, kBulbFade = 0.3, kHighlightFade = 0.4, kBlinkStep = 0.2;
inline constexpr double kFirstInterval = 0.02, kSlowdown = 0.1;

// Where slot n (1 to 16) and bulb n (1 to 84) sit in their frames: clockwise
// round a square from its top-left corner, y down.
std::pair<double, double> slotPosition(int slot);
std::pair<double, double> bulbPosition(int bulb);

class LotteryScreen : public component::StageScreen {
public:
    enum class Phase { Idle, Spinning, Blinking, Revealed };
    Phase phase = Phase::Idle;
    std::array<engine::Value, kSlots> prizes;
    std::array<component::GiftPtr, kSlots> cells;
    std::vector<component::LightPtr> chase;  // chase position k (from 1) at k − 1: bulb 85 − k
    std::array<int, 4> heads{1, 21, 41, 61};
    int winning = 1, highlighted = 1;
    engine::Value gift, lType, index;
    int steps = 0, moves = 0;
    double interval = kFirstInterval, lastStep = 0, revealCounter = 0;
    bool spun = false;

    static std::shared_ptr<LotteryScreen> make(const engine::Agent::Ptr& agent);
    void spin();
    void close();
    engine::Node::Ptr highlight(int slot) const;
    bool chasing() const { return chaseAgent_ != nullptr; }
    bool touchesBlocked() const { return block_.has_value(); }
    int litBulbs() const;

protected:
    void onShow(const engine::Values& args) override;
    void onClose() override;

private:
    void buildWheel();
    void startChase();
    void stopChase();
    void step(double now);
    void stop();
    void reveal();
    void litOnly(int parity);
    engine::Agent::Ptr child(engine::Agent::Ptr& slot);
    void retire(engine::Agent::Ptr& slot);
    std::weak_ptr<LotteryScreen> self_;
    engine::Agent::Ptr chaseAgent_, spinAgent_, blinkAgent_;
    std::optional<ui::FilterHandle> block_;
    double builtAt_ = 0;
};

std::shared_ptr<LotteryScreen> current();

}  // namespace velmora::lottery
