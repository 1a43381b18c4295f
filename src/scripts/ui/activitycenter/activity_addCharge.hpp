#pragma once
// The cumulative-recharge tab "activity_addCharge" of the activity centre,
// which the centre does not run: five tiers of made-up rewards against a
// charged amount drawn when the tab is built. Its get button only takes the
// icons away; nothing is sent.

#include <cstdint>
#include <memory>
#include <vector>

#include "scripts/ui/activitycenter/activity.hpp"
#include "scripts/ui/component/CreateTopTips.hpp"

namespace velmora::activity_addCharge {

inline constexpr double kTileGap = 90;
inline constexpr long long kChargedMin = 20, kChargedMax = 2500;

struct Tier {
    long long amount;
    std::vector<std::int64_t> rewards;  // the four icons' resIds
    bool isGet;                         // taken
};
// The five tiers (`moneyTable` and its rewards).
const std::vector<Tier>& tiers();

// The frame a tier shows: 1 still to reach, 2 to claim, 3 taken. A tier is
// reached only when the charged amount is greater than its amount.
int frameFor(long long charged, const Tier& tier);

struct Page : std::enable_shared_from_this<Page> {
    activity::PageContext ctx;
    long long charged = 0;
    int selected = 0;
    bool used = false;  // the get button was used; it stays disabled
    std::vector<component::EquipIconPtr> tiles;
    std::shared_ptr<gameui::Group> group;

    static std::shared_ptr<Page> run(const activity::PageContext& ctx);
    void select(int tier);
    void get();
    // The frame shown now (0 for none).
    int frameShown() const;

private:
    void drawRewards(const Tier& tier);
    void removeIcons();
};

}  // namespace velmora::activity_addCharge
