/*
 * Runs the match menu from the entry slide of its four tiles to the callback at its close. The
 * screen's build creates the tiles through the registered class, starts the entry effect and wires
 * the tutorial hook and the close button. A tap on a tile plays the press effect, then weighs the
 * player's level against the tile's row in kTiles to choose between opening a screen and showing a
 * notice. Closing starts a slide, waits one tick and leaves the rest to endClosing, which calls
 * back to drop the tiles and run the stored callback. Delayed callbacks hold weak pointers and do
 * nothing for a screen or tile that has gone.
 */
#include "scripts/ui/match/choice.hpp"

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "scripts/global.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/guide/tutorialContract.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/support/functions.hpp"
#include "scripts/ui/component/FootballerCard.hpp"
#include "scripts/ui/component/smallPopups.hpp"
#include "scripts/ui/shared/tipbox.hpp"
#include "scripts/uiEffect/UIEffect.hpp"
#include "scripts/uiEffect/tweenTables.hpp"

namespace velmora::choice {

using engine::Value;

namespace {

// Row k - 1 belongs to tile k, so the order here is the order on screen. The notice repeats the
// unlock level as text, so the two must be changed together. At level 9 only the first tile opens;
// at level 10 the first three do.
const Tile kTiles[4] = {{82, 229, 26, "frame_framestage_green", "worldTourChallenge", 1, "1级开启"},
                        {0, 154, 255, "frame_framestage_blue", "club", 10, "10级开启"},
                        {255, 179, 0, "frame_framestage_yellow", "countryChallenge", 10, "10级开启"},
                        {255, 65, 33, "frame_framestage_purple", "arena", 13, "13级开启"}};

struct State {
    // Weak, so that remembering the screen does not keep it alive; current() gives null once its
    // owners let go.
    std::weak_ptr<ChoiceScreen> current;
};
State& state() { return engine::moduleState<State>(); }

uiManager::ScreenRegistrar reg(kModule, [](const engine::Agent::Ptr& agent, const Value&, const engine::Values&) {
    return std::static_pointer_cast<uiManager::Screen>(ChoiceScreen::make(agent));
});

// The arguments are agent, parent node and tile number, by position. Missing ones read as an empty
// Value, and a missing number becomes tile 1.
ClassModule tileClass(kTileClass, "", [] {
    return ClassSpec{
        .make = makeObject<CreateChoiceSelector>,
        .initialisers = {
            {"", initialiser<CreateChoiceSelector>([](CreateChoiceSelector& self, std::span<const Value> a) {
                 auto at = [&](std::size_t i) { return i < a.size() ? a[i] : Value(); };
                 self.init(at(0).as<engine::Agent>(), component::nodeIn(at(1)), static_cast<int>(at(2).asNumber(1)));
                 return Value();
             })}}};
});

}  // namespace

// A number outside 1 to 4 falls back to the first tile: 0 and 5 both give kTiles[0], while 4 gives
// kTiles[3].
const Tile& tileOf(int index) { return kTiles[(index >= 1 && index <= 4 ? index : 1) - 1]; }

// ---- the tile ----

void CreateChoiceSelector::init(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, int k) {
    check(agent && parent, "createChoiceSelector needs an agent and a parent node");
    // Refused here because tileOf would quietly turn a 5 into tile 1.
    check(k >= 1 && k <= 4, "createChoiceSelector: a tile from 1 to 4");
    rtAgent = agent;
    index = k;
    auto father = std::make_shared<gameui::FatherRecord>();
    father->node = parent;
    // This has to come before the member and onTap calls below, which work on the symbols and
    // selectors handed in here.
    rootNode = gameui::newCCB(agent, father, kTileLayout, &symbols, &selectors).root;
    const Tile& t = tileOf(k);
    if (auto b = member("bt_framestage_button"); b && b->getNode())
        b->getNode()->setMaskColor({t.r / 255.0f, t.g / 255.0f, t.b / 255.0f, 1});
    // All four colour frames are hidden first and the tile's own is shown after; the other way
    // round, this loop would hide it again.
    for (const Tile& other : kTiles) showMember(other.frame, false);
    if (auto f = member(t.frame); f && f->getNode()) {
        f->show();
        f->getNode()->setMaskColor({1, 1, 1, 1});
    }
    // The button's handler gets a weak pointer, so it does not keep the tile alive.
    // shared_from_this needs the tile to be held by a shared_ptr before init runs.
    std::weak_ptr<CreateChoiceSelector> weak = std::static_pointer_cast<CreateChoiceSelector>(shared_from_this());
    onTap("bt_framestage_button", agent, [weak] {
        if (auto s = weak.lock()) s->tapped();
    });
}

void CreateChoiceSelector::tapped() {
    if (!rootNode || !rootNode->getNode()) return;
    std::weak_ptr<CreateChoiceSelector> weak = std::static_pointer_cast<CreateChoiceSelector>(shared_from_this());
    // The level is read when the effect calls back, not at the tap, and the agent may have been
    // removed in between, hence the second check inside.
    UIEffect::UIBtEffect(rtAgent, rootNode->getNode(), [weak] {
        auto s = weak.lock();
        if (!s || s->rtAgent->removed()) return;
        const Tile& t = tileOf(s->index);
        // The unlock level itself is enough: for tile 4, level 13 opens the arena and level 12
        // gets the notice.
        if (userInfo::getLV() >= t.unlock)
            uiManager::showUI(s->rtAgent, Value(), Value(t.screen));
        else
            component::createLevelStart(s->rtAgent, t.lockedText);
    });
}

void CreateChoiceSelector::remove() {
    if (rootNode) rootNode->remove();
}

// Goes through the class registry instead of calling init directly, so the arguments must keep the
// order the initialiser in tileClass reads them in.
TilePtr createChoiceSelector(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, int index) {
    Value a[] = {Value(agent), Value(std::make_shared<component::NodeValue>(parent)), Value(index)};
    return construct<CreateChoiceSelector>(requireClass(kTileClass), "new", a);
}

// ---- the menu ----

ChoiceScreenPtr current() { return state().current.lock(); }

// build takes weak_from_this, so the screen must already sit in a shared_ptr. It becomes current
// only after build has returned; if build throws, the former one stays.
std::shared_ptr<ChoiceScreen> ChoiceScreen::make(const engine::Agent::Ptr& agent) {
    auto s = std::make_shared<ChoiceScreen>();
    s->build(agent);
    state().current = s;
    return s;
}

void ChoiceScreen::build(const engine::Agent::Ptr& agent) {
    agent_ = agent;
    layout_ = component::buildOnOwnStage(agent, kLayout,
                                         {"frame_stage_content_father", "frame_stage_content", "bt_stage_close"});
    component::goWithScreen(agent, layout_);
    rootNode = layout_.root;
    guideManager::registerSymbols(agent, std::string(tutorial::layout::match), layout_.symbols);
    std::weak_ptr<ChoiceScreen> weak = weak_from_this();
    agent->destroyed.add([weak] {
        if (auto s = weak.lock()) s->layout_.remove();
    });
    auto father = layout_.node("frame_stage_content_father");
    ui::getOrRegisterNode(agent, father);
    // The cut is 960 wide, the same as kTileStart, so the tiles wait right at its edge before they
    // slide in.
    funcs::createCut(father, {0, 0, 960, 640});

    auto content = layout_.node("frame_stage_content");
    std::vector<engine::Node::Ptr> nodes;
    // nodes and tiles_ are filled in the same order, which is the order of the entry: with
    // kStagger at 0.05 s, tile 4 starts 0.15 s after tile 1.
    for (int k = 1; k <= 4; ++k) {
        auto tile = createChoiceSelector(agent, content, k);
        tile->rootNode->getNode()->setPosition(kTileStart, 0);
        nodes.push_back(tile->rootNode->getNode());
        tiles_.push_back(tile);
    }
    effect_ = newUIChangeEffect(agent);
    // The tutorial is resumed from the effect's callback and not straight from build, so it does
    // not run on while build is still wiring the screen.
    effect_->cardsEffOneByOne(nodes, tweenTables::lists(tweenTables::kChoiceSelector, "EnterArgs"), kStagger, [weak] {
        if (auto s = weak.lock()) guideManager::resume(s->agent_);
    });

    // Lets the tutorial open a screen by name as a tile would, but without the level check. A
    // missing or non-string name fails the step; if newUI gives no screen, the step still goes on.
    guideManager::registerHook(agent, std::string(tutorial::hook::matchChoice),
                               [weak](const guideManager::Next& next, const guideManager::Args& args) {
                                   auto s = weak.lock();
                                   if (!s || args.empty() || !args[0].isString())
                                       return next.fail("guidMatchChoice needs a screen name");
                                   auto screen = uiManager::newUI(s->agent_, Value(), args[0]);
                                   if (screen) screen->show({});
                                   next();
                               });
    registerSelectors(layout_.selectors, {{std::string(tutorial::member::stageClose), [weak] {
                                               if (auto s = weak.lock()) s->hide();
                                           }}});
    debugSelectors(layout_.selectors);
}

void ChoiceScreen::show(const engine::Values& args) {
    if (layout_.stage) layout_.stage->show();
    shownNow_ = true;
    // Replaced on every show, so a show without arguments also clears a callback left from an
    // earlier one.
    close_ = args.empty() ? Value() : args[0];
}

void ChoiceScreen::onHide(const engine::Values&) { close(); }

void ChoiceScreen::close() {
    // A second hide during the slide stops here, so the ending and the opener's callback are not
    // run twice.
    if (closing_) return;
    closing_ = true;
    // Puts up the busy overlay that endClosing takes down with removetip; the two calls belong
    // together.
    tipbox::tip(agent_);
    auto content = layout_.node("frame_stage_content");
    auto slide = tweenTables::lists(tweenTables::kChoiceSelector, "CloseArgs");
    // The content node slides as one piece, unlike the entry, where each tile moves on its own. An
    // empty table only skips the slide, and the closing goes on.
    if (content && !slide.empty()) effect_->cardsEffectTwoSize({content}, {slide[0], slide[0]});
    std::weak_ptr<ChoiceScreen> weak = weak_from_this();
    agent_->nextTick([weak] {
        auto s = weak.lock();
        if (!s) return;
        endClosing(s->agent_, s->layout_, s->effect_, [weak] {
            auto s = weak.lock();
            if (!s) return;
            // State and tiles are cleared before the opener's callback, so code run from it
            // already finds the menu closed.
            s->shownNow_ = false;
            for (const auto& t : s->tiles_) t->remove();
            s->tiles_.clear();
            if (s->close_.isFunction()) s->close_.call();
        });
    });
}

void endClosing(const engine::Agent::Ptr& agent, const component::PopupLayout& layout, const UIChangeEffectPtr& effect,
                std::function<void()> finish) {
    // The wait holds the stage and the effect weakly; whichever has gone by then is skipped, and
    // finish still runs after them.
    std::weak_ptr<engine::Stage2D> stage = layout.stage;
    std::weak_ptr<UIChangeEffect> weakEffect = effect;
    agent->timeout(kCloseDelay, [stage, weakEffect, finish] {
        tipbox::removetip();
        if (auto st = stage.lock()) st->hide();
        if (auto e = weakEffect.lock()) e->remove();
        if (finish) finish();
    });
}

// shownNow_ stays true until the closing delay has passed, so a call during the slide counts as a
// hide, not as a new show.
void ChoiceScreen::tryShow() { shownNow_ ? hide() : show({}); }

bool ChoiceScreen::press(const std::string& selector) const { return component::fireTap(layout_.selectors, selector); }

}  // namespace velmora::choice
