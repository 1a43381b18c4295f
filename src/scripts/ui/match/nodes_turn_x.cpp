/*
 * Lays nodes out in a row of numbered slots and glides them one slot per turn. create checks its
 * input, clips the parent and puts each node at the place computed for its slot. turn updates the
 * slot numbers at once and leaves the visible movement to a frame listener per node, so the
 * numbers run ahead of the picture. A token shared with each listener lets a later turn cancel the
 * glide before it. The carousel holds its nodes weakly, so something else must keep them alive.
 */
#include "scripts/ui/match/nodes_turn_x.hpp"

#include <algorithm>
#include <cstdlib>

#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/kiln_ex.hpp"
#include "kilnplugins/ui/ui.hpp"
#include "scripts/ui/component/FootballerCard.hpp"
#include "scripts/ui/soundDispose.hpp"

namespace velmora::nodes_turn_x {

using engine::Value;

namespace {

// The registry's form: (parent node, agent, list of nodes, settings table); it returns the carousel.
struct Held : KilnObject {
    // Keeps the carousel alive for the script object; the glides hold only a weak reference to it.
    Nodes_turn::Ptr carousel;
};
ClassModule carouselClass(kClassName, "", [] {
    return ClassSpec{
        .make = makeObject<Held>,
        .initialisers = {{"", initialiser<Held>([](Held& self, std::span<const Value> a) {
                              // Arguments left out read as an empty value, so a short call falls
                              // back to the defaults below.
                              auto at = [&](std::size_t i) { return i < a.size() ? a[i] : Value(); };
                              std::vector<engine::Node::Ptr> nodes;
                              Value list = at(2);
                              // Script lists count from 1. Anything but a table leaves the list
                              // empty, which create rejects.
                              if (list.isTable())
                                  for (std::size_t i = 1; i <= list.length(); ++i)
                                      nodes.push_back(component::nodeIn(list.get(static_cast<long long>(i))));
                              Value s = at(3);
                              Settings st;
                              auto num = [&](const char* k, double d) {
                                  return s.isTable() ? s.get(k).asNumber(d) : d;
                              };
                              st.disX = num("disX", 0);
                              st.disY = num("disY", 0);
                              st.time = num("time", 0.5);
                              // Set only when given as a number, so that create can tell a missing
                              // centre from one at 0.
                              if (s.isTable() && s.get("x").isNumber()) st.x = s.get("x").asNumber();
                              if (s.isTable() && s.get("y").isNumber()) st.y = s.get("y").asNumber();
                              st.difBrightness = num("difBrightness", 0.5);
                              if (s.isTable() && s.get("difScale").isNumber())
                                  st.difScale = s.get("difScale").asNumber();
                              st.scissorX = num("scissorX", 0);
                              st.scissorY = num("scissorY", 0);
                              st.scissorW = num("scissorW", 0);
                              st.scissorH = num("scissorH", 0);
                              self.carousel =
                                  Nodes_turn::create(component::nodeIn(at(0)), at(1).as<engine::Agent>(), nodes, st);
                              return Value();
                          })}}};
});

}  // namespace

Nodes_turn::Ptr Nodes_turn::create(const engine::Node::Ptr& parent, const engine::Agent::Ptr& agent,
                                   const std::vector<engine::Node::Ptr>& nodes, const Settings& s) {
    // The input is checked before the parent is touched, so a rejected call leaves no clipping
    // behind.
    if (nodes.empty() || std::any_of(nodes.begin(), nodes.end(), [](const engine::Node::Ptr& n) { return !n; }))
        fail(kEmptyList);
    check(agent != nullptr, "Nodes_turn_x needs an agent");
    check(s.difScale.has_value(), "Nodes_turn_x needs difScale");
    Ptr t(new Nodes_turn());
    t->agent_ = agent;
    if (parent) {
        engine::Rect r{s.scissorX, s.scissorY, s.scissorW, s.scissorH};
        parent->addScissor(r);
        if (auto touch = ui::getOrRegisterNode(agent, parent))
            touch->withScissor(std::make_shared<ui::Rect>(s.scissorX, s.scissorY, s.scissorW, s.scissorH));
    }
    auto first = nodes.front()->position();
    t->cx_ = s.x.value_or(first.x);
    t->cy_ = s.y.value_or(first.y);
    // Distances and scale loss are given doubled: disX 200 puts neighbours 100 apart, and difScale
    // 0.4 costs 0.2 per slot. Brightness loss is used as given.
    t->dx_ = s.disX / 2;
    t->dy_ = s.disY / 2;
    t->time_ = s.time;
    t->dBright_ = s.difBrightness;
    t->dScale_ = *s.difScale / 2;
    int n = static_cast<int>(nodes.size());
    t->maxId_ = n / 2;
    for (int i = 1; i <= n; ++i) {
        // With five nodes maxId_ is 2, so nodes 1 to 5 take slots -2 to 2 and node 3 starts in the
        // centre.
        int slot = i - t->maxId_ - 1;
        auto& node = nodes[static_cast<std::size_t>(i - 1)];
        t->nodes_.push_back(node);
        t->slots_.push_back(slot);
        t->glides_.push_back(nullptr);
        Place p = t->place(slot);
        node->setPosition(p.x, p.y);
        node->setZ(p.y);
        node->setScale(p.scale, p.scale);
        node->setBrightness(p.brightness);
    }
    t->current_ = n / 2 + 1;
    return t;
}

Nodes_turn::Place Nodes_turn::place(int slot) const {
    // Position follows the signed slot, while scale and brightness depend only on the distance
    // from the centre, which makes both sides mirror each other.
    double k = std::abs(slot);
    return {cx_ + dx_ * slot, cy_ + dy_ * slot, 1 - dScale_ * k, 1 - dBright_ * k};
}

void Nodes_turn::turn(bool reverse) {
    soundDispose::universal_002();
    moving_ = false;
    std::weak_ptr<Nodes_turn> self = weak_from_this();
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        int was = slots_[i];
        int slot = was + (reverse ? -1 : 1);
        bool wrapped = false;
        // With maxId_ 2, a node in slot 2 moving right would reach 3 and goes to -2 instead.
        if (slot > maxId_) slot = -maxId_, wrapped = true;
        if (slot < -maxId_) slot = maxId_, wrapped = true;
        if (slot == 0) current_ = static_cast<int>(i) + 1;
        slots_[i] = slot;
        auto node = nodes_[i].lock();
        // Slots and current_ are already updated here, so the count stays right for a node that is
        // gone.
        if (!node || !node->alive() || agent_->removed()) continue;
        // Hidden while it crosses the whole row; the glide that finishes shows it again.
        if (wrapped) node->setAlpha(0);
        // The node's running glide stops here; this one starts from where it stands.
        if (glides_[i]) *glides_[i] = 0;
        // The listener keeps this token, and a later turn sets it to 0 to cancel the glide.
        auto token = std::make_shared<int>(1);
        glides_[i] = token;
        Place to = place(slot);
        auto from = node->position();
        double sx = node->scaleX(), b0 = place(was).brightness;
        auto elapsed = std::make_shared<double>(0);
        // The listener must remove itself, but its id is known only after add returns, hence the
        // shared slot for it.
        auto id = std::make_shared<engine::ListenerId>(0);
        // The agent owns the listener, so a strong reference to the agent inside it would keep the
        // agent alive.
        std::weak_ptr<engine::Agent> weakAgent = agent_;
        engine::Node::Weak weakNode = node;
        double time = time_;
        *id = agent_->enterFrame.add([=](double, double dt) {
            auto a = weakAgent.lock();
            auto nd = weakNode.lock();
            // A cancelled glide leaves before touching the node, so it neither moves it nor shows
            // a wrapped node early.
            if (!*token || !nd || !nd->alive()) {
                if (a) a->enterFrame.remove(*id);
                return;
            }
            *elapsed += dt;
            // Capped at 1 so a long frame cannot overshoot; a time of 0 or less finishes on the
            // first frame.
            double k = time > 0 ? std::min(*elapsed / time, 1.0) : 1.0;
            auto mix = [k](double p, double q) { return p + (q - p) * k; };
            nd->setPosition(mix(from.x, to.x), mix(from.y, to.y));
            nd->setZ(mix(from.y, to.y));
            nd->setScale(mix(sx, to.scale), mix(sx, to.scale));
            nd->setBrightness(mix(b0, to.brightness));
            if (k < 1) return;
            if (a) a->enterFrame.remove(*id);
            nd->setAlpha(1);
            if (auto t = self.lock()) t->moving_ = true;
        });
    }
}

void Nodes_turn::changeSelectPos(int index) {
    // With five nodes, index 1 gives 2, two turns right, and index 5 gives -2, two turns left. The
    // sum assumes the starting slots, not those after earlier turns.
    int m = maxId_ + 1 - index;
    for (int k = 0; k < std::abs(m); ++k) turn(m < 0);
}

}  // namespace velmora::nodes_turn_x
