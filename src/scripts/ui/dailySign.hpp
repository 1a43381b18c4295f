#pragma once
// The daily sign-in screen "ui.dailySign" (screen "dailySign"): one row of
// day cells with their rewards, the day flags from the account module, and
// the claim of the day the server marks as claimable. After a successful
// claim it asks whether a day is still claimable and says so with
// evDailySign, for the main screen's badge; a failed claim puts the cell and
// the cached flag back.

#include <memory>
#include <vector>

#include "engine/Value.hpp"
#include "scripts/ui/component/dailyRows.hpp"

namespace velmora::dailySign {

inline constexpr const char* kModule = "ui.dailySign";
inline constexpr const char* kLayout = "res://res/ui/Resources/sign.ccb";
inline constexpr const char* kRewardsFile = "res://settings/dailyRewards.json";
inline constexpr double kCellGap = 116;

class SignScreen : public component::StageScreen {
public:
    struct Cell {
        int day;
        component::SignCellPtr cell;
    };
    std::vector<Cell> cells;

    static std::shared_ptr<SignScreen> make(const engine::Agent::Ptr& agent);
    void build(const engine::Value& flags);
    void claim(int day, component::CreateSignSelection& cell);

private:
    std::weak_ptr<SignScreen> self_;
    engine::Value rewards_;
};

std::shared_ptr<SignScreen> current();

}  // namespace velmora::dailySign
