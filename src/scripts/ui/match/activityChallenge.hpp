#pragma once
// The two activity challenges, one screen over the twin table: the club
// challenge "ui.match.club" (screen "club") and the national-team challenge
// "ui.match.countryChallenge" (screen "countryChallenge"). Each asks for
// today's tries at every building, then stacks its five stage cards on the
// vertical carousel and slides them in. A card's start checks the player's
// level for its place and the tries, sends "level.prepare" (continent 6),
// remembers the choice at once, and opens the versus screen with the
// reply's record. A reply without a record opens nothing. Closing slides the
// cards out, calls the opener's callback and fires evRefreshDailyQuest.

#include <memory>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Value.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/ui/match/activityStages.hpp"
#include "scripts/ui/match/clubBlueComp.hpp"
#include "scripts/ui/match/nodes_turn_y.hpp"
#include "scripts/uiEffect/UIChangeEffect.hpp"
#include "scripts/uiManager.hpp"

namespace velmora::activityChallenge {

inline constexpr int kContinent = 6;  // the activity stages' continent in "level.prepare"

struct Twin {
    const char* name;
    const char* module;
    const char* layout;
    const activityStages::Stages& (*stages)();
    const char* content;  // the card holder and carousel frame
    const char* energy;
    int nation;              // "level.prepare"'s nation and the remembered mode
    int kind;                // the stage cards' kind
    const char* waitHook;    // lets only the first card's start through
    const char* effectHook;  // freezes the stack
    const char* add;
    const char* close;
};
const Twin& club();
const Twin& country();

nodes_turn_y::Settings carouselSettings();

class ChallengeScreen : public uiManager::Screen, public std::enable_shared_from_this<ChallengeScreen> {
public:
    static std::shared_ptr<ChallengeScreen> make(const engine::Agent::Ptr& agent, const Twin& twin);
    // (closing callback or none)
    void show(const engine::Values& args) override;
    void tryShow() override;

    const Twin& twin() const { return *twin_; }
    bool press(const std::string& selector) const;
    const component::PopupLayout& layout() const { return layout_; }
    const std::vector<clubBlueComp::CardPtr>& cards() const { return cards_; }
    const std::vector<engine::Node::Ptr>& holders() const { return holders_; }
    const nodes_turn_y::Nodes_turn_y::Ptr& carousel() const { return carousel_; }
    engine::Node::Ptr stack() const { return stack_; }
    // What a card's start does once its press effect has played.
    void cardTapped(const clubBlueComp::CardPtr& card);

protected:
    void onHide(const engine::Values& args) override;

private:
    void build(const engine::Agent::Ptr& agent);
    void buildCards();
    void showEnergy();
    bool live() const;

    const Twin* twin_ = nullptr;
    engine::Agent::Ptr agent_;
    component::PopupLayout layout_;
    engine::Node::Ptr stack_;
    std::vector<engine::Node::Ptr> holders_;
    std::vector<clubBlueComp::CardPtr> cards_;
    nodes_turn_y::Nodes_turn_y::Ptr carousel_;
    UIChangeEffectPtr effect_;
    engine::ListenerId energyListener_ = 0;
    engine::Value close_;
    bool shownNow_ = false, closing_ = false;
};
using ChallengeScreenPtr = std::shared_ptr<ChallengeScreen>;

// The newest instance of the twin's screen, if it lives.
ChallengeScreenPtr current(const Twin& twin);

}  // namespace velmora::activityChallenge
