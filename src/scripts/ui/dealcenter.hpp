#pragma once
// The card draw "ui.dealcenter" (screen "dealcenter"): four capsule machines.
// Machines 1 to 3 draw one card, machine 4 ten (from account level 5); each
// draw is paid with a contract of the machine's colour or with crystals, and
// machines 2 and 3 give a free draw every 12 and 24 hours by the device
// clock. The server decides the cards and the price; the screen asks first
// where it can, applies the reply's cost and contract count, loads the new
// cards' pictures and hands them to the reveal (dealcenteraction).
//
// Everything lives on a child agent of the opener's; hide removes it, so no
// countdown, reveal or tutorial hook outlives the screen. Input is locked
// from a draw tap until the reveal starts, the draw is refused or a question
// waits, and released on every outcome of the requests.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Agent.hpp"
#include "engine/Value.hpp"
#include "kilnplugins/animation.hpp"
#include "kilnplugins/ui/ui.hpp"
#include "scripts/actions/dealcenteraction.hpp"
#include "scripts/guide/tutorialContract.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/uiManager.hpp"

namespace velmora::uiDealcenter {

inline constexpr const char* kModule = "ui.dealcenter";
inline constexpr const char* kLayout = "res://res/ui/Resources/dealcenter.ccb";
inline constexpr const char* kTileLayout = "res://res/ui/Resources/dealcenter_selection.ccb";
inline constexpr const char* kTileClass = "gameui.CreateDealSelector";
inline constexpr const char* kBallSheet = "res://res/effect/effect_dealcenter.plist";
inline constexpr const char* kIconSheet = "res://res/icon/icon_dealcenter.plist";
inline constexpr const char* kBagFullText = "卡牌数量已达上限，请消耗卡牌！";
inline constexpr const char* kTenLevelText = "等级5级开启";
inline constexpr long long kBagFullCode = 203011;
inline constexpr long long kTenDrawLevel = 5;
inline constexpr long long kAskAfterGuide = 502;  // before it is done a draw asks nothing
inline constexpr double kTileSpacing = 215;
inline constexpr double kSpinSeconds = 1;
inline constexpr double kGuideRearmSeconds = 2;

struct Machine {
    const char* colour;  // "#RRGGBB"
    long long price;     // crystals; 0 for none
    const char* priceText;
    double period;                 // seconds between free draws; 0 for none
    const char* contractQuestion;  // asked when a contract pays
};
// Machine k from 1 to 4.
const Machine& machine(int k);
// The question before a crystal draw.
std::string crystalQuestion(long long price);
// Seconds until machine k's next free draw, never below 0; 0 for a machine without free draws.
double remaining(int k, const engine::Value& times, double now);

// The device clock in seconds; tests set their own until the engine's next reset.
double deviceClock();
void setDeviceClock(std::function<double()> clock);

// One machine's tile.
class CreateDealSelector : public component::MemberWidget {
public:
    engine::Agent::Ptr rtAgent;
    gameui::WidgetPtr root;
    engine::Value times;
    int k = 0;
    std::function<void(int)> drawCallback;

    void init(const engine::Agent::Ptr& agent, int k, const engine::Node::Ptr& parent, const engine::Value& times,
              std::function<void(int)> draw);
    // Stores the list and restarts the countdown.
    void setTimes(const engine::Value& list, int k);
    // The draw button's tap: the tap sequence of the screen that wired it.
    void spin();
    gameui::WidgetPtr drawButton() const {
        return member(std::string(tutorial::member::dealcenterStartPrefix) + std::to_string(k));
    }
    double left() const { return left_; }
    bool counting() const { return timer_ != 0; }
    bool spinning() const { return spinning_; }

private:
    void startCountdown();
    void tick();
    void showLeft();
    engine::Agent::Ptr ballAgent_;
    std::shared_ptr<Animation> ball_;
    engine::Node::Ptr still_, turning_;
    engine::TimerId timer_ = 0;
    double left_ = 0;
    bool spinning_ = false;
};
using DealSelectorPtr = std::shared_ptr<CreateDealSelector>;
// `new` through the class registry, then built.
DealSelectorPtr createDealSelector(const engine::Agent::Ptr& agent, int k, const engine::Node::Ptr& parent,
                                   const engine::Value& times, std::function<void(int)> draw);

class DealCenterScreen : public uiManager::Screen, public std::enable_shared_from_this<DealCenterScreen> {
public:
    engine::Agent::Ptr agent;  // the screen's own child agent
    component::PopupLayout layout;
    std::array<DealSelectorPtr, 4> tiles{};
    DealCenterActionPtr presenter;

    static std::shared_ptr<DealCenterScreen> make(const engine::Agent::Ptr& opener);
    void show(const engine::Values& args) override;
    void tryShow() override;

    // The tap on machine k's draw button, in its order: lock, free draw,
    // before the guide's mark, contract query, question, draw.
    void tap(int k);
    // The draw itself: cue, the machine's draw, the tile's spin.
    void draw(int k);
    void singleDraw(int k);
    void tenDraw();

    // The tutorial's hooks. guideDeal waits for the tap on machine k's draw
    // button with touches restricted to it, then disables it and continues;
    // asked again while it waits or within the re-arm time it stops the guide
    // cleanly (`stop`) instead of hanging it.
    void guideDeal(std::function<void()> next, int k, std::function<void()> stop = {});
    void guideUnLockButton(std::function<void()> next, int k);
    // Lifts the touch restriction of a waiting guideDeal (the guide stopped).
    void liftGuideFilter();

    bool press(const std::string& selector) const;
    bool shownNow() const { return shown_; }
    bool hidden() const { return hidden_; }
    std::string textOf(const std::string& member) const;

protected:
    void onHide(const engine::Values& args) override;

private:
    void showContract(int k, double count);
    void showCrystal();
    void afterCost(int k, const engine::Value& retval);
    std::optional<engine::Value> callback_;
    bool shown_ = false, hidden_ = false;
    bool guideWaiting_ = false, guideCooling_ = false;
    std::optional<ui::FilterHandle> guideFilter_;
};

std::shared_ptr<DealCenterScreen> current();

}  // namespace velmora::uiDealcenter
