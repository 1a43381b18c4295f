#pragma once
// The earlier position-change screen "ui.managecenter.teamadmin": a pitch
// of the line-up, the chosen footballer's property panel and the property
// panels of every owned footballer of his line who is off the pitch. A tap
// on a panel's button sends "form.changePos" for the chosen footballer's
// slot and, after the reply, shows the screen again for the footballer who
// came on; a tap on a head shows it for that head's footballer. It checks
// neither leadership nor names, as the management centre does.
//
// Not in the screen manager's table: nothing in the game opens it. show
// takes the chosen footballer's uuid (and the opener's close callback);
// showing another footballer rebuilds the pitch and the panels in place, and
// the close callback runs only when the screen is closed.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Agent.hpp"
#include "kilnplugins/gameui/ScrollView.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/ui/component/dailyWidgets.hpp"
#include "scripts/ui/component/footballerinfo.hpp"
#include "scripts/ui/component/formationPosComp.hpp"

namespace velmora::teamadmin {

inline constexpr const char* kModule = "ui.managecenter.teamadmin";
inline constexpr const char* kLayout = "res://res/userinterface/ui/Resources/adminteam.ccb";
inline constexpr double kRowHeight = 220, kViewW = 500, kViewH = 350;

// The replacements for the footballer: owned footballers of his location,
// not him and not in the line-up, in the owned list's order.
std::vector<cards::CardPtr> replacements(const cards::CardPtr& chosen, const std::vector<cards::CardPtr>& owned,
                                         const std::vector<std::int64_t>& lineUp);
// The list's content height for n panels.
double contentHeight(std::size_t n);

class TeamAdminScreen : public component::StageScreen, public std::enable_shared_from_this<TeamAdminScreen> {
public:
    std::vector<cards::CardPtr> owned;  // taken when the screen is built
    cards::CardPtr chosen;
    std::optional<int> slot;  // the chosen footballer's slot
    component::PitchPtr pitch;
    component::FootballerInfoPtr panel;
    std::vector<component::FootballerInfoPtr> list;
    gameui::ScrollView::Ptr scroll;

    static std::shared_ptr<TeamAdminScreen> make(const engine::Agent::Ptr& agent);
    // A replacement's button, as its panel fires it.
    void replaceWith(std::int64_t uuid);

protected:
    void onShow(const engine::Values& args) override;
    void onClose() override {}

private:
    void clear();
    void reopen(std::int64_t uuid);
    engine::Node::Ptr pitchNode_;
};

std::shared_ptr<TeamAdminScreen> current();

}  // namespace velmora::teamadmin
