// The states in which a footballer stands: 1 wait, 10 fallen, 13 dismay,
// 15 waiting to kick off.

#include "scripts/core/Role.hpp"

namespace velmora::match {

void Role::wait() { stopMove(); }

void Role::trip() {
    stopMove();
    std::weak_ptr<Role> weak = weak_from_this();
    playAction("Fall", [weak] {
        if (auto self = weak.lock()) self->resetState();
    });
}

void Role::dismay() {
    stopMove();
    changeAction("Dismay");
}

}  // namespace velmora::match
