#pragma once
// The goalkeeper: the footballer of line 4. He guards his goal on a line in
// front of it, comes out for a loose ball near him, takes it and passes it
// on at once, and catches or dives at the shots of the rival team. No team
// ever sends him after a ground pass.

#include "scripts/core/Role.hpp"

namespace velmora::match {

class Keeper : public Role {
public:
    static constexpr double kGuardLine = 150;  // in front of his reference point, also how far he comes out
    static constexpr double kTakeDistance = 30;
    static constexpr double kStandWithin = 3;
    static constexpr double kPassRange = 1300;
    static constexpr double kCatchDistance = 10;

    void prepareReceive(double x, double y) override;
    void start() override;
    // Guards his goal from now on.
    void focusBall();
    // Passes to a team-mate no rival presses, within his range.
    void preparePassBall();
    // A shot aimed at him: caught while "Catching" plays.
    void saveSucceed(double x, double y);
    // A shot he misses: he dives toward its aim.
    void saveFailed(double x, double y);

protected:
    void chaseBall() override;
    void changeDribbling(Role* rival) override;

private:
    friend std::shared_ptr<Role> createRole(Scene& scene, const RoleRecord& record);
    using Role::Role;
    Point guardPoint(Point reference, double offset) const;
};

}  // namespace velmora::match
