#pragma once
// The analytics front the game calls. On Android it reports through the
// talkingdata bridge, on iOS through the native module of the same name
// (the same three operations, reached the same way); on every other system,
// the desktop build among them, it does nothing. The bridge is chosen once,
// on first use.

#include <optional>
#include <string>

#include "engine/Dispatcher.hpp"
#include "engine/Value.hpp"

namespace velmora::analysismanager {

// The start-up module passes the type "REGISTERED" and the server's display name.
void setAccount(const engine::Value& accountId, const std::string& accountType, const std::string& gameServer,
                const std::optional<std::string>& accountName);
void setAccountLevel(long long level);
// The label stays in the client: only the event id and the data record
// ("key", "value") are passed on.
void onCustomEvent(const std::string& eventId, const std::string& label, const engine::Value& data);
// Every custom event the game sends, label included, on every system
// (diagnostics and tests): event id, label, data record.
engine::Dispatcher<const std::string&, const std::string&, const engine::Value&>& evCustomEvent();

// Reports the service does not take: they accept anything and do nothing on every system.
template <class... A>
void setAge(A&&...) {}
template <class... A>
void setAccountName(A&&...) {}
template <class... A>
void setGender(A&&...) {}
template <class... A>
void setAccountType(A&&...) {}
template <class... A>
void onChargeRequest(A&&...) {}
template <class... A>
void onChargeSuccess(A&&...) {}
template <class... A>
void onReward(A&&...) {}
template <class... A>
void onItemPurchase(A&&...) {}
template <class... A>
void onItemUse(A&&...) {}
template <class... A>
void onMissionBegin(A&&...) {}
template <class... A>
void onMissionCompleted(A&&...) {}
template <class... A>
void onMissionFailed(A&&...) {}

}  // namespace velmora::analysismanager
