#pragma once
// A carousel of scene-graph nodes on an ellipse seen at a slant: the node in
// front (at the bottom of the ellipse) is the largest and brightest, those
// further back smaller and darker. It turns one slot at a time with linear
// tweens on the agent it was given; the tweens hold their nodes weakly and
// run on that agent, so a gone node or a removed agent ends them.

#include <memory>
#include <optional>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Node.hpp"

namespace velmora {

struct Nodes_turnArgs {
    double disX = 240;                 // width of the ellipse
    double disY = 100;                 // height of the ellipse
    double time = 0.5;                 // seconds per step
    std::optional<double> x{}, y{};    // the centre; the first node's position by default
    double difBrightness = 0.5;        // brightness is 1 in front and 1 − 2 × this at the back
    std::optional<double> difScale{};  // scale is 1 in front and 1 − this at the back; required
};

class Nodes_turn : public std::enable_shared_from_this<Nodes_turn> {
public:
    using Ptr = std::shared_ptr<Nodes_turn>;

    // Places node i (from 1) in slot i − 1 at once; slot 0 is the front.
    static Ptr create(const engine::Agent::Ptr& agent, const std::vector<engine::Node::Ptr>& nodes,
                      const Nodes_turnArgs& args);

    // The index (from 1) of the node in front, or in front once the running turn ends.
    int current() const { return current_; }
    // Every node moves one slot forward (the left neighbour of the front comes
    // to the front), or one slot back with `reverse`. A turn does not wait
    // for a running one: its tweens start from where the nodes are now.
    void turn(bool reverse = false);
    // True from the start of a turn until its first tween ends.
    bool moving() const { return moving_; }

    // Where a slot is: position, scale and brightness (z is y).
    struct Place {
        double x, y, scale, brightness;
    };
    Place place(long long slot) const;

private:
    Nodes_turn() = default;

    engine::Agent::Ptr agent_;
    std::vector<engine::Node::Weak> nodes_;
    long long count_ = 0;
    std::vector<long long> slots_;  // not reduced: a node's angle is slot × 2π / n
    double cx_ = 0, cy_ = 0, a_ = 0, b_ = 0, duration_ = 0, d_ = 0, s_ = 0;
    int current_ = 1;
    bool moving_ = false;
};

}  // namespace velmora
