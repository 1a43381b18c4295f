/*
 * Turns a position's rule list into ready-made closures once, then works out a target point from
 * them as often as asked. loadRule looks up each condition and position name and lets the maker it
 * finds bind the arguments, so getTarget does no lookups by name. getTarget settles on the first
 * rule whose tests all pass; if that rule yields no weight, later rules are not tried.
 */
#include "scripts/rule/positionRule.hpp"

#include "kilnplugins/kiln_error.hpp"
#include "scripts/core/Role.hpp"

namespace velmora::match {

namespace {
// Counters start at 0 in the code and are written from 1: rule 0, condition 2 reads "rule 1
// condition 3".
std::string entryName(const RuleList& list, std::size_t rule, const char* part, std::size_t entry) {
    return list.index + " rule " + std::to_string(rule + 1) + " " + part + " " + std::to_string(entry + 1);
}
}  // namespace

Rule loadRule(const RuleList& list) {
    Rule rule;
    rule.index_ = list.index;
    for (std::size_t r = 0; r < list.rules.size(); ++r) {
        const RuleEntry& entry = list.rules[r];
        Rule::Compiled c;
        for (std::size_t i = 0; i < entry.condition.size(); ++i) {
            const RuleCondition& cond = entry.condition[i];
            const ConditionMaker* make = conditions::find(cond.name);
            if (!make)
                throw RuleError(entryName(list, r, "condition", i) + ": unknown condition \"" + cond.name + "\"");
            c.tests.push_back((*make)(cond.args));
        }
        for (std::size_t i = 0; i < entry.positions.size(); ++i) {
            const RuleCandidate& cand = entry.positions[i];
            const PointMaker* make = positions::find(cand.function);
            if (!make) {
                throw RuleError(entryName(list, r, "positions", i) + ": unknown position function \"" + cand.function +
                                "\"");
            }
            try {
                c.candidates.emplace_back(cand.weight, (*make)(cand.args));
            } catch (const RuleError& e) {
                throw RuleError(entryName(list, r, "positions", i) + ": " + e.what());
            }
        }
        rule.rules_.push_back(std::move(c));
    }
    return rule;
}

Point Rule::getTarget(const Scene& scene, Role& role) const {
    for (std::size_t r = 0; r < rules_.size(); ++r) {
        const Compiled& c = rules_[r];
        // A rule without conditions keeps this true, so it applies whenever it is reached and
        // hides the rules after it.
        bool holds = true;
        for (const auto& test : c.tests) {
            if (!test(scene, role)) {
                holds = false;
                break;
            }
        }
        if (!holds) continue;
        double w = 0, x = 0, y = 0;
        for (std::size_t i = 0; i < c.candidates.size(); ++i) {
            const auto& [weight, fn] = c.candidates[i];
            Yield p = fn(scene, role);
            // A candidate that yields nothing drops out with its weight. Weights 1 and 3 at x 10
            // and 20 give 70 / 4 = 17.5; if the second yields nothing, the answer is 10.
            if (!p.x) continue;
            if (!p.y) {
                raise("配置错误,请检查相关规则配置:" + index_ + "-" + std::to_string(r + 1) + ",positions-" +
                      std::to_string(i + 1));
            }
            w += weight;
            x += weight * *p.x;
            y += weight * *p.y;
        }
        // Also keeps the division below from dividing by zero.
        if (w == 0) return role.getPosition();
        return Point{x / w, y / w};
    }
    return role.getPosition();
}

}  // namespace velmora::match
