#pragma once
// The member picker "ui.traincenter.selectmember" (screen "selectmember"):
// the owned footballers, best quality first, six to a row in a clipped
// vertical scroll view, with four position switches (forward, midfield,
// defence, goalkeeper) that filter the grid. A tapped card goes to the
// picker's callback. Only an operation of the training centre's tile that
// nothing calls opens it.
//
// The callback comes with the opening (newUI's extra argument) or with show
// (its first function). While shown, a card-list change lists the cards
// afresh and shows them all again.

#include <memory>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Value.hpp"
#include "kilnplugins/gameui/Group.hpp"
#include "kilnplugins/gameui/ScrollView.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/ui/component/FootballerCard.hpp"
#include "scripts/ui/component/dailyWidgets.hpp"

namespace velmora::selectmember {

inline constexpr const char* kModule = "ui.traincenter.selectmember";
inline constexpr const char* kLayout = "res://res/ui/Resources/selectteamer.ccb";
inline constexpr int kAll = 5, kColumns = 6;
inline constexpr double kCellW = 155, kCellH = 220, kViewW = 945, kViewH = 530;

// The cards of a filter (1 to 4 a line, 5 all), in the given order.
std::vector<cards::CardPtr> filtered(const std::vector<cards::CardPtr>& ordered, int filter);
// Where card k (from 1) stands: the top-left corner of its cell.
std::pair<double, double> cell(int k);
double contentHeight(std::size_t n);
// The owned footballers by quality, highest first.
std::vector<cards::CardPtr> orderedCards();

class SelectMemberScreen : public component::StageScreen, public std::enable_shared_from_this<SelectMemberScreen> {
public:
    std::vector<cards::CardPtr> ordered;
    int filter = kAll;
    gameui::ScrollView::Ptr scroll;
    std::vector<component::FootballerCardPtr> tiles;
    std::shared_ptr<gameui::Group> switches;
    engine::Value callback;

    static std::shared_ptr<SelectMemberScreen> make(const engine::Agent::Ptr& agent, const engine::Value& callback);
    void showGrid(int filter);

protected:
    void onShow(const engine::Values& args) override;
    void onClose() override;

private:
    void picked(const cards::CardPtr& card);
    engine::ListenerId listListener_ = 0;
};

std::shared_ptr<SelectMemberScreen> current();

}  // namespace velmora::selectmember
