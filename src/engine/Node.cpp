/*
 * Maintains the node tree and draws it. Parents own their children and children point back weakly,
 * so ownership runs down the tree only. Changes to the child list or to a child's z mark the
 * parent's order as dirty, and the sorted copy is rebuilt when sortedChildren is next called.
 * render walks from parent to child, combining matrix, colour and effects on the way, and restores
 * the canvas state after each node it draws.
 */
#include "engine/Node.hpp"

#include <algorithm>

#include "engine/Stage.hpp"

namespace engine {

void Node::detach() {
    if (auto p = parent_.lock()) {
        auto& kids = p->children_;
        kids.erase(std::remove_if(kids.begin(), kids.end(), [this](const Ptr& c) { return c.get() == this; }),
                   kids.end());
        p->sortDirty_ = true;
    }
    parent_.reset();
}

void Node::addChild(const Ptr& child) { insertChild(child, nullptr); }

// A null child, the node itself or one of its ancestors is ignored silently. The child leaves its
// old parent before the place is searched, because that parent may be this node, and an iterator
// taken earlier would then be invalid.
void Node::insertChild(const Ptr& child, const Ptr& before) {
    if (!child || child.get() == this) return;
    // A node may not become its own descendant.
    for (auto p = parent_.lock(); p; p = p->parent_.lock())
        if (p == child) return;
    Ptr keep = child;
    child->detach();
    // Appending needs no search, so a parent of thousands of particles stays cheap to grow.
    auto at = before ? std::find(children_.begin(), children_.end(), before) : children_.end();
    children_.insert(at, child);
    child->parent_ = weak_from_this();
    sortDirty_ = true;
}

// Both vectors grow together, so the index of an owner is also that of its rectangle.
void Node::setScissor(const void* owner, Rect local) {
    if (owner) {
        auto it = std::find(scissorOwners_.begin(), scissorOwners_.end(), owner);
        if (it != scissorOwners_.end()) {
            scissors_[std::size_t(it - scissorOwners_.begin())] = local;
            return;
        }
    }
    scissors_.push_back(local);
    scissorOwners_.push_back(owner);
}

void Node::removeChild(const Ptr& child) {
    if (child && child->parent_.lock().get() == this) child->remove();
}

// Marks the whole subtree but leaves it linked. No method of this class clears the mark again, so
// removal is final.
void Node::end() {
    removed_ = true;
    for (auto& c : children_) c->end();
}

void Node::remove() {
    // Detaching drops the parent's reference, possibly the last one, while end still has to run on
    // this node.
    Ptr keep = shared_from_this();
    detach();
    end();
}

bool Node::alive() const {
    for (const Node* n = this; n;) {
        if (n->removed_) return false;
        auto p = n->parent_.lock();
        if (!p) return true;
        n = p.get();
    }
    return true;
}

Node::Ptr Node::parent() const {
    auto p = parent_.lock();
    return p && !p->isStageRoot_ ? p : nullptr;
}

Stage2D* Node::stage() const {
    const Node* n = this;
    for (auto p = parent_.lock(); p; p = p->parent_.lock()) n = p.get();
    return n->isStageRoot_ && !n->removed_ ? n->stage_ : nullptr;
}

void Node::setZ(double z) {
    z_ = z;
    if (auto p = parent_.lock()) p->sortDirty_ = true;
}

const std::vector<Node::Ptr>& Node::sortedChildren() {
    if (sortDirty_) {
        sorted_ = children_;
        std::stable_sort(sorted_.begin(), sorted_.end(), [](const Ptr& a, const Ptr& b) { return a->z_ < b->z_; });
        sortDirty_ = false;
    }
    return sorted_;
}

// The rightmost factor acts first: with scale 2, no rotation and position (10, 0), the point (3,
// 0) becomes (6, 0) and then (16, 0). The anchor takes no part.
Affine Node::localTransform() const {
    return Affine::translation(x_, y_) * Affine::rotation(rot_) * Affine::scaling(sx_, sy_);
}

Affine Node::stageTransform() const {
    Affine m = localTransform();
    for (auto p = parent_.lock(); p && !p->isStageRoot_; p = p->parent_.lock()) m = p->localTransform() * m;
    return m;
}

namespace {
// A 10 by 10 square turned by 45 degrees gets a box about 14.1 on each side.
Rect screenBounds(const Affine& m, const Rect& r) {
    Vec2 pts[4] = {m.apply({r.left, r.top}), m.apply({r.right, r.top}), m.apply({r.right, r.bottom}),
                   m.apply({r.left, r.bottom})};
    Rect b{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
    for (const auto& p : pts) {
        b.left = std::min(b.left, p.x), b.top = std::min(b.top, p.y);
        b.right = std::max(b.right, p.x), b.bottom = std::max(b.bottom, p.y);
    }
    return b;
}
}  // namespace

void Node::render(Canvas& canvas, const Affine& parentMatrix, Color parentColor) {
    if (!visible_ || removed_) return;
    Affine m = parentMatrix * localTransform();
    Color c = parentColor * mask_;
    DrawState saved = canvas.state();
    DrawState& s = canvas.state();
    if (blend_) s.blend = *blend_;
    if (sampler_) s.sampler = *sampler_;
    s.grey = s.grey || grey_;
    for (const auto& r : scissors_) {
        // A rotated scissor clips to its bounding box on screen.
        Rect b = screenBounds(m, r);
        s.scissor = s.scissor ? s.scissor->intersect(b) : b;
    }
    if (!(s.scissor && s.scissor->empty())) {
        if (presentation_) {
            Ptr keep = shared_from_this();
            auto pres = presentation_;
            canvas.setMatrix(m);
            canvas.setNodeColor(c);
            canvas.saveColor();
            canvas.setColor({});
            pres->draw(canvas, *this);
            canvas.restoreColor();
        }
        // A copy of the list, since drawing a child may change this node's children.
        auto kids = sortedChildren();
        for (auto& k : kids) k->render(canvas, m, c);
    }
    canvas.state() = saved;
}

}  // namespace engine
