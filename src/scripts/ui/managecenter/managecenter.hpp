#pragma once
// The management centre "ui.managecenter.managecenter" (screen
// "managecenter"): the club's logo, level and name, the leadership in use
// against the limit, team power and the five team ratings on the radar, and
// the line-up on the pitch (formationPosComp, flag 1). The player chooses a
// pitch footballer, picks a candidate from the strip below the swap panel
// and swaps them; runs the one-tap best line-up; and opens the squad,
// formation, tactics, equipment and warehouse screens by their names.
//
// Two views: the main view, and the editing view (the editing header, the
// swap panel and the strip) after a tap on a head or on the adjust button.
// The first close from the editing view goes back to the main view, the
// next closes the screen.
//
// The best line-up holds an input filter that lets nothing through until its
// request ends, whichever way it ends (a reply, an error, an error the
// request layer has shown, no connection). A best line-up with open slots
// is sent too; the pitch then shows the open slots empty and a timed message
// says why. show takes no arguments; the screen is built afresh on every
// opening with the opener's agent.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "kilnplugins/ui/ui.hpp"
#include "scripts/actions/upgradeActions.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/logic/formation.hpp"
#include "scripts/ui/component/FootballerCard.hpp"
#include "scripts/ui/component/formationPosComp.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/ui/managecenter/CreatePentagon.hpp"
#include "scripts/ui/managecenter/lineup.hpp"
#include "scripts/uiManager.hpp"

namespace velmora::managecenter {

inline constexpr const char* kModule = "ui.managecenter.managecenter";
inline constexpr const char* kName = "managecenter";
inline constexpr const char* kLayout = "res://res/ui/Resources/team.ccb";
inline constexpr const char* kGuideKey = "team";
inline constexpr const char* kPanelGuideKey = "lineup";
inline constexpr double kRadarCentre = 119;
inline constexpr pentagon::Values kRadarStart{1550, 1350, 1750, 1500, 1500};
inline constexpr double kRadarSpeed = 6000;
inline constexpr double kHeadsAfter = 0.1;
// The candidate strip: pages of eight in two rows of four.
inline constexpr int kPerPage = 8, kPerRow = 4;
// Tiles made with the strip (the page in view and the next), then a page a frame.
inline constexpr std::size_t kTilesAtOnce = 2 * kPerPage, kTilesPerFrame = kPerPage;
inline constexpr double kCellWidth = 133, kCellHeight = 170, kPageWidth = 540, kStripHeight = 350;
// The best mark: in, held, out.
inline constexpr double kBestIn = 0.3, kBestHold = 0.5, kBestOut = 0.3;
inline constexpr double kDim = 100 / 255.0;

// The candidates for the footballer in `slot` of the line-up, best type id first:
// the owned footballers off the pitch that fit every footballer of that slot's line.
std::vector<cards::CardPtr> candidates(const formation::LineUp& lineUp, int slot,
                                       const std::vector<cards::CardPtr>& owned);
// Where the n-th candidate (from 1) stands: page, x and y.
struct Cell {
    int page = 1;
    double x = 0, y = 0;
};
Cell cellOf(int n);
// The radar's targets for the ratings {attack, defence, speed, technique, co-operation}.
pentagon::Values radarTargets(const formation::Ratings& r);

class ManageCenter : public uiManager::Screen, public std::enable_shared_from_this<ManageCenter> {
public:
    static std::shared_ptr<ManageCenter> make(const engine::Agent::Ptr& agent);
    void show(const engine::Values& args) override;
    void tryShow() override;

    bool press(const std::string& selector) const;
    std::string textOf(const std::string& member) const;
    bool shown(const std::string& member) const;
    bool editing() const { return editing_; }
    bool open() const { return open_; }
    bool locked() const { return lock_.has_value(); }

    const component::PopupLayout& layout() const { return layout_; }
    const component::PitchPtr& pitch() const { return pitch_; }
    const PentagonPtr& radar() const { return radar_; }
    const LineupPtr& panel() const { return panel_; }
    // The candidates' tiles made so far, in the candidates' order.
    const std::vector<component::FootballerCardPtr>& strip() const { return strip_; }
    const std::vector<cards::CardPtr>& candidatesShown() const { return stripCards_; }
    const std::vector<cards::CardPtr>& owned() const { return owned_; }
    const FightChangePtr& badge() const { return badge_; }
    formation::LineUpPtr lineUp() const { return lineUp_; }
    const engine::Agent::Ptr& agent() const { return agent_; }

    // A tap on the head of that slot, as the head's button gives it.
    void chooseHead(int slot);
    // The formation screen's return.
    void formationReturned(const formation::LineUpPtr& record);
    // What the strip's scroll reports at its end.
    void pageReached(int page);

protected:
    void onHide(const engine::Values& args) override;
    // Closing the editing view goes back to the main view.
    bool staysOnHide() const override { return editing_; }

private:
    void build();
    void fillClub();
    void writeFigures();
    void buildRadar();
    void buildPitch();
    void wireHeads();
    void choose(const cards::CardPtr& card, const component::HeadPtr& head);
    void restoreHeads();
    void ensurePanel(const cards::CardPtr& card);
    void makeStrip(const cards::CardPtr& footballer, int slot);
    void removeStrip();
    void makeTiles(std::size_t count);
    void candidateTapped(std::size_t k, const cards::CardPtr& card);
    void deselectCandidate();
    void replaced(int slot, const cards::CardPtr& out, const cards::CardPtr& in);
    void clearEditing();
    void setView(bool editing);
    void adjust();
    void bestLineUp();
    // The pitch after a whole line-up was set: its heads change in place, or
    // are built again when a slot is opened or filled.
    void showLineUp(const formation::LineUpPtr& record);
    void unlock();
    // Shows the change of team power; when it has gone, lifts the lock and shows `notice` (unless "").
    void powerChange(long long now, long long before, const std::string& notice = "");
    void changed(int n);
    void openAtOnce(const char* name);
    void registerHooks();

    engine::Agent::Ptr agent_;
    component::PopupLayout layout_;
    std::shared_ptr<ManageCenterAction> presenter_;
    formation::LineUpPtr lineUp_;
    std::vector<cards::CardPtr> owned_;
    engine::Node::Ptr pitchHolder_, panelHolder_, stripMoved_, stripCells_;
    component::PitchPtr pitch_;
    PentagonPtr radar_;
    LineupPtr panel_;
    std::vector<component::FootballerCardPtr> strip_;
    std::vector<cards::CardPtr> stripCards_;
    std::optional<std::size_t> selected_;
    int stripLocation_ = 0, pages_ = 0;
    ui::NodePtr stripScroll_;
    engine::Node::Ptr stripTouch_;
    FightChangePtr badge_;
    std::optional<ui::FilterHandle> lock_;
    engine::ListenerId formListener_ = 0, sellListener_ = 0, tileMaker_ = 0;
    bool editing_ = false, open_ = false, shownOnce_ = false;
};
using ManageCenterPtr = std::shared_ptr<ManageCenter>;

// The centre built last, while alive.
ManageCenterPtr current();

}  // namespace velmora::managecenter
