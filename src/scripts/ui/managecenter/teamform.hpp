#pragma once
// The formation screen "ui.managecenter.teamform" (screen "teamform"): the
// eight formations as tiles on a strip of two pages, four a page, with two
// page dots. A tap on a choosable tile sets that formation at once with its
// best line-up ("form.setform"); closing hands the line-up set last on this
// screen back to the opener (none when none was set). An error reply does
// not forget a formation set earlier on the same screen, since that one is
// in use now.
//
// show takes (return callback). Built afresh on every opening with the
// opener's agent; what it keeps is held weakly by its timers and listeners.

#include <functional>
#include <memory>
#include <vector>

#include "engine/Agent.hpp"
#include "scripts/ui/component/cardSubWidgets.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/ui/managecenter/formSelectors.hpp"
#include "scripts/uiManager.hpp"

namespace velmora::teamFormScreen {

inline constexpr const char* kModule = "ui.managecenter.teamform";
inline constexpr const char* kName = "teamform";
inline constexpr const char* kLayout = "res://res/ui/Resources/team_formation.ccb";
inline constexpr double kPageWidth = 940;

// The line-up record the return callback gets, in a Value.
struct LineUpValue : engine::Object {
    formation::LineUpPtr lineUp;
    explicit LineUpValue(formation::LineUpPtr l) : lineUp(std::move(l)) {}
};
inline formation::LineUpPtr lineUpIn(const engine::Value& v) {
    auto held = v.as<LineUpValue>();
    return held ? held->lineUp : nullptr;
}

class FormScreen : public uiManager::Screen, public std::enable_shared_from_this<FormScreen> {
public:
    static std::shared_ptr<FormScreen> make(const engine::Agent::Ptr& agent);
    // (return callback taking the line-up record, or nil)
    void show(const engine::Values& args) override;
    void tryShow() override;
    bool press(const std::string& selector) const;
    bool visible() const;

    const component::PopupLayout& layout() const { return layout_; }
    // The tiles by index 1 to 8 (entry 0 is index 1); null until its details came.
    const std::vector<teamTiles::FormSelectorPtr>& tiles() const { return tiles_; }
    // Whether dot 1 or 2 is lit.
    bool dotLit(int n) const;
    // What the scroll reports at its end.
    void pageReached(int page);
    formation::LineUpPtr handBack() const { return handBack_; }

protected:
    void onHide(const engine::Values& args) override;

private:
    void build();
    void tile(int index, const formation::Detail& detail);
    engine::Agent::Ptr agent_;
    component::PopupLayout layout_;
    engine::Node::Ptr strip_;
    ui::NodePtr scroll_;
    std::vector<teamTiles::FormSelectorPtr> tiles_;
    teamTiles::FormGroupPtr group_ = std::make_shared<teamTiles::FormGroup>();
    formation::LineUpPtr lineUp_, handBack_;
    std::vector<component::DotPtr> dots_;
    int lit_ = 0;
    engine::Value back_;
    bool shown_ = false;
};
using FormScreenPtr = std::shared_ptr<FormScreen>;
FormScreenPtr current();

}  // namespace velmora::teamFormScreen

namespace velmora::teamTacticsScreen {

inline constexpr const char* kModule = "ui.managecenter.tactics";
inline constexpr const char* kName = "teamTactics";
inline constexpr const char* kLayout = "res://res/ui/Resources/team_tactical.ccb";

// The tactics screen "ui.managecenter.tactics" (screen "teamTactics"): asks
// "form.gettactics" when built and shows the four tactics, the one in use
// marked. A tap marks a tactic; closing sends "form.settactics" only when
// the marked one is not the one in use. After an error fetching the tactics
// it shows no tiles and closing sends nothing.
class TacticsScreen : public uiManager::Screen, public std::enable_shared_from_this<TacticsScreen> {
public:
    static std::shared_ptr<TacticsScreen> make(const engine::Agent::Ptr& agent);
    void show(const engine::Values& args) override;
    void tryShow() override;
    bool press(const std::string& selector) const;
    bool visible() const;
    const component::PopupLayout& layout() const { return layout_; }
    const std::vector<teamTiles::TacticsSelectorPtr>& tiles() const { return tiles_; }
    int marked() const { return marked_; }

protected:
    void onHide(const engine::Values& args) override;

private:
    void mark(int index, int tid, bool choice);
    engine::Agent::Ptr agent_;
    component::PopupLayout layout_;
    std::vector<teamTiles::TacticsSelectorPtr> tiles_;
    int marked_ = 0, current_ = 0, chosen_ = 0;
    bool shown_ = false;
};
using TacticsScreenPtr = std::shared_ptr<TacticsScreen>;
TacticsScreenPtr current();

}  // namespace velmora::teamTacticsScreen
