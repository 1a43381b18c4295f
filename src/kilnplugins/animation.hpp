#pragma once
// One sprite sheet read as named actions. A sheet is read once per URI and
// grouping flag for the whole run; animation objects are cheap views over
// that read, each with an engine sprite sheet of its own.

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Sprite.hpp"
#include "engine/Stage.hpp"
#include "engine/Value.hpp"
#include "kilnplugins/kiln_ex.hpp"
#include "kilnplugins/plist.hpp"
#include "kilnplugins/sprite_ex.hpp"

namespace velmora {

// The version that modules may check (the global _ANIMATION_VER).
inline constexpr int kAnimationVer = 20002;

class Animation : public KilnObject {
public:
    using Ptr = std::shared_ptr<Animation>;

    // uri: text (else the assertion "Animation with plist need string uri"),
    // made absolute under "res://". fps: a number, a table of set name to
    // frames per second, or nil (24). flags 1 groups frames by name, 0 makes
    // every frame an action. A later read with the same flag reuses the
    // first one, its frame delays included.
    static Ptr newWithPlist(const engine::Value& uri, const engine::Value& fps = {}, int flags = 1,
                            const engine::Value& array = {});
    // Exactly the sets of `array` (key → list of full frame names), at 24 frames a second.
    static Ptr newWithArray(const std::string& uri, const engine::Value& array);
    static Ptr newWith(engine::SpriteSheet::Ptr sheet, engine::SpriteSet::Ptr set, std::vector<plist::FrameRow> shedata,
                       std::map<std::string, int> framemap, std::string imguri);

    // Stores the direction table and returns this animation.
    Ptr WithDirections(DirectionTable dt);
    const std::vector<std::string>& getActionsList();
    bool checkAction(const std::string& actionname) const;
    // The untrimmed size of the frame named `action` (frame 1 when none is), upright.
    std::array<double, 2> getSize(const std::string& action) const;

    const engine::SpriteSheet::Ptr& sheet() const { return sheet_; }
    const engine::SpriteSet::Ptr& spriteSet() const { return set_; }
    const std::vector<plist::FrameRow>& frames() const { return *shedata_; }
    const std::map<std::string, int>& frameMap() const { return *framemap_; }
    const std::string& imageUri() const { return imguri_; }
    const std::optional<DirectionTable>& directions() const { return dt_; }
    std::string uri;

    // Used by the class system's constructors.
    void fill(const std::string& absUri, const std::string& key, const engine::Value& fps, int flags,
              const engine::Value& array);

private:
    engine::SpriteSheet::Ptr sheet_;
    engine::SpriteSet::Ptr set_;
    std::shared_ptr<const std::vector<plist::FrameRow>> shedata_;
    std::shared_ptr<const std::map<std::string, int>> framemap_;
    std::string imguri_;
    std::optional<DirectionTable> dt_;
    std::optional<std::vector<std::string>> actions_;
};

// The engine's frame of a sheet row.
engine::SheetFrame sheetFrame(const plist::FrameRow& row);

namespace animation {

// Installs the frame-sliced preloader's animation maker (newWithPlist with
// the rate and flags it asks for); done once at start-up.
void installPreloadBuilder();

// A sprite playing the animation's actions on the agent: a DSprite when the
// animation has a direction table. None when `ani` is no Animation. On the
// desktop build an action the sheet lacks is warned about.
std::shared_ptr<AniSprite> newSpriteWith(const engine::Agent::Ptr& agent, const engine::Value& ani,
                                         const std::optional<SpriteAction>& action = {});
std::shared_ptr<AniSprite> newSpriteWith(const engine::Agent::Ptr& agent, const Animation::Ptr& ani,
                                         const std::optional<SpriteAction>& action = {});

// What newSpriteWith(agent, Animation::newWithPlist(sheet, 0.0, 0), action)
// gives, without making the animation object: each frame of the sheet is an
// action named by its frame name. For the many frames a layout shows.
std::shared_ptr<AniSprite> newSheetSprite(const engine::Agent::Ptr& agent, const std::string& sheet,
                                          const std::string& action);

// A still image of one frame; the assertion "Can not find action: " + name
// fails for a frame the sheet lacks.
class AniImage : public engine::ImageRect {
public:
    AniImage(engine::Texture::Ptr texture, engine::Rect source, std::array<double, 2> size, int rotation)
        : ImageRect(std::move(texture), source), size_(size), rotation_(rotation) {
        setOrientation(rotation);
    }
    // A frame stored rotated flips its stored image by (not flipY, flipX).
    void setFlip(bool flipX, bool flipY);
    // The drawn (trimmed) size.
    std::array<double, 2> getSize() const { return size_; }

private:
    std::array<double, 2> size_;
    int rotation_;
};
std::shared_ptr<AniImage> newImageRectWithAni(const Animation::Ptr& ani, const std::string& frameName);

// The node forms: a child node of a node or stage showing the new presentation.
engine::Node::Ptr newSpriteWith(const engine::Node::Ptr& parent, const engine::Agent::Ptr& agent,
                                const Animation::Ptr& ani, const std::optional<SpriteAction>& action = {});
engine::Node::Ptr newSpriteWith(const engine::Stage2D::Ptr& parent, const engine::Agent::Ptr& agent,
                                const Animation::Ptr& ani, const std::optional<SpriteAction>& action = {});
engine::Node::Ptr newImageRectWithAni(const engine::Stage2D::Ptr& parent, const Animation::Ptr& ani,
                                      const std::string& frameName);
engine::Node::Ptr newImageRectWithAni(const engine::Node::Ptr& parent, const Animation::Ptr& ani,
                                      const std::string& frameName);

}  // namespace animation
}  // namespace velmora
