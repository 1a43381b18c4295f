#pragma once
// The entrance presenters of the card widgets. Each is made afresh with an
// agent (it plays on a child of it) and plays one action of its timeline
// over the symbols of the widget it is given:
//   roleaction    "frame" of "settings.actions.role_action" over a card tile;
//   peopleaction  "movie" of "settings.actions.people_action" over a pitch head.

#include <functional>
#include <memory>

#include "engine/Agent.hpp"
#include "kilnplugins/gameui/UIBase.hpp"

namespace velmora {

class CardPresenter {
public:
    CardPresenter(const engine::Agent::Ptr& agent, const char* timeline, const char* action);
    // Plays the action once over the symbols; `done` (may be empty) at its end.
    void startAction(const gameui::Symbols& symbols, std::function<void()> done = {});
    const engine::Agent::Ptr& agent() const { return agent_; }

private:
    engine::Agent::Ptr agent_;
    const char* timeline_;
    const char* action_;
};
using CardPresenterPtr = std::shared_ptr<CardPresenter>;

namespace roleaction {
inline constexpr const char* kTimeline = "settings.actions.role_action";
inline constexpr const char* kAction = "frame";
CardPresenterPtr create(const engine::Agent::Ptr& agent);
}  // namespace roleaction

namespace peopleaction {
inline constexpr const char* kTimeline = "settings.actions.people_action";
inline constexpr const char* kAction = "movie";
CardPresenterPtr create(const engine::Agent::Ptr& agent);
}  // namespace peopleaction

}  // namespace velmora
