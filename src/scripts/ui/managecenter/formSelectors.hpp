#pragma once
// The formation and tactic tiles and the tables they draw from.
//   CreateFormSelector     one formation ("team_formation_selection.ccb"):
//                          level, name, experience bar, the eleven slots'
//                          bonus rows and a small pitch of position names;
//                          choosable through AddSelection, which sends
//                          "form.setform" with the best line-up for it.
//   CreateTacticsSelector  one tactic ("team_tactical_selection.ccb"): its
//                          tint and picture, level, three line rows and bar.
// The formation screen, the tactics screen and the stadium show them.
//
// The tiles of one formation screen share a group: the tile accepted last
// and the current marks of all of them. A group lives as long as the screen
// that made it (a tile built alone gets a group of its own), so the memory
// of the last accepted tile starts afresh with each opening.
//
// A choosable tile sends its line-up on every tap, also with slots that no
// footballer fills (0 there); when the formation is set, a timed message
// tells the player which lines are short and why.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Geometry.hpp"
#include "engine/Node.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "scripts/logic/formation.hpp"
#include "scripts/logic/tactics.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/ui/managecenter/testFormFilter.hpp"

namespace velmora::teamTiles {

inline constexpr const char* kFormLayout = "res://res/ui/Resources/team_formation_selection.ccb";
inline constexpr const char* kTacticLayout = "res://res/ui/Resources/team_tactical_selection.ccb";
inline constexpr const char* kRowLayout = "res://res/ui/Resources/universal_rolename_selection.ccb";
inline constexpr const char* kBar = "res://res/ui/Resources/userinterface/bg_formation_bar.png";
inline constexpr const char* kMarker = "res://res/ui/Resources/userinterface/bg_managercenter_018.png";
inline constexpr double kBarWidth = 162, kBarHeight = 10;
inline constexpr double kTileSpacing = 235;
inline constexpr double kFormRowStep = 24, kTacticRowStep = 26;
// A tactic row's text stands between its line badge and the end of its
// wide plate: two properties fit at 14 pixels, wider texts are drawn smaller.
inline constexpr const char* kTacticRowText = "font_framerolename_5_property";
inline constexpr double kTacticRowTextWidth = 160;
inline constexpr double kDimmed = 0.5;

// ---- tables ----
// The position name of a position code (11 "LW" ... 41 "GK"); "" for another code.
std::string positionName(int code);
// The colour of a position code's line (its first digit); white for another.
engine::Color lineColour(int code);
// The position codes of a formation's slots, slot 1 first, by index 1 to 8 (zeros for another index).
std::array<int, 11> slotCodes(int index);
// The tactic of index 1 to 4 (1001 ...), and the index of a tactic id (0 for none).
int tacticOf(int index);
int tacticIndex(int tid);
// The tint of a tactic tile by index 1 to 4.
engine::Color tacticTint(int index);
// The bar's fill, exp / mexp within 0 … 1 (full without a next level).
double barFill(double exp, std::optional<double> mexp);
// "Lv." and the level.
std::string levelText(std::int64_t lv);

// ---- the formation tile ----
struct FormArgs {
    formation::Detail detail;
    formation::LineUpPtr formInfo;  // the line-up in use when the tiles were built; none on the stadium
};

class CreateFormSelector;
struct FormGroup {
    std::map<int, std::weak_ptr<CreateFormSelector>> tiles;  // by index
    int lastAccepted = 0;                                    // 0 for none
    // The owned footballers read once for all tiles built at one moment; none: each tile reads them.
    std::shared_ptr<const std::vector<testFormFilter::Footballer>> owned;
};
using FormGroupPtr = std::shared_ptr<FormGroup>;

class CreateFormSelector : public component::MemberWidget {
public:
    using SetCallback = std::function<void(const Error& err, const formation::LineUpPtr& lineUp)>;
    engine::Agent::Ptr rtAgent;
    gameui::WidgetPtr ccb;
    int index = 0;
    FormArgs args;
    FormGroupPtr group;
    // Of AddSelection: what changeForm gave and whether taps act.
    bool possible = false, choosable = false;
    testFormFilter::Result kept;

    // Builds the tile in the host at (0, 0) when single, else at (index − 1) × 235.
    void init(const engine::Agent::Ptr& agent, const engine::Node::Ptr& host, FormArgs a, int index, bool single,
              FormGroupPtr group = nullptr);
    // Redraws rows, bar and level (name and small pitch stay).
    void updateSelectorShow(const FormArgs& a);
    void AddSelection(SetCallback callback);
    int formationId() const;
    bool currentShown() const { return shown("frame_frameformation_current"); }
    double brightness() const;
    // What the rows and the small pitch show, for tests: (position, text) by row; names by marker.
    std::vector<std::pair<std::string, std::string>> rows() const;
    std::vector<std::string> markers() const;
    double barValue() const;
    void remove();

private:
    void drawRows();
    void drawBar(double exp, std::optional<double> mexp);
    void tapped();
    SetCallback callback_;
    std::vector<std::shared_ptr<component::MemberWidget>> rows_;
    std::vector<engine::Node::Ptr> markers_;
    engine::Node::Ptr bar_;
};
using FormSelectorPtr = std::shared_ptr<CreateFormSelector>;
FormSelectorPtr createFormSelector(const engine::Agent::Ptr& agent, const engine::Node::Ptr& host, FormArgs a,
                                   int index, bool single, FormGroupPtr group = nullptr);

// ---- the tactic tile ----
class CreateTacticsSelector : public component::MemberWidget {
public:
    engine::Agent::Ptr rtAgent;
    gameui::WidgetPtr ccb;
    int index = 0;
    tactics::Detail args;

    void init(const engine::Agent::Ptr& agent, const engine::Node::Ptr& host, int index, tactics::Detail a,
              bool single);
    // A tap on the tile calls back with (index, tactic id).
    void tacticsAddListner(std::function<void(int index, int tid)> callback);
    void updateTacticsShow(const tactics::Detail& a);
    void setMarked(bool on) { showMember("frame_frametactical_current", on); }
    bool marked() const { return shown("frame_frametactical_current"); }
    std::vector<std::string> rows() const;
    // Each property row's members (its plate, badges and text).
    const std::vector<std::shared_ptr<component::MemberWidget>>& rowWidgets() const { return rows_; }
    double barValue() const;
    void remove();

private:
    void draw();
    std::vector<std::shared_ptr<component::MemberWidget>> rows_;
    engine::Node::Ptr bar_;
};
using TacticsSelectorPtr = std::shared_ptr<CreateTacticsSelector>;
TacticsSelectorPtr createTacticsSelector(const engine::Agent::Ptr& agent, const engine::Node::Ptr& host, int index,
                                         tactics::Detail a, bool single);

}  // namespace velmora::teamTiles
