#pragma once
// The referee: a footballer without zones, position rule, energy or label,
// running at 250 in his own place of the step order, after the footballers.

#include "scripts/core/Role.hpp"

namespace velmora::match {

class Referee : public Role {
public:
    static constexpr double kSpeed = 250;
    static constexpr Point kRestart{0, -200};

    // Follows the ball until the match ends.
    void start() override;
    // One step toward the point: along the way while it is farther than a step, else onto it.
    void MoveForward(Point aim, double dt);
    // Back to his place for a restart from the centre spot.
    void resetPosition() { setPosition(kRestart.x, kRestart.y); }

private:
    friend std::shared_ptr<Role> createRole(Scene& scene, const RoleRecord& record);
    using Role::Role;
    StepOrder::Phase phase() const override { return StepOrder::Phase::Referee; }
    void init() override;
    void createNode() override;
};

}  // namespace velmora::match
