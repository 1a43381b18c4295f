/*
 * Lets the player turn a globe through five continents and leaf through the countries of the one
 * in front. build sets up the globe, the tile and two drag areas, and fills the strip only when
 * its opening move has ended. A drag on the globe runs through dragGlobe and turnEnded, which
 * change continent_ and rebuild the strip; a drag on the strip turns the carousel and redraws the
 * name. continent_ ties these together: it picks the picture, the lock, the countries and what
 * enter passes on. Callbacks that come later hold the screen weakly, and those that touch its
 * nodes ask live() first.
 */
#include "scripts/ui/match/countryFriendlyMatch.hpp"

#include <algorithm>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "kilnplugins/animation.hpp"
#include "kilnplugins/transition.hpp"
#include "kilnplugins/ui/gestures.hpp"
#include "kilnplugins/ui/ui.hpp"
#include "scripts/global.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/guide/tutorialContract.hpp"
#include "scripts/logic/level1.hpp"
#include "scripts/logic/userInfo.hpp"
#include "settings/worldmap/worldmap.hpp"

namespace velmora::countryFriendlyMatch {

using engine::Value;

namespace {

constexpr double kSheetFps = 12;
constexpr int kFrameNames = 0;  // every frame its own action, named in full

// A frame of a sheet in mode 0 in a new node under the parent; none when the sheet lacks it.
engine::Node::Ptr frameIn(const engine::Node::Ptr& parent, const engine::Agent::Ptr& agent, const char* sheet,
                          const std::string& frame) {
    // A sheet that cannot be loaded or lacks the frame costs just this one picture: both cases are
    // logged and give null, and the screen carries on.
    try {
        auto ani = Animation::newWithPlist(Value(sheet), Value(kSheetFps), kFrameNames);
        if (ani && ani->checkAction(frame)) return animation::newSpriteWith(parent, agent, ani, SpriteAction{frame});
        engine::log::print(std::string("countryFriendlyMatch: ") + sheet + " has no frame " + frame);
    } catch (const std::exception& e) {
        engine::log::print(std::string("countryFriendlyMatch: ") + e.what());
    }
    return nullptr;
}

// Keys are lesson numbers as strings, such as "3". An entry counts as finished whatever its value;
// a guide index that is no table means nothing is finished.
bool finished(const Value& guides, int lesson) {
    return guides.isTable() && !guides.get(Value(std::to_string(lesson))).isNil();
}

// Without an area yet the player counts as being on continent 1.
int reached() { return level1::getArea().value_or(1); }

}  // namespace

// The id goes in as it is, without padding: 101 gives "image_country_101_001.png".
std::string flagFrame(long long country) { return "image_country_" + std::to_string(country) + "_001.png"; }
std::string nameFrame(long long country) { return "icon_countryname_" + std::to_string(country) + "_001.png"; }

nodes_turn_x::Settings carouselSettings() {
    nodes_turn_x::Settings s;
    s.disX = 200;
    s.disY = 0;
    s.time = 0.4;
    s.x = 0;
    s.y = 0;
    s.difBrightness = 0.4;
    s.difScale = 0.4;
    // The window runs from -250 to 250 across and from -50 to 50 in height, centred on the node
    // the carousel is created on.
    s.scissorX = -250;
    s.scissorY = -50;
    s.scissorW = 500;
    s.scissorH = 100;
    return s;
}

// ---- the tile ----

ContinentTile::ContinentTile(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent)
    : tile_(worldTourChallenge::createContinentsSelector(agent, parent, 1, "")) {}

void ContinentTile::show() {
    if (tile_->rootNode) tile_->rootNode->show();
}
void ContinentTile::hide() {
    if (tile_->rootNode) tile_->rootNode->hide();
}
bool ContinentTile::visible() const {
    return tile_->rootNode && tile_->rootNode->getNode() && tile_->rootNode->getNode()->visible();
}
void ContinentTile::showPicture(int continent, bool on) {
    if (auto w = tile_->member("bg_framecontinents_" + std::to_string(continent))) on ? w->show() : w->hide();
}
// The tile is continent 1's (index 1): the world tour's rule shows its lock for a reached continent below 1.
void ContinentTile::setLocked(bool on) { tile_->showLock(on ? 0 : tile_->index); }
bool ContinentTile::locked() const { return tile_->shown("bg_framecontinents_lock"); }

// ---- the screen ----

std::shared_ptr<PickerScreen> PickerScreen::make(const engine::Agent::Ptr& agent) {
    // build calls weak_from_this, so the object has to be in a shared_ptr first.
    auto s = std::make_shared<PickerScreen>();
    s->build(agent);
    return s;
}

void PickerScreen::build(const engine::Agent::Ptr& agent) {
    agent_ = agent;
    layout_ = component::buildOnOwnStage(agent, kLayout,
                                         {"bg_contients_earth", "frame_continents_point", "frame_continents_country",
                                          "frame_continents_countryname", "bt_continents_button"});
    component::goWithScreen(agent, layout_);
    rootNode = layout_.root;
    guideManager::registerSymbols(agent, std::string(tutorial::layout::matchContinents), layout_.symbols);
    std::weak_ptr<PickerScreen> weak = weak_from_this();
    // The drag areas go before the layout, because their nodes hang under its root. After onHide
    // they are already null, and removeArea then does nothing.
    agent->destroyed.add([weak] {
        if (auto s = weak.lock()) {
            s->removeArea(s->globeArea_, s->globeBegin_, s->globeEnd_);
            s->removeArea(s->stripArea_, s->stripBegin_, s->stripEnd_);
            s->layout_.remove();
        }
    });
    for (const char* m : {"bg_contients_earth", "bt_continents_button"})
        if (auto w = layout_.member(m)) w->show();
    // The screen has continents 1 to 5, so a reached area of 0 starts on 1 and one of 7 on 5.
    continent_ = std::clamp(reached(), 1, 5);

    tile_ = std::make_unique<ContinentTile>(agent, layout_.node("frame_continents_point"));
    auto globe = layout_.node("bg_contients_earth");
    // The layout's own angle is kept as the zero point. Continent 3 starts at three times
    // kGlobeStep past it, and each turn later adds or takes one step.
    globeBase_ = globe->rotation();
    globe->setRotation(globeBase_ + continent_ * kGlobeStep);
    // All five pictures are set, so exactly one shows whatever the layout has switched on.
    for (int k = 1; k <= 5; ++k) tile_->showPicture(k, k == continent_);
    tile_->show();

    auto strip = layout_.node("frame_continents_country");
    // The strip is filled when this move ends. Until then carousel_ is null, unless a turn of the
    // globe has built it, and drags on the strip are ignored.
    transition::change(agent, strip, kStripTime, "y", {}, {strip->position().y - kStripRise},
                       [weak](const transition::TransitionPtr&) {
                           auto s = weak.lock();
                           if (!s || !s->live()) return;
                           s->buildStrip();
                           // buildStrip has already drawn a name, so after picking the first
                           // country the name must be drawn again.
                           if (s->carousel_) s->carousel_->changeSelectPos(1);
                           s->showName();
                       });
    // The two areas share 960 by 640 without overlapping: y 0 to 500 turns the globe, 500 to 640
    // the strip.
    globeArea_ = dragArea(0, 0, 960, 500, &PickerScreen::dragGlobe, globeBegin_, globeEnd_);
    stripArea_ = dragArea(0, 500, 960, 140, &PickerScreen::dragStrip, stripBegin_, stripEnd_);

    registerSelectors(layout_.selectors, {{"bt_continents_button",
                                           [weak] {
                                               if (auto s = weak.lock(); s && s->live()) s->enter();
                                           }},
                                          {"bt_continents_close", [weak] {
                                               if (auto s = weak.lock()) s->hide();
                                           }}});
    debugSelectors(layout_.selectors);
}

// The screen object can outlive its nodes and its agent, so delayed callbacks ask this before they
// touch the layout.
bool PickerScreen::live() const {
    return layout_.root && layout_.root->getNode() && layout_.root->getNode()->alive() && agent_ && !agent_->removed();
}

void PickerScreen::buildStrip() {
    countries_.clear();
    for (int id : worldmap::countryIndex1())
        if (id / 100 == continent_) countries_.push_back(id);
    if (strip_) strip_->remove();
    // Dropped with the old strip, so a continent without countries has no carousel and centred()
    // gives 0 instead of an old choice.
    carousel_ = nullptr;
    auto frame = layout_.node("frame_continents_country");
    strip_ = engine::Node::create();
    frame->addChild(strip_);
    std::vector<engine::Node::Ptr> flags;
    for (long long c : countries_) {
        auto n = engine::Node::create();
        strip_->addChild(n);
        frameIn(n, agent_, kFlagSheet, flagFrame(c));
        // The node is added even when its flag could not be loaded, so position k on the carousel
        // still means countries_[k - 1].
        flags.push_back(n);
    }
    if (!flags.empty()) carousel_ = nodes_turn_x::Nodes_turn::create(frame, agent_, flags, carouselSettings());
    showName();
}

// The carousel counts from 1. The result 0 means no country: no carousel, or a position outside
// the list.
long long PickerScreen::centred() const {
    if (!carousel_) return 0;
    int k = carousel_->current();
    return k >= 1 && k <= static_cast<int>(countries_.size()) ? countries_[static_cast<std::size_t>(k - 1)] : 0;
}

// The name sits in a node of its own that is replaced each time; with no country in the centre it
// stays empty.
void PickerScreen::showName() {
    if (name_) name_->remove();
    name_ = engine::Node::create();
    layout_.node("frame_continents_countryname")->addChild(name_);
    if (long long c = centred()) frameIn(name_, agent_, kNameSheet, nameFrame(c));
}

// Not wrapped at a full round: from continent 5 one more step forward gives six times kGlobeStep,
// though continent_ is 1 again.
double PickerScreen::globeRotation() const { return layout_.node("bg_contients_earth")->rotation() - globeBase_; }

// Makes an invisible touch rectangle under the layout's root that hands the start and end x of a
// drag to onEnd. The listener ids go back through begin and end, because removeArea needs them to
// detach.
engine::Node::Ptr PickerScreen::dragArea(double x, double y, double w, double h,
                                         void (PickerScreen::*onEnd)(double, double), engine::ListenerId& begin,
                                         engine::ListenerId& end) {
    auto node = engine::Node::create();
    layout_.root->getNode()->addChild(node);
    auto touch = ui::getOrRegisterNode(agent_, node);
    touch->withShape(std::make_shared<ui::Rect>(x, y, w, h));
    touch->catchDrag();
    std::weak_ptr<PickerScreen> weak = weak_from_this();
    auto& ev = ui::gestureEvents(node);
    begin = ev.evDragBegin.add([weak](const engine::Node::Ptr&, ui::TouchEvent& t) {
        // Both areas write to the same dragStart_, so it holds the start of the drag begun last.
        if (auto s = weak.lock()) s->dragStart_ = t.x;
    });
    end = ev.evDragEnd.add([weak, onEnd](const engine::Node::Ptr&, ui::TouchEvent& t) {
        if (auto s = weak.lock(); s && s->live()) ((*s).*onEnd)(s->dragStart_, t.x);
    });
    return node;
}

// Listeners first, then the touch registration, then the node. Setting the node to null makes a
// second call harmless, which is needed since both onHide and the agent's end call this.
void PickerScreen::removeArea(engine::Node::Ptr& node, engine::ListenerId& begin, engine::ListenerId& end) {
    if (!node) return;
    auto& ev = ui::gestureEvents(node);
    ev.evDragBegin.remove(begin);
    ev.evDragEnd.remove(end);
    begin = end = 0;
    if (auto t = ui::getOrRegisterNode(agent_, node)) t->remove();
    node->remove();
    node = nullptr;
}

void PickerScreen::dragGlobe(double x0, double x1) {
    if (turning_) return;  // one turn at a time, so each lands on one continent
    turning_ = true;
    // The strip takes no drags while the globe turns, since turnEnded replaces the carousel; it is
    // switched on again there.
    if (stripArea_)
        if (auto t = ui::getOrRegisterNode(agent_, stripArea_)) t->disable();
    tile_->hide();
    // Only the direction counts, not the distance: a drag to the right goes one continent up, any
    // other one down.
    int step = x1 > x0 ? 1 : -1;
    auto globe = layout_.node("bg_contients_earth");
    std::weak_ptr<PickerScreen> weak = weak_from_this();
    transition::change(agent_, globe, kGlobeTime, "rotation", {}, {globe->rotation() + step * kGlobeStep},
                       [weak, step](const transition::TransitionPtr&) {
                           if (auto s = weak.lock(); s && s->live()) s->turnEnded(step);
                       });
}

void PickerScreen::turnEnded(int step) {
    int before = continent_;
    // Wraps round within 1 to 5: from 5 up, (4 + 1 + 5) % 5 + 1 is 1; from 1 down, (0 - 1 + 5) % 5
    // + 1 is 5. The added 5 keeps the left side of % from going negative.
    continent_ = (continent_ - 1 + step + 5) % 5 + 1;
    // Recomputed at each turn: with area 2 reached, continent 3 shows the lock and continent 2
    // does not.
    tile_->setLocked(reached() < continent_);
    tile_->showPicture(continent_, true);
    tile_->showPicture(before, false);
    buildStrip();
    // The tile has been hidden since the drag, so lock and picture change unseen; it is shown only
    // when they are right.
    tile_->show();
    if (stripArea_)
        if (auto t = ui::getOrRegisterNode(agent_, stripArea_)) t->enable();
    // Cleared last, so a new turn cannot start before the strip and the tile fit the new
    // continent.
    turning_ = false;
}

void PickerScreen::dragStrip(double x0, double x1) {
    if (!carousel_ || !carousel_->moving()) return;
    // A drag to the right passes false; one to the left, or without any distance, passes true. The
    // name is redrawn after it, as it depends on the carousel's position.
    carousel_->turn(!(x1 - x0 > 0));
    showName();
}

// Also false once the area has been removed, as after onHide.
bool PickerScreen::stripEnabled() const {
    auto t = stripArea_ ? ui::getOrRegisterNode(agent_, stripArea_) : nullptr;
    return t && !t->disabled();
}
bool PickerScreen::globeEnabled() const {
    auto t = globeArea_ ? ui::getOrRegisterNode(agent_, globeArea_) : nullptr;
    return t && !t->disabled();
}

void PickerScreen::enter() {
    // A continent beyond the one reached can be looked at but not entered; the tap then does
    // nothing.
    if (continent_ > reached()) return;
    // The live stage map opens on a continent and a degree, not on a country.
    uiManager::showUI(agent_, Value(), Value("matchLevel"), {Value(continent_), Value(1)});
}

void PickerScreen::show(const engine::Values&) {
    if (layout_.stage) layout_.stage->show();
    shownNow_ = true;
    Value guides = userInfo::getGuideIndex();
    // Lesson 5 is due when 3 is finished and 5 is not, and lesson 24 follows 22 in the same way.
    // The guide index is read once, so both tests see the same state.
    if (finished(guides, 3) && !finished(guides, 5)) guideManager::check(agent_, 5);
    if (finished(guides, 22) && !finished(guides, 24)) guideManager::check(agent_, 24);
}

void PickerScreen::onHide(const engine::Values&) {
    if (layout_.stage) layout_.stage->hide();
    shownNow_ = false;
    // The drag areas end with the hiding, so no drag is taken while the stage is out of sight.
    removeArea(globeArea_, globeBegin_, globeEnd_);
    removeArea(stripArea_, stripBegin_, stripEnd_);
}

void PickerScreen::tryShow() { shownNow_ ? hide() : show({}); }

bool PickerScreen::press(const std::string& selector) const { return component::fireTap(layout_.selectors, selector); }

}  // namespace velmora::countryFriendlyMatch
