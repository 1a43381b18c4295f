#pragma once
// The Android analytics bridge (service tag "talkingdata"). Where the
// service is missing every call does nothing.

#include <string>

#include "engine/Value.hpp"

namespace velmora::talkingdata {

inline constexpr const char* kTag = "talkingdata";

void setAccount(const std::string& accountId, const std::string& accountType, const std::string& gameServer,
                const std::string& accountName);
void setAccountLevel(long long level);
// A new event record with every pair of the data record (key, then value),
// sent under the event id.
void onCustomEvent(const std::string& eventId, const engine::Value& data);

}  // namespace velmora::talkingdata
