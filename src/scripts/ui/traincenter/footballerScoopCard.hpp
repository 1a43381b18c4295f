#pragma once
// The star-training tile (class "FootballerScoopCard", derived from
// "FootballerCard"): the card tile with a rate frame beside its position
// frame. While a target is chosen the two take turns: every period the one
// shown fades out over 0.2 s and the other fades in.

#include <memory>
#include <optional>
#include <string>

#include "kilnplugins/transition.hpp"
#include "scripts/ui/component/FootballerCard.hpp"

namespace velmora::traincenter {

inline constexpr const char* kScoopCardClass = "FootballerScoopCard";
inline constexpr double kTurnPeriod = 1.6, kTurnFade = 0.2;

class FootballerScoopCard : public component::FootballerCard {
public:
    // The position frame at full opacity, the rate frame hidden.
    void showPosNode();
    // "成功率:" r "%" in the 14-pixel system font.
    void setRate(double rate);
    // Starts the turns (period 1.6 s when none), replacing earlier ones.
    void turnShow(std::optional<double> period = std::nullopt);
    void stopTurn();

    bool turning() const { return turn_ != 0; }
    std::string rateText() const { return textOf("font_role_successrate"); }

private:
    void turnOnce();
    engine::TimerId turn_ = 0;
    transition::TransitionPtr fade_;
};
using ScoopCardPtr = std::shared_ptr<FootballerScoopCard>;

// `new` through the class registry: (agent, parent, card, x, y).
ScoopCardPtr createScoopCard(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, cards::CardPtr card,
                             double x, double y);

}  // namespace velmora::traincenter
