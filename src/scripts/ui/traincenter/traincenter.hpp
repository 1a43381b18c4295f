#pragma once
// The training centre "ui.traincenter.traincenter" (screen "traincenter"):
// the club's summary on the left and five training tiles
// (`CreateTrainSelector`), each opening its screen by name once the account
// has its level. The tiles come in by turns into a zigzag row half a second
// after building and all leave together on closing.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Geometry.hpp"
#include "engine/Value.hpp"
#include "kilnplugins/ui/ui.hpp"
#include "scripts/ui/component/dailyWidgets.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/uiEffect/UIChangeEffect.hpp"
#include "scripts/uiManager.hpp"

namespace velmora::traincenter {

inline constexpr const char* kModule = "ui.traincenter.traincenter";
inline constexpr const char* kLayout = "res://res/ui/Resources/train.ccb";
inline constexpr const char* kTileLayout = "res://res/ui/Resources/train_selection.ccb";
inline constexpr const char* kTileClass = "CreateTrainSelector";
inline constexpr double kEnterAfter = 0.5, kTileDelay = 0.05, kHideAfter = 0.5;
// The tiles stand this far apart and start this far above or below their row.
inline constexpr double kSelectorStep = 130, kSelectorOff = 640;

// One row of the tile table.
struct TileRow {
    const char* label;   // the label member of the tile layout
    const char* screen;  // the screen it opens
    long long level;     // the account level it needs
    const char* refused;
    engine::Color tint;
};
// The five rows in tile order. Tile 5 speaks of a national team but its gate is the level.
const std::array<TileRow, 5>& tiles();

class CreateTrainSelector : public component::LayoutRow {
public:
    int index = 0;  // 1 to 5
    TileRow row{};
    engine::Agent::Ptr hubAgent;  // what the tile's screen opens on
    // `new`: agent, parent widget, tile number, the table.
    void init(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, int index,
              const std::array<TileRow, 5>& table);
    gameui::WidgetPtr button() const { return member("bt_frametrain_button"); }
    // The press: the flash, then the screen or the level notice.
    void open();
    // Opens the member picker and then the tile's screen with the picked
    // card (tiles 1 and 2). Kept for the picker; no control calls it.
    void openWithPicker();
};
using TrainSelectorPtr = std::shared_ptr<CreateTrainSelector>;

class TrainCenterScreen : public uiManager::Screen, public std::enable_shared_from_this<TrainCenterScreen> {
public:
    engine::Agent::Ptr agent;
    component::PopupLayout layout;
    std::vector<TrainSelectorPtr> tiles;  // emptied at once by closing
    UIChangeEffectPtr effect;             // the entrance's and closing's player

    static std::shared_ptr<TrainCenterScreen> make(const engine::Agent::Ptr& opener);
    void show(const engine::Values& args) override;
    bool press(const std::string& selector) const { return component::fireTap(layout.selectors, selector); }
    std::string textOf(const std::string& member) const;
    engine::Node::Ptr node(const std::string& member) const { return layout.node(member); }
    bool closed() const { return closing_; }

protected:
    void onHide(const engine::Values& args) override;

private:
    void fillLeft();
    void enter();
    std::vector<engine::Node::Ptr> tileNodes() const;
    bool closing_ = false;
};

std::shared_ptr<TrainCenterScreen> current();

}  // namespace velmora::traincenter
