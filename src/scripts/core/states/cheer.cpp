// State 12: he runs to a point near the place (or near where he stands) and
// cheers there; the callback tells his team he has arrived.

#include "scripts/core/Role.hpp"
#include "scripts/core/scene.hpp"

namespace velmora::match {

namespace {
constexpr int kSpread = 100;
}  // namespace

void Role::cheer(std::optional<Point> place, std::function<void()> callback) {
    stopMove();
    Point from = place.value_or(getPosition());
    double x = from.x + static_cast<double>(scene_.random.whole(-kSpread, kSpread));
    double y = from.y + static_cast<double>(scene_.random.whole(-kSpread, kSpread));
    Point spot{x, y};
    changeAction("Run");
    startMove([this, spot, callback = std::move(callback)](double, double dt) {
        goTo(spot, dt);
        if (getPosition() != spot) return;
        stopMove();
        changeAction("Cheer");
        if (callback) callback();
    });
}

}  // namespace velmora::match
