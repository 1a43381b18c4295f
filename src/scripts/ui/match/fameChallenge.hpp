#pragma once
// The famous-team challenge "ui.match.fameChallenge" (screen
// "fameChallenge"), a placeholder nothing opens: a left panel with the
// friend points and the owned card of instance id 1, and eight made-up
// teams two to a row (`FamousTeam`, class "FamousTeam"), whose numbers come
// from the engine's generator. Rows and panel slide in 0.5 s after the build
// and out on hide ("settings.uiEffect.fameSelectorEffect"), behind the
// input lock of the tween player. A tap on a team does nothing.
//
// Without the card of instance id 1 the panel shows the friend points only:
// no card, empty attribute labels.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Value.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/uiEffect/UIChangeEffect.hpp"
#include "scripts/uiManager.hpp"

namespace velmora::fameChallenge {

inline constexpr const char* kModule = "ui.match.fameChallenge";
inline constexpr const char* kName = "fameChallenge";
inline constexpr const char* kLayout = "res://res/ui/Resources/match_famous.ccb";
inline constexpr const char* kRowLayout = "res://res/ui/Resources/match_famous_selection.ccb";
inline constexpr const char* kRowClass = "FamousTeam";
inline constexpr int kTeams = 8;
inline constexpr double kRowHeight = 142, kSecondX = 300, kRowStartX = 610;
inline constexpr double kListW = 618, kListH = 568;
inline constexpr double kEntranceDelay = 0.5, kLeaveDelay = 0.5;
inline constexpr long long kFriendPointsMax = 240;
inline constexpr long long kCardUuid = 1;
// The ten attributes in the order of the labels font_famous_1 to font_famous_10.
inline constexpr const char* kAttributes[10] = {"spe", "str", "sho", "int", "ste", "pas", "dri", "awa", "fig", "bal"};

class FamousTeam : public component::MemberWidget {
public:
    engine::Agent::Ptr rtAgent;
    gameui::WidgetPtr ccb;
    engine::Value team;  // {name, avatar}
    long long battle = 0, cost = 0;

    void init(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, const engine::Value& team, double x,
              double y);
    void showSuccess(bool flag);
    // Taps of the row's button, for as long as the current full-screen module runs.
    void addListener(std::function<void()> callback);
};
using FamousTeamPtr = std::shared_ptr<FamousTeam>;
FamousTeamPtr createFamousTeam(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent,
                               const engine::Value& team, double x = 0, double y = 0);

class FameScreen : public uiManager::Screen, public std::enable_shared_from_this<FameScreen> {
public:
    static std::shared_ptr<FameScreen> make(const engine::Agent::Ptr& agent);
    void show(const engine::Values& args) override;
    void tryShow() override;

    bool press(const std::string& selector) const;
    std::string textOf(const std::string& member) const;
    const component::PopupLayout& layout() const { return layout_; }
    const std::vector<FamousTeamPtr>& teams() const { return teams_; }
    const std::vector<engine::Node::Ptr>& rows() const { return rows_; }
    // The big card of the left panel; none without the card.
    const engine::Node::Ptr& card() const { return card_; }

protected:
    void onHide(const engine::Values& args) override;

private:
    void build(const engine::Agent::Ptr& agent);
    void leftPanel();

    engine::Agent::Ptr agent_;
    component::PopupLayout layout_;
    std::vector<FamousTeamPtr> teams_;
    std::vector<engine::Node::Ptr> rows_;
    engine::Node::Ptr card_;
    UIChangeEffectPtr effect_;
    bool shownNow_ = false, closing_ = false;
};
using FameScreenPtr = std::shared_ptr<FameScreen>;

}  // namespace velmora::fameChallenge
