#pragma once
// The world tour's horizontal carousel (class "Nodes_turn_x"; the toolkit's
// elliptic carousel keeps the name Nodes_turn): the nodes stand in a row of
// slots -maxId to maxId around the centre, smaller and darker away from it,
// and a turn moves every node one slot, the one that falls off an end
// wrapping to the other end unseen. The parent node clips drawing and
// touches to the visible rectangle. Turns asked in one frame glide together:
// each node makes one glide, in `time` seconds, to its final slot.

#include <memory>
#include <optional>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Node.hpp"

namespace velmora::nodes_turn_x {

inline constexpr const char* kClassName = "Nodes_turn_x";
inline constexpr const char* kEmptyList = "params nodes shoule be a node list/参数nodes应为一个node表";

struct Settings {
    double disX = 0, disY = 0;                                      // twice the distance between neighbouring slots
    double time = 0.5;                                              // seconds of one turn
    std::optional<double> x{}, y{};                                 // the centre slot; else the first node's position
    double difBrightness = 0.5;                                     // brightness lost per slot away from the centre
    std::optional<double> difScale{};                               // twice the scale lost per slot; required
    double scissorX = 0, scissorY = 0, scissorW = 0, scissorH = 0;  // the visible rectangle in the parent
};

class Nodes_turn : public std::enable_shared_from_this<Nodes_turn> {
public:
    using Ptr = std::shared_ptr<Nodes_turn>;
    // Fails with kEmptyList for no nodes, and without difScale.
    static Ptr create(const engine::Node::Ptr& parent, const engine::Agent::Ptr& agent,
                      const std::vector<engine::Node::Ptr>& nodes, const Settings& settings);

    // The index (from 1) of the node in the centre slot.
    int current() const { return current_; }
    // Every node one slot to the right, or to the left with `reverse`; plays the turn cue.
    void turn(bool reverse = false);
    // Brings node `index` to the centre from the first arrangement.
    void changeSelectPos(int index);
    // True while no turn runs.
    bool moving() const { return moving_; }
    int maxId() const { return maxId_; }
    // Each node's slot, node 1 first.
    const std::vector<int>& slots() const { return slots_; }

    struct Place {
        double x, y, scale, brightness;
    };
    Place place(int slot) const;

private:
    Nodes_turn() = default;
    engine::Agent::Ptr agent_;
    std::vector<engine::Node::Weak> nodes_;
    std::vector<int> slots_;
    std::vector<std::shared_ptr<int>> glides_;  // each node's running glide, so a newer one replaces it
    double cx_ = 0, cy_ = 0, dx_ = 0, dy_ = 0, time_ = 0.5, dBright_ = 0.5, dScale_ = 0;
    int maxId_ = 0, current_ = 1;
    bool moving_ = true;
};

}  // namespace velmora::nodes_turn_x
