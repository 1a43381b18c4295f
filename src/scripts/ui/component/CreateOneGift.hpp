#pragma once
// The reward tile: one kind of reward (an icon and a count) drawn in the
// layout "res://res/ui/Resources/activity_giftsignin_selection.ccb". The
// award popup, the sign-in pages, the level-gift rows, the mail
// attachments and the reward tooltips all show rewards with it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Node.hpp"
#include "engine/Value.hpp"
#include "kilnplugins/gameui/UIBase.hpp"
#include "kilnplugins/kiln_ex.hpp"
#include "scripts/actions/eightStarAction.hpp"

namespace velmora::component {

inline constexpr const char* kGiftClass = "CreateOneGift";
inline constexpr const char* kGiftLayout = "res://res/ui/Resources/activity_giftsignin_selection.ccb";
inline constexpr const char* kGiftTimeline = "settings.actions.obtain_award";
inline constexpr const char* kRewardSheet = "res://res/icon/icon_reward.plist";
inline constexpr const char* kEquipSheet = "res://res/icon/icon_equip.plist";
inline constexpr const char* kItemSheet = "res://res/icon/icon_item.plist";

// Where tile i (from 1) of n sits in its holding frame: 80 apart, at most
// five to a row, each row centred; with several rows the first lies 80
// above the frame's origin.
std::pair<double, double> gridPosition(int i, int n);

// Adds a button listener that goes with the current full-screen module (or
// with `own` when no module runs), and also with `own`, the agent of the
// widget that listens, should that go first.
void bindToModule(const gameui::Selector& sel, const engine::Agent::Ptr& own, std::function<void()> fn);

// The mask colour of a quality 1 to 6 (none for another quality).
std::optional<engine::Color> qualityColor(long long quality);

// The frame of a sprite sheet as a picture under the holder (through the
// animation cache, 24 frames a second); a frame the sheet lacks, or a sheet
// that cannot be read, draws nothing and logs a line naming `who`.
engine::Node::Ptr sheetIcon(const engine::Node::Ptr& holder, const std::string& sheet, const std::string& frame,
                            const std::string& who);

class CreateOneGift : public KilnObject {
public:
    engine::Agent::Ptr rtAgent;
    engine::Node::Ptr rootNode;
    gameui::Symbols symbols;
    gameui::Selectors selectors;
    engine::Value data;                           // the value of one reward kind
    engine::Value index;                          // the kind: a key of the reward record
    engine::Node::Ptr shake;                      // the icon drawn last
    eightStarAction::StarBurstPtr obj;            // the star burst, while it runs
    std::optional<long long> nIndex, signInTime;  // sign-in mode: the tile's day and today
    int isGet = 0;                                // sign-in mode: 1 claimed

    // `new`: builds the layout under the parent at x, y; draws nothing yet.
    void init(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, engine::Value value, double x, double y,
              engine::Value kind);

    void initOneSignInGift();
    void setIsGetGift(long long day, long long today, int claimed);
    void setSignDays(long long day);
    void setDoubleAward();
    void initLevelGift();
    void initOneMailGift();
    void initOneTipsGift();
    void initGetGiftInfo();
    void showDailyQuestGift();
    void playGiftAction(std::function<void()> callback = {});
    void removeAction();
    void addGetGiftListener(std::function<void()> callback);
    // Undoes a tapped claim that the server refused: today's cell offers it again.
    void restoreClaim();
    void removeReward();
    void remvoe();
    void changeReward(engine::Value value);
    void getOneGift();

    // The count as shown ("" for none), and the icon frames drawn, in order.
    const std::string& countText() const { return count_; }
    const std::vector<std::string>& iconFrames() const { return frames_; }
    // What a tap on the tip button and on the claim button do.
    void tapTips();
    void tapClaim();

    // The layout member of that name, null when the layout lacks it.
    gameui::WidgetPtr member(const std::string& name) const;

private:
    void drawIcon();
    void addIcon(const std::string& sheet, int fps, int flag, const std::string& frame);
    void setCount(const std::string& text);
    void showMember(const char* name, bool shown);

    std::string count_;
    std::vector<std::string> frames_;
    std::vector<engine::Node::Ptr> icons_;
    std::function<void()> stopPlayer_;  // removes the entrance player while it runs
    std::function<void()> onClaim_;
};
using GiftPtr = std::shared_ptr<CreateOneGift>;

// `new` through the class registry.
GiftPtr createOneGift(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, engine::Value value, double x,
                      double y, engine::Value kind);

// Where a tap on a tile's tip button goes (the reward tooltip): the tile's
// agent, its value and its kind. Without one the tap is only logged.
using TipsOpener = std::function<void(const engine::Agent::Ptr&, const engine::Value&, const engine::Value&)>;
void setTipsOpener(TipsOpener opener);

}  // namespace velmora::component
