/*
 * Builds and updates the nodes that show one person on the pitch. The constructor settles his kind
 * and team index first, because the sheet, label and tints depend on them, and then makes the
 * nodes. Those that follow him are listed in nodes_, and sync moves that whole list to his
 * projected point; taking a node off the list leaves it standing where it is. After-images use
 * this: they ride along hidden in held_, then are detached, shown and faded one by one. A sheet
 * that cannot be read leaves dsprite_ null, and the action calls then change no picture.
 */
#include "scripts/scene/footballerNode.hpp"

#include <algorithm>
#include <numbers>

#include "engine/Log.hpp"
#include "engine/NumberText.hpp"
#include "kilnplugins/Font.hpp"
#include "kilnplugins/animation.hpp"
#include "kilnplugins/scale9.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/core/Keeper.hpp"
#include "scripts/core/Role.hpp"
#include "scripts/core/Team.hpp"
#include "scripts/core/scene.hpp"

namespace velmora::scene {

namespace {
constexpr const char* kStars = "res://res/effect_ingame/ingame_effect_stars.plist";
constexpr const char* kLabelImage = "res://res/ingame/s9_ingame_1.png";
constexpr int kSheetFps = 10;
constexpr int kStarFps = 8;
constexpr double kTextRise = 8;        // the text above the label background's centre
constexpr double kStateTextRise = 30;  // the developer's state text above his point
constexpr double kWholePitchText = 3;  // texts are three times larger over the whole pitch
constexpr int kStarQuality = 5;

// A sheet that cannot be read is logged with its name; he is drawn without it.
Animation::Ptr sheetAt(const std::string& uri, int fps) { return sheetOrNone("match", uri, fps); }

engine::Node::Ptr newChild(const engine::Node::Ptr& parent) {
    auto n = engine::Node::create();
    parent->addChild(n);
    return n;
}
}  // namespace

const DirectionTable& FootballerNode::directions() {
    // Unit vectors: the sprite compares plain dot products, and a diagonal of length √2 would win too often.
    constexpr double d = std::numbers::sqrt2 / 2;
    // With y pointing down, a facing of (1, 0) scores 1 against the right-hand entry and about
    // 0.71 against either right-hand diagonal. A diagonal of (1, 1) would score 1 as well and tie
    // with it.
    static const DirectionTable table{
        {0, 1, "DD"},  {-d, d, "LD"},      {-1, 0, "LL"},      {-d, -d, "LU"},
        {0, -1, "UU"}, {d, d, "LD", true}, {1, 0, "LL", true}, {d, -d, "LU", true},
    };
    return table;
}

// Only index 2 selects the blue sheets; any other value counts as the player's side. The referee's
// sheet ignores the index.
std::string FootballerNode::sheetOf(Kind kind, int teamIndex) {
    bool player = teamIndex != 2;
    switch (kind) {
        case Kind::Keeper:
            return player ? "res://res/roles/Battle_Red_Keeper.plist" : "res://res/roles/Battle_Blue_Keeper.plist";
        case Kind::Referee: return "res://res/roles/Batter_Black_Referee.plist";
        case Kind::Outfield: break;
    }
    return player ? "res://res/roles/Battle_Red_Member.plist" : "res://res/roles/Battle_Blue_Member.plist";
}

// The two branches meet at 42: a text 32 wide gives 32 + 10, and narrower ones keep that as their
// minimum.
double FootballerNode::labelWidth(double textWidth) { return textWidth < 32 ? 42 : textWidth + 10; }

bool FootballerNode::showsStar(std::optional<std::int64_t> cardId) {
    if (!cardId || *cardId <= 0) return false;
    // Dividing by 10 leaves the leading digit, which is taken as the quality: 51234 ends at 5 and
    // shows the star, 49999 ends at 4 and does not.
    std::int64_t quality = *cardId;
    while (quality >= 10) quality /= 10;
    return quality >= kStarQuality;
}

FootballerNode::FootballerNode(match::Role& role, const Stages& stages) : role_(role), stages_(stages) {
    if (role.index == "Referee")
        kind_ = Kind::Referee;
    else if (dynamic_cast<match::Keeper*>(&role))
        kind_ = Kind::Keeper;
    else
        kind_ = Kind::Outfield;
    // Without a team the index keeps its initial 1.
    if (role.team) teamIndex_ = role.team->initIndex;
    const match::MatchDebug& debug = role.scene().debug;

    if (kind_ == Kind::Outfield) {
        // The star turns on the root agent, also while play stands.
        if (auto stars = sheetAt(kStars, kStarFps))
            star_ = animation::newSpriteWith(stages_.groundStage, role.scene().rootAgent, stars,
                                             SpriteAction{std::string("action")});
        // An empty node stands in for a missing sheet, because sync dereferences what nodes_ holds
        // without a null test.
        if (!star_) star_ = stages_.groundStage->newNode();
        star_->setVisible(showsStar(role.id));
        nodes_.push_back(star_);
    }
    makeSprite(kind_ == Kind::Keeper ? "Wait" : "Run");
    if (kind_ != Kind::Referee) {
        anchor_ = newChild(sprite_);  // where passive-skill cut-ins play
        makeLabel();
        if (debug.debugmode && role.skill) sprite_->setMaskColor(engine::Color{1, 0, 0, 1});
    }
    makeDebugNodes();
    // Places and turns the new nodes at once, so none is first seen at the origin.
    sync();
}

FootballerNode::~FootballerNode() {
    // Removing this agent ends the release timer, whose callback captures this, along with the
    // running fades. The agents in held_ hang under the base agent instead and have to be removed
    // one by one.
    if (shadowAgent_) shadowAgent_->remove();
    for (auto& a : held_)
        if (a.agent) a.agent->remove();
}

void FootballerNode::makeSprite(const std::string& action) {
    std::string uri = sheetOf(kind_, teamIndex_);
    sheet_ = sheetAt(uri, kSheetFps);
    if (sheet_) {
        sheet_->WithDirections(directions());
        warnMissing(action);
        sprite_ = animation::newSpriteWith(stages_.stage, role_.scene().baseAgent, sheet_, SpriteAction{action});
        dsprite_ = presentations::of<DSprite>(sprite_);
    }
    // The plain node keeps the later steps working without a sheet: the scale, the cut-in anchor
    // under it and the list in nodes_.
    if (!sprite_) sprite_ = stages_.stage->newNode();
    sprite_->setScale(kSpriteScale);
    nodes_.push_back(sprite_);
}

void FootballerNode::makeLabel() {
    const match::MatchDebug& debug = role_.scene().debug;
    label_ = stages_.nameStage->newNode();
    auto text = std::make_shared<Text>(sysfonts::sysfont14(), role_.name);
    // The text is made before its background because its measured width decides how wide the
    // background is.
    double width = labelWidth(text->getSize()[0]);
    labelBg_ = newChild(label_);
    labelBg_->setPosition(0, -kLabelRise);
    auto texture = engine::textures::loadNow(kLabelImage);
    // A 32 x 32 picture: insets 10 left and top, 8 right and bottom.
    labelBg_->setPresentation(std::make_shared<Scale9Sprite>(texture, 32, 32, width, kLabelHeight, 10, 10, 24, 24));
    // A child of the background, so the two offsets add up: 40 + 8 puts the text 48 above his
    // point.
    auto textNode = newChild(labelBg_);
    textNode->setPosition(0, -kTextRise);
    textNode->setPresentation(text);
    if (teamIndex_ == 2) textNode->setMaskColor(engine::Color{1, 0, 0, 1});
    if (debug.GlobalCamera) textNode->setScale(kWholePitchText);
    label_->setVisible(debug.debugmode);
    nodes_.push_back(label_);
}

void FootballerNode::makeDebugNodes() {
    const match::MatchDebug& debug = role_.scene().debug;
    // The two line nodes stay out of nodes_: the target line is drawn in screen coordinates, and
    // moving its node to his point would shift it a second time.
    targetLine_ = stages_.stage->newNode();
    if (teamIndex_ == 1 && kind_ != Kind::Referee) targetLine_->setMaskColor(engine::Color{1, 0, 0, 1});
    targetLine_->setVisible(debug.debugmode);
    if (kind_ == Kind::Referee) return;
    passLine_ = stages_.stage->newNode();
    passLine_->setMaskColor(engine::Color{0, 0, 1, 1});
    passLine_->setVisible(debug.debugmode);
    // The state texts exist only if debug mode was on at creation, which is why sync tests
    // stateText_ for null.
    if (!debug.debugmode) return;
    double scale = debug.GlobalCamera ? kWholePitchText : 1;
    for (auto* slot : {&stateText_, &secondText_}) {
        *slot = stages_.nameStage->newNode();
        auto inner = newChild(*slot);
        inner->setPosition(0, -kStateTextRise);
        inner->setScale(scale);
        inner->setPresentation(std::make_shared<Text>(sysfonts::sysfont14(), ""));
        nodes_.push_back(*slot);
    }
}

void FootballerNode::warnMissing(const std::string& action) {
    // The downward facing stands for the whole action; the other facings are not looked up.
    // warned_ limits the log to one line per action name.
    if (!sheet_ || sheet_->checkAction(action + "_DD")) return;
    if (std::find(warned_.begin(), warned_.end(), action) != warned_.end()) return;
    warned_.push_back(action);
    engine::log::print("match: " + sheetOf(kind_, teamIndex_) + " has no action " + action);
}

void FootballerNode::loop(const std::string& action) {
    // A new action drops the after-images still waiting, since they were made for the action
    // before; those already let go fade on.
    stopReleaseShadow();
    warnMissing(action);
    if (dsprite_) dsprite_->changeAction(SpriteAction{action});
}

void FootballerNode::playOnce(const std::string& action) {
    stopReleaseShadow();
    warnMissing(action);
    if (dsprite_) dsprite_->playAction(SpriteAction{action});
}

void FootballerNode::releaseShadow(const std::string& action) {
    stopReleaseShadow();
    if (!sheet_) return;
    match::Scene& s = role_.scene();
    // Kept from one slide to the next, because fades of an earlier slide may still be running on
    // it.
    if (!shadowAgent_ || shadowAgent_->removed()) shadowAgent_ = s.rtAgent->newAgent();
    match::Point f = role_.getDirection();
    for (int i = 0; i < kAfterImages; ++i) {
        // Each after-image has its own agent so that it can be frozen alone. All of them start the
        // action now and are paused 0.1 s apart, so the third one let go shows the pose reached
        // after about 0.3 s.
        AfterImage a{nullptr, s.baseAgent->newAgent()};
        a.node = animation::newSpriteWith(stages_.stage, a.agent, sheet_, SpriteAction{action});
        if (!a.node) break;
        a.node->setScale(kSpriteScale);
        a.node->hide();
        if (auto ds = presentations::of<DSprite>(a.node)) ds->setDirection(f.x, f.y);
        held_.push_back(a);
        // While it is listed here, sync carries the hidden image along with him.
        nodes_.push_back(a.node);
    }
    sync();
    // Counts what was really made, which is fewer than six if a sprite could not be created.
    shadowsLeft_ = static_cast<int>(held_.size());
    if (shadowsLeft_ == 0) return;
    shadowTimer_ = shadowAgent_->interval(kAfterImageEvery, [this] {
        letGoOldest();
        // The timer cancels itself with the last image: six images take six ticks, the last at
        // about 0.6 s.
        if (--shadowsLeft_ <= 0 && shadowAgent_) {
            shadowAgent_->cancel(shadowTimer_);
            shadowTimer_ = 0;
        }
    });
}

void FootballerNode::letGoOldest() {
    if (held_.empty()) return;
    AfterImage a = held_.front();
    held_.pop_front();
    // From here sync no longer moves the node, so it stays at the spot where he let it go.
    detach(a.node);
    a.agent->pause();
    // sync turns only his main sprite, so the image still has the facing from the start of the
    // slide and takes his present one here.
    match::Point f = role_.getDirection();
    if (auto ds = presentations::of<DSprite>(a.node)) ds->setDirection(f.x, f.y);
    a.node->show();
    a.node->setAlpha(kAfterImageAlpha);
    std::weak_ptr<engine::Node> weak = a.node;
    std::weak_ptr<engine::Agent> agent = a.agent;
    // Alpha falls in a straight line from 0.8: halfway through it is 0.4. The callbacks hold weak
    // pointers, so the fade does not keep a removed node alive.
    auto fade = transition::timePeriod(
        shadowAgent_, kAfterImageFade,
        [weak](double p) {
            if (auto n = weak.lock()) n->setAlpha(kAfterImageAlpha * (1 - p));
        },
        [weak, agent](const transition::TransitionPtr&) {
            if (auto n = weak.lock()) n->remove();
            if (auto g = agent.lock()) g->remove();
        });
    fading_.emplace_back(weak, fade);
}

void FootballerNode::stopReleaseShadow() {
    if (shadowTimer_ && shadowAgent_) shadowAgent_->cancel(shadowTimer_);
    // Zero means that no release timer is running; both this method and the timer's own end set
    // it.
    shadowTimer_ = 0;
    shadowsLeft_ = 0;
    for (auto& a : held_) {
        // Taken off nodes_ first, so sync does not go on holding a node that has been removed.
        detach(a.node);
        a.node->remove();
        a.agent->remove();
    }
    held_.clear();
}

std::size_t FootballerNode::fadingAfterImages() const {
    return static_cast<std::size_t>(std::count_if(fading_.begin(), fading_.end(), [](const auto& f) {
        // Entries that are finished can stay in the list until the next sync clears them, so each
        // one is tested here instead of taking the list's size.
        auto n = f.first.lock();
        return n && n->alive() && f.second && f.second->running();
    }));
}

bool FootballerNode::drawTargetLine() {
    std::optional<match::Point> target = role_.moveTarget();
    // A line drawn earlier is left as it was when there is no target now.
    if (!target || !targetLine_) return false;
    match::Point from = role_.getScreenPosition(), to = role_.scene().project(target->x, target->y);
    // Both ends are captured by value: the line stays as drawn while he runs on, until the next
    // call replaces it.
    targetLine_->setPresentation(std::make_shared<engine::DrawFunction>(
        [from, to](engine::Canvas& c) { c.drawLine(from.x, from.y, to.x, to.y); }));
    // Sorted by whichever end is lower on the screen, the same measure of depth that sync gives
    // the figures.
    targetLine_->setZ(std::max(from.y, to.y));
    targetLine_->show();
    return true;
}

// Stops the node from following him; it does not take it off the stage.
void FootballerNode::detach(const engine::Node::Ptr& node) { std::erase(nodes_, node); }

void FootballerNode::sync() {
    match::Point p = role_.getScreenPosition();
    for (const auto& n : nodes_) {
        // Passes over nodes that were removed from the stage but are still listed.
        if (!n->alive()) continue;
        n->setPosition(p.x, p.y);
        n->setZ(p.y);
    }
    match::Point f = role_.getDirection();
    // facing_ starts empty, so the first sync always sets the direction; after that only a changed
    // facing reaches the sprite.
    if (dsprite_ && (!facing_ || !(*facing_ == f))) {
        facing_ = f;
        dsprite_->setDirection(f.x, f.y);
    }
    const match::MatchDebug& debug = role_.scene().debug;
    if (label_) label_->setVisible(debug.debugmode || (kind_ == Kind::Outfield && role_.labelShown));
    // The text is rebuilt only when the count of state entries has changed, so the energy shown is
    // the value at that moment and does not follow later changes within the same state.
    if (stateText_ && role_.stateEntries() != stateEntries_) {
        stateEntries_ = role_.stateEntries();
        auto inner = stateText_->children().front();
        if (auto t = presentations::of<Text>(inner))
            t->setText(role_.getStateName() + ":" + engine::numberText(role_.energy));
    }
    // expired is tested first, so the lock after it yields a node that can be asked whether it is
    // alive.
    std::erase_if(fading_, [](const auto& f) { return f.first.expired() || !f.first.lock()->alive(); });
}

}  // namespace velmora::scene
