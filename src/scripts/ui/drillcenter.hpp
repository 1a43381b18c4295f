#pragma once
// The drill centre "ui.drillcenter" (screen "drillcenter"), which the main
// screen's train button does not open: made-up numbers, four equal match
// replays whose details are drawn at the tap, a replay clock running down,
// and a coach engaged on a countdown. Everything runs on a child agent of
// the screen's own, which hide removes, so its timers end with it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Node.hpp"
#include "scripts/ui/component/dailyWidgets.hpp"

namespace velmora::drillcenter {

inline constexpr const char* kModule = "ui.drillcenter";
inline constexpr const char* kLayout = "res://res/ui/Resources/drillcenter.ccb";
inline constexpr const char* kRowLayout = "res://res/ui/Resources/vidioselect.ccb";
inline constexpr const char* kBarImage = "res://res/ui/Resources/exp_traincenter.png";
inline constexpr double kBarWidth = 264, kBarHeight = 22;
inline constexpr double kRowGap = 65, kListWidth = 290, kListHeight = 165;
inline constexpr int kRows = 4;
inline constexpr long long kCoachRefresh = 32400;
inline constexpr const char* kKind = "俱乐部友谊赛";
inline constexpr const char* kRival = "滨海联队";
inline constexpr const char* kResult = "10/10";

struct Replay {
    std::string kind, rival, result;
    std::int64_t time = 0;  // device seconds when the screen was built
};

class DrillScreen : public component::StageScreen {
public:
    engine::Agent::Ptr own;  // the screen's agent; hide removes it
    std::vector<Replay> vidioList;
    std::vector<std::shared_ptr<component::LayoutRow>> rows;
    engine::Node::Ptr bar;
    std::optional<engine::TimerId> replayClock, coachClock;
    double replayLeft = 0, coachLeft = 0;

    static std::shared_ptr<DrillScreen> make(const engine::Agent::Ptr& agent);
    void showDetails(std::size_t row);
    void engageCoach();
    void stopCoach();
    double barValue() const;
    std::string text(const std::string& member) const;

protected:
    void onClose() override;

private:
    void tickReplay();
    void tickCoach();
    std::weak_ptr<DrillScreen> self_;
};

std::shared_ptr<DrillScreen> current();

}  // namespace velmora::drillcenter
