/*
 * Shows the continents as tiles on a horizontal carousel and opens the stage map for the continent
 * and degree tapped. TourScreen::make() builds the layout, one tile per continent text, the
 * carousel, the guide hooks and a drag area. A drag's start is stored and its release turns the
 * carousel; a tile button leads to degreeTapped(), which asks the campaign logic before opening
 * anything. Callbacks reach the screen through a weak pointer, and hiding it takes the drag area
 * down.
 */
#include "scripts/ui/match/worldTourChallenge.hpp"

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/ui/gestures.hpp"
#include "scripts/global.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/logic/level.hpp"
#include "scripts/ui/component/FootballerCard.hpp"
#include "scripts/ui/component/smallPopups.hpp"
#include "scripts/ui/match/countryMap.hpp"
#include "scripts/ui/shared/createConfirm.hpp"
#include "scripts/ui/shared/eventCollection.hpp"

namespace velmora::worldTourChallenge {

using engine::Value;

namespace {

// The drag area is centred on its node: x from -480 to 480, y from -320 to 320.
constexpr double kDragX = -480, kDragY = -320, kDragW = 960, kDragH = 640;
// Indexed by degree - 1. The first name is the tutorial's own constant, because the guide hook in
// build() looks the button up by the same name.
const std::string kDegreeButtons[3] = {std::string(tutorial::member::continentNormal), "bt_main_difficult",
                                       "bt_main_verydifficult"};
// The two tints of each continent's tile, out of 255.
const unsigned char kTints[5][2][3] = {{{255, 202, 188}, {237, 73, 23}},
                                       {{188, 255, 202}, {92, 237, 23}},
                                       {{255, 252, 188}, {255, 159, 38}},
                                       {{206, 188, 255}, {190, 91, 216}},
                                       {{188, 241, 255}, {23, 186, 237}}};

// Weak, so that remembering the current screen does not keep it alive; current() gives null once
// it is gone.
struct State {
    std::weak_ptr<TourScreen> current;
};
State& state() { return engine::moduleState<State>(); }

uiManager::ScreenRegistrar reg(kModule, [](const engine::Agent::Ptr& agent, const Value&, const engine::Values&) {
    return std::static_pointer_cast<uiManager::Screen>(TourScreen::make(agent));
});

// The argument order here must match the array built in createContinentsSelector(). A missing
// index becomes 1 and a text that is no string becomes empty.
ClassModule tileClass("CreateContinentsSelector", "", [] {
    return ClassSpec{
        .make = makeObject<CreateContinentsSelector>,
        .initialisers = {
            {"", initialiser<CreateContinentsSelector>([](CreateContinentsSelector& self, std::span<const Value> a) {
                 auto at = [&](std::size_t i) { return i < a.size() ? a[i] : Value(); };
                 self.init(at(0).as<engine::Agent>(), component::nodeIn(at(1)), static_cast<int>(at(2).asNumber(1)),
                           at(3).isString() ? at(3).asString() : "");
                 return Value();
             })}}};
});

}  // namespace

nodes_turn_x::Settings carouselSettings() {
    nodes_turn_x::Settings s;
    s.disX = 900;
    s.disY = 0;
    s.time = 0.3;
    s.x = 0;
    s.y = 0;
    s.difBrightness = 0.4;
    s.difScale = 0.4;
    // Given as corner and size, so the clip runs from -470 to 470 across and from -230 to 270
    // down.
    s.scissorX = -470;
    s.scissorY = -230;
    s.scissorW = 940;
    s.scissorH = 500;
    return s;
}

// ---- the tile ----

void CreateContinentsSelector::init(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, int k,
                                    const std::string& text) {
    check(agent && parent, "CreateContinentsSelector needs an agent and a parent node");
    rtAgent = agent;
    index = k;
    args = text;
    // newCCB takes its parent node through this record and fills the tile's symbols and selectors,
    // which the member lookups and taps below depend on.
    auto father = std::make_shared<gameui::FatherRecord>();
    father->node = parent;
    rootNode = gameui::newCCB(agent, father, kTileLayout, &symbols, &selectors).root;
    showMember("bg_framecontinents_" + std::to_string(index), true);
    // Guards the tint table, which has five rows; a tile with another index keeps the colours of
    // its layout. Tile 2 takes row 1, so its first part gets 188, 255, 202.
    if (index >= 1 && index <= 5) {
        for (int t = 0; t < 2; ++t) {
            auto w = member("bg_framecontinents_setcolor_" + std::to_string(t + 1));
            if (!w || !w->getNode()) continue;
            const auto* c = kTints[index - 1][t];
            // Only the colour is replaced; the alpha set in the layout is kept.
            auto was = w->getNode()->maskColor();
            w->getNode()->setMaskColor({c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, was.a});
        }
    }
}

// With continent 3 reached, tiles 4 and 5 show the lock. This is display only: the buttons still
// respond, and the refusal comes from level::openContinent().
void CreateContinentsSelector::showLock(long long reached) { showMember("bg_framecontinents_lock", reached < index); }

void CreateContinentsSelector::addContinentsListener(std::function<void(int, int)> callback) {
    for (int d = 1; d <= 3; ++d) {
        // The index is copied so that the handlers do not need the tile itself.
        int k = index;
        onTap(kDegreeButtons[d - 1].c_str(), rtAgent, [callback, k, d] {
            if (callback) callback(k, d);
        });
    }
}

// Builds the tile through the class registry and not with make_shared, so the initialiser
// registered above does the work.
TilePtr createContinentsSelector(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, int index,
                                 const std::string& text) {
    Value a[] = {Value(agent), Value(std::make_shared<component::NodeValue>(parent)), Value(index), Value(text)};
    return construct<CreateContinentsSelector>(requireClass("CreateContinentsSelector"), "new", a);
}

// ---- the screen ----

TourScreenPtr current() { return state().current.lock(); }

// build() calls weak_from_this(), which works only when a shared_ptr already owns the object, so
// the building cannot move into a constructor. The screen becomes current() only after it is fully
// built.
std::shared_ptr<TourScreen> TourScreen::make(const engine::Agent::Ptr& agent) {
    auto s = std::make_shared<TourScreen>();
    s->build(agent);
    state().current = s;
    return s;
}

void TourScreen::build(const engine::Agent::Ptr& agent) {
    agent_ = agent;
    layout_ = component::buildOnOwnStage(agent, kLayout, {"frame_continents_point"});
    component::goWithScreen(agent, layout_);
    rootNode = layout_.root;
    guideManager::registerSymbols(agent, std::string(kGuideKey), layout_.symbols);
    std::weak_ptr<TourScreen> weak = weak_from_this();
    // The listener stays with the agent, so it holds the screen weakly. The drag area goes first,
    // while the agent and its node are still at hand.
    agent->destroyed.add([weak] {
        if (auto s = weak.lock()) {
            s->removeDragArea();
            s->layout_.remove();
        }
    });
    auto point = layout_.node("frame_continents_point");
    dragNode_ = engine::Node::create();
    point->addChild(dragNode_);

    // Without saved progress only continent 1 counts as reached, so the other tiles show their
    // locks and tile 1 is centred.
    long long reached = 1;
    if (auto area = level::getAreaId())
        reached = *area;
    else
        engine::log::print("worldTourChallenge: no progress yet; taken as continent 1");
    auto tilesNode = engine::Node::create();
    point->addChild(tilesNode);
    std::vector<engine::Node::Ptr> roots;
    const auto& texts = level::continentsInfo();
    // Tiles and roots are filled in the same order, so carousel position k is continent k.
    // degreeTapped() relies on this when it compares current() with the continent.
    for (int k = 1; k <= static_cast<int>(texts.size()); ++k) {
        auto tile = createContinentsSelector(agent, tilesNode, k, texts[static_cast<std::size_t>(k - 1)]);
        tile->showLock(reached);
        tile->addContinentsListener([weak](int c, int d) {
            if (auto s = weak.lock(); s && s->live()) s->degreeTapped(c, d);
        });
        tiles_.push_back(tile);
        roots.push_back(tile->rootNode->getNode());
    }
    carousel_ = nodes_turn_x::Nodes_turn::create(point, agent, roots, carouselSettings());
    carousel_->changeSelectPos(static_cast<int>(reached));

    // Waits for continent 1's normal button; its own handler opens the stage map.
    guideManager::registerHook(
        agent, std::string(tutorial::hook::continentsSelector),
        [weak](const guideManager::Next& next, const guideManager::Args&) {
            auto s = weak.lock();
            // Reports a failure to the guide instead of leaving its step waiting for a button that
            // does not exist.
            if (!s || s->tiles_.empty()) return next.fail("no continent tile");
            auto button = s->tiles_.front()->member(std::string(tutorial::member::continentNormal));
            guideManager::waitForTap(next, button, s->agent_, std::string(tutorial::member::continentNormal));
        });
    // In spite of the hook's name the touch node is only disabled here, so that the next hook can
    // enable it again; removeDragArea() is what takes it out.
    guideManager::registerHook(agent, std::string(tutorial::hook::removeCountryUinode), [weak] {
        if (auto s = weak.lock(); s && s->dragNode_)
            if (auto t = ui::getOrRegisterNode(s->agent_, s->dragNode_)) t->disable();
    });
    guideManager::registerHook(agent, std::string(tutorial::hook::addListenersUinode), [weak] {
        if (auto s = weak.lock(); s && s->dragNode_)
            if (auto t = ui::getOrRegisterNode(s->agent_, s->dragNode_)) t->enable();
    });

    if (auto touch = ui::getOrRegisterNode(agent, dragNode_)) {
        touch->withShape(std::make_shared<ui::Rect>(kDragX, kDragY, kDragW, kDragH));
        touch->catchDrag();
        auto& ev = ui::gestureEvents(dragNode_);
        // Only the start and the end of a drag are listened to, so the tiles do not follow the
        // finger and the turn begins on release.
        dragBegin_ = ev.evDragBegin.add([weak](const engine::Node::Ptr&, ui::TouchEvent& t) {
            if (auto s = weak.lock()) s->dragStart_ = t.x;
        });
        dragEnd_ = ev.evDragEnd.add([weak](const engine::Node::Ptr&, ui::TouchEvent& t) {
            if (auto s = weak.lock(); s && s->live()) s->drag(s->dragStart_, t.x);
        });
    }
    registerSelectors(layout_.selectors, {{"bt_continents_close", [weak] {
                                               if (auto s = weak.lock()) s->hide();
                                           }}});
    debugSelectors(layout_.selectors);
}

// Not replaced by a later opening (which removes this root) and not ended with its agent.
bool TourScreen::live() const {
    return layout_.root && layout_.root->getNode() && layout_.root->getNode()->alive() && agent_ && !agent_->removed();
}

void TourScreen::show(const engine::Values& args) {
    if (layout_.stage) layout_.stage->show();
    shownNow_ = true;
    // The first argument is kept as the function to call on closing; showing without arguments
    // clears an earlier one.
    close_ = args.empty() ? Value() : args[0];
    guideManager::resume(agent_);
}

void TourScreen::drag(double x0, double x1) {
    if (!carousel_ || !carousel_->moving()) return;  // a turn runs: the drag does nothing
    // Dragging right, say from 100 to 160, calls turn(false); dragging left calls turn(true), and
    // so does a release at the starting x.
    carousel_->turn(!(x1 - x0 > 0));
}

// False while the guide has disabled the area, and after removeDragArea() has zeroed the listener
// ids.
bool TourScreen::dragEnabled() const {
    if (!dragNode_) return false;
    auto t = ui::getOrRegisterNode(agent_, dragNode_);
    return t && !t->disabled() && dragEnd_ != 0;
}

void TourScreen::degreeTapped(int continent, int degree) {
    if (!carousel_ || carousel_->current() != continent) return;  // only the centred tile's buttons act
    // openContinent() returns a refusal or nothing. A Locked refusal gets a confirm box, another
    // kind the level-start popup, and in both cases the map stays closed.
    if (auto refusal = level::openContinent(continent, degree, matchMap::progressStage(degree, "worldTourChallenge"))) {
        if (refusal->kind == level::Refusal::Locked)
            createConfirm::create(agent_, nop, refusal->text, refusal->mode);
        else
            component::createLevelStart(agent_, refusal->text);
        return;
    }
    // The campaign module has forgotten the remembered country and stage of another continent.
    uiManager::showUI(agent_, Value(), Value("matchLevel"), {Value(continent), Value(degree)});
}

// Zeroing the ids is what makes dragEnabled() report false afterwards.
void TourScreen::removeDragArea() {
    if (!dragNode_) return;
    auto& ev = ui::gestureEvents(dragNode_);
    ev.evDragBegin.remove(dragBegin_);
    ev.evDragEnd.remove(dragEnd_);
    dragBegin_ = dragEnd_ = 0;
    if (auto t = ui::getOrRegisterNode(agent_, dragNode_)) t->remove();
}

// The screen is hidden and marked as not shown before the closing function runs, so a tryShow()
// made from there would show it again and not hide it. The daily quest event comes last and does
// not depend on that function being set.
void TourScreen::onHide(const engine::Values&) {
    if (layout_.stage) layout_.stage->hide();
    shownNow_ = false;
    removeDragArea();
    if (close_.isFunction()) close_.call();
    eventCollection::evRefreshDailyQuest()();
}

// A toggle, not just a show; shown this way, the screen has no closing function.
void TourScreen::tryShow() { shownNow_ ? hide() : show({}); }

bool TourScreen::press(const std::string& selector) const { return component::fireTap(layout_.selectors, selector); }

}  // namespace velmora::worldTourChallenge
