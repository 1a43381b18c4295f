#pragma once
// The earlier campaign entry `countryFriendlyMatch`, on the world tour's
// layout: a globe turned a fifth of a circle per continent by a drag, one
// continent tile whose picture follows it, and below a carousel of the
// continent's flags with the centred country's name. Enter opens the live
// stage map on the centred country's continent in degree 1, for continents
// up to the normal degree's progress continent. Nothing opens it (no screen
// name); it is built with make().
//
// Its older neighbours stand here as adapters: the continent as the older
// campaign module (level1::getArea) gives it, the country list as the flat
// list of the 35, a tile that shows and hides itself.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Dispatcher.hpp"
#include "engine/Value.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/ui/match/nodes_turn_x.hpp"
#include "scripts/ui/match/worldTourChallenge.hpp"
#include "scripts/uiManager.hpp"

namespace velmora::countryFriendlyMatch {

inline constexpr const char* kLayout = "res://res/ui/Resources/match_continents.ccb";
inline constexpr const char* kFlagSheet = "res://res/icon/icon_country.plist";
inline constexpr const char* kNameSheet = "res://res/icon/icon_countryname.plist";
inline constexpr double kGlobeStep = 2 * 3.14159265358979323846 / 5;  // a fifth of a circle per continent
inline constexpr double kGlobeTime = 0.5, kStripRise = 160, kStripTime = 0.3;

// The frame names of a country in the flag and name sheets.
std::string flagFrame(long long country);
std::string nameFrame(long long country);
// The carousel's settings under the picker.
nodes_turn_x::Settings carouselSettings();

// The continent tile as the picker uses it: the world tour's tile, shown and
// hidden whole, one continent's picture at a time.
class ContinentTile {
public:
    ContinentTile(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent);
    void show();
    void hide();
    bool visible() const;
    void showPicture(int continent, bool on);
    void setLocked(bool on);
    bool locked() const;
    const worldTourChallenge::TilePtr& tile() const { return tile_; }

private:
    worldTourChallenge::TilePtr tile_;
};

class PickerScreen : public uiManager::Screen, public std::enable_shared_from_this<PickerScreen> {
public:
    static std::shared_ptr<PickerScreen> make(const engine::Agent::Ptr& agent);
    void show(const engine::Values& args) override;
    void tryShow() override;

    bool press(const std::string& selector) const;
    const component::PopupLayout& layout() const { return layout_; }
    int continent() const { return continent_; }
    const std::vector<long long>& countries() const { return countries_; }
    // The centred country; 0 before the strip is built.
    long long centred() const;
    const nodes_turn_x::Nodes_turn::Ptr& carousel() const { return carousel_; }
    const ContinentTile& tile() const { return *tile_; }
    double globeRotation() const;
    // Drags on the two areas from x0 to x1, as the finger would make them.
    void dragGlobe(double x0, double x1);
    void dragStrip(double x0, double x1);
    bool stripEnabled() const;
    bool globeEnabled() const;

protected:
    void onHide(const engine::Values& args) override;

private:
    void build(const engine::Agent::Ptr& agent);
    bool live() const;
    void buildStrip();
    void showName();
    void turnEnded(int step);
    engine::Node::Ptr dragArea(double x, double y, double w, double h, void (PickerScreen::*onEnd)(double, double),
                               engine::ListenerId& begin, engine::ListenerId& end);
    void removeArea(engine::Node::Ptr& node, engine::ListenerId& begin, engine::ListenerId& end);
    void enter();

    engine::Agent::Ptr agent_;
    component::PopupLayout layout_;
    int continent_ = 1;
    std::vector<long long> countries_;
    std::unique_ptr<ContinentTile> tile_;
    nodes_turn_x::Nodes_turn::Ptr carousel_;
    engine::Node::Ptr strip_, name_;
    double globeBase_ = 0;
    bool turning_ = false;
    engine::Node::Ptr globeArea_, stripArea_;
    engine::ListenerId globeBegin_ = 0, globeEnd_ = 0, stripBegin_ = 0, stripEnd_ = 0;
    double dragStart_ = 0;
    bool shownNow_ = false;
};
using PickerScreenPtr = std::shared_ptr<PickerScreen>;

}  // namespace velmora::countryFriendlyMatch
