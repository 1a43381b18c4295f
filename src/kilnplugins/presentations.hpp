#pragma once
// Presentations: drawables that a node shows in its local coordinates (x to
// the right, y downward, origin at the node), placed by an anchor from −0.5
// to 0.5. Every property change rebuilds the geometry at once, so drawing
// only issues the draw calls. Texture coordinates are texture pixels.

#include <array>
#include <memory>
#include <optional>

#include "engine/Agent.hpp"
#include "engine/Node.hpp"
#include "engine/Stage.hpp"
#include "engine/Texture.hpp"

namespace velmora::presentations {

// The screen rectangle (l, t)–(r, b) textured with (tl, tt)–(tr, tb), as the
// triangles (l, t), (r, t), (r, b) and (l, t), (r, b), (l, b).
void drawRectWithTexture(engine::Canvas& c, const engine::Texture::Ptr& texture, double l, double t, double r, double b,
                         double tl, double tt, double tr, double tb);

struct Box {
    double l = 0, t = 0, r = 0, b = 0;
};
// The box of size (w, h) whose anchor point lies at the origin.
Box placeBox(double w, double h, double ax, double ay);

class Rect : public engine::Presentation {
public:
    Rect(double x, double y, double w, double h, bool solid = true);
    // Corner and size; with w and h both missing, a box of x by y centred on the origin.
    void resize(double x, double y, std::optional<double> w = {}, std::optional<double> h = {});
    std::array<double, 2> getSize() const { return {r_ - l_, b_ - t_}; }
    void setAnchor(std::optional<double> ax, std::optional<double> ay = {});
    std::array<double, 2> getAnchor() const { return {ax_, ay_}; }
    bool solid() const { return solid_; }
    void draw(engine::Canvas& c, engine::Node&) override;

private:
    void rebuild();
    double l_ = 0, t_ = 0, r_ = 0, b_ = 0, ax_ = 0, ay_ = 0;
    bool solid_;
    Box box_;
};

// Fills toward the right (ProgressBar1: upward); nothing is clamped.
class ProgressBar : public engine::Presentation {
public:
    struct Source {
        double tl, tt, tr, tb;
    };
    ProgressBar(double value = 0, double length = 1, double w = 64, double h = 16,
                engine::Texture::Ptr texture = nullptr, std::optional<Source> source = {});
    void setValue(std::optional<double> v);
    double getValue() const { return value_; }
    void setLength(std::optional<double> len);
    void setSize(std::optional<double> w, std::optional<double> h = {});
    std::array<double, 2> getSize() const { return {w_, h_}; }
    void setAnchor(std::optional<double> ax, std::optional<double> ay = {});
    std::array<double, 2> getAnchor() const { return {ax_, ay_}; }
    void draw(engine::Canvas& c, engine::Node&) override;

    // The finished rectangle and its texture rectangle.
    const Box& box() const { return fill_; }
    const Box& textureBox() const { return tex_; }

protected:
    ProgressBar(bool vertical, double value, double length, double w, double h, engine::Texture::Ptr texture,
                std::optional<Source> source);

private:
    void rebuild();
    bool vertical_;
    double value_, length_, w_, h_, ax_ = 0, ay_ = 0;
    engine::Texture::Ptr texture_;
    Source source_;
    Box fill_, tex_;
};

class ProgressBar1 : public ProgressBar {
public:
    ProgressBar1(double value = 0, double length = 1, double w = 64, double h = 16,
                 engine::Texture::Ptr texture = nullptr, std::optional<Source> source = {})
        : ProgressBar(true, value, length, w, h, std::move(texture), source) {}
};

// A texture window that slides by itself on a child agent of the one given.
class CycledScroll : public engine::Presentation {
public:
    CycledScroll(const engine::Agent::Ptr& agent, engine::Texture::Ptr texture, double w = 0, double h = 0,
                 double vx = 0, double vy = 0);
    ~CycledScroll() override;
    void setAnchor(std::optional<double> ax, std::optional<double> ay = {});
    std::array<double, 2> getSize() const { return {w_, h_}; }
    void pause() { agent_->pause(); }
    void resume() { agent_->resume(); }
    void setSpeed(std::optional<double> vx, std::optional<double> vy = {});
    std::array<double, 2> getSpeed() const { return {vx_, vy_}; }
    std::array<double, 2> offset() const { return {ox_, oy_}; }
    void draw(engine::Canvas& c, engine::Node&) override;

private:
    engine::Agent::Ptr agent_;
    engine::Texture::Ptr texture_;
    double w_, h_, vx_, vy_, ox_ = 0, oy_ = 0;
    Box box_;
};

// A presentation on a new child node of a node or stage; the node is returned.
engine::Node::Ptr attach(const engine::Node::Ptr& parent, std::shared_ptr<engine::Presentation> p);
engine::Node::Ptr attach(const engine::Stage2D::Ptr& parent, std::shared_ptr<engine::Presentation> p);

// The presentation a node shows, as T (null for another kind).
template <class T>
std::shared_ptr<T> of(const engine::Node::Ptr& node) {
    return node ? std::dynamic_pointer_cast<T>(node->presentation()) : nullptr;
}

// The child-creating operations of nodes and stages.
template <class Parent>
engine::Node::Ptr newRect(const Parent& p, double x, double y, double w, double h, bool solid = true) {
    return attach(p, std::make_shared<Rect>(x, y, w, h, solid));
}
template <class Parent>
engine::Node::Ptr newRectWithSize(const Parent& p, double w, double h, bool solid = true) {
    return attach(p, std::make_shared<Rect>(-w / 2, -h / 2, w, h, solid));
}
template <class Parent>
engine::Node::Ptr newProgressBar(const Parent& p, double value = 0, double length = 1, double w = 64, double h = 16) {
    return attach(p, std::make_shared<ProgressBar>(value, length, w, h));
}
template <class Parent>
engine::Node::Ptr newProgressBar1(const Parent& p, double value = 0, double length = 1, double w = 64, double h = 16) {
    return attach(p, std::make_shared<ProgressBar1>(value, length, w, h));
}
// Loads the texture at once; the source rectangle defaults to (0, 0, w, h).
template <class Parent>
engine::Node::Ptr newProgressBarWithTexture(const Parent& p, const std::string& uri,
                                            std::optional<ProgressBar::Source> source = {}, double value = 0,
                                            double length = 1, double w = 64, double h = 16) {
    return attach(p, std::make_shared<ProgressBar>(value, length, w, h, engine::textures::load(uri), source));
}
template <class Parent>
engine::Node::Ptr newProgressBar1WithTexture(const Parent& p, const std::string& uri,
                                             std::optional<ProgressBar::Source> source = {}, double value = 0,
                                             double length = 1, double w = 64, double h = 16) {
    return attach(p, std::make_shared<ProgressBar1>(value, length, w, h, engine::textures::load(uri), source));
}
template <class Parent>
engine::Node::Ptr newCycledScroll(const Parent& p, const engine::Agent::Ptr& agent, const std::string& uri,
                                  double w = 0, double h = 0, double vx = 0, double vy = 0) {
    auto texture = engine::textures::load(uri);  // before the agent is checked
    return attach(p, std::make_shared<CycledScroll>(agent, texture, w, h, vx, vy));
}

}  // namespace velmora::presentations
