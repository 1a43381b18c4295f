#pragma once
// The activity challenges' vertical card stack (class "Nodes_turn_y"; the
// toolkit's elliptic carousel keeps the name Nodes_turn, the world tour's is
// Nodes_turn_x). The cards stand one step apart down the holder, the front
// one lit, the others dimmed. A drag anywhere in the frame's clip moves one
// card per release: up brings the next card to the front, down the one
// before; at either end of the stack the holder follows the finger (at most
// 500) and springs back. A release while a step runs does nothing.
//
// The holder (the cards' parent) is what moves; the frame stays, with the
// clip and the touch node.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Node.hpp"
#include "kilnplugins/transition.hpp"
#include "kilnplugins/ui/ui.hpp"

namespace velmora::nodes_turn_y {

inline constexpr const char* kClassName = "Nodes_turn_y";
inline constexpr const char* kEmptyList = "params nodes shoule be a node list/参数nodes应为一个node表";
inline constexpr double kMaxPull = 500;

struct Settings {
    double disX = 240, disY = 100;                                  // twice the step between cards
    double time = 0.2;                                              // seconds of one step
    double difBrightness = 0.5;                                     // the brightness of the cards behind
    double x = 0, y = 0;                                            // the first card's place in the holder (x is kept)
    double scissorX = 0, scissorY = 0, scissorW = 0, scissorH = 0;  // the frame's clip
};

class Nodes_turn_y : public std::enable_shared_from_this<Nodes_turn_y> {
public:
    using Ptr = std::shared_ptr<Nodes_turn_y>;
    // Shows or hides the start button of card k (from 1).
    using ShowStart = std::function<void(int card, bool shown)>;
    // The card nodes' parent is the holder. Fails with kEmptyList for no nodes.
    static Ptr create(const engine::Node::Ptr& frame, const engine::Agent::Ptr& agent,
                      const std::vector<engine::Node::Ptr>& nodes, ShowStart showStart, const Settings& settings);

    int current() const { return current_; }
    bool idle() const { return idle_; }
    double step() const { return step_; }
    double restY() const { return restY_; }
    int upz() const { return upz_; }
    int downz() const { return downz_; }
    // The frame's touch node is out of dispatch (removeTurn).
    bool touchRemoved() const { return !touch_ || touch_->removed(); }

    // Listens to drags on the frame's touch node.
    void createTurn();
    // Takes the frame out of touch dispatch, which ends all dragging.
    void removeTurn();
    // Drops the drag listeners; the stack stays on its card.
    void removeDragListeners();
    bool listening() const { return begin_ != 0; }

    // What the drag events do, by the finger's screen y.
    void dragBegin(double y);
    void dragging(double y);
    void dragEnd(double y);

private:
    Nodes_turn_y() = default;
    engine::Node::Ptr holder() const;
    void springBack();
    void stepBy(int dir);  // +1 forward, -1 back

    engine::Agent::Ptr agent_;
    engine::Node::Ptr frame_;
    ui::NodePtr touch_;
    engine::Node::Weak holder_;
    std::vector<engine::Node::Weak> nodes_;
    ShowStart showStart_;
    double step_ = 0, time_ = 0.2, dim_ = 0.5, y_ = 0;
    int current_ = 1, upz_ = 1, downz_ = 5;
    double frontZ_ = 0, restY_ = 0, beginY_ = 0, offset_ = 0;
    bool idle_ = true;
    transition::TransitionPtr spring_;
    engine::ListenerId begin_ = 0, move_ = 0, end_ = 0;
};

}  // namespace velmora::nodes_turn_y
