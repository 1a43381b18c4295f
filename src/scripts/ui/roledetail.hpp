#pragma once
// The footballer detail "ui.roledetail" (screen "roledetail"): one card in
// full. The big card slides in on the left and the data panel on the right;
// once both have arrived the nine attribute bars fill over a second. It reads
// only the card it is given: an owned card's record (by its uuid, else its
// type id), or a card object (the album's prototypes as level-1 cards).

#include <array>
#include <memory>
#include <string>

#include "engine/Agent.hpp"
#include "engine/Value.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/ui/component/cardSubWidgets.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/uiEffect/UIChangeEffect.hpp"
#include "scripts/uiManager.hpp"

namespace velmora::roledetail {

inline constexpr const char* kModule = "ui.roledetail";
inline constexpr const char* kLayout = "res://res/ui/Resources/universal_role_desc.ccb";
inline constexpr const char* kBar = "res://res/ui/Resources/userinterface/bar_exp_1.png";
inline constexpr double kBarWidth = 260, kBarHeight = 14, kScale = 180;
inline constexpr double kSlideAfter = 0.5, kFillSeconds = 1, kHideAfter = 0.5;

// The base field of bar i (1 to 9).
const char* barField(int i);
// The bar's fill and the marker's run for a base value: the true fraction of
// 180 kept within the bar (a value outside 0 to 180 fills it empty or full).
double barFraction(double base);
// "无" for skill 0, else the skill's name ("" for one the table lacks).
std::string skillText(long long skillId);
// The card an opener passes: a card object, or a record with `uuid` (owned) or `id`.
cards::CardPtr cardOf(const engine::Value& v);

class RoleDetailScreen : public uiManager::Screen, public std::enable_shared_from_this<RoleDetailScreen> {
public:
    engine::Agent::Ptr agent;
    component::PopupLayout layout;
    cards::CardPtr card;
    component::BigRolePtr bigCard;
    std::array<engine::Node::Ptr, 9> bars{};

    static std::shared_ptr<RoleDetailScreen> make(const engine::Agent::Ptr& opener);
    void show(const engine::Values& args) override;
    void tryShow() override;
    bool press(const std::string& selector) const;
    std::string textOf(const std::string& member) const;
    bool shown(const std::string& member) const;
    double barValue(int i) const;
    bool filled() const { return filled_; }
    bool arrived() const { return arrived_; }
    bool hidden() const { return hidden_; }

protected:
    void onHide(const engine::Values& args) override;

private:
    void fill();
    void fillBars();
    bool shown_ = false, hidden_ = false, arrived_ = false, filled_ = false;
    std::shared_ptr<UIChangeEffect> tweens_;
};

std::shared_ptr<RoleDetailScreen> current();

}  // namespace velmora::roledetail
