#pragma once
// Everything drawn of one match on its stages: a display per footballer and
// the referee, the ball's display and the camera. It is a drawable of the
// stage list, placed before the match's stages, so that every frame it puts
// the displays where play stands just before they are drawn. Play never
// reads it back.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kilnplugins/display_ex.hpp"
#include "scripts/core/headlessPorts.hpp"
#include "scripts/core/matchScene.hpp"
#include "scripts/scene/ballNode.hpp"
#include "scripts/scene/footballerNode.hpp"
#include "scripts/scene/stages.hpp"

namespace velmora::scene {

class MatchView : public Drawable {
public:
    MatchView() = default;
    ~MatchView() override;
    // The stages it draws on; listed after the view, so that it syncs before they draw.
    void setStages(Stages stages) { stages_ = std::move(stages); }

    // The display of a footballer, made when first asked for (play sets the
    // teams' actions while it builds them).
    FootballerNode& of(match::Role& role);
    FootballerNode* find(const match::Role& role) const;
    // Once the scene has entered: the displays of everyone not drawn yet, the ball's and the camera.
    void attach(match::MatchScene& scene);
    // The same for a match that is only looked at (the developer's viewers): no play, its own camera.
    void attach(match::Scene& scene, match::Match& match, const match::Camera& camera);
    void sync();
    void render() override { sync(); }

    const Stages& stages() const { return stages_; }
    BallNode* ball() const { return ball_.get(); }
    const std::vector<FootballerNode*>& footballers() const { return order_; }

private:
    Stages stages_;
    std::map<const match::Role*, std::unique_ptr<FootballerNode>> views_;
    std::vector<FootballerNode*> order_;  // as they were made
    std::unique_ptr<BallNode> ball_;
    const match::Camera* camera_ = nullptr;
};

// The footballers' actions on their sprites, their ends timed as without a
// display; a slide tackle leaves its after-images.
class DrawnAnimations : public match::AnimationPort {
public:
    explicit DrawnAnimations(std::weak_ptr<MatchView> view) : view_(std::move(view)) {}
    void loop(match::Role& role, const std::string& action) override;
    void playOnce(match::Role& role, const std::string& action, match::Done done) override;

private:
    match::TimedAnimations& timed(match::Role& role);
    std::weak_ptr<MatchView> view_;
    std::unique_ptr<match::TimedAnimations> timed_;
};

}  // namespace velmora::scene
