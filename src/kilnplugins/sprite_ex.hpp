#pragma once
// Sprites of sprite sheets as the toolkit uses them, and the direction-aware
// sprite: a sheet holds an action once per drawn direction, each set named
// base + "_" + suffix ("Run_LD"); given a base name and a direction vector,
// DSprite plays the variant nearest to the vector, mirrored where the
// direction table says so.

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/Sprite.hpp"

namespace velmora {

// The engine sprite with the size of its current action's frame.
class AniSprite : public engine::Sprite {
public:
    using Sizer = std::function<std::array<double, 2>(const std::string& action)>;
    static std::shared_ptr<AniSprite> create(const engine::Agent::Ptr& agent, engine::SpriteSheet::Ptr sheet,
                                             engine::SpriteSet::Ptr set, int action = 0);
    // The size of the frame named like the current action (frame 1 when none is).
    std::array<double, 2> getSize() const { return sizer_ ? sizer_(currentName()) : std::array<double, 2>{0, 0}; }
    void setSizer(Sizer s) { sizer_ = std::move(s); }

protected:
    using engine::Sprite::Sprite;

private:
    Sizer sizer_;
};

struct Direction {
    double x = 0, y = 0;
    std::string suffix;
    bool flipx = false, flipy = false;
};
using DirectionTable = std::vector<Direction>;

// A set number, or a set or group name.
using SpriteAction = std::variant<int, std::string>;

class DSprite : public AniSprite {
public:
    using Ptr = std::shared_ptr<DSprite>;
    static Ptr newDSprite(const engine::Agent::Ptr& agent, engine::SpriteSheet::Ptr sheet, engine::SpriteSet::Ptr set,
                          DirectionTable dt, std::optional<SpriteAction> action = {});

    void changeAction(const SpriteAction& action, bool keep = false);
    void restartAction(const SpriteAction& action);
    // The one-shot: when it ends, `onover` runs; unless that started another
    // action, the sprite goes back to the action it ran before the first
    // one-shot, facing its current direction.
    void playAction(const SpriteAction& action, std::function<void()> onover = {});
    // Not normalised; re-resolves a running group without restarting it.
    void setDirection(double x, double y);

    // The direction picked by the last resolution (position in the table), none for a plain set.
    std::optional<std::size_t> direction() const { return dir_; }

private:
    using AniSprite::AniSprite;
    // What the sprite last resolved: nothing, a set number or a group's base name.
    using Last = std::variant<std::monostate, int, std::string>;
    struct Resolved {
        int set = 0;
        std::optional<std::size_t> dir;
    };
    void buildResolver(DirectionTable dt);
    Resolved resolve(const Last& action);
    void applyFlips(const Resolved& r);
    static Last toLast(const SpriteAction& a);

    DirectionTable dt_;
    std::map<std::string, std::vector<int>> groups_;  // base name → set per direction (0: none)
    std::map<std::string, int> plain_;
    double dx_ = 1, dy_ = 0;
    Last lst_;
    std::optional<Last> coverlst_;
    std::optional<std::size_t> dir_;
};

}  // namespace velmora
