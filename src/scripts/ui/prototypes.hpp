#pragma once
// Three prototype modules beside the live screens, opened by no route: the
// bare skeleton of a screen module `templete` (the account layout, empty
// handlers, the screen contract), `test`, which builds the main screen's
// layout and prints "K", the name and the button of every button event, and
// `testStadium`, a first stadium over made-up rows.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "kilnplugins/gameui/Group.hpp"
#include "kilnplugins/gameui/ScrollView.hpp"
#include "kilnplugins/ui/ui.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/ui/component/CreateStadiumSelection.hpp"
#include "scripts/ui/component/cardSubWidgets.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/ui/managecenter/formSelectors.hpp"
#include "scripts/uiManager.hpp"

namespace velmora::prototypes {

inline constexpr const char* kTemplete = "templete";
inline constexpr const char* kTemplateLayout = "res://res/ui/Resources/account.ccb";
inline constexpr const char* kTest = "test";
inline constexpr const char* kTestLayout = "res://res/ui/Resources/mainui.ccb";

// The skeleton: shown and hidden, nothing else.
class Templete : public uiManager::Screen {
public:
    component::PopupLayout layout;
    void show(const engine::Values& args) override;
    void tryShow() override;
    bool shown() const;

protected:
    void onHide(const engine::Values& args) override;
};
std::shared_ptr<Templete> newTemplete(const engine::Agent::Ptr& agent);

// The layout `test` built last, while its agent lives.
const component::PopupLayout* testLayout();

// ---- testStadium ("ui.testStadium", screen "testStadium") ----
inline constexpr const char* kTestStadiumModule = "ui.testStadium";
inline constexpr const char* kStadiumLayout = "res://res/ui/Resources/stadium.ccb";
inline constexpr int kProtoTabs = 4;
inline constexpr double kProtoMexp = 5000;

// One made-up row: level, detail text, experience.
struct ProtoRow {
    long long level = 0;
    std::string detail;
    long long exp = 0;
};
using ProtoRows = std::array<std::vector<ProtoRow>, kProtoTabs>;
// The rows of the four tabs, every number drawn from the engine's generator.
ProtoRows drawProtoRows();
// A row's target: a screen name, a list (which opens nothing), or none.
struct ProtoTarget {
    std::string screen;
    std::vector<std::string> list;
    bool isList = false;
};
ProtoTarget protoTarget(int tab, int row);

class TestStadium : public uiManager::Screen, public std::enable_shared_from_this<TestStadium> {
public:
    static std::shared_ptr<TestStadium> make(const engine::Agent::Ptr& agent);
    engine::Agent::Ptr agent;
    component::PopupLayout layout;
    ProtoRows data;  // drawn once per run of the module
    int tab = 1;
    std::shared_ptr<gameui::Group> group;
    gameui::ScrollView::Ptr list;
    std::vector<component::StadiumRowPtr> rows;
    std::int64_t selectedUuid = 0;  // the card picked last; 0 for none
    ui::NodePtr pager;
    std::vector<component::DotPtr> dots;
    int litDot = 0;
    teamTiles::FormSelectorPtr formTile;
    teamTiles::TacticsSelectorPtr tacticTile;

    void show(const engine::Values& args) override;
    void tryShow() override;
    bool shown() const;
    // Shows tab k's rows (1 to 4).
    void selectTab(int k);
    // A tap on a row: its target, when it is a screen name, opens without arguments.
    void rowTapped(int row);
    void pageShown(int page);
    // A tap on a card tile: the card picked before loses its mark.
    void cardPicked(const cards::CardPtr& card);

protected:
    void onHide(const engine::Values& args) override;

private:
    void build();
    void cardPages();
    void formAndTactic();
};
std::shared_ptr<TestStadium> currentTestStadium();

}  // namespace velmora::prototypes
