#pragma once
// The training result screen "ui.traincenter.successBack" (screen
// "successback"): the footballer before and after feeding ("teamertrain"),
// star training ("teamerscoop") or a break-through ("teamerbreak"). Nine
// attribute bars grow from the before value to the after value over a
// second, on a scale of the card's ceiling (unclamped), beside the kind's
// block and its effect panels. A training presenter builds it and calls
// `show(before, after, kind, callback)`. The callback runs exactly once:
// when the kind's "success" ends, or when the player closes the screen
// first; star training never calls it (its presenter has already).

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/Agent.hpp"
#include "engine/Value.hpp"
#include "scripts/actions/effectPlay.hpp"
#include "scripts/logic/CardClass.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/uiManager.hpp"

namespace velmora::successBack {

inline constexpr const char* kModule = "ui.traincenter.successBack";
inline constexpr const char* kLayout = "res://res/ui/Resources/train_finish.ccb";
inline constexpr const char* kEffectLayout = "res://res/ui/Resources/train_action_third.ccb";
inline constexpr const char* kBar = "res://res/ui/Resources/userinterface/bar_exp_1.png";
inline constexpr double kBarWidth = 260, kBarHeight = 16, kGrowSeconds = 1;

// The effect panels, one each at most.
enum class Panel { TrainSuccess, ScoopSuccess, ScoopStar, ScoopLose, BreakSuccess };

// The field and label of attribute row i (1 to 9).
const char* rowField(int i);
const char* rowLabel(int i);
// The attribute ceiling of the card after: an owned card's, else the record's.
double ceilingOf(const engine::Value& after);
// A card's values as this screen reads them (its record with the prototype's
// and the derived fields filled in): the "after" a training screen passes,
// or, taken before the request, the snapshot.
engine::Value recordOf(const Card& card);

class SuccessBackScreen : public uiManager::Screen, public std::enable_shared_from_this<SuccessBackScreen> {
public:
    engine::Agent::Ptr opener, agent;  // agent: the screen's own, a child of the opener's
    component::PopupLayout layout;
    std::string kind;
    double ceiling = 0;
    std::array<engine::Node::Ptr, 9> bars{};

    static std::shared_ptr<SuccessBackScreen> make(const engine::Agent::Ptr& opener);
    void show(const engine::Values& args) override;
    bool press(const std::string& selector) const { return component::fireTap(layout.selectors, selector); }
    std::string textOf(const std::string& member) const;
    bool shown(const std::string& member) const;
    double barValue(int i) const;
    engine::Node::Ptr node(const std::string& member) const { return layout.node(member); }
    // The panel's layout while the screen holds it; null otherwise.
    const effects::Layout* panel(Panel p) const;
    bool hidden() const { return hidden_; }

protected:
    void onHide(const engine::Values& args) override;

private:
    void fillHeader(const engine::Value& before);
    void fillRows(const engine::Value& before, const engine::Value& after);
    void playKind(const engine::Value& before, const engine::Value& after);
    // Plays `action` of the timeline on a new panel; `then` after the end, before its close button hides.
    void playOn(Panel p, const std::string& timeline, const std::string& action, bool stars,
                std::function<void()> then = {});
    void callBack();
    std::map<Panel, effects::Layout> panels_;
    std::function<void()> callback_;
    bool shown_ = false, hidden_ = false;
};

std::shared_ptr<SuccessBackScreen> current();

}  // namespace velmora::successBack
