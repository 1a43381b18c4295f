#pragma once
// The earlier touch-to-start screen "ui.ready" (screen "ready"), which the
// versus screen replaced; nothing opens it. Once built it waits for the
// first touch anywhere or 2 s, whichever comes first (that disarms the
// other), and starts once: the match preload, then the match scene with the
// match input record the campaign module holds. Without a held record it
// loads nothing and writes a warning. Its layout is built hidden.

#include <memory>
#include <string>

#include "engine/Agent.hpp"
#include "engine/Dispatcher.hpp"
#include "scripts/ui/component/dailyWidgets.hpp"

namespace velmora::uiReady {

inline constexpr const char* kModule = "ui.ready";
inline constexpr const char* kLayout = "res://res/ui/Resources/battle_prepare_roleinfo.ccb";
inline constexpr double kWait = 2;

class ReadyScreen : public component::StageScreen, public std::enable_shared_from_this<ReadyScreen> {
public:
    static std::shared_ptr<ReadyScreen> make(const engine::Agent::Ptr& agent);
    bool started() const { return started_; }
    // Whether the touch or the timeout is still armed.
    bool armed() const { return touchId_ != 0; }

private:
    void arm();
    void disarm();
    void start();
    bool started_ = false;
    engine::ListenerId touchId_ = 0;
    engine::TimerId timer_ = 0;
};

}  // namespace velmora::uiReady
