#pragma once
// A position's rule list as its data file gives it: rules tried in order,
// each with the conditions that must all hold and the weighted candidate
// points whose mean is the target.

#include <string>
#include <vector>

#include "engine/Value.hpp"

namespace velmora::match {

struct RuleCondition {
    std::string name;
    std::vector<engine::Value> args;  // passed to the condition's constructor
};

struct RuleCandidate {
    double weight = 0;
    std::string function;
    std::vector<engine::Value> args;  // passed to the position function's constructor
};

struct RuleEntry {
    std::vector<RuleCondition> condition;
    std::string bound;  // the zone list the rule is meant for; not read
    std::vector<RuleCandidate> positions;
};

struct RuleList {
    std::string index;  // the position name, quoted by configuration errors
    std::vector<RuleEntry> rules;
};

}  // namespace velmora::match
