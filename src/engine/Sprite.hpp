#pragma once
// Sprite sheets, sprite sets and the two presentations drawn from them: a
// sprite that plays a set's frames at its frame delay on a run-time agent,
// and a still image of one rectangle of a texture.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Node.hpp"
#include "engine/Texture.hpp"

namespace engine {

// One frame: where it lies in the texture and where it is drawn, relative
// to the centre of the untrimmed frame. A rotated frame is stored turned a
// quarter clockwise; both rectangles are given as stored.
struct SheetFrame {
    Rect texture;
    Rect drawn;
    double width = 0, height = 0;  // the untrimmed frame, as stored
    bool rotated = false;
};

class SpriteSheet {
public:
    using Ptr = std::shared_ptr<SpriteSheet>;
    SpriteSheet(Texture::Ptr texture, std::vector<SheetFrame> frames)
        : texture_(std::move(texture)), frames_(std::move(frames)) {}
    const Texture::Ptr& texture() const { return texture_; }
    // Frames count from 1.
    const SheetFrame* frame(int number) const;
    std::size_t size() const { return frames_.size(); }

private:
    Texture::Ptr texture_;
    std::vector<SheetFrame> frames_;
};

// Named sets of frame numbers, numbered from 1; 0 is no set.
class SpriteSet {
public:
    using Ptr = std::shared_ptr<SpriteSet>;
    struct Entry {
        std::string name;
        std::vector<int> frames;
        double delay = 0;  // seconds per frame; not above 0 or infinite: stays on the first frame
    };
    explicit SpriteSet(std::vector<Entry> sets) : sets_(std::move(sets)) {}
    const Entry* set(int number) const;
    // The number of the first set of that name, 0 when none.
    int find(const std::string& name) const;
    const std::vector<Entry>& sets() const { return sets_; }

private:
    std::vector<Entry> sets_;
};

// Draws the current frame of the current set; steps on the agent's frames.
class Sprite : public Presentation, public std::enable_shared_from_this<Sprite> {
public:
    using Ptr = std::shared_ptr<Sprite>;
    // Answers true when it has started something else itself.
    using Completion = std::function<bool()>;

    static Ptr create(const Agent::Ptr& agent, SpriteSheet::Ptr sheet, SpriteSet::Ptr set, int action = 0);
    ~Sprite() override;

    // Plays the set once; `done` runs when its last frame has been shown for its delay.
    void play(int set, Completion done = {});
    // Loops the set; with `keep` it goes on from the current frame and time (a one-shot stays one).
    void change(int set, bool keep = false);
    void restart(int set);
    void play(const std::string& name, Completion done = {}) { play(set_->find(name), std::move(done)); }
    void change(const std::string& name, bool keep = false) { change(set_->find(name), keep); }

    bool isOver() const { return over_; }
    int currentSet() const { return current_; }
    std::string currentName() const;
    // The frame number shown (from 1), 0 when none.
    int currentFrame() const;
    void setFlipX(bool f) { flipX_ = f; }
    void setFlipY(bool f) { flipY_ = f; }
    bool flipX() const { return flipX_; }
    bool flipY() const { return flipY_; }
    const SpriteSheet::Ptr& sheet() const { return sheet_; }
    const SpriteSet::Ptr& spriteSet() const { return set_; }

    void draw(Canvas& canvas, Node& node) override;

protected:
    Sprite(SpriteSheet::Ptr sheet, SpriteSet::Ptr set) : sheet_(std::move(sheet)), set_(std::move(set)) {}
    void attachTo(const Agent::Ptr& agent);

private:
    void step(double dt);
    SpriteSheet::Ptr sheet_;
    SpriteSet::Ptr set_;
    std::weak_ptr<Agent> agent_;
    ListenerId listener_ = 0;
    int current_ = 0;
    std::size_t index_ = 0;
    double elapsed_ = 0;
    bool once_ = false, over_ = false;
    Completion done_;
    bool flipX_ = false, flipY_ = false;
};

// Draws a frame upright, flipped about the frame's centre, with the anchor
// (−0.5 … 0.5) of the upright untrimmed frame at the origin.
void drawSheetFrame(Canvas& canvas, const Texture::Ptr& texture, const SheetFrame& frame, bool flipX, bool flipY,
                    Vec2 anchor);

// A rectangle (left, top, right, bottom in texture pixels) of a texture,
// centred on the node's anchor; orientation 5 turns one stored rotated upright.
class ImageRect : public Presentation {
public:
    ImageRect(Texture::Ptr texture, Rect source) : texture_(std::move(texture)), source_(source) {}
    void setFlipX(bool f) { flipX_ = f; }
    void setFlipY(bool f) { flipY_ = f; }
    bool flipX() const { return flipX_; }
    bool flipY() const { return flipY_; }
    void setOrientation(int o) { orientation_ = o; }
    int orientation() const { return orientation_; }
    const Rect& source() const { return source_; }
    const Texture::Ptr& texture() const { return texture_; }
    void draw(Canvas& canvas, Node& node) override;

private:
    Texture::Ptr texture_;
    Rect source_;
    int orientation_ = 0;
    bool flipX_ = false, flipY_ = false;
};

}  // namespace engine
