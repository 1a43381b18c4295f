/*
 * Lays nodes out on an ellipse by slot number and moves them between slots. create() fixes the
 * geometry and places the nodes at once; turn() shifts each slot number by one and starts a tween
 * per live node, which writes the node's fields on each frame of the agent. nodes_ and slots_ run
 * in parallel, and place() turns a slot into position, scale and brightness.
 */
#include "kilnplugins/nodes_turn.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kilnplugins/kiln_error.hpp"

namespace velmora {

namespace {

struct Fields {
    double x, y, sx, sy, brightness;
};

void apply(engine::Node& n, const Fields& f) {
    n.setPosition(f.x, f.y);
    n.setZ(f.y);
    n.setScale(f.sx, f.sy);
    n.setBrightness(f.brightness);
}

// A linear tween of a node's carousel fields on the agent's frames.
void tween(const engine::Agent::Ptr& agent, const engine::Node::Ptr& node, double duration, Fields from, Fields to,
           std::function<void()> done) {
    // The listener has to remove itself, but its id is known only once add() has returned, so the
    // id sits in shared storage that the closure reads later.
    auto id = std::make_shared<engine::ListenerId>(0);
    auto elapsed = std::make_shared<double>(0);
    std::weak_ptr<engine::Agent> weakAgent = agent;
    engine::Node::Weak weakNode = node;
    *id = agent->enterFrame.add([=](double, double dt) {
        auto a = weakAgent.lock();
        auto n = weakNode.lock();
        if (!n || !n->alive()) {
            if (a) a->enterFrame.remove(*id);
            return;
        }
        *elapsed += dt;
        // A duration of zero gives k = 1 on the first frame, which avoids the division and jumps
        // straight to the end values.
        double k = duration > 0 ? std::min(*elapsed / duration, 1.0) : 1.0;
        auto mix = [k](double p, double q) { return p + (q - p) * k; };
        apply(*n, {mix(from.x, to.x), mix(from.y, to.y), mix(from.sx, to.sx), mix(from.sy, to.sy),
                   mix(from.brightness, to.brightness)});
        if (k < 1) return;
        if (a) a->enterFrame.remove(*id);
        if (done) done();
    });
}

}  // namespace

Nodes_turn::Ptr Nodes_turn::create(const engine::Agent::Ptr& agent, const std::vector<engine::Node::Ptr>& nodes,
                                   const Nodes_turnArgs& args) {
    // Only the first entry must be a node, since its position is the default centre. A later null
    // entry still takes a slot and leaves a gap in the ring.
    if (nodes.empty() || !nodes.front()) fail("params nodes shoule be a node list/参数nodes应为一个node表");
    check(agent != nullptr, "Nodes_turn needs an agent");
    check(args.difScale.has_value(), "Nodes_turn needs difScale");
    Ptr t(new Nodes_turn());
    t->agent_ = agent;
    // Children already draw in ascending z order, so z = y puts the front on top.
    auto first = nodes.front()->position();
    t->cx_ = args.x.value_or(first.x);
    t->cy_ = args.y.value_or(first.y);
    t->a_ = args.disX / 2;
    t->b_ = args.disY / 2;
    t->duration_ = args.time;
    t->d_ = args.difBrightness;
    // Halved because place() swings the scale by s_ to both sides of 1 - s_: with difScale 0.6, s_
    // is 0.3 and the scale runs from 1 in front to 0.4 at the back.
    t->s_ = *args.difScale / 2;
    t->count_ = static_cast<long long>(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        t->nodes_.push_back(nodes[i]);
        t->slots_.push_back(static_cast<long long>(i));
        if (!nodes[i]) continue;
        auto p = t->place(t->slots_.back());
        apply(*nodes[i], {p.x, p.y, p.scale, p.scale, p.brightness});
    }
    return t;
}

// Slot 0 has cosine 1 and so the greatest y, which is the front. With 4 nodes, disX 240 and disY
// 100, slot 1 is a quarter turn: x is the centre plus 120, y is the centre itself.
Nodes_turn::Place Nodes_turn::place(long long slot) const {
    double theta = double(slot) * 2 * std::numbers::pi / double(count_);
    double c = std::cos(theta);
    return {cx_ + a_ * std::sin(theta), cy_ + b_ * c, 1 - s_ + s_ * c, 1 - d_ + d_ * c};
}

void Nodes_turn::turn(bool reverse) {
    moving_ = true;
    long long n = count_;
    std::weak_ptr<Nodes_turn> self = weak_from_this();
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        long long slot = slots_[i] + (reverse ? -1 : 1);
        // Slots run past n and below 0, and the remainder is 0 at the front in both directions.
        // With 4 nodes at slots 0 to 3, a turn makes node 4 reach slot 4, so it is current; a
        // reverse turn brings node 2 to slot 0.
        if (slot % n == 0) current_ = int(i) + 1;
        auto node = nodes_[i].lock();
        if (node && node->alive() && !agent_->removed()) {
            Place was = place(slots_[i]), to = place(slot);
            auto p = node->position();
            tween(agent_, node, duration_, {p.x, p.y, node->scaleX(), node->scaleY(), was.brightness},
                  {to.x, to.y, to.scale, to.scale, to.brightness}, [self] {
                      if (auto t = self.lock()) t->moving_ = false;
                  });
        }
        // Advances even when the node is gone, so the others keep their spacing. It must follow
        // the tween, which reads the old slot.
        slots_[i] = slot;
    }
}

}  // namespace velmora
