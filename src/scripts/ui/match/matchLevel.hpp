#pragma once
// The country stage map "ui.match.matchLevel" (screen "matchLevel"): one
// country of a continent in one degree, its open club stages as buttons on
// the country's map, its national-team stage, the chosen stage's panel, the
// country's progress box and the strip of the continent's seven flags. Start
// sends "level.prepare" and opens the versus screen with the record.
//
// show takes (continent, degree, closing callback or nil). The country and
// the stage it opens on follow the progress and the stage remembered in the
// campaign module (level::getChallLevel); choosing a stage remembers it.
// Countries after the degree's progress country cannot be shown.
//
// A claim that ends without a reward (an error, a shown error, no
// connection) asks for the box state again, which brings the claim button
// back while the box is still claimable; the button hides at the tap, so
// one tap sends one claim.
//
// Built afresh with the opener's agent on every opening; a hidden or replaced
// instance's late replies write nothing.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Dispatcher.hpp"
#include "engine/Value.hpp"
#include "scripts/guide/tutorialContract.hpp"
#include "scripts/logic/level.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/ui/match/countryMap.hpp"
#include "scripts/uiManager.hpp"

namespace velmora::matchLevel {

inline constexpr const char* kModule = "ui.match.matchLevel";
inline constexpr const char* kName = "matchLevel";
inline constexpr const char* kLayout = "res://res/ui/Resources/match_map.ccb";
inline constexpr std::string_view kGuideKey = tutorial::layout::matchMap;
inline constexpr const char* kRewardBar = "res://res/ui/Resources/match/bg_match_reward_bar.png";
inline constexpr double kRewardBarWidth = 196, kRewardBarHeight = 16;
inline constexpr level::StageId kGuideStage = 11102001;

class MapScreen : public uiManager::Screen, public std::enable_shared_from_this<MapScreen> {
public:
    static std::shared_ptr<MapScreen> make(const engine::Agent::Ptr& agent);
    void show(const engine::Values& args) override;
    void tryShow() override;

    bool press(const std::string& selector) const;
    std::string textOf(const std::string& member) const;
    bool shown(const std::string& member) const;
    bool greyed(const std::string& member) const;
    const component::PopupLayout& layout() const { return layout_; }
    const engine::Agent::Ptr& agent() const { return agent_; }

    // What is shown and chosen now.
    long long shownCountry() const { return shown_; }
    level::StageId selectedStage() const { return selected_; }
    bool nationSelected() const { return nation_; }
    long long frontier() const { return frontier_; }
    const matchMap::MapPtr& map() const { return map_; }
    const std::map<long long, matchMap::FlagPtr>& flags() const { return flags_; }
    // The progress box's bar value; none while no bar shows.
    std::optional<double> boxBar() const;
    // A drag on the map's drag area from x0 to x1, as the finger would make it.
    void drag(double x0, double x1);
    bool dragEnabled() const;

protected:
    void onHide(const engine::Values& args) override;

private:
    void build(const engine::Agent::Ptr& agent);
    bool live() const;
    void chooseCountry();
    void buildCountry();
    void header();
    void requestBoxState();
    void applyBoxState(const Error& err, const level::Boxes& boxes);
    void fillPanel();
    void buildFlags();
    void flagTapped(long long country);
    void changeCountry(int step);
    void stageTapped(int index);
    void nationalTeam();
    void start();
    void claim();
    void tips();
    void remember();
    void listen();
    void stopListening();
    void makeDragArea();
    void showMember(const std::string& member, bool on);

    engine::Agent::Ptr agent_;
    component::PopupLayout layout_;
    int continent_ = 1, degree_ = 1;
    level::StageId selected_ = 0;
    engine::Value record_;
    long long shown_ = 0, frontier_ = 0;
    std::vector<int> countries_;
    bool nation_ = false;
    matchMap::MapPtr map_;
    engine::Node::Ptr mapHolder_;
    std::map<long long, matchMap::FlagPtr> flags_;
    engine::Node::Ptr barNode_;
    engine::Value close_;
    bool shownNow_ = false;
    engine::ListenerId challId_ = 0, energyId_ = 0;
    matchMap::DragArea dragArea_;
    int boxGeneration_ = 0;
};
using MapScreenPtr = std::shared_ptr<MapScreen>;

MapScreenPtr current();

// The stage panel's texts of a stage record (empty ones for none) and the
// energy as count/max, as the stage maps write them.
void writeStagePanel(const component::PopupLayout& layout, const engine::Value& record);
void writeEnergy(const component::PopupLayout& layout, long long count);

}  // namespace velmora::matchLevel
