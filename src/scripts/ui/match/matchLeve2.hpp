#pragma once
// The earlier stage map `matchLeve2`: one country of a continent on the
// stage map's layout, with a degree chosen per stage on the map itself and
// one progress box per degree. Nothing opens it (no screen name); it is
// built with make() and shown with (continent or nil, closing callback).
//
// Its stage data comes from the older campaign module (level1): stages by
// position, the three degrees' progress positions p1, p2, p3 and the box
// record by country number (country id less 100; 0 not claimed, 1 claimed).
// Its neighbours are the live ones behind small adapters here: the older
// country map (`country`) whose taps arrive as level1::evClubChange with the
// index, the flag tile addressed by its place, the box presenter by the box
// names "normal", "difficult" and "verydifficult".
//
// A harder degree opens for a stage only once the easier one has beaten it
// and that degree's progress has reached it. A claim that fails draws the
// boxes again from the module's record, so the claim comes back.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Dispatcher.hpp"
#include "engine/Value.hpp"
#include "scripts/logic/level.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/ui/match/countryMap.hpp"
#include "scripts/uiManager.hpp"

namespace velmora::matchLeve2 {

inline constexpr const char* kLayout = "res://res/ui/Resources/match_map.ccb";
inline constexpr const char* kBar = "res://res/ui/Resources/match/bg_mainstage_bar.png";
inline constexpr double kBarWidth = 78, kBarHeight = 16;
inline constexpr const char* kClosedText = "此国家没有开启";
inline constexpr level::StageId kGuideStage = 11102001;
inline constexpr int kGuideLesson = 22;
// The degree buttons and their marks, normal first.
inline constexpr const char* kDegreeButtons[3] = {"bt_main_normal", "bt_main_difficult", "bt_main_verydifficult"};
inline constexpr const char* kDegreeMarks[3] = {"bg_main_normal_s", "bg_main_difficult_s", "bg_main_verydifficult_s"};
// The box presenter's names of the three degrees' boxes.
inline constexpr const char* kBoxNames[3] = {"normal", "difficult", "verydifficult"};

// The box name's degree 1 to 3; nothing for another name.
std::optional<int> boxDegree(const std::string& name);

// The flag tile as this screen addresses it: built by its place, its flag
// drawn with (the shown country's place or none, the country id), its taps
// reported by place. Underneath, the live tile, never greyed by its frontier.
class PlaceFlag {
public:
    PlaceFlag(engine::Agent::Ptr agent, gameui::WidgetPtr parent, int place);
    void createCountryIcon(std::optional<int> shownPlace, long long country);
    void addCountryListener(std::function<void(int place)> callback);
    void selectedShow();
    void selectedHide();
    void closeCountry();
    const matchMap::FlagPtr& tile() const { return tile_; }
    int place() const { return place_; }

private:
    engine::Agent::Ptr agent_;
    gameui::WidgetPtr parent_;
    int place_;
    matchMap::FlagPtr tile_;
};

class Leve2Screen : public uiManager::Screen, public std::enable_shared_from_this<Leve2Screen> {
public:
    static std::shared_ptr<Leve2Screen> make(const engine::Agent::Ptr& agent);
    void show(const engine::Values& args) override;
    void tryShow() override;

    bool press(const std::string& selector) const;
    bool shown(const std::string& member) const;
    bool enabled(const std::string& member) const;
    std::string textOf(const std::string& member) const;
    const component::PopupLayout& layout() const { return layout_; }

    int continent() const { return continent_; }
    int degree() const { return degree_; }
    long long shownCountry() const { return country_; }
    level::StageId stage() const { return stage_; }
    long long position() const { return position_; }
    const matchMap::OldMapPtr& map() const { return map_; }
    const std::vector<std::shared_ptr<PlaceFlag>>& flags() const { return flags_; }
    // Degree d's bar value; none while it has no bar.
    std::optional<double> bar(int degree) const;
    // A drag on the drag area from x0 to x1, as the finger would make it.
    void drag(double x0, double x1);
    bool dragEnabled() const;

protected:
    void onHide(const engine::Values& args) override;

private:
    void build(const engine::Agent::Ptr& agent);
    bool live() const;
    void buildCountry();
    std::optional<level::StageId> countryStage(long long country);
    void degreeRules(long long position);
    void markDegree(int degree);
    void setDegreeEnabled(int degree, bool on);
    void boxes();
    void fillPanel();
    void stageTapped(int index);
    void degreeTapped(int degree);
    void flagTapped(int place);
    void changeCountry(int step);
    void start();
    void claim(int degree);
    void makeDragArea();
    void showMember(const std::string& member, bool on);
    long long progress(int degree) const;  // p1, p2, p3; 0 while unknown
    int placeOf(long long country) const;  // 1 to 7; 0 when not in the continent

    engine::Agent::Ptr agent_;
    component::PopupLayout layout_;
    int continent_ = 1, degree_ = 1;
    level::StageId stage_ = 0;
    long long position_ = 0, country_ = 0;
    std::vector<long long> countries_;
    matchMap::OldMapPtr map_;
    engine::Node::Ptr mapHolder_;
    bool marking_ = false;  // the screen itself marks the map: no stage tap
    std::vector<std::shared_ptr<PlaceFlag>> flags_;
    std::array<engine::Node::Ptr, 3> bars_;
    engine::Value close_;
    bool shownNow_ = false;
    engine::ListenerId clubId_ = 0, energyId_ = 0;
    matchMap::DragArea dragArea_;
};
using Leve2ScreenPtr = std::shared_ptr<Leve2Screen>;

}  // namespace velmora::matchLeve2
