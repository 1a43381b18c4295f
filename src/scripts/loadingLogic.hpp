#pragma once
// The phased preloader: loads one preload list in four phases behind a
// loading display, resources one at a time, then layouts, then sprite sheets
// by their frame rates, then sheets of still frames, each phase filling the
// bar once; then it removes the display and calls back. With the debug
// configuration's `loading` switch off (the desktop build) nothing is loaded
// and the callback comes one zero time-out after `startLoad`, the display
// still shown.

#include <functional>
#include <memory>
#include <optional>

#include "engine/Agent.hpp"
#include "engine/Value.hpp"
#include "scripts/ui/loadingDisplay.hpp"

namespace velmora::loadingLogic {

enum class DisplayKind { General, PreMatch };

struct Options {
    DisplayKind display = DisplayKind::General;
    // For the pre-match display.
    std::optional<int> flag;
    engine::Value input;
    std::optional<int> degree;
    // A display of the caller's in place of one of the kind (tests watch the bar through it).
    loadingDisplay::DisplayPtr displayOverride;
};

class Preloader : public std::enable_shared_from_this<Preloader> {
public:
    // Run afresh for every use, on the caller's agent: the display on a child
    // agent of it, the launcher list's resources released, and with a run
    // that does not update the common images queued.
    static std::shared_ptr<Preloader> run(const engine::Agent::Ptr& agent, const engine::Value& list,
                                          Options options = {});

    void startLoad(std::function<void()> callback);

    const loadingDisplay::DisplayPtr& loadingDisplay() const { return display_; }
    std::size_t actionCount() const { return actionCount_; }

private:
    Preloader() = default;
    using Next = std::function<void()>;
    void phases(std::function<void()> callback);
    void resources(Next next);
    void layouts(Next next);
    void sheets(Next next);
    void stills(Next next);
    // The bar to 0 at a phase's start, then to loaded / count after each item.
    std::function<void()> counter(std::size_t count);

    engine::Agent::Ptr agent_;
    loadingDisplay::DisplayPtr display_;
    engine::Value reslist_, ccbList_, actionList_, actionList2_;
    std::size_t actionCount_ = 0;
};

}  // namespace velmora::loadingLogic
