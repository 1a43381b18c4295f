#pragma once
// A footballer on the pitch (goalkeepers and the referee are kinds of it),
// driven as a state machine: entering a state stops his movement and starts
// the state's behaviour, which as a rule installs one movement in his place of
// the step order. The state table names the operation of each state 1 to 15.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scripts/core/matchInput.hpp"
#include "scripts/core/pitch.hpp"
#include "scripts/core/stepOrder.hpp"
#include "scripts/core/tables.hpp"
#include "scripts/rule/positionRule.hpp"

namespace velmora::match {

struct Scene;
class Team;

// The description a team (or the match, for the referee) gives the factory.
struct RoleRecord {
    std::string index = {};  // position name; "Referee" for the referee
    int teamid = 1;
    Team* team = nullptr;
    const PatrolEntry* posData = nullptr;
    int partID = 0;  // 1 forward, 2 midfield, 3 defence, 4 goalkeeper
    const FootballerInput* roleData = nullptr;
    bool isReferee = false;
};

// A passive skill's raise of one attribute, held while the action that
// cast it lasts.
struct Buff {
    int skillId = 0;
    std::string attr;  // "str" ... "fig"
    double percentage = 0;
};

// What a state is entered with: the rival concerned (3 to 6) or the pass
// target (7), the landing point and the receiver's distance beyond it (11), the place
// to cheer at and the callback on arrival (12).
struct StateArgs {
    Role* footballer = nullptr;
    std::optional<Point> point = {};
    std::optional<double> distance = {};
    std::function<void()> callback = {};
};

class Role : public std::enable_shared_from_this<Role> {
public:
    enum : int {
        Wait = 1,
        ChaseBall = 2,
        Dribbling = 3,
        Intercept = 4,
        Tackling = 5,
        Steal = 6,
        Pass = 7,
        Shoot = 8,
        MoveForward = 9,
        Trip = 10,
        ReceiveHigh = 11,
        Cheer = 12,
        Dismay = 13,
        Defense = 14,
        Kickoff = 15
    };
    // The operation entering each state, by state number.
    static const std::map<int, std::string>& stateFilter();
    // The operation run on leaving a state.
    static const std::map<int, std::string>& leaveStateFilter();

    virtual ~Role();
    Role(const Role&) = delete;
    Role& operator=(const Role&) = delete;

    // Identity, as the team describes him and the match input gives him.
    std::string index;
    std::optional<int> teamid;
    Team* team = nullptr;
    const PatrolEntry* posData = nullptr;
    int partID = 0;
    std::string partName;
    const FootballerInput* roleData = nullptr;
    std::optional<std::int64_t> id;
    std::optional<int> skill;  // 1 to 3; absent for none
    Attributes attributes;
    std::string name;  // the name on his label
    bool labelShown = false;

    double movespeed = 400;
    double posX = 0, posY = 0;
    std::optional<int> State;
    double energy = 0;
    bool canTackle = true, canSteal = true;
    Role* defenseTarget = nullptr;
    std::map<int, Buff> buffs;  // by skill id
    Point startPos;
    std::vector<int> atkArea, defArea;

    int getTeamID();
    Scene& scene() const { return scene_; }

    // Position and facing. setPosition also places him on screen.
    void setPosition(double x, double y);
    Point getPosition() const { return {posX, posY}; }
    Point getScreenPosition() const { return screen_; }
    void setDirection(double dx, double dy);
    Point getDirection() const { return facing_; }
    Point getStartPos() const { return startPos; }

    // Movement: at most one per footballer, run in his place of the step order.
    void startMove(StepOrder::Fn move);
    void stopMove();
    bool moving() const { return move_.installed(); }
    // The movement rules: along a unit vector, and to a point (exactly onto it
    // once it is no more than a step away). A zero vector stands.
    void runAlong(double dx, double dy, double dt);
    void runToward(Point target, double dt);
    void goTo(Point target, double dt);
    // The point he last ran toward, for the developer's lines; play never reads it.
    std::optional<Point> moveTarget() const { return moveTarget_; }
    // The goalkeeper's step: along a unit vector, turning toward the ball as
    // seen from where he stood.
    void keeperStep(double dx, double dy, double dt);

    // States.
    void changeState(int state, StateArgs args = {});
    std::optional<int> getState() const { return State; }
    std::string getStateName() const;
    void resetState();
    // A ground pass is on its way: an outfield footballer goes after the ball.
    virtual void prepareReceive(double x, double y);
    // Puts the ball 30 ahead of him along the unit vector (dx, dy).
    void withBallMove(double dx, double dy);
    void exchangeField(int teamIndex) { teamid = teamIndex; }
    void changeDefenseTarget(Role* rival) { defenseTarget = rival; }
    virtual void start();
    void prepareStart() { start(); }
    // Stops and loops "Dismay"; his state stays as it was.
    void dismay();

    // Animations through the scene's animation port.
    void changeAction(const std::string& action);
    void playAction(const std::string& action, std::function<void()> done);

    // Passive skills: casts the skill and, when it takes effect, keeps its
    // buff and shows its cut-in. The action that cast it removes it.
    void passiveSkill(int skillId);
    void addBuff(const Buff& buff) { buffs[buff.skillId] = buff; }
    void removeBuff(int skillId) { buffs.erase(skillId); }
    void showPassiveEffect(int skillId);
    // Fouls the victim: a free kick for the victim's team from where he stands.
    void foul(Role& victim);

    // Entries into a state so far; a timed step of a state checks it is still the same entry.
    std::uint64_t stateEntries() const { return stateEntries_; }

    // Energy for the active skill.
    void initEnergy();
    void addEnergy(double value);
    bool checkEnergy() const;
    void costEnergy();

    // Zones: the id of a zone of his attack (defence) list holding the point.
    std::optional<int> testInAtkArea(double x, double y);
    std::optional<int> testInDefArea(double x, double y);
    bool isInAtkAlertArea() { return testInAtkArea(posX, posY).has_value(); }
    bool isInDefAlertArea() { return testInDefArea(posX, posY).has_value(); }
    // The foul zone he stands in.
    int getNowArea();
    // The zone drawings: his zones as boxes of the team index he was made with.
    const std::vector<Box>& atkAlertBoxes() const { return atkDrawn_; }
    const std::vector<Box>& defAlertBoxes() const { return defDrawn_; }
    void showAtkAlertArea() { atkShown_ = true; }
    void showDefAlertArea() { defShown_ = true; }
    void hideAlertArea() { atkShown_ = defShown_ = false; }
    bool atkAlertShown() const { return atkShown_; }
    bool defAlertShown() const { return defShown_; }

    const Rule* positionRule() const { return rule_ ? &*rule_ : nullptr; }

protected:
    Role(Scene& scene, const RoleRecord& record);
    friend std::shared_ptr<Role> createRole(Scene& scene, const RoleRecord& record);
    virtual StepOrder::Phase phase() const { return StepOrder::Phase::Footballers; }
    virtual void init();
    virtual void createNode();

    // The operations of the state table.
    void wait();
    virtual void chaseBall();
    virtual void changeDribbling(Role* rival);
    void prepareIntercept(Role* rival);
    void tackling(Role* rival);
    void steal(Role* rival);
    void passBall(Role* target);
    void shoot();
    void moveForward();
    void trip();
    void prepareReceiveHigh(double x, double y, std::optional<double> distance);
    void cheer(std::optional<Point> place, std::function<void()> callback);
    void defenseState();
    void kickoff() {}
    void ruleMove();
    void ruleMoveDribbling();
    void ruleMoveDefense();
    void findDefenseTarget();
    void leaveDribbling(int next);
    // Takes the ball when it is loose or his; else knocks it off the rival.
    void takeOrKnockOff(Role* rival);
    void knockOff(Role* rival);
    void normalShoot();
    void shootSkill();
    // Runs `next` at the end of a one-shot action, unless he has entered another state since.
    void playInState(const std::string& action, std::function<void()> next);

    void initAlertArea();
    void initPositionRule();
    void chaseStep(double dt);
    void labelName();

    Scene& scene_;
    StepOrder::Slot move_, energyGrowth_;
    std::optional<Point> moveTarget_;
    Point facing_{1, 0};
    Point screen_;
    bool noSkill_ = false;  // the input's -1: energy operations do nothing
    std::uint64_t stateEntries_ = 0;
    std::optional<Rule> rule_;
    struct ZoneBoxes {
        std::vector<std::pair<int, Box>> atk, def;
    };
    ZoneBoxes zones_[2];  // by team index 1 and 2
    std::vector<Box> atkDrawn_, defDrawn_;
    bool atkShown_ = false, defShown_ = false;
};

// The outfield team-mate nearest him, ties to the earlier made; a pass goes
// to him when no team-mate stands in his attack zones.
Role* nearestMate(const Role& footballer);

// Makes the footballer of the record: a goalkeeper for line 4, else the
// referee when the record says so, else an outfield footballer.
std::shared_ptr<Role> createRole(Scene& scene, const RoleRecord& record);

}  // namespace velmora::match
