/*
 * Computes the rectangles of boxes, progress bars and scrolling textures, and offers them as
 * classes of the class system. Setters store a value and work out the geometry from placeBox
 * straight away, and draw only passes the stored result to the canvas. CycledScroll also changes
 * between setter calls: a callback on its own child agent moves its texture offset, which draw
 * reads. The attach functions put a presentation on a new node, and the class modules at the end
 * turn argument lists into constructor calls, filling in defaults.
 */
#include "kilnplugins/presentations.hpp"

#include <cmath>

#include "kilnplugins/hostedClass.hpp"
#include "kilnplugins/kiln_error.hpp"

namespace velmora::presentations {

void drawRectWithTexture(engine::Canvas& c, const engine::Texture::Ptr& texture, double l, double t, double r, double b,
                         double tl, double tt, double tr, double tb) {
    c.drawTriangles(texture,
                    {{l, t, tl, tt}, {r, t, tr, tt}, {r, b, tr, tb}, {l, t, tl, tt}, {r, b, tr, tb}, {l, b, tl, tb}});
}

// Anchor 0 centres the box, -0.5 puts its left or top edge on the origin and 0.5 its right or
// bottom edge. For w = 100 the left edge is at -50, 0 and -100 respectively.
Box placeBox(double w, double h, double ax, double ay) {
    double l = w * (-ax - 0.5), t = h * (-ay - 0.5);
    return {l, t, l + w, t + h};
}

// ---- Rect ----

Rect::Rect(double x, double y, double w, double h, bool solid) : solid_(solid) { resize(x, y, w, h); }

void Rect::resize(double x, double y, std::optional<double> w, std::optional<double> h) {
    // With both sizes missing, x and y are themselves the size: resize(40, 20) gives (-20, -10) to
    // (20, 10). If only one is missing, it counts as 0 and the box has no extent that way.
    if (!w && !h) {
        l_ = -x / 2, t_ = -y / 2, r_ = x / 2, b_ = y / 2;
    } else {
        l_ = x, t_ = y, r_ = x + w.value_or(0), b_ = y + h.value_or(0);
    }
    rebuild();
}

// A missing anchor coordinate becomes 0 rather than keeping its earlier value.
void Rect::setAnchor(std::optional<double> ax, std::optional<double> ay) {
    ax_ = ax.value_or(0);
    ay_ = ay.value_or(0);
    rebuild();
}

// The corner is kept but does not move the box: the anchor alone places it.
void Rect::rebuild() { box_ = placeBox(r_ - l_, b_ - t_, ax_, ay_); }

void Rect::draw(engine::Canvas& c, engine::Node&) {
    if (solid_)
        c.fillRect(box_.l, box_.t, box_.r, box_.b);
    else
        c.drawRect(box_.l, box_.t, box_.r, box_.b);
}

// ---- ProgressBar ----

ProgressBar::ProgressBar(double value, double length, double w, double h, engine::Texture::Ptr texture,
                         std::optional<Source> source)
    : ProgressBar(false, value, length, w, h, std::move(texture), source) {}

// Both bar kinds end up here and differ only in the vertical flag, which rebuild reads. The
// default source is taken from the initial w and h and stays as it is when setSize is called
// later.
ProgressBar::ProgressBar(bool vertical, double value, double length, double w, double h, engine::Texture::Ptr texture,
                         std::optional<Source> source)
    : vertical_(vertical),
      value_(value),
      length_(length),
      w_(w),
      h_(h),
      texture_(std::move(texture)),
      source_(source.value_or(Source{0, 0, w, h})) {
    rebuild();
}

void ProgressBar::setValue(std::optional<double> v) {
    value_ = v.value_or(0);
    rebuild();
}

void ProgressBar::setLength(std::optional<double> len) {
    length_ = len.value_or(1);
    rebuild();
}

// A missing dimension keeps its current value, unlike setValue, setLength and setAnchor, which
// fall back to a default.
void ProgressBar::setSize(std::optional<double> w, std::optional<double> h) {
    if (w) w_ = *w;
    if (h) h_ = *h;
    rebuild();
}

void ProgressBar::setAnchor(std::optional<double> ax, std::optional<double> ay) {
    ax_ = ax.value_or(0);
    ay_ = ay.value_or(0);
    rebuild();
}

void ProgressBar::rebuild() {
    // The check guards the division below. It looks at the magnitude only, so a negative length
    // passes.
    if (std::abs(length_) < 0.000001) raise("length of ProgressBar CANNOT be zero!");
    Box full = placeBox(w_, h_, ax_, ay_);
    // Value 25 of length 100 gives 0.25; a value above the length gives more than 1, and the bar
    // then reaches beyond its full box.
    double part = value_ / length_;  // w'/w (or h'/h); not clamped
    const Source& s = source_;
    if (!vertical_) {
        // The texture is cut by the same fraction as the box, so the image is uncovered rather
        // than squeezed. At 0.25 a centred bar 64 wide spans -32 to -16 and shows texture columns
        // 0 to 16 of the default source.
        fill_ = {full.l, full.t, full.l + w_ * part, full.b};
        tex_ = {s.tl, s.tt, s.tl + (s.tr - s.tl) * part, s.tb};
    } else {
        // The bottom edge stays fixed and the top moves: at height 16 and 0.25 the fill spans 4 to
        // 8, with the bottom quarter of the source.
        fill_ = {full.l, full.b - h_ * part, full.r, full.b};
        tex_ = {s.tl, s.tb - (s.tb - s.tt) * part, s.tr, s.tb};
    }
}

void ProgressBar::draw(engine::Canvas& c, engine::Node&) {
    if (texture_)
        drawRectWithTexture(c, texture_, fill_.l, fill_.t, fill_.r, fill_.b, tex_.l, tex_.t, tex_.r, tex_.b);
    else
        c.fillRect(fill_.l, fill_.t, fill_.r, fill_.b);
}

// ---- CycledScroll ----

CycledScroll::CycledScroll(const engine::Agent::Ptr& agent, engine::Texture::Ptr texture, double w, double h, double vx,
                           double vy)
    : texture_(std::move(texture)), w_(w), h_(h), vx_(vx), vy_(vy) {
    if (!agent) raise("Argument #1(rtAgent) can not be nil!");
    // A child agent of its own lets pause and resume act on this scroll without pausing the agent
    // passed in.
    agent_ = agent->newAgent();
    box_ = placeBox(w_, h_, 0, 0);
    // The callback holds a bare this, so it must not outlive the object; the destructor removes
    // the agent for that reason. Offsets grow by speed times dt and are not wrapped here: speed 30
    // and dt 0.5 add 15.
    agent_->enterFrame.add([this](double, double dt) {
        ox_ += vx_ * dt;
        oy_ += vy_ * dt;
    });
}

CycledScroll::~CycledScroll() { agent_->remove(); }

void CycledScroll::setAnchor(std::optional<double> ax, std::optional<double> ay) {
    box_ = placeBox(w_, h_, ax.value_or(0), ay.value_or(0));
    // Changing the anchor also starts the scroll again from the texture's origin.
    ox_ = oy_ = 0;
}

// The offset is left alone, so a new speed continues from the current position. A missing
// component keeps its speed.
void CycledScroll::setSpeed(std::optional<double> vx, std::optional<double> vy) {
    if (vx) vx_ = *vx;
    if (vy) vy_ = *vy;
}

// One screen unit is one texture pixel; the texture must wrap for the scroll to cycle.
void CycledScroll::draw(engine::Canvas& c, engine::Node&) {
    // The window keeps the size of the box and only its origin moves: with w = 100 and ox_ = 250
    // it covers texture x from 250 to 350. A positive speed therefore makes the image appear to
    // move left.
    drawRectWithTexture(c, texture_, box_.l, box_.t, box_.r, box_.b, ox_, oy_, ox_ + w_, oy_ + h_);
}

// ---- child nodes ----

engine::Node::Ptr attach(const engine::Node::Ptr& parent, std::shared_ptr<engine::Presentation> p) {
    auto n = engine::Node::create();
    n->setPresentation(std::move(p));
    if (parent) parent->addChild(n);
    return n;
}

engine::Node::Ptr attach(const engine::Stage2D::Ptr& parent, std::shared_ptr<engine::Presentation> p) {
    // The typed empty pointer selects the node overload, so without a stage the result is a node
    // with no parent, which the caller must keep alive.
    if (!parent) return attach(engine::Node::Ptr(), std::move(p));
    auto n = parent->newNode();
    n->setPresentation(std::move(p));
    return n;
}

}  // namespace velmora::presentations

// The presentations as classes of the class system.
namespace velmora::presentations {
namespace {
using hosted::Args;
using hosted::number;

// Table entries 1 to 4 are the left, top, right and bottom edges, not a corner and a size.
// Anything but a table gives no source, and the constructor then uses (0, 0, w, h).
std::optional<ProgressBar::Source> sourceArg(Args a, std::size_t i) {
    if (i >= a.size() || !a[i].isTable()) return std::nullopt;
    const engine::Value& t = a[i];
    return ProgressBar::Source{t.get(1).asNumber(), t.get(2).asNumber(), t.get(3).asNumber(), t.get(4).asNumber()};
}

// One template serves both bars, so their argument order and defaults stay the same.
template <class Bar>
ClassSpec barSpec() {
    return hosted::classOf<Bar>({
        {"", hosted::make<Bar>([](Args a) {
             return std::make_shared<Bar>(number(a, 0), number(a, 1, 1), number(a, 2, 64), number(a, 3, 16));
         })},
        {"WithTexture", hosted::make<Bar>([](Args a) {
             // The texture and source come first here, which moves value, length, width and height
             // two places along from the plain constructor.
             return std::make_shared<Bar>(number(a, 2), number(a, 3, 1), number(a, 4, 64), number(a, 5, 16),
                                          engine::textures::load(hosted::text(a, 0)), sourceArg(a, 1));
         })},
    });
}

ClassModule rectClass("display.presentations.Rect", "", [] {
    return hosted::classOf<Rect>({
        {"", hosted::make<Rect>([](Args a) {
             return std::make_shared<Rect>(number(a, 0), number(a, 1), number(a, 2), number(a, 3),
                                           hosted::flag(a, 4, true));
         })},
        {"WithSize", hosted::make<Rect>([](Args a) {
             double w = number(a, 0), h = number(a, 1);
             return std::make_shared<Rect>(-w / 2, -h / 2, w, h, hosted::flag(a, 2, true));
         })},
    });
});
ClassModule progressBarClass("display.presentations.ProgressBar", "", barSpec<ProgressBar>);
ClassModule progressBar1Class("display.presentations.ProgressBar1", "", barSpec<ProgressBar1>);
ClassModule cycledScrollClass("display.presentations.CycledScroll", "", [] {
    return hosted::classOf<CycledScroll>({
        {"", hosted::make<CycledScroll>([](Args a) {
             auto texture = engine::textures::load(hosted::text(a, 1));  // before the agent is checked
             // The empty check keeps a[0] from being read when there are no arguments; the null
             // agent is then reported by the constructor.
             return std::make_shared<CycledScroll>(a.empty() ? nullptr : a[0].as<engine::Agent>(), texture,
                                                   number(a, 2), number(a, 3), number(a, 4), number(a, 5));
         })},
    });
});
}  // namespace
}  // namespace velmora::presentations
