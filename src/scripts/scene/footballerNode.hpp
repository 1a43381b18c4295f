#pragma once
// How a footballer, a goalkeeper or the referee is drawn: his direction
// sprite on the match stage by his team's sheet, the quality star under a
// high-quality card, the name label, the developer's nodes and the slide's
// after-images. Play never reads the display back: each frame the display is
// put where play has put the footballer (`sync`), and his actions are played
// on the sprite as the animation port is told of them, while their ends are
// timed by the port.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Node.hpp"
#include "kilnplugins/animation.hpp"
#include "kilnplugins/sprite_ex.hpp"
#include "kilnplugins/transition.hpp"
#include "scripts/core/pitch.hpp"
#include "scripts/scene/stages.hpp"

namespace velmora::match {
class Role;
}

namespace velmora::scene {

class FootballerNode {
public:
    enum class Kind { Outfield, Keeper, Referee };
    static constexpr double kSpriteScale = 0.8;
    static constexpr double kLabelRise = 40;  // the label's background above his point
    static constexpr double kLabelHeight = 32;
    static constexpr double kAfterImages = 6;
    static constexpr double kAfterImageEvery = 0.1;
    static constexpr double kAfterImageAlpha = 0.8;
    static constexpr double kAfterImageFade = 0.4;

    // The eight facings of the sheets: down, down-left, left, up-left, up,
    // and the right-hand three drawn mirrored.
    static const DirectionTable& directions();
    // The sheet of a kind of footballer of a team index (1 the player's side).
    static std::string sheetOf(Kind kind, int teamIndex);
    // A label background's width for a text of that width.
    static double labelWidth(double textWidth);
    // Whether a card of that type id shows the quality star: quality 5 and 6.
    static bool showsStar(std::optional<std::int64_t> cardId);

    // Builds his nodes; his sprite runs on the match's base agent, his star on the root agent.
    FootballerNode(match::Role& role, const Stages& stages);
    ~FootballerNode();
    FootballerNode(const FootballerNode&) = delete;
    FootballerNode& operator=(const FootballerNode&) = delete;

    Kind kind() const { return kind_; }
    match::Role& role() const { return role_; }

    // The looping action; a one-shot that goes back to the loop it interrupted.
    void loop(const std::string& action);
    void playOnce(const std::string& action);

    // After-images of the one-shot `action`: six, released one every 0.1 s of
    // play, each fading from 0.8 to nothing in 0.4 s where it was let go.
    void releaseShadow(const std::string& action);
    void stopReleaseShadow();

    // The developer's line from where he stands now to the point he last ran
    // toward; false when he has run toward none.
    bool drawTargetLine();

    // Puts every attached node at his projected point with that depth, turns
    // the sprite to his facing and shows or hides the label.
    void sync();

    // For tests and the developer's keys.
    const engine::Node::Ptr& sprite() const { return sprite_; }
    const std::shared_ptr<DSprite>& directionSprite() const { return dsprite_; }
    const engine::Node::Ptr& star() const { return star_; }
    // Where his passive-skill cut-ins play; none for the referee.
    const engine::Node::Ptr& anchor() const { return anchor_; }
    const engine::Node::Ptr& label() const { return label_; }
    const engine::Node::Ptr& labelBackground() const { return labelBg_; }
    const engine::Node::Ptr& targetLine() const { return targetLine_; }
    const engine::Node::Ptr& stateText() const { return stateText_; }
    // After-images made and not yet let go, and those fading.
    std::size_t heldAfterImages() const { return held_.size(); }
    std::size_t fadingAfterImages() const;
    const std::vector<engine::Node::Ptr>& attached() const { return nodes_; }

private:
    struct AfterImage {
        engine::Node::Ptr node;
        engine::Agent::Ptr agent;  // its animation, frozen when it is let go
    };
    void makeSprite(const std::string& action);
    void makeLabel();
    void makeDebugNodes();
    void letGoOldest();
    void detach(const engine::Node::Ptr& node);
    void warnMissing(const std::string& action);

    match::Role& role_;
    Stages stages_;
    Kind kind_;
    int teamIndex_ = 1;  // at creation: colours and tints stay with it after half time
    Animation::Ptr sheet_;
    engine::Node::Ptr sprite_, anchor_, star_, label_, labelBg_, targetLine_, passLine_, stateText_, secondText_;
    std::shared_ptr<DSprite> dsprite_;
    std::vector<engine::Node::Ptr> nodes_;
    std::deque<AfterImage> held_;
    std::vector<std::pair<std::weak_ptr<engine::Node>, transition::TransitionPtr>> fading_;
    engine::Agent::Ptr shadowAgent_;  // under the fixed-step agent: freezes with play
    engine::TimerId shadowTimer_ = 0;
    int shadowsLeft_ = 0;
    std::optional<match::Point> facing_;
    std::uint64_t stateEntries_ = 0;
    std::vector<std::string> warned_;
};

}  // namespace velmora::scene
