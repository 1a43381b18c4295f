#include "scripts/actions/trainActions.hpp"

#include <exception>
#include <optional>
#include <utility>

#include "engine/Log.hpp"
#include "kilnplugins/bestfit.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "scripts/actions/effectPlay.hpp"
#include "scripts/createShowShare.hpp"
#include "scripts/global.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/ui/soundDispose.hpp"
#include "scripts/uiManager.hpp"

namespace velmora {

namespace {
constexpr const char* kBreakLayout = "res://res/ui/Resources/train_action_break.ccb";
constexpr const char* kScoopLayout = "res://res/ui/Resources/train_action_scoop.ccb";
constexpr const char* kEffects = "settings.actions.traincenterEffect.";
const std::string kBreak = std::string(kEffects) + "teamerbreakEffect";
const std::string kScoop = std::string(kEffects) + "teamerscoopEffect";
const std::string kTrain = std::string(kEffects) + "teamertrainEffect";
const std::string kAwake = std::string(kEffects) + "teamerawakeEffect";
constexpr const char* kAwakeLayout = "res://res/ui/Resources/train_action_awake.ccb";

// The picture of a card as a training screen passes it: an owned card by its
// uuid, else a snapshot record by its resId.
std::optional<cards::Look> lookOfCard(const engine::Value& card) {
    if (auto owned = cards::getCards(card.get("uuid").asInt(0))) return cards::lookOf(*owned);
    return cards::lookOf(card);
}

engine::Node::Ptr nodeOf(const gameui::Symbols& symbols, const char* name) {
    auto it = symbols.find(name);
    return it == symbols.end() || !it->second ? nullptr : it->second->getNode();
}
}  // namespace

void TrainFlash::run(const engine::Value& before, const engine::Value& after, std::function<void()> done) {
    if (agent_->removed()) return;
    soundDispose::train_1();
    gameui::Symbols symbols;
    // A stage of the flash's own, so that it goes with the flash.
    auto stage = display_ex::newStage2D();
    auto father = std::make_shared<gameui::FatherRecord>();
    father->stage = stage;
    try {
        gameui::newCCB(agent_, gameui::Father(father), kind_.layout, &symbols);
    } catch (const std::exception& e) {
        // Without its flash the training still reaches its result.
        engine::log::print(std::string("training flash: ") + e.what());
        stage->remove();
        handOver(before, after, std::move(done));
        return;
    }
    auto nodes = gameui::symbolNodes(symbols);
    bestfit::bestFit(nodes);
    std::weak_ptr<engine::Stage2D> weakStage = stage;
    auto gone = agent_->destroyed.add([weakStage] {
        if (auto s = weakStage.lock()) s->remove();
    });
    auto next = [self = shared_from_this(), weakStage, gone, before, after, done = std::move(done)]() mutable {
        self->agent_->destroyed.remove(gone);
        if (auto s = weakStage.lock()) s->remove();
        self->handOver(before, after, std::move(done));
    };
    effects::play(agent_, kind_.timeline, "light", nodes, std::move(next), {.awaited = true, .removeAtEnd = true});
}

void TrainFlash::handOver(const engine::Value& before, const engine::Value& after, std::function<void()> done) {
    if (agent_->removed()) return;
    if (!kind_.screenKind) {
        showPanel(before, after, std::move(done));
        return;
    }
    auto screen = uiManager::newUI(agent_, engine::Value::table(), "successback");
    if (!screen) return;
    engine::Value callback;
    if (!kind_.doneAtOnce && done)
        callback = engine::Value::function([done](std::span<const engine::Value>) {
            done();
            return engine::Value();
        });
    screen->show({before, after, engine::Value(kind_.screenKind), callback});
    if (kind_.doneAtOnce && done) done();
}

void TrainFlash::showPanel(const engine::Value& before, const engine::Value& after, std::function<void()> done) {
    if (panel_ && panel_->stage) panel_->stage->remove();
    auto panel = std::make_shared<Panel>();
    panel_ = panel;
    panel->stage = display_ex::newStage2D();
    auto father = std::make_shared<gameui::FatherRecord>();
    father->stage = panel->stage;
    try {
        gameui::newCCB(agent_, gameui::Father(father), kAwakeLayout, &panel->symbols, &panel->selectors);
    } catch (const std::exception& e) {
        // Without its panel the awakening is still over: the close is not lost.
        engine::log::print(std::string("awakening panel: ") + e.what());
        panel->stage->remove();
        panel_.reset();
        if (done) done();
        return;
    }
    if (auto share = nodeOf(panel->symbols, "frame_train_action_awake_share"))
        createShowShare::shareBt(agent_, share, "awake", 1);
    auto nodes = gameui::symbolNodes(panel->symbols);
    bestfit::bestFit(nodes);
    // The card after comes in from the right, the card before fades over it.
    for (auto [name, card] : {std::pair{"role_1", &after}, std::pair{"role_2", &before}}) {
        auto holder = nodeOf(panel->symbols, name);
        auto look = lookOfCard(*card);
        if (holder && look) cards::createCard(holder, *look);
        else engine::log::print(std::string("awakening panel: no picture in ") + name);
    }
    std::weak_ptr<Panel> weak = panel;
    std::weak_ptr<engine::Stage2D> weakStage = panel->stage;
    agent_->destroyed.add([weakStage] {
        if (auto s = weakStage.lock()) s->remove();
    });
    effects::play(agent_, kAwake, "success", nodes, [weak] {
        if (auto p = weak.lock()) p->ended = true;
    }, {.awaited = true, .removeAtEnd = true});
    std::weak_ptr<TrainFlash> self = weak_from_this();
    registerSelectors(panel->selectors, {{"bt_awakenaction_close", [self, weak, done = std::move(done)] {
                                              auto me = self.lock();
                                              auto p = weak.lock();
                                              if (!me || !p || !p->ended || me->panel_ != p) return;
                                              p->stage->remove();
                                              me->panel_.reset();
                                              if (done) done();
                                          }}});
}

namespace teamerawakeAction {
TrainFlashPtr create(const engine::Agent::Ptr& agent) {
    return std::make_shared<TrainFlash>(agent->newAgent(), TrainFlash::Kind{kBreakLayout, kBreak.c_str(), nullptr, false});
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
    return std::make_shared<TrainFlash>(agent->newAgent(),
                                        TrainFlash::Kind{kScoopLayout, kScoop.c_str(), "teamerscoop", true});
}
}  // namespace teamerscoopaction

namespace teamertrainAction {
TrainFlashPtr create(const engine::Agent::Ptr& agent) {
    return std::make_shared<TrainFlash>(agent, TrainFlash::Kind{kScoopLayout, kTrain.c_str(), "teamertrain", false});
}
}  // namespace teamertrainAction

}  // namespace velmora
