#pragma once
// One side of a match: its eleven footballers by position name, the goal it
// attacks, possession, its kick-off and set-piece layouts, the per-step ball
// monitor that sends a chaser and a marker, the celebrations, and the team's
// match record.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scripts/core/Role.hpp"
#include "scripts/core/matchInput.hpp"
#include "scripts/core/pitch.hpp"
#include "scripts/core/stepOrder.hpp"
#include "scripts/core/tables.hpp"

namespace velmora::match {

struct Scene;

// The statistics of one team in one match.
struct MatchRecord {
    struct Goal {
        std::string name;  // the scorer's label name
        std::string time;  // the match clock's text when it was recorded
    };
    std::vector<Goal> goals;
    int shoot = 0, steal = 0, foul = 0, corner = 0;
    std::optional<int> score;  // set at the final whistle
};

// The clock's text of a time in clock units: minutes and two-digit seconds of
// 30 times the units (90 units: "45:00").
std::string clockText(double units);

class Team {
public:
    enum : int { Attacking = 1, Defending = 2 };

    // The side it stands on, its formation and its team record.
    struct Record {
        int index = 1;
        int formationID = 0;
        const FormationRecord* formationData = nullptr;
        TeamInput* teamData = nullptr;
    };
    // Makes the footballers line by line and lays them out: side 1 for a
    // kick-off, side 2 to defend.
    static std::shared_ptr<Team> createTeam(Scene& scene, const Record& record);
    ~Team();
    Team(const Team&) = delete;
    Team& operator=(const Team&) = delete;

    int index = 1;
    int initIndex = 1;
    int formationID = 0;
    const FormationRecord* formationData = nullptr;
    TeamInput* teamData = nullptr;
    Team* rivalTeam = nullptr;
    Point goalPosition;
    bool haveBall = false;
    Role* kickoff = nullptr;
    std::optional<int> State;
    MatchRecord records;

    // Footballers in creation order, and by position name.
    const std::vector<std::shared_ptr<Role>>& players() const { return players_; }
    Role* player(const std::string& position) const;
    Role* getKeeper() const { return player("GK"); }
    int getIndex() const { return index; }
    std::optional<int> getState() const { return State; }
    void changeState(int state) { State = state; }
    void setGoalPosition(Point p) { goalPosition = p; }
    Point getGoalPosition() const { return goalPosition; }

    // Kick-off (1) or defending (2) layout; set-piece layout as attacker (1) or defender (2).
    void changeTeamPositions(int idx);
    void changeSpecialPosition(const std::string& type, int idx);
    void exchangeField(int newIndex);
    void start();

    // Possession.
    void getBall(Role* role);
    void lostBall();
    void prepareAttack();
    void prepareDefense();

    // The footballer nearest a point, passing over the goalkeeper (and
    // `except`); ties go to the earlier made.
    Role* getNearestPlayerToPos(double x, double y, const Role* except = nullptr) const;
    Role* getNearestPlayerToBall() const;
    Role* getNearestPlayerToGate() const;
    void prepareChaseBall(double x, double y);
    void prepareReceiveBall(double x, double y);
    // The first team-mate other than `role` (in creation order) that the filter takes.
    Role* getMate(const Role* role, const std::function<bool(Role&)>& filter = {}) const;

    std::string getResult() const;
    int getDifScore() const;

    void recordShoot() { ++records.shoot; }
    void recordSteal() { ++records.steal; }
    void recordFoul() { ++records.foul; }
    // A goal entry at the match clock's text now.
    void recordGoal(const Role& role) { recordGoal(role.name); }
    void recordGoal(const std::string& scorer);
    const MatchRecord& getRecords() const { return records; }

    void stopMove();
    // Every footballer waits where he stands, in the waiting pose, and drops
    // whatever his action under way would have led to.
    void standStill();
    // Celebrates a goal: the callback runs once the camera and every
    // footballer sent to the celebration spot have arrived.
    void cheer(std::function<void()> callback);
    void winCheer();
    void dismay();

private:
    Team(Scene& scene, const Record& record);
    void build();
    // The points of a kick-off layout by position name, matched once.
    const std::map<std::string, Point>& layout(const std::string& name);
    void place(Role& role, Point p);
    void monitorBall();

    Scene& scene_;
    std::vector<std::shared_ptr<Role>> players_;
    std::map<std::string, Role*> byPosition_;
    std::map<std::string, std::map<std::string, Point>> positions_;
    StepOrder::Slot monitor_;
};

}  // namespace velmora::match
