#pragma once
// The reward tooltip and the equipment icon:
//   CreateTopTips          explains one reward (opened from a reward tile's tip
//                          button) or shows every reward of a box with the box's
//                          caption ("res://res/ui/Resources/universal_item_tips.ccb",
//                          on a stage of its own, fading in and out);
//   CreateLotterySelector  a small tile with one equipment picture
//                          ("res://res/ui/Resources/universal_reward_selection.ccb").

#include <memory>
#include <string>

#include "engine/Agent.hpp"
#include "engine/Value.hpp"
#include "kilnplugins/gameui/UIBase.hpp"
#include "kilnplugins/gameui/trailer.hpp"
#include "kilnplugins/kiln_ex.hpp"
#include "scripts/logic/equip.hpp"
#include "scripts/ui/component/CreateOneGift.hpp"
#include "scripts/ui/component/popupLayout.hpp"

namespace velmora::component {

inline constexpr const char* kTipsClass = "CreateTopTips";
inline constexpr const char* kTipsLayout = "res://res/ui/Resources/universal_item_tips.ccb";
inline constexpr const char* kEquipIconClass = "CreateLotterySelector";
inline constexpr const char* kEquipIconLayout = "res://res/ui/Resources/universal_reward_selection.ccb";

class CreateTopTips : public KilnObject {
public:
    engine::Agent::Ptr rtAgent;
    OwnStagePopupPtr rootNode;
    gameui::Symbols symbols;
    gameui::Selectors selectors;
    engine::Value data;   // the reward value, or the box's reward record
    engine::Value index;  // the kind, or the box number
    std::string bName;    // the box family, "level" or "daily"
    gameui::trailer::Tween showHandler, hideHandler;

    // `new`: on its own stage, fading in; the close button fades it out.
    void init(const engine::Agent::Ptr& agent);
    void initAwardTipsInfo(engine::Value value, engine::Value kind);
    void initBoxAwardTips(engine::Value record, const std::string& family, long long box);

    // What a tap on the close button does.
    void close();
    bool isShown() const { return shown_ && rootNode && rootNode->alive(); }
    std::string text(const char* member) const;
    // The reward tiles it holds, the single one or the box's.
    const std::vector<GiftPtr>& gifts() const { return gifts_; }

private:
    void write(const char* member, int size, const std::string& text, double wrap = 0);
    GiftPtr addTile(const char* holder, const engine::Value& value, const engine::Value& kind, double x, double y);

    std::vector<GiftPtr> gifts_;
    bool shown_ = false;
};
using TopTipsPtr = std::shared_ptr<CreateTopTips>;

TopTipsPtr createTopTips(const engine::Agent::Ptr& agent);
// The tooltips on screen now, oldest first.
std::vector<TopTipsPtr> shownTips();
// The card list text of a `cards` value: training cards counted per id first, then the others one by one.
std::string cardListText(const engine::Value& cards);
// The caption of a box ("" for one the tables lack).
std::string boxCaption(const std::string& family, long long box);
// Makes the reward tiles' tip buttons open the tooltip; done at start-up.
void installRewardTips();

class CreateLotterySelector : public KilnObject {
public:
    engine::Agent::Ptr rtAgent;
    engine::Node::Ptr rootNode;
    gameui::Symbols symbols;
    gameui::Selectors Selectors;
    std::optional<equip::Prototype> data;  // the equipment shown
    engine::Node::Ptr shake;               // the icon

    // `new`: without a prototype it draws one of the equipment index at random.
    // The tile's layout is its own unless another is given.
    void init(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, std::optional<equip::Prototype> record,
              double x, double y, const std::string& layoutUri = kEquipIconLayout);
    void removeReward();
    void remvoe();
    void changeReward(const equip::Prototype& record);
    // The icon frame drawn, "" for none.
    const std::string& frame() const { return frame_; }

private:
    void drawIcon();
    std::string frame_;
};
using EquipIconPtr = std::shared_ptr<CreateLotterySelector>;

// The record a tile's `new` is given: an equipment record or type id (its
// prototype), a record carrying only a `resId` (that icon), else none.
std::optional<equip::Prototype> equipRecordOf(const engine::Value& record);

namespace createEquip {
EquipIconPtr create(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent,
                    std::optional<equip::Prototype> record = std::nullopt, double x = 0, double y = 0);
}

}  // namespace velmora::component
