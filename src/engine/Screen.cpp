#include "engine/Screen.hpp"

#include "engine/Engine.hpp"

namespace engine::screen {

namespace {
double& scale() {
    static double s = [] {
        registerReset([] { scale() = 1; });
        return 1.0;
    }();
    return s;
}
}  // namespace

double contentScale() { return scale(); }
void setContentScale(double s) { scale() = s; }

}  // namespace engine::screen
