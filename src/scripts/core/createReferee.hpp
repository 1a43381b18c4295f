#pragma once
// A referee record with the checks a referee could make. No match makes one:
// goals and balls out of play are found by the ball, fouls by the
// footballers, and there is no offside.

namespace velmora::match {

struct RefereeChecks {
    bool checkGoal() const { return false; }
    bool checkOffside() const { return false; }
    bool checkFoul() const { return false; }
};

inline RefereeChecks createReferee() { return {}; }

}  // namespace velmora::match
