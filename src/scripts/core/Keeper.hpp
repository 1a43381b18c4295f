#pragma once
// The goalkeeper: the footballer of line 4. No team ever sends him after a
// ground pass; his guarding of the goal comes with the goalkeepers' play.

#include "scripts/core/Role.hpp"

namespace velmora::match {

class Keeper : public Role {
public:
    void prepareReceive(double x, double y) override;
    void start() override;

private:
    friend std::shared_ptr<Role> createRole(Scene& scene, const RoleRecord& record);
    using Role::Role;
};

}  // namespace velmora::match
