#pragma once
// Tables are reference counted, so a cycle outlives its last user. Tests that
// make cycles empty every table they reach before they end.

#include <unordered_set>
#include <vector>

#include "engine/Value.hpp"

namespace testsupport {

inline void breakCycles(std::vector<engine::Value> roots) {
    std::unordered_set<const engine::Table*> seen;
    std::vector<engine::TablePtr> all;
    while (!roots.empty()) {
        engine::Value v = roots.back();
        roots.pop_back();
        auto t = v.asTable();
        if (!t || !seen.insert(t.get()).second) continue;
        all.push_back(t);
        for (const auto& [k, val] : t->entries()) {
            roots.push_back(k);
            roots.push_back(val);
        }
    }
    for (auto& t : all) t->clear();
}

}  // namespace testsupport
