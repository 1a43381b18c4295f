/*
 * Turns numbers into text, with plain digits for whole doubles and up to 14 significant digits for
 * the rest, a branch that also takes NaN and infinities.
 */
#include "engine/NumberText.hpp"

#include <cmath>
#include <cstdio>

#include "engine/Value.hpp"

namespace engine {

std::string numberText(double d) {
    char buf[400];  // the longest whole double, 309 digits and a sign
    if (std::isfinite(d) && d == std::floor(d)) {
        // The cast needs a value within the 64-bit range, which ends near 9.22e18: 3.0 gives "3"
        // here, while 1e20 goes on to the "%.0f" form.
        if (std::fabs(d) < 9.2e18) return std::to_string(static_cast<long long>(d));
        std::snprintf(buf, sizeof buf, "%.0f", d);
    } else {
        std::snprintf(buf, sizeof buf, "%.14g", d);
    }
    return buf;
}

std::string numberText(std::int64_t i) { return std::to_string(i); }

std::string numberText(const Value& v) {
    if (v.isInteger()) return numberText(v.asInt());
    if (v.isReal()) return numberText(v.asNumber());
    return v.toString();
}

}  // namespace engine
