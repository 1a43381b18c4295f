#pragma once
// The stage map's widgets: `countryMap` (one country's map in one degree
// with a button for each club stage open so far, in a strict switch group),
// `countryButton` (one stage button: the opponent's crest, its name on the
// side the world map table gives, the unlock animation), the flag tile
// `CreateCountryFlagSelection` of the flag strip, and the older map `country`
// that only the developer panel builds.
//
// A stage button's node stands at the table's (x, y) in the map's content
// frame and its layout again at (x, y) inside it: at (2x, 2y) from the
// frame's origin, the map's bottom-left corner. A stage without a readable
// record gets a button without name or crest (the stage reader logs its
// file); a country without table entries gets no buttons and a warning.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Node.hpp"
#include "kilnplugins/gameui/ButtonSwitch.hpp"
#include "kilnplugins/gameui/Group.hpp"
#include "scripts/logic/level.hpp"
#include "scripts/ui/component/popupLayout.hpp"

namespace velmora::matchMap {

inline constexpr const char* kMapLayout = "res://res/ui/Resources/match_map_selection.ccb";
inline constexpr const char* kButtonLayout = "res://res/ui/Resources/match_mapicon_selection.ccb";
inline constexpr const char* kFlagLayout = "res://res/ui/Resources/match_mapicon_flag_selection.ccb";
inline constexpr double kFlagSpacing = 70;

// The degree's progress stage; before "level.getprogress" has answered, stage
// 1 of continent 1's first country in that degree (logged under `who`).
level::StageId progressStage(int degree, const char* who);

class countryButton : public component::MemberWidget {
public:
    engine::Agent::Ptr rtAgent;
    gameui::WidgetPtr ccb;
    level::StageId stageId = 0;
    int side = 1;
    std::function<void()> callback;

    void init(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, level::StageId id, int side,
              std::function<void()> callback);
    void startAni();
    void hideFrameIcom();
    void remove();
    std::shared_ptr<gameui::ButtonSwitch> switchButton() const;
};
using ButtonPtr = std::shared_ptr<countryButton>;

class countryMap : public component::MemberWidget {
public:
    engine::Agent::Ptr rtAgent;
    gameui::WidgetPtr ccb;
    int continent = 0, degree = 0;
    long long countryId = 0;
    std::vector<ButtonPtr> buttons;  // stage k at k - 1
    std::shared_ptr<gameui::Group> group;
    ButtonPtr animated;  // the button whose unlock plays, if any

    void init(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, int continent, int degree,
              long long country);
    // Turns on stage button `index` (1 to 10; a larger index does nothing),
    // which fires evChallClub with the index when it was off.
    void groupSelect(int index);
    void clearGroup();
    void setGroupId(int d) { degree = d; }
    struct Select {
        int continent;
        long long country;
        int degree;
    };
    Select getSelect() const { return {continent, countryId, degree}; }
    void remove();
    // The index 1 to 10 of the switch that is on; 0 for none.
    int selectedIndex() const;
};
using MapPtr = std::shared_ptr<countryMap>;

class CreateCountryFlagSelection : public component::MemberWidget {
public:
    engine::Agent::Ptr rtAgent;
    gameui::WidgetPtr ccb;
    int position = 1;
    long long countryId = 0;
    engine::Node::Ptr flag;

    void init(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, int position, long long country);
    // The flag, greyed after the frontier; the mark when `mark` is the tile's position.
    void createCountryIcon(long long mark, long long country);
    // Taps on a flag up to the frontier show the mark and call back with the country.
    void addCountryListener(long long frontier, std::function<void(long long)> callback);
    void selectedShow();
    void selectedHide();
    void statrCountry();
    void closeCountry();
    bool marked() const;
    bool greyed() const;
    // Fires the flag button's tap as a touch would.
    bool tap() const { return component::fireTap(selectors, "bt_mapicon_flag"); }
};
using FlagPtr = std::shared_ptr<CreateCountryFlagSelection>;

// The older map: built like countryMap up to the degree's present stage
// (level::getPresentId), that stage's button turned on at once; a tap
// reports the stage to level::evCountryChange. Without a country (as the
// developer panel builds it) it shows no buttons and says so.
class country : public component::MemberWidget {
public:
    engine::Agent::Ptr rtAgent;
    gameui::WidgetPtr ccb;
    int degree = 0;
    std::optional<long long> countryId;
    std::function<void()> callback;  // kept, never called
    std::vector<ButtonPtr> buttons;
    std::shared_ptr<gameui::Group> group;

    void init(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, int degree,
              std::optional<long long> country, std::function<void()> callback);
    void setGroupId(int d) { degree = d; }
};
using OldMapPtr = std::shared_ptr<country>;

// A stage map's drag area on a holder node: it catches drags over the
// rectangle and at a drag's end hands (begin x, end x) to the callback.
class DragArea {
public:
    void attach(const engine::Agent::Ptr& agent, const engine::Node::Ptr& holder);
    // Listens anew (an earlier pair of listeners goes), enabled.
    void start(double x, double y, double w, double h, std::function<void(double, double)> onEnd);
    void stopListening();
    // No listeners and no more drags caught.
    void stop();
    void setEnabled(bool on);
    // Enabled and listening for a drag's end.
    bool enabled() const;
    // Every drag listener off, as a tutorial step asks.
    void clearGestures();

private:
    engine::Agent::Ptr agent_;
    engine::Node::Ptr holder_;
    engine::ListenerId begin_ = 0, end_ = 0;
    std::shared_ptr<double> startX_ = std::make_shared<double>(0);
};

// `new` of each through the class registry.
ButtonPtr createCountryButton(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, level::StageId id,
                              int side, std::function<void()> callback = {});
MapPtr createCountryMap(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, int continent, int degree,
                        long long country);
FlagPtr createFlag(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, int position, long long country);
OldMapPtr createOldCountry(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, int degree,
                           std::optional<long long> country = std::nullopt, std::function<void()> callback = {});

}  // namespace velmora::matchMap
