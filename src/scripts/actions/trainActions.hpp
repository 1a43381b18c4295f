#pragma once
// The training flashes that hand over to the training result screen
// "successback": each plays the cue train_1, builds its flash layout on a
// stage of its own, plays "light" over it and, when that ends, removes the
// layout and opens the result screen with the cards and its kind:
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

namespace velmora {

class TrainFlash : public std::enable_shared_from_this<TrainFlash> {
public:
    struct Kind {
        const char* layout;
        const char* timeline;
        const char* screenKind;
        bool doneAtOnce;  // the callback runs when the screen is shown, not when it ends its effect
    };
    TrainFlash(engine::Agent::Ptr agent, const Kind& kind) : agent_(std::move(agent)), kind_(kind) {}
    void run(const engine::Value& before, const engine::Value& after, std::function<void()> done);
    const engine::Agent::Ptr& agent() const { return agent_; }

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
    engine::Agent::Ptr agent_;
    Kind kind_;
};
using TrainFlashPtr = std::shared_ptr<TrainFlash>;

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
