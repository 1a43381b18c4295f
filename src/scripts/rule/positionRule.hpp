#pragma once
// Where a footballer runs when he has nothing more pressing to do: his
// position's rule list compiled into a rule that, every step, takes the first
// rule whose conditions hold and answers the weighted mean of its candidate
// points. The vocabularies of conditions and position functions are C++
// functions registered under the names the data files use.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Value.hpp"
#include "scripts/core/pitch.hpp"
#include "scripts/rule/ruleList.hpp"

namespace velmora::match {

struct Scene;
class Role;

// What a position function yields: a point, nothing, or (a fault of the data)
// an x without a y.
struct Yield {
    std::optional<double> x, y;
};

using ConditionTest = std::function<bool(const Scene&, Role&)>;
using PointFunction = std::function<Yield(const Scene&, Role&)>;

// A constructor is called once, when a rule list is compiled, with the
// entry's arguments; it throws RuleError for arguments it cannot take.
using ConditionMaker = std::function<ConditionTest(const std::vector<engine::Value>& args)>;
using PointMaker = std::function<PointFunction(const std::vector<engine::Value>& args)>;

struct RuleError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

namespace conditions {
// The constructor of a condition name, or null.
const ConditionMaker* find(const std::string& name);
}  // namespace conditions

namespace positions {
const PointMaker* find(const std::string& name);
}  // namespace positions

class Rule {
public:
    // The target for this step; his own position when no rule applies or
    // the applying rule yields no weight.
    Point getTarget(const Scene& scene, Role& role) const;

private:
    friend Rule loadRule(const RuleList& list);
    struct Compiled {
        std::vector<ConditionTest> tests;
        std::vector<std::pair<double, PointFunction>> candidates;
    };
    std::string index_;
    std::vector<Compiled> rules_;
};

// Compiles a rule list; a name missing from the vocabularies, or arguments a
// constructor cannot take, throw RuleError naming the rule and the entry.
Rule loadRule(const RuleList& list);
// A new position rule from a footballer's rule list.
inline Rule positionRule(const RuleList& list) { return loadRule(list); }

}  // namespace velmora::match
