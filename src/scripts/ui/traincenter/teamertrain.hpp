#pragma once
// The feeding screen "ui.traincenter.teamertrain" (screen "teamertrain"):
// the player picks a footballer (the target), then cards to consume (the
// materials); the screen shows what they give and cost and, every two
// seconds in turn with the current level, the level they would reach. The
// feed ("card.eat") runs under the app-wide input lock, which lifts however
// the request ends; a success plays the feeding presenter and the result
// screen, whose end refreshes the lists and lowers the gold.
//
// Tiles are built once per card and reused: a list change only moves, shows
// and hides them. A list shows its cards' tiles in view at once and the rest
// a few a frame (or when asked for), so that 300 cards open within a frame;
// `built` holds the cards in the order the lists first showed them, made or not.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Value.hpp"
#include "kilnplugins/gameui/trailer.hpp"
#include "scripts/actions/trainActions.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/ui/component/FootballerCard.hpp"
#include "scripts/ui/component/HorizontalScroll.hpp"
#include "scripts/ui/component/cardSubWidgets.hpp"
#include "scripts/ui/component/goldShow.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/uiManager.hpp"

namespace velmora::teamertrain {

inline constexpr const char* kModule = "ui.traincenter.teamertrain";
inline constexpr const char* kLayout = "res://res/ui/Resources/train_remove.ccb";
inline constexpr const char* kBar = "res://res/ui/Resources/userinterface/bar_exp_1.png";
inline constexpr double kBarWidth = 260, kBarHeight = 16, kMarkerRun = 264;
inline constexpr double kTileStep = 138, kTouchWidth = 1935, kTouchHeight = 215, kVisibleWidth = 947;
inline constexpr double kPreviewPeriod = 2, kPanelFade = 0.2;
// A preview levels up at most this often: a record with absurd values cannot hold the screen.
inline constexpr int kMaxPreviewLevels = 1000;
inline constexpr const char* kHintNoTarget = "已上场的球员或者受保护的球员不会出现在这里";
inline constexpr const char* kHintTarget = "选择需要牺牲的球员";
inline constexpr const char* kCapped = "已达到培养的上限,请突破之后在进培养";
inline constexpr const char* kWarnGrade = "您选择的卡牌有A级以上卡牌,\n是否确定培养？";
inline constexpr const char* kWarnTrained = "您选择的卡牌有培养过的卡牌,\n是否确定培养？";

// The experience a level asks of a card of that quality.
double requirement(long long lv, long long quality);

// Where E experience takes a target.
struct Preview {
    long long lv = 1;  // the level shown (the cap when it is reached)
    double nexp = 0, need = 0;
};
Preview preview(long long lv, long long quality, double nexp, double need, long long maxLv, double gain);

// The warning the selection brings, by the first card (in tile order) that is
// above quality 3 or has been trained; none when no card is either.
std::optional<std::string> warningFor(const std::vector<cards::CardPtr>& selected);

class TeamerTrainScreen : public uiManager::Screen, public std::enable_shared_from_this<TeamerTrainScreen> {
public:
    engine::Agent::Ptr agent;
    component::PopupLayout layout;
    component::GoldShowPtr gold;
    component::HorizontalScrollPtr scroll;
    component::BigRolePtr bigCard;
    TrainFlashPtr presenter;
    cards::CardPtr target;                                       // the card as it was chosen (the store swaps records)
    std::vector<cards::CardPtr> myCards, expCards, list;         // list: the one shown
    std::map<std::int64_t, component::FootballerCardPtr> tiles;  // the tiles made so far
    std::vector<std::int64_t> built;                             // tile order
    double gain = 0, cost = 0;
    engine::Value snapshot;

    static std::shared_ptr<TeamerTrainScreen> make(const engine::Agent::Ptr& opener);
    void show(const engine::Values& args) override;

    bool press(const std::string& selector) const { return component::fireTap(layout.selectors, selector); }
    std::string textOf(const std::string& member) const;
    bool shown(const std::string& member) const;
    engine::Node::Ptr node(const std::string& member) const { return layout.node(member); }
    bool materialPhase() const { return target != nullptr; }
    bool startEnabled() const;
    bool switchEnabled(int quality) const;
    // The selected cards' uuids in tile order.
    std::vector<std::int64_t> selection() const;
    // The uuids of the list shown, in order.
    std::vector<std::int64_t> shownIds() const;
    // A card's tile, made now if a list has shown the card and its tile is not made yet.
    component::FootballerCardPtr tileOf(std::int64_t uuid);
    // Whether every card of the list shown has its tile made.
    bool allTilesMade() const;
    double barValue(int panel) const;
    bool feeding() const { return feeding_; }
    // What switch `quality` does when it turns on or off.
    void toggleQuality(int quality, bool on);

protected:
    void onHide(const engine::Values& args) override;

private:
    void readCards();
    void layoutList(std::vector<cards::CardPtr> cards, bool clearSelection);
    component::FootballerCardPtr makeTile(const cards::CardPtr& card);
    void placeTile(const component::FootballerCardPtr& tile, std::size_t index) const;
    void makeTilesAhead(std::size_t count);
    bool selected(std::int64_t uuid) const;
    void select(std::int64_t uuid, bool on);
    const cards::CardPtr& cardOf(std::int64_t uuid) const;
    void tapped(const component::FootballerCardPtr& tile, const cards::CardPtr& card);
    void chooseTarget(const cards::CardPtr& card);
    void showTarget();
    void clearTarget();
    std::vector<cards::CardPtr> materialList() const;
    void recompute();
    void refreshSwitches();
    void restartPreview();
    void stopPreview();
    void tick();
    void writePreview();
    void start();
    void send(const cards::CardPtr& looked, std::vector<std::int64_t> ids);
    void fed(const cards::CardPtr& looked);
    void refreshStep();
    void writeCount(std::optional<long long> count);
    void startPrompt();
    void stopPrompt();

    std::map<std::int64_t, cards::CardPtr> firstSeen_;  // the card each tile is (or will be) made with
    std::set<std::int64_t> selectedAhead_;              // selected before their tiles were made
    engine::ListenerId tileMaker_ = 0;
    std::optional<engine::TimerId> previewTimer_;
    engine::Agent::Ptr promptAgent_;
    gameui::trailer::RunningPtr prompt_, changeRole_;
    engine::Node::Ptr stripInner_, strip_;
    std::array<engine::Node::Ptr, 2> bars_{};
    std::array<double, 2> markerX_{};
    int panelShown_ = 0;
    bool feeding_ = false, hidden_ = false;
};

std::shared_ptr<TeamerTrainScreen> current();

}  // namespace velmora::teamertrain
