#pragma once
// Small widgets that show a footballer or a page position in other screens:
//   CreateBigRole     (module createRoleInfoCard) the large card with name and line badge
//                     ("res://res/ui/Resources/universal_role_image.ccb");
//   FootballerForm    a name beside a line icon ("universal_rolename_selection.ccb");
//   footballTeamIcon  (module footballerTeamIcon) a small card picture on the
//                     formation court with name, selection circle and entrance
//                     ("universal_role_card_famous.ccb");
//   CreateOneDot      one page dot of a centred row ("dot.ccb").

#include <functional>
#include <memory>
#include <string>

#include "engine/Agent.hpp"
#include "engine/Dispatcher.hpp"
#include "engine/Node.hpp"
#include "engine/Value.hpp"
#include "kilnplugins/gameui/UIBase.hpp"
#include "kilnplugins/kiln_ex.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/ui/component/popupLayout.hpp"

namespace velmora::component {

inline constexpr const char* kBigRoleLayout = "res://res/ui/Resources/universal_role_image.ccb";
inline constexpr const char* kFormLayout = "res://res/ui/Resources/universal_rolename_selection.ccb";
inline constexpr const char* kHeadLayout = "res://res/ui/Resources/universal_role_card_famous.ccb";
inline constexpr const char* kDotLayout = "res://res/ui/Resources/dot.ccb";
inline constexpr const char* kCircleSheet = "res://res/effect/effect_role.plist";

class CreateBigRole : public MemberWidget {
public:
    gameui::WidgetPtr rootNode;
    std::function<void()> selectCallback;
    void init(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, const cards::CardPtr& card,
              bool showName);
    void addListener(std::function<void()> callback = {});
    void remove();

private:
    engine::Agent::Ptr agent_;
};
using BigRolePtr = std::shared_ptr<CreateBigRole>;

class FootballerForm : public MemberWidget {
public:
    engine::Agent::Ptr rtAgent;
    gameui::WidgetPtr rootNode;
    // A card's record, or one with `id` (else `resId`), optional `location` and `name`.
    void init(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, const engine::Value& record);
    void setPosition(double x, double y);
    std::pair<double, double> getPosition() const;
    void serialMove(double seconds, double x, double y, std::function<void()> callback = {});
    // Nothing calls it; the plate answers no tap.
    void addTapListener(std::function<void()>) {}
    // The line drawn, 1 to 4 (0 for none).
    int line() const { return line_; }

private:
    int line_ = 0;
};
using FormPtr = std::shared_ptr<FootballerForm>;

class footballTeamIcon : public MemberWidget {
public:
    engine::Agent::Ptr _rtAgent;
    gameui::WidgetPtr ccb;
    cards::CardPtr data;
    double moveTime = 0;
    engine::Node::Ptr cardNode;
    engine::Dispatcher<> evChangForPos, evBtChange;
    engine::Value star, index;

    void init(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, cards::CardPtr card, double wait);
    void setFootballTeamName();
    void hideFootballTeamName();
    const engine::Node::Ptr& getCardNode() const { return cardNode; }
    void addListener(std::function<void(const cards::CardPtr&, const std::shared_ptr<footballTeamIcon>&)> callback);
    void clearSelectBgs();
    void moveTo(std::function<void()> callback = {});
    void createLightCircle();
    void setAlphaCcb(double r, double g, double b);
    void updataFootballIcon(cards::CardPtr card);
    void remove();

private:
    void drawPicture();
};
using HeadPtr = std::shared_ptr<footballTeamIcon>;

class CreateOneDot : public MemberWidget {
public:
    engine::Agent::Ptr rtAgent;
    gameui::WidgetPtr fatherNode, rootNode;
    void init(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, int i, int n);
    void dotShow();
    void dotHide();
    void remove();
};
using DotPtr = std::shared_ptr<CreateOneDot>;

// Where dot i of n sits: 30 apart, centred on the parent's origin.
double dotX(int i, int n);

// `new` of each through the class registry.
BigRolePtr createBigRole(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, const cards::CardPtr& card,
                         bool showName);
FormPtr createFootballerForm(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent,
                             const engine::Value& record);
// A card's plate: its line and its name.
FormPtr createFootballerForm(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent,
                             const cards::CardPtr& card);
HeadPtr createTeamIcon(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, cards::CardPtr card,
                       double wait);
DotPtr createOneDot(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, int i, int n);

}  // namespace velmora::component
