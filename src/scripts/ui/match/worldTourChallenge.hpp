#pragma once
// The world tour "ui.match.worldTourChallenge" (screen "worldTourChallenge"),
// the campaign's entry: the five continents as tiles on the horizontal
// carousel, each with a button per degree. A drag turns the carousel one
// slot (whatever its length; none while a turn runs); only the centred
// tile's buttons act. An open continent and degree opens the stage map
// ("matchLevel") over the tour; a closed one answers with the campaign
// module's refusal ("关卡难度未解锁!", or the level that opens it). Closing
// fires evRefreshDailyQuest every time.
//
// `CreateContinentsSelector` is one continent's tile.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Value.hpp"
#include "kilnplugins/ui/ui.hpp"
#include "scripts/guide/tutorialContract.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/ui/match/nodes_turn_x.hpp"
#include "scripts/uiManager.hpp"

namespace velmora::worldTourChallenge {

inline constexpr const char* kModule = "ui.match.worldTourChallenge";
inline constexpr const char* kName = "worldTourChallenge";
inline constexpr const char* kLayout = "res://res/ui/Resources/match_continents.ccb";
inline constexpr const char* kTileLayout = "res://res/ui/Resources/match_continents_selection.ccb";
inline constexpr std::string_view kGuideKey = tutorial::layout::matchContinents;

// The carousel's settings on the world tour.
nodes_turn_x::Settings carouselSettings();

class CreateContinentsSelector : public component::MemberWidget {
public:
    engine::Agent::Ptr rtAgent;
    int index = 1;
    std::string args;  // the drop text, kept and not shown
    gameui::WidgetPtr rootNode;

    void init(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, int index, const std::string& text);
    void showLock(long long reached);
    // The three buttons call back with (index, degree 1 to 3).
    void addContinentsListener(std::function<void(int, int)> callback);
};
using TilePtr = std::shared_ptr<CreateContinentsSelector>;
TilePtr createContinentsSelector(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, int index,
                                 const std::string& text);

class TourScreen : public uiManager::Screen, public std::enable_shared_from_this<TourScreen> {
public:
    static std::shared_ptr<TourScreen> make(const engine::Agent::Ptr& agent);
    void show(const engine::Values& args) override;
    void tryShow() override;

    bool press(const std::string& selector) const;
    const component::PopupLayout& layout() const { return layout_; }
    const nodes_turn_x::Nodes_turn::Ptr& carousel() const { return carousel_; }
    const std::vector<TilePtr>& tiles() const { return tiles_; }
    // A drag on the drag area from x0 to x1.
    void drag(double x0, double x1);
    bool dragEnabled() const;
    // The degree button of a tile, as its tap does.
    void degreeTapped(int continent, int degree);

protected:
    void onHide(const engine::Values& args) override;

private:
    void build(const engine::Agent::Ptr& agent);
    bool live() const;
    void removeDragArea();

    engine::Agent::Ptr agent_;
    component::PopupLayout layout_;
    std::vector<TilePtr> tiles_;
    nodes_turn_x::Nodes_turn::Ptr carousel_;
    engine::Node::Ptr dragNode_;
    engine::ListenerId dragBegin_ = 0, dragEnd_ = 0;
    double dragStart_ = 0;
    engine::Value close_;
    bool shownNow_ = false;
};
using TourScreenPtr = std::shared_ptr<TourScreen>;

TourScreenPtr current();

}  // namespace velmora::worldTourChallenge
