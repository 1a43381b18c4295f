#pragma once
// What the star-training, break-through and awakening screens share: the
// header (gold counter and card count), the breathing hints, the one-row
// strip of card tiles with its sideways scroll, and the listeners bound to
// the screen's agent.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Dispatcher.hpp"
#include "kilnplugins/gameui/trailer.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/ui/component/FootballerCard.hpp"
#include "scripts/ui/component/HorizontalScroll.hpp"
#include "scripts/ui/component/goldShow.hpp"
#include "scripts/ui/component/popupLayout.hpp"

namespace velmora::traincenter {

// Strip geometry and scroll physics of every training screen.
inline constexpr double kTileStep = 138, kTouchWidth = 1935, kTouchHeight = 215, kVisibleWidth = 947;
inline constexpr double kFriction = 2000, kPinGravity = 3000, kPinFriction = 1500, kMaxVelocity = 1500;
inline constexpr double kPulsePeriod = 0.5, kPulseAmplitude = 0.1;

// A listener on the dispatcher until the agent goes.
template <class... A, class F>
void bindUntil(const engine::Agent::Ptr& agent, engine::Dispatcher<A...>& d, F&& fn) {
    engine::ListenerId id = d.add(std::forward<F>(fn));
    agent->destroyed.add([alive = d.lifetime(), &d, id] {
        if (!alive.expired()) d.remove(id);
    });
}

// Owned footballer and training cards "/" the card bag.
std::string cardCountText(long long owned);

// The gold counter in its holder, following the account's gold, and the card
// count label, following evCardsUpdata; both until the agent goes.
class TrainHeader {
public:
    void build(const engine::Agent::Ptr& agent, const component::PopupLayout& layout, const std::string& goldHolder,
               const std::string& countLabel);
    void remove();
    const component::GoldShowPtr& gold() const { return gold_; }

private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    component::GoldShowPtr gold_;
};

// A breathing scale on a member (period 0.5 s, amplitude 0.1) that can be
// started and stopped; starting a running one does nothing.
class Pulse {
public:
    Pulse() = default;
    Pulse(engine::Agent::Ptr agent, gameui::WidgetPtr member, bool ownAgent)
        : agent_(std::move(agent)), member_(std::move(member)), ownAgent_(ownAgent) {}
    void start();
    void stop();
    bool running() const { return running_ != nullptr; }

private:
    engine::Agent::Ptr agent_, child_;
    gameui::WidgetPtr member_;
    bool ownAgent_ = false;
    gameui::trailer::RunningPtr running_;
};

// The strip's sideways scroll over its holder; rebinding replaces it.
class StripScroll {
public:
    void bind(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, const engine::Node::Ptr& moved,
              std::size_t count);
    void remove();
    std::size_t boundFor() const { return count_; }
    const component::HorizontalScrollPtr& scroller() const { return scroll_; }

private:
    component::HorizontalScrollPtr scroll_;
    std::size_t count_ = 0;
};

// A fresh moved holder under the strip's content member, and the node in it
// that the tiles hang from: the clip starts at the holder's top-left corner
// and a tile is drawn around its own point.
struct StripNodes {
    engine::Node::Ptr moved, tiles;
};
StripNodes newStripHolder(const engine::Node::Ptr& content);

// Tile k of a strip stands at x = (k − 1) × 138.
inline double tileX(std::size_t k) { return static_cast<double>(k - 1) * kTileStep; }

// Shows the member when `on`, hides it otherwise (a member the layout lacks is skipped).
void showIn(const component::PopupLayout& layout, const std::string& member, bool on);
// Enables or disables a button by member name.
void enableIn(const component::PopupLayout& layout, const std::string& button, bool on);
bool enabledIn(const component::PopupLayout& layout, const std::string& button);

}  // namespace velmora::traincenter
