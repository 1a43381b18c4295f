/*
 * Steps sprites through numbered frame sets and draws sheet frames as pairs of textured triangles.
 * The agent's enterFrame event reaches step, which moves index_ through the current set; draw
 * turns that position into a sheet frame number and passes the frame to drawSheetFrame. A still
 * image rectangle builds a frame of its own and takes the same last step. Set and frame numbers
 * start at 1, and one out of range ends in nothing drawn.
 */
#include "engine/Sprite.hpp"

#include <cmath>

namespace engine {

const SheetFrame* SpriteSheet::frame(int number) const {
    if (number < 1 || std::size_t(number) > frames_.size()) return nullptr;
    // Points into frames_, so it is good only while the sheet lives.
    return &frames_[std::size_t(number - 1)];
}

const SpriteSet::Entry* SpriteSet::set(int number) const {
    if (number < 1 || std::size_t(number) > sets_.size()) return nullptr;
    return &sets_[std::size_t(number - 1)];
}

int SpriteSet::find(const std::string& name) const {
    for (std::size_t i = 0; i < sets_.size(); ++i)
        if (sets_[i].name == name) return int(i + 1);
    return 0;
}

// ---- Sprite ----

Sprite::Ptr Sprite::create(const Agent::Ptr& agent, SpriteSheet::Ptr sheet, SpriteSet::Ptr set, int action) {
    // The shared pointer must exist before attachTo runs, because shared_from_this needs an owner.
    Ptr s(new Sprite(std::move(sheet), std::move(set)));
    s->attachTo(agent);
    if (action) s->change(action);
    return s;
}

void Sprite::attachTo(const Agent::Ptr& agent) {
    if (!agent) return;
    agent_ = agent;
    // Weakly: the sprite goes with its node, and then its frames stop.
    std::weak_ptr<Sprite> weak = shared_from_this();
    listener_ = agent->enterFrame.add([weak](double, double dt) {
        if (auto s = weak.lock()) s->step(dt);
    });
}

Sprite::~Sprite() {
    if (auto a = agent_.lock()) a->enterFrame.remove(listener_);
}

void Sprite::play(int set, Completion done) {
    current_ = set;
    index_ = 0;
    elapsed_ = 0;
    once_ = true;
    over_ = false;
    done_ = std::move(done);
}

void Sprite::change(int set, bool keep) {
    current_ = set;
    const auto* e = set_ ? set_->set(set) : nullptr;
    if (keep && e && !e->frames.empty()) {
        // Wraps a position past the end of a shorter set: index 5 in a set of 4 frames becomes 1.
        index_ %= e->frames.size();  // goes on from here, a one-shot with its completion too
        return;
    }
    once_ = false;
    over_ = false;
    done_ = nullptr;
    index_ = 0;
    elapsed_ = 0;
}

void Sprite::restart(int set) { change(set, false); }

std::string Sprite::currentName() const {
    const auto* e = set_ ? set_->set(current_) : nullptr;
    return e ? e->name : std::string();
}

int Sprite::currentFrame() const {
    const auto* e = set_ ? set_->set(current_) : nullptr;
    if (!e || e->frames.empty()) return 0;
    return e->frames[std::min(index_, e->frames.size() - 1)];
}

void Sprite::step(double dt) {
    const auto* e = set_ ? set_->set(current_) : nullptr;
    if (!e || e->frames.empty() || over_) return;
    double delay = e->delay;
    // Without this a delay of 0 would keep the loop below running forever; the negated test
    // catches NaN too.
    if (!(delay > 0) || std::isinf(delay)) return;  // an endless delay holds the first frame
    elapsed_ += dt;
    // One long step may pass several frames, and the spare time carries over: with a delay of
    // 0.25, a dt of 0.6 takes a fresh three-frame set to index 2 with 0.1 left.
    while (elapsed_ >= delay) {
        elapsed_ -= delay;
        if (index_ + 1 < e->frames.size()) {
            ++index_;
        } else if (!once_) {
            index_ = 0;
        } else {
            over_ = true;
            // Moved out before the call, since the completion may call play, which stores a new
            // done_ and clears over_. Returning right after it leaves that new state untouched.
            auto done = std::move(done_);
            done_ = nullptr;
            if (done) done();  // may start another action
            return;
        }
    }
}

void Sprite::draw(Canvas& canvas, Node& node) {
    if (!sheet_) return;
    if (const auto* f = sheet_->frame(currentFrame()))
        drawSheetFrame(canvas, sheet_->texture(), *f, flipX_, flipY_, node.anchor());
}

// ---- drawing ----

void drawSheetFrame(Canvas& canvas, const Texture::Ptr& texture, const SheetFrame& f, bool flipX, bool flipY,
                    Vec2 anchor) {
    if (!texture) return;
    const Rect& d = f.drawn;
    const Rect& t = f.texture;
    struct Corner {
        double x, y, u, v;
    };
    // Upright corners TL, TR, BR, BL with their texture points.
    Corner c[4];
    double w = f.width, h = f.height;
    if (!f.rotated) {
        c[0] = {d.left, d.top, t.left, t.top};
        c[1] = {d.right, d.top, t.right, t.top};
        c[2] = {d.right, d.bottom, t.right, t.bottom};
        c[3] = {d.left, d.bottom, t.left, t.bottom};
    } else {
        // Stored a quarter turn clockwise: stored (x, y) is upright (y, −x).
        c[0] = {d.top, -d.right, t.right, t.top};
        c[1] = {d.bottom, -d.right, t.right, t.bottom};
        c[2] = {d.bottom, -d.left, t.left, t.bottom};
        c[3] = {d.top, -d.left, t.left, t.top};
        // The size came in as stored, but the anchor needs it upright: 40 by 20 becomes 20 by 40.
        std::swap(w, h);
    }
    // Added after the flip, so mirroring turns about the frame's centre and leaves the anchor's
    // offset alone. An anchor x of 0.5 on a width of 20 shifts by -10, which puts the untrimmed
    // right edge at the origin.
    double ox = -anchor.x * w, oy = -anchor.y * h;
    for (auto& k : c) {
        if (flipX) k.x = -k.x;
        if (flipY) k.y = -k.y;
        k.x += ox;
        k.y += oy;
    }
    canvas.drawTriangles(texture, {{c[0].x, c[0].y, c[0].u, c[0].v},
                                   {c[1].x, c[1].y, c[1].u, c[1].v},
                                   {c[2].x, c[2].y, c[2].u, c[2].v},
                                   {c[0].x, c[0].y, c[0].u, c[0].v},
                                   {c[2].x, c[2].y, c[2].u, c[2].v},
                                   {c[3].x, c[3].y, c[3].u, c[3].v}});
}

void ImageRect::draw(Canvas& canvas, Node& node) {
    SheetFrame f;
    f.texture = source_;
    double w = source_.width(), h = source_.height();
    f.drawn = {-w / 2, -h / 2, w / 2, h / 2};
    f.width = w;
    f.height = h;
    f.rotated = orientation_ == 5;
    drawSheetFrame(canvas, texture_, f, flipX_, flipY_, node.anchor());
}

}  // namespace engine
