#pragma once
// The award popup ("res://res/ui/Resources/obtain.ccb"): one reward tile per
// kind of a reward record, an entrance effect and a close button. Filling it
// also adds the reward to the client's copy of the account, the owned cards
// and the owned equipment, once, so screens show the new values before the
// next server query.
//
// Every caller goes the same way: create with no parent, initGetAwardInfo,
// then playAwardAction with a callback that calls AddCloseListener, so the
// close button answers only once the entrance has played.

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Node.hpp"
#include "engine/Stage.hpp"
#include "engine/Value.hpp"
#include "kilnplugins/gameui/UIBase.hpp"
#include "kilnplugins/kiln_ex.hpp"
#include "scripts/ui/component/CreateOneGift.hpp"

namespace velmora::createShowAward {

inline constexpr const char* kClass = "CreateShowAward";
inline constexpr const char* kLayout = "res://res/ui/Resources/obtain.ccb";
inline constexpr const char* kTimeline = "settings.actions.obtain";
inline constexpr const char* kTiles = "frame_framelottery_e";
inline constexpr const char* kClose = "bt_lottery_close";

class CreateShowAward : public KilnObject {
public:
    engine::Value args;  // the reward record
    engine::Agent::Ptr rtAgent;
    gameui::WidgetPtr fatherNode;  // null: the popup has a stage of its own
    engine::Node::Ptr rootNode;
    gameui::Symbols symbols;
    gameui::Selectors selectors;
    std::map<int, component::GiftPtr> awardList;  // slot from 1 -> tile

    // `new`: builds the layout; shows nothing else yet.
    void init(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, engine::Value reward);
    // Lays out the tiles, starts their effects and applies the record (only the first time).
    void initGetAwardInfo();
    // Plays the entrance (sound cue, fitting, timeline), then calls the callback.
    void playAwardAction(std::function<void()> callback = {});
    // Removes the star burst of every tile.
    void removeAction();
    // From now on a tap on the close button calls the callback, removes the
    // star bursts, hides the popup and resumes the tutorial.
    void AddCloseListener(std::function<void()> callback = {});

    // What a tap on the close button does: nothing before AddCloseListener
    // or once the popup is hidden.
    void close();
    bool isShown() const { return !hidden_ && rtAgent && !rtAgent->removed(); }
    bool closable() const { return closable_; }
    bool applied() const { return applied_; }
    const engine::Value& reward() const { return args; }
    // The tiles in slot order.
    std::vector<component::GiftPtr> gifts() const;
    // The stage of its own, when it has one.
    const engine::Stage2D::Ptr& stage() const { return stage_; }

private:
    void apply();

    engine::Stage2D::Ptr stage_;
    std::function<void()> stopPlayer_;  // removes the entrance player while it runs
    std::function<void()> onClose_;
    bool filled_ = false, applied_ = false, closable_ = false, listening_ = false, hidden_ = false;
};
using AwardPopup = CreateShowAward;

// `new` through the class registry; the parent may be null.
std::shared_ptr<CreateShowAward> create(engine::Agent::Ptr agent, const gameui::WidgetPtr& parent,
                                        engine::Value reward);
// The popups on screen now, oldest first.
std::vector<std::shared_ptr<CreateShowAward>> showing();

// Where a closing popup resumes the tutorial (on the popup's agent): the
// tutorial manager's resume unless replaced.
using GuideResume = std::function<void(const engine::Agent::Ptr&)>;
void setGuideResume(GuideResume resume);

}  // namespace velmora::createShowAward
