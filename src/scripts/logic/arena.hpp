#pragma once
// The arena data module: the player's rank, the opponents, the top of the
// ranking, a challenge (its reply is the match input record) and the
// purchase of extra challenges for crystals. The day's challenges left and
// purchases made live in the account record. Callbacks take the error first
// (netHelper::kShown when the player has seen the message already); a
// missing callback does nothing; an error leaves what is held as it was.

#include <functional>
#include <optional>

#include "engine/Value.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "scripts/logic/level.hpp"

namespace velmora::arena {

using Callback = std::function<void(const Error& err, const engine::Value& result)>;

inline constexpr long long kTopCount = 20;
inline constexpr long long kPowerLow = 300, kPowerHigh = 500;
inline constexpr const char* kChallengesLeftText = "您的挑战次数还没消耗完，无法购买！";
inline constexpr const char* kNoCrystalsText = "您的钻石不足，无法继续购买！";
inline constexpr const char* kUsedUpText = "您的购买次数已用完，无法继续购买！";

// "arena.getrank": `retval.rank` is held; the callback gets it.
void getRank(Callback callback = nop);
// "arena.getlist": `retval.list` is held in rank order, an entry without
// `power` given a whole number from kPowerLow to kPowerHigh; the callback gets it.
void getList(Callback callback = nop);
// "arena.challenge" {id}: the match input record (with `win` and `rank`);
// one that fails its check reaches the callback as an error.
void challengeTeam(const engine::Value& id, std::function<void(const Error&, const level::MatchRecord&)> callback);
// "arena.getTop" {count: kTopCount}: the callback gets `retval.list`.
void gettop5(Callback callback = nop);
// "arena.buy": the callback gets the whole reply.
void buy(Callback callback = nop);

long long getTotalBuyTime();
engine::Value getBuyTimesCost();
double getBuyChallengeTimes();
bool isCanBuyTime();
// The purchase dialogue: a notice (confirm dialog mode 6) when challenges
// are left, purchases are used up or crystals are short; else the mode 8
// question, whose confirmation buys and applies the reply (challenges added,
// crystals spent, one purchase more), then calls back.
void buyChallengeTime(std::function<void()> callback = nullptr);

engine::Value heldRank();  // nil before the first answer
engine::Value heldList();  // an empty list before the first answer
void clear();

}  // namespace velmora::arena
