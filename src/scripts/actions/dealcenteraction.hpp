#pragma once
// The card-draw reveal: after a single draw a capsule leaves the machine used
// and bursts into the card; after a ten-card draw ten capsules land in a grid
// over a sweep of lights. Each result is a layout on a stage of its own on the
// presenter's child agent; its close button and card taps do nothing until
// its effect has ended. A card of a quality outside 1 to 5 plays the nearest
// quality's capsule, and an effect that cannot be played counts as ended, so
// every result can be closed; a result whose layout cannot be built calls
// back at once.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Value.hpp"
#include "scripts/actions/effectPlay.hpp"

namespace velmora {

class Action;

namespace dealcenter {
inline constexpr const char* kSingleLayout = "res://res/ui/Resources/dealcenter_action.ccb";
inline constexpr const char* kTenLayout = "res://res/ui/Resources/dealcenter_action_tencards.ccb";
inline constexpr const char* kLightTimeline = "settings.actions.tenEffect.ten_light_effect";
inline constexpr const char* kCardsTimeline = "settings.actions.tenEffect.ten_cards_effect";
// The capsule timeline of a machine (1 to 4); null for any other index.
const char* machineTimeline(int machine);
// The action of a card quality; above 5 the top quality's, below 1 the lowest's.
const char* qualityName(int quality);
}  // namespace dealcenter

class DealCenterAction : public std::enable_shared_from_this<DealCenterAction> {
public:
    explicit DealCenterAction(engine::Agent::Ptr agent) : agent_(std::move(agent)) {}
    // The single draw's card by uuid (already owned), the machine used, and
    // the callback run once when the player leaves the result.
    void LotterResult(std::int64_t uuid, int machine, std::function<void()> done = {});
    // The light sweep of a ten-card draw, on its own copy of the ten-card layout.
    void tendealLightResult();
    // The ten drawn card records in reply order (their `uuid` is read); the
    // callback runs on the close, before the tutorial resumes.
    void tendealcardResult(const engine::Value& records, std::function<void()> done = {});
    const engine::Agent::Ptr& agent() const { return agent_; }

    // One layout a call made: its root, tables and stage, and whether its
    // effect has ended.
    struct Result {
        effects::Layout layout;
        bool ended = false;
        bool closed = false;
        void remove() { closed = true, layout.remove(); }
    };
    using ResultPtr = std::shared_ptr<Result>;

    // The results whose layouts are open, oldest first.
    const std::vector<ResultPtr>& results() const { return open_; }

private:
    // Null (logged) when the layout cannot be built.
    ResultPtr build(const char* uri);
    void addCard(const ResultPtr& result, const std::string& holder, std::int64_t uuid,
                 std::function<void()> afterDetail);
    // The presenter holds its results while their layouts are open.
    void keep(const ResultPtr& result);
    engine::Agent::Ptr agent_;
    std::vector<ResultPtr> open_;
    ResultPtr light_;                            // the latest light sweep, removed by the ten-card close
    std::vector<std::shared_ptr<Action>> idle_;  // players kept until the agent ends
};
using DealCenterActionPtr = std::shared_ptr<DealCenterAction>;

namespace dealcenteraction {
// The presenter of a card-draw screen, on a child of the screen's agent.
DealCenterActionPtr create(const engine::Agent::Ptr& screenAgent);
}  // namespace dealcenteraction

}  // namespace velmora
