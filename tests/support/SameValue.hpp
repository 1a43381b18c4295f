#pragma once
// Deep equality of two read trees, for checking that two readers agree:
// same types, numbers (the sign of a zero too), texts, and entries in the
// same order.

#include <cmath>
#include <cstddef>

#include "engine/Value.hpp"

namespace testsupport {

inline bool sameValue(const engine::Value& a, const engine::Value& b) {
    if (a.type() != b.type()) return false;
    if (!a.isTable()) {
        if (a.isReal()) return a.asNumber() == b.asNumber() && std::signbit(a.asNumber()) == std::signbit(b.asNumber());
        return a == b;
    }
    auto x = a.asTable()->entries(), y = b.asTable()->entries();
    if (x.size() != y.size() || a.length() != b.length()) return false;
    for (std::size_t i = 0; i < x.size(); ++i)
        if (!sameValue(x[i].first, y[i].first) || !sameValue(x[i].second, y[i].second)) return false;
    return true;
}

}  // namespace testsupport
