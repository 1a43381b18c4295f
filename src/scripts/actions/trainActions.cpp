/*
 * Plays the flash of a training action and then shows its result. The four factories differ only
 * in the agent and the kind they pass: layout, timeline, result screen and when done runs. run()
 * plays the flash and leads to handOver(), which opens the shared "successback" screen or, for a
 * kind without a screen, the awakening panel built here. Before and after records travel unchanged
 * through all steps, and each step first checks or uses the agent the flash was created with.
 */
#include "scripts/actions/trainActions.hpp"

#include <optional>
#include <utility>

#include "engine/Log.hpp"
#include "kilnplugins/Font.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/actions/effectPlay.hpp"
#include "scripts/createShowShare.hpp"
#include "scripts/global.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/logic/initCardPrototype.hpp"
#include "scripts/ui/component/FootballerCard.hpp"
#include "scripts/ui/component/cardPictures.hpp"
#include "scripts/ui/soundDispose.hpp"
#include "scripts/uiManager.hpp"

namespace velmora {

namespace {
constexpr const char* kBreakLayout = "res://res/ui/Resources/train_action_break.ccb";
constexpr const char* kScoopLayout = "res://res/ui/Resources/train_action_scoop.ccb";
constexpr const char* kEffects = "settings.actions.traincenterEffect.";
// The factories pass c_str() of these strings, which stays valid because they live as long as the
// program.
const std::string kBreak = std::string(kEffects) + "teamerbreakEffect";
const std::string kScoop = std::string(kEffects) + "teamerscoopEffect";
const std::string kTrain = std::string(kEffects) + "teamertrainEffect";
// Drives the awakening panel, not a flash; the awakening's flash borrows the break timeline.
const std::string kAwake = std::string(kEffects) + "teamerawakeEffect";
constexpr const char* kAwakeLayout = "res://res/ui/Resources/train_action_awake.ccb";

// The picture of a card as a training screen passes it: an owned card by its
// uuid, else a snapshot record by its resId.
std::optional<cards::Look> lookOfCard(const engine::Value& card) {
    // The owned card wins over the record's own fields; a record without a uuid is looked up as 0.
    if (auto owned = cards::getCards(card.get("uuid").asInt(0))) return cards::lookOf(*owned);
    return cards::lookOf(card);
}

// The footballer's name as a training screen passes the card: an owned card's
// own, else the record's, else its type's.
std::string nameOfCard(const engine::Value& card) {
    if (auto owned = cards::getCards(card.get("uuid").asInt(0))) return component::cardName(*owned);
    if (engine::Value name = card.get("name"); name.isString()) return name.asString();
    // An unknown type ends in an empty name, for which writeName() adds no text node.
    return initCardPrototype::nameOf(card.get("resId").asInt(0)).value_or(std::string());
}

// The big card's picture leaves its bottom band for the name: 240 high, a 40
// band, so the band's middle is 100 below the card's centre.
constexpr double kNameBandDrop = 100;
constexpr double kNameBandWidth = 160;

void writeName(const engine::Node::Ptr& card, const std::string& name) {
    if (name.empty()) return;
    auto text = std::make_shared<Text>(sysfonts::sysfont18(), name);
    text->setMaxWidth(kNameBandWidth);
    auto node = engine::Node::create();
    node->setPresentation(text);
    node->setPosition(0, kNameBandDrop);
    node->setMaskColor({1, 1, 1, 1});
    card->addChild(node);
}

// Null both for a name the layout lacks and for an entry without a widget, so callers need only
// one test.
engine::Node::Ptr nodeOf(const gameui::Symbols& symbols, const char* name) {
    auto it = symbols.find(name);
    return it == symbols.end() || !it->second ? nullptr : it->second->getNode();
}
}  // namespace

void TrainFlash::run(const engine::Value& before, const engine::Value& after, std::function<void()> done) {
    // Once the agent is gone nothing is played and done is not called.
    if (agent_->removed()) return;
    soundDispose::train_1();
    // Shared because the flash must outlast this call: the end callback owns it and removes it.
    auto flash = std::make_shared<effects::Layout>(effects::buildLayout(agent_, kind_.layout, "training flash"));
    if (!*flash) {
        // Without its flash the training still reaches its result.
        handOver(before, after, std::move(done));
        return;
    }
    // Holding a strong pointer to itself keeps this object alive until the flash ends, even if the
    // caller drops its own. That needs the object to be owned by a shared_ptr, as the factories
    // arrange. The lambda is mutable because it moves done onward.
    auto next = [self = shared_from_this(), flash, before, after, done = std::move(done)]() mutable {
        flash->remove();
        self->handOver(before, after, std::move(done));
    };
    effects::play(agent_, kind_.timeline, "light", gameui::symbolNodes(flash->symbols), std::move(next),
                  {.awaited = true, .removeAtEnd = true});
}

void TrainFlash::handOver(const engine::Value& before, const engine::Value& after, std::function<void()> done) {
    // Checked again because the agent may have been removed while the flash was playing.
    if (agent_->removed()) return;
    if (!kind_.screenKind) {
        showPanel(before, after, std::move(done));
        return;
    }
    auto screen = uiManager::newUI(agent_, engine::Value::table(), "successback");
    if (!screen) return;
    engine::Value callback;
    // The screen gets done as its callback only when done is not due at once. The two branches
    // exclude each other, so done is not both handed over and run here. Without a done the screen
    // receives nil.
    if (!kind_.doneAtOnce && done)
        callback = engine::Value::function([done](std::span<const engine::Value>) {
            done();
            return engine::Value();
        });
    screen->show({before, after, engine::Value(kind_.screenKind), callback});
    if (kind_.doneAtOnce && done) done();
}

void TrainFlash::showPanel(const engine::Value& before, const engine::Value& after, std::function<void()> done) {
    // One panel at a time: an earlier one loses its layout before the next is built.
    if (panel_) panel_->layout.remove();
    auto panel = std::make_shared<Panel>();
    panel->layout = effects::buildLayout(agent_, kAwakeLayout, "awakening panel");
    if (!panel->layout) {
        // Without its panel the awakening is still over: the close is not lost.
        panel_.reset();
        if (done) done();
        return;
    }
    // Stored only after the layout has been built, so panel_ does not point at a panel with
    // nothing to show.
    panel_ = panel;
    const auto& symbols = panel->layout.symbols;
    if (auto share = nodeOf(symbols, "frame_train_action_awake_share"))
        createShowShare::shareBt(agent_, share, "awake", 1);
    // The card after comes in from the right, the card before fades over it.
    for (auto [name, card] : {std::pair{"role_1", &after}, std::pair{"role_2", &before}}) {
        // Each side is handled alone: a missing holder or an unknown card is logged, and the other
        // picture and the animation still appear.
        auto holder = nodeOf(symbols, name);
        auto look = lookOfCard(*card);
        if (holder && look)
            writeName(cards::createCard(holder, *look), nameOfCard(*card));
        else
            engine::log::print(std::string("awakening panel: no picture in ") + name);
    }
    std::weak_ptr<Panel> weak = panel;
    effects::play(agent_, kAwake, "success", gameui::symbolNodes(symbols),
                  [weak] {
                      // Until this is set the close button does nothing, so the panel cannot be
                      // dismissed during its entrance.
                      if (auto p = weak.lock()) p->ended = true;
                  },
                  {.awaited = true, .removeAtEnd = true});
    std::weak_ptr<TrainFlash> self = weak_from_this();
    registerSelectors(panel->layout.selectors, {{"bt_awakenaction_close", [self, weak, done = std::move(done)] {
                                                     auto me = self.lock();
                                                     auto p = weak.lock();
                                                     // A tap counts only if the entrance has ended and
                                                     // this is still the current panel. A button left
                                                     // from a replaced panel therefore cannot close its
                                                     // successor or run done.
                                                     if (!me || !p || !p->ended || me->panel_ != p) return;
                                                     p->layout.remove();
                                                     // Cleared before done runs, so done may open a new
                                                     // panel without finding the old one. The local p
                                                     // keeps the closed panel alive until the handler
                                                     // returns.
                                                     me->panel_.reset();
                                                     if (done) done();
                                                 }}});
}

namespace teamerawakeAction {
TrainFlashPtr create(const engine::Agent::Ptr& agent) {
    return std::make_shared<TrainFlash>(agent->newAgent(),
                                        TrainFlash::Kind{kBreakLayout, kBreak.c_str(), nullptr, false});
}
}  // namespace teamerawakeAction

namespace teamerbreakaction {
TrainFlashPtr create(const engine::Agent::Ptr& agent) {
    return std::make_shared<TrainFlash>(agent->newAgent(),
                                        TrainFlash::Kind{kBreakLayout, kBreak.c_str(), "teamerbreak", false});
}
}  // namespace teamerbreakaction

namespace teamerscoopaction {
TrainFlashPtr create(const engine::Agent::Ptr& agent) {
    // The only kind that runs done right after the result screen is shown, without waiting for
    // that screen to call back.
    return std::make_shared<TrainFlash>(agent->newAgent(),
                                        TrainFlash::Kind{kScoopLayout, kScoop.c_str(), "teamerscoop", true});
}
}  // namespace teamerscoopaction

namespace teamertrainAction {
TrainFlashPtr create(const engine::Agent::Ptr& agent) {
    // Runs on the caller's agent itself, where the other three take a new child. It shares the
    // scoop's layout but plays its own timeline.
    return std::make_shared<TrainFlash>(agent, TrainFlash::Kind{kScoopLayout, kTrain.c_str(), "teamertrain", false});
}
}  // namespace teamertrainAction

}  // namespace velmora
