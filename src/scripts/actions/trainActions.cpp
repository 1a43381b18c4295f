#include "scripts/actions/trainActions.hpp"

#include <exception>

#include "engine/Log.hpp"
#include "kilnplugins/bestfit.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "scripts/actions/effectPlay.hpp"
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
