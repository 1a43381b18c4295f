#pragma once
// The stage list: the ordered drawables that every frame draws, first to
// last, so a later entry covers the earlier ones. It is the engine's drawing
// entry; the director empties it at every module switch.

#include <memory>

#include "engine/Stage.hpp"
#include "engine/Value.hpp"

namespace velmora {

// Anything the stage list can draw: engine stages and presentations derive from it.
class Drawable {
public:
    virtual ~Drawable() = default;
    virtual void render() = 0;
};
using DrawablePtr = std::shared_ptr<Drawable>;

namespace display_ex {

// Installs a new, empty stage list as the engine's drawing entry. The stage
// operations install it on first use, so calling this is only needed to
// take over from whatever drew before.
void install();

// Appends a stage; adding one that is already listed moves it to the top.
void addStage(const DrawablePtr& stage);
// An engine stage; it leaves the list by itself once it is removed.
void addStage(const engine::Stage::Ptr& stage);
// A dynamic stage: a function, or a record with a callable "render" field,
// which is bound once and kept in the record (with a "remove" operation) so
// that removing finds the same entry. Anything else fails the assertion
// "stage for display_ex must can be called.".
void addStage(const engine::Value& stage);
void removeStage(const DrawablePtr& stage);
void removeStage(const engine::Stage::Ptr& stage);
void removeStage(const engine::Value& stage);
void removeAllStages();
inline void clearStages() { removeAllStages(); }

std::size_t stageCount();
// Takes out the stages listed after the first `count`, engine stages removed
// (and with them their touch nodes): what a build that failed part way had
// put over the screen it was opened from.
void removeStagesAbove(std::size_t count);
// Whether the stage is the last one listed, drawn above all others.
bool isTop(const DrawablePtr& stage);
bool isTop(const engine::Stage::Ptr& stage);

// An engine 2D stage, appended to the list; removing the stage takes it out.
engine::Stage2D::Ptr newStage2D();
// A stage that fills the whole screen with one colour (components 0..1).
engine::BgColorStage::Ptr newBgColorStage(double r = 0, double g = 0, double b = 0);
// Draws every stage once, in list order (the engine's drawing hook).
void drawStages();

}  // namespace display_ex
}  // namespace velmora
