#pragma once
// The training flashes: each plays the cue train_1, builds its flash layout
// on a stage of its own, plays "light" over it and, when that ends, removes
// the layout. Awakening then shows its own result panel; the others open the
// training result screen "successback" with the cards and their kind:
//   teamerawakeAction  awakening, made once per screen: the panel with the
//                      card after and the card before, closable once its
//                      effect has ended; the callback runs on the close;
//   teamerbreakaction  break-through ("teamerbreak"), made afresh per use;
//   teamerscoopaction  special training ("teamerscoop"), made afresh per use;
//                      the done callback runs right after the screen is shown;
//   teamertrainAction  feeding ("teamertrain"), on the screen's agent itself.
// The cards are passed on as the training screen gives them. A flash that
// cannot be played (layout or timeline missing) hands over at once.

#include <functional>
#include <memory>

#include "engine/Agent.hpp"
#include "engine/Value.hpp"
#include "scripts/actions/effectPlay.hpp"

namespace velmora {

class TrainFlash : public std::enable_shared_from_this<TrainFlash> {
public:
    struct Kind {
        const char* layout;
        const char* timeline;
        const char* screenKind;  // null: the awakening panel instead of "successback"
        bool doneAtOnce;         // the callback runs when the screen is shown, not when it ends its effect
    };
    TrainFlash(engine::Agent::Ptr agent, const Kind& kind) : agent_(std::move(agent)), kind_(kind) {}
    void run(const engine::Value& before, const engine::Value& after, std::function<void()> done);
    const engine::Agent::Ptr& agent() const { return agent_; }
    // The awakening panel's members while it is open; null otherwise.
    const gameui::Symbols* panel() const { return panel_ ? &panel_->layout.symbols : nullptr; }

    // The operation names the training screens call.
    void onTeamerBreakAni(const engine::Value& b, const engine::Value& a, std::function<void()> done = {}) {
        run(b, a, std::move(done));
    }
    void scoopResult(const engine::Value& b, const engine::Value& a, std::function<void()> done = {}) {
        run(b, a, std::move(done));
    }
    void showEffect(const engine::Value& b, const engine::Value& a, std::function<void()> done = {}) {
        run(b, a, std::move(done));
    }

private:
    void handOver(const engine::Value& before, const engine::Value& after, std::function<void()> done);
    void showPanel(const engine::Value& before, const engine::Value& after, std::function<void()> done);
    struct Panel {
        effects::Layout layout;
        bool ended = false;
    };
    engine::Agent::Ptr agent_;
    Kind kind_;
    std::shared_ptr<Panel> panel_;
};
using TrainFlashPtr = std::shared_ptr<TrainFlash>;

namespace teamerawakeAction {
TrainFlashPtr create(const engine::Agent::Ptr& agent);
}
namespace teamerbreakaction {
TrainFlashPtr create(const engine::Agent::Ptr& agent);
}
namespace teamerscoopaction {
TrainFlashPtr create(const engine::Agent::Ptr& agent);
}
namespace teamertrainAction {
TrainFlashPtr create(const engine::Agent::Ptr& agent);
}

}  // namespace velmora
