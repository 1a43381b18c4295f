/*
 * Turns a vertical stack of card nodes one card at a time in answer to vertical drags, and
 * registers a class so that scripts can build one. create() lays the cards out and prepares the
 * touch node; createTurn() must follow, since it records the resting height and front z that later
 * moves are measured from, and adds the drag listeners. A release goes through dragEnd() to
 * stepBy() or, at an end of the stack, to springBack(). While a step's chained transitions run,
 * idle_ is false and further drags and releases change nothing.
 */
#include "scripts/ui/match/nodes_turn_y.hpp"

#include <algorithm>

#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/kiln_ex.hpp"
#include "kilnplugins/ui/gestures.hpp"
#include "kilnplugins/ui/ui.hpp"
#include "scripts/ui/component/FootballerCard.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/ui/soundDispose.hpp"

namespace velmora::nodes_turn_y {

using engine::Value;

namespace {

// The registry's form: (frame node, agent, card nodes, card objects, settings table); the card objects'
// start buttons are their "bt_frameclub_button".
struct Held : KilnObject {
    // The listeners and transition callbacks hold the carousel only weakly, so this pointer is
    // what keeps it alive for the script.
    Nodes_turn_y::Ptr carousel;
};
ClassModule carouselClass(kClassName, "", [] {
    return ClassSpec{
        .make = makeObject<Held>,
        .initialisers = {
            {"", initialiser<Held>([](Held& self, std::span<const Value> a) {
                 // Missing arguments read as an empty Value, so a short argument list falls
                 // through to the table checks and defaults below.
                 auto at = [&](std::size_t i) { return i < a.size() ? a[i] : Value(); };
                 std::vector<engine::Node::Ptr> nodes;
                 std::vector<std::shared_ptr<component::MemberWidget>> cards;
                 // Script tables count from 1, the vectors from 0. A card that is not a
                 // MemberWidget still takes its slot, so that card k stays at index k - 1.
                 for (std::size_t i = 1; at(2).isTable() && i <= at(2).length(); ++i)
                     nodes.push_back(component::nodeIn(at(2).get(static_cast<long long>(i))));
                 for (std::size_t i = 1; at(3).isTable() && i <= at(3).length(); ++i)
                     cards.push_back(at(3).get(static_cast<long long>(i)).as<component::MemberWidget>());
                 Value s = at(4);
                 // Without a settings table, or when a key holds no number, the default stands:
                 // disX, disY, time and difBrightness keep those of Settings, the rest become 0.
                 auto num = [&](const char* k, double d) { return s.isTable() ? s.get(k).asNumber(d) : d; };
                 Settings st;
                 st.disX = num("disX", st.disX);
                 st.disY = num("disY", st.disY);
                 st.time = num("time", st.time);
                 st.difBrightness = num("difBrightness", st.difBrightness);
                 st.x = num("x", 0);
                 st.y = num("y", 0);
                 st.scissorX = num("scissorX", 0);
                 st.scissorY = num("scissorY", 0);
                 st.scissorW = num("scissorW", 0);
                 st.scissorH = num("scissorH", 0);
                 // Captures the widgets by value because the carousel calls this long after the
                 // initialiser has returned. Card numbers out of range and empty slots are
                 // ignored.
                 auto show = [cards](int k, bool on) {
                     if (k < 1 || k > static_cast<int>(cards.size()) || !cards[static_cast<std::size_t>(k - 1)]) return;
                     if (auto b = cards[static_cast<std::size_t>(k - 1)]->member("bt_frameclub_button"))
                         on ? b->show() : b->hide();
                 };
                 self.carousel =
                     Nodes_turn_y::create(component::nodeIn(at(0)), at(1).as<engine::Agent>(), nodes, show, st);
                 return Value();
             })}}};
});

}  // namespace

Nodes_turn_y::Ptr Nodes_turn_y::create(const engine::Node::Ptr& frame, const engine::Agent::Ptr& agent,
                                       const std::vector<engine::Node::Ptr>& nodes, ShowStart showStart,
                                       const Settings& s) {
    // An empty list and a list with a null node fail alike; past this point front() and each node
    // can be used without a check.
    if (nodes.empty() || std::any_of(nodes.begin(), nodes.end(), [](const engine::Node::Ptr& n) { return !n; }))
        fail(kEmptyList);
    check(agent && frame, "Nodes_turn_y needs an agent and a frame");
    Ptr t(new Nodes_turn_y());
    t->agent_ = agent;
    t->frame_ = frame;
    t->holder_ = nodes.front()->parent();
    t->showStart_ = std::move(showStart);
    // disY is twice the distance between neighbours: the default 100 puts the cards 50 apart.
    t->step_ = s.disY / 2;
    t->time_ = s.time;
    t->dim_ = s.difBrightness;
    t->y_ = s.y;
    // The node's scissor takes two corners, while the touch Rect below takes a corner and a size;
    // both describe the same area and must change together.
    frame->addScissor({s.scissorX, s.scissorY, s.scissorX + s.scissorW, s.scissorY + s.scissorH});
    t->touch_ = ui::getOrRegisterNode(agent, frame);
    if (auto& touch = t->touch_) {
        touch->withShape(std::make_shared<ui::ScreenMask>());
        touch->catchDrag();
        touch->withScissor(std::make_shared<ui::Rect>(s.scissorX, s.scissorY, s.scissorW, s.scissorH));
    }
    int n = static_cast<int>(nodes.size());
    for (int i = 1; i <= n; ++i) {
        const auto& node = nodes[static_cast<std::size_t>(i - 1)];
        t->nodes_.push_back(node);
        // With y 0 and a step of 50 the cards stand at 0, 50 and 100. The z falls with the index,
        // so for three cards it is 3, 2, 1 and each card covers the one after it.
        node->setPosition(node->position().x, s.y + t->step_ * (i - 1));
        node->setBrightness(i == 1 ? 1.0 : s.difBrightness);
        node->setZ(n - i + 1);
    }
    t->downz_ = 5;
    return t;
}

// Gives null once the holder is gone or no longer alive, so callers test the result before each
// move.
engine::Node::Ptr Nodes_turn_y::holder() const {
    auto h = holder_.lock();
    return h && h->alive() ? h : nullptr;
}

// Call it with the holder at rest on the current card, because restY_ and frontZ_ are read here
// and not measured again. A second call without removeDragListeners() would overwrite the ids and
// leave the first listeners impossible to remove.
void Nodes_turn_y::createTurn() {
    if (auto front = nodes_[static_cast<std::size_t>(current_ - 1)].lock()) frontZ_ = front->z();
    if (auto h = holder()) restY_ = h->position().y;
    auto& ev = ui::gestureEvents(frame_);
    std::weak_ptr<Nodes_turn_y> weak = weak_from_this();
    begin_ = ev.evDragBegin.add([weak](const engine::Node::Ptr&, ui::TouchEvent& t) {
        if (auto s = weak.lock()) s->dragBegin(t.y);
    });
    move_ = ev.evDragging.add([weak](const engine::Node::Ptr&, ui::TouchEvent& t) {
        if (auto s = weak.lock()) s->dragging(t.y);
    });
    end_ = ev.evDragEnd.add([weak](const engine::Node::Ptr&, ui::TouchEvent& t) {
        if (auto s = weak.lock()) s->dragEnd(t.y);
    });
}

void Nodes_turn_y::removeDragListeners() {
    auto& ev = ui::gestureEvents(frame_);
    ev.evDragBegin.remove(begin_);
    ev.evDragging.remove(move_);
    ev.evDragEnd.remove(end_);
    begin_ = move_ = end_ = 0;
}

void Nodes_turn_y::removeTurn() {
    removeDragListeners();
    if (touch_) touch_->remove();
}

// offset_ is the gap between holder and finger, so that beginY_ + offset_ gives back the holder's
// height at the start of the drag.
void Nodes_turn_y::dragBegin(double y) {
    beginY_ = y;
    if (auto h = holder()) offset_ = h->position().y - y;
}

void Nodes_turn_y::dragging(double y) {
    auto h = holder();
    if (!h || !idle_) return;
    int n = static_cast<int>(nodes_.size());
    double d = y - beginY_;
    // Only the ends of the stack follow the finger: the last card upward, the first downward, at most
    // kMaxPull past where the drag began and never the other way.
    if (current_ != 1 && current_ != n) return;
    // On the first of several cards the range is 0 to 500, on the last -500 to 0; a single card is
    // both and may go either way. A drag from 200 to 260 on the first card moves the holder down
    // by 60, one from 200 to 140 leaves it where it was.
    double pull = std::clamp(d, current_ == n ? -kMaxPull : 0.0, current_ == 1 ? kMaxPull : 0.0);
    // A spring-back still running would go on moving the holder against the finger.
    if (spring_) transition::cancelTransition(spring_), spring_ = nullptr;
    h->setPosition(h->position().x, beginY_ + offset_ + pull);
}

void Nodes_turn_y::dragEnd(double y) {
    // Played before the idle check, so a release that is then ignored still sounds.
    soundDispose::universal_002();
    double d = y - beginY_;  // y grows downward
    if (!idle_) return;
    int n = static_cast<int>(nodes_.size());
    // Only the sign of the distance counts, not its length; a distance of 0 takes the upward
    // branch.
    if (d > 0) {
        if (current_ > 1)
            stepBy(-1);
        else
            springBack();
    } else {
        if (current_ < n)
            stepBy(+1);
        else
            springBack();
    }
}

void Nodes_turn_y::springBack() {
    auto h = holder();
    if (!h) return;
    if (spring_) transition::cancelTransition(spring_);
    spring_ = transition::move(agent_, h, time_, std::nullopt, std::nullopt, std::nullopt, restY_);
}

// Runs three transitions in a row, each a third of the time: the holder shifts while the old card
// dims, the next card moves aside, then it returns lit and in front. The state moves on only in
// the last callback, so current() names the old card until then.
void Nodes_turn_y::stepBy(int dir) {
    auto h = holder();
    auto leaving = nodes_[static_cast<std::size_t>(current_ - 1)].lock();
    auto next = nodes_[static_cast<std::size_t>(current_ - 1 + dir)].lock();
    // Checked before idle_ is cleared, since only the end of the chain sets it again and an early
    // return after that would block all later drags.
    if (!h || !leaving || !next) return;
    if (spring_) transition::cancelTransition(spring_), spring_ = nullptr;
    idle_ = false;
    if (showStart_) showStart_(current_, false);
    std::weak_ptr<Nodes_turn_y> weak = weak_from_this();
    // With a step of 50, restY_ 0 and dir +1, the holder goes to -50 and the next card hops 25
    // down and back; with dir -1 both signs turn round.
    double third = time_ / 3, hop = step_ / 2 * dir, target = restY_ - step_ * dir;
    transition::change(agent_, leaving, third, "setBrightness", {1.0}, {dim_});
    transition::move(
        agent_, h, third, std::nullopt, restY_, std::nullopt, target, [weak, dir, hop, third, leaving, next](auto&&) {
            auto s = weak.lock();
            if (!s || s->agent_->removed()) return;
            double y0 = next->position().y;
            transition::move(s->agent_, next, third, std::nullopt, y0, std::nullopt, y0 + hop,
                             [weak, dir, hop, third, leaving, next, y0](auto&&) {
                                 auto s = weak.lock();
                                 if (!s || s->agent_->removed()) return;
                                 // The z order changes while the next card is moved aside. With
                                 // five cards the z values start as 5, 4, 3, 2, 1; going forward
                                 // from card 1 gives it z 1 and card 2 z 5, and going back gives
                                 // card 2 its 4 again.
                                 leaving->setZ(dir > 0 ? s->upz_ : s->downz_);
                                 next->setZ(s->frontZ_);
                                 transition::change(s->agent_, next, third, "setBrightness", {s->dim_}, {1.0});
                                 transition::move(s->agent_, next, third, std::nullopt, y0 + hop, std::nullopt, y0,
                                                  [weak, dir](auto&&) {
                                                      auto s = weak.lock();
                                                      if (!s || s->agent_->removed()) return;
                                                      s->idle_ = true;
                                                      // These four move together: upz_ and downz_ are the
                                                      // z values for the next card to leave, and restY_
                                                      // becomes the height the holder has just reached.
                                                      s->current_ += dir;
                                                      s->upz_ += dir;
                                                      s->downz_ -= dir;
                                                      s->restY_ -= s->step_ * dir;
                                                      if (s->showStart_) s->showStart_(s->current_, true);
                                                  });
                             });
        });
}

}  // namespace velmora::nodes_turn_y
