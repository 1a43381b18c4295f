#pragma once
// What the data modules show the player or tell the screens without knowing
// them: the confirm dialog, the busy overlay, the timed alert and the
// app-wide events. The screens' side puts its port in place at static
// initialisation (ui/shared/screenNotices), as the layout loader is; tests
// put a recording one in its place. Without a port, texts are logged and the
// rest does nothing.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Value.hpp"

namespace velmora::noticePort {

// The confirm dialog's panels that the data modules ask for (its mode numbers).
enum class Dialog {
    BuyEnergy = 5,      // record: cost, energy, times, total
    Notice = 6,         // a text with one close button
    BagFull = 7,        // a text, with shortcuts to the training centre and the squad screen
    BuyChallenges = 8,  // record: cost, times, buyTime, total
};

// The counts that app-wide events carry.
enum class Count {
    FriendRequests,
    UnreadMail,
    EnergyGifts,
    NewCards,
    QuestAwards,
    CardsLeft,  // owned cards, after each removal
};

class Port {
public:
    virtual ~Port() = default;
    // On the agent (the current module's when null); `onConfirm` is what the confirming button does.
    virtual void confirm(engine::Agent::Ptr agent, Dialog dialog, const engine::Value& content,
                         std::function<void()> onConfirm) = 0;
    // A new busy overlay in place of the current one; taking it down.
    virtual void busy() = 0;
    virtual void idle() = 0;
    // A text shown for two seconds.
    virtual void alert(const std::string& text) = 0;
    virtual void count(Count which, int value) = 0;
    // A sale of cards succeeded (after the seller's callback).
    virtual void cardsSold() = 0;
    // The notice list grew: the list itself, which the marquee takes entries off.
    virtual void notices(std::vector<std::string>& list) = 0;
    // Whether the list's first notice is on show now, so a bound on the list keeps it.
    virtual bool noticeOnShow() { return false; }
};

// Puts the port in place for the run (resets keep it) and returns the one it replaces; null removes it.
std::shared_ptr<Port> install(std::shared_ptr<Port> port);
// The port in place, else one that logs; held for the call, so a port may replace itself.
std::shared_ptr<Port> port();

// The one-button notice.
inline void notice(engine::Agent::Ptr agent, const std::string& text) {
    port()->confirm(std::move(agent), Dialog::Notice, engine::Value(text), nullptr);
}

}  // namespace velmora::noticePort
