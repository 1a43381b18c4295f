#pragma once
// The account module: the player's account record as "user.getinfo" gave it
// once after login, changed from then on only by deltas (costs, rewards,
// purchase counters, the level-up rule) and by the merge of fresh server
// values after each local level-up. It also holds the daily sign-in list,
// the daily free energy state, the level gift and the tutorial progress map.
//
// Numbers stay as the record holds them (engine::Value); the getters that
// read a counter the screens compute with are floored. Setters called
// before the record is loaded change nothing. The level table (kExpFile) and
// the price table (kTradeFile) are read once through the cached reader into
// typed tables; one that cannot be read is reported and reads as empty.

#include <functional>
#include <optional>
#include <string>

#include "engine/Dispatcher.hpp"
#include "engine/Value.hpp"
#include "kilnplugins/kiln_error.hpp"

namespace velmora::userInfo {

inline constexpr const char* kExpFile = "res://settings/Exp_LV.json";
inline constexpr const char* kTradeFile = "res://settings/trade.json";

// Error first: nothing on success, the reply's error otherwise
// (netHelper::kShown when the player has seen the message already).
using Callback = std::function<void(const Error& err, const engine::Value& result)>;

// ---- events ----
engine::Dispatcher<long long>& evChangeEnergy();  // the new energy count
engine::Dispatcher<>& evChangeGold();
engine::Dispatcher<>& evChangeCrystal();
engine::Dispatcher<>& evChangeExp();
engine::Dispatcher<>& evChangeLV();
engine::Dispatcher<>& evChangeMExp();  // the experience needed for the next level changed
engine::Dispatcher<>& evChangeBuyEnergyTime();

// ---- the record ----
const engine::Value& record();  // nil before the first fetch

// ---- level and experience ----
long long getLV();
// lv += delta, then "user.getNewLevelInfo" whose values are merged over the record.
void setLV(double delta);
long long getExp();
// 0 sets the experience within the level to 0; anything else adds to it.
void setExp(double delta = 0);
// Experience needed to leave the current level; 1024 when the table has none.
long long getMaxexp();
// Adds the gained experience, levelling up as often as it reaches the need
// (each level-up: +15 energy, +20 crystals, +20000 gold); the level afterwards.
long long getLevelUp(double gained);
// Leadership of the current level, 0 past the level table; of a level, none past it.
double getLeaderShip();
std::optional<double> getLeaderShipWithLv(long long lv);

// ---- currencies ----
long long getGold();
// code: a gold source (gain) or sink (spending), 0 for none; only for analytics.
void setGold(double delta, int code = 0);
long long getCrystal();
// code: a crystal sink, 0 for none; only for analytics.
void setCrystal(double delta, int code = 0);
long long getFriendpoint();

// ---- identity ----
engine::Value getName();
// The team logo; none unless the record holds a whole number.
std::optional<long long> getResId();
engine::Value getUserId();
engine::Value getVip();
engine::Value getVipExp();

// ---- energy ----
engine::Value getEnergyMax();
long long getEnergyCount();
void addEnergyCount(double amount);
// Lowers the local energy by the amount, to 0 at the least, and fires evChangeEnergy.
void costEnergyCount(double amount);
engine::Value getEnergyRest();
// The regeneration countdown starts again at 600 seconds.
void setEnergyRest();

// ---- bag, level gifts ----
long long getMyCardsMax();
engine::Value getIsGetLevelGift();
void setLevelGift(long long lv);

// ---- daily purchases (crystals buy energy and gold) ----
long long getBugEnergyTime();
long long getNowBugEnergyTime();
long long getTotalEnergyBuyTime();
// Price of purchase number n (from 1); nil past the allowed purchases.
engine::Value getBugEnergyCost(long long n);
engine::Value getBugEnergy(long long n = 0);
bool isCanExchangeEnergy();
void setBugEnergyTime(double delta);
long long getNowBugGoldTime();
void setNowBugGoldTime(double delta);
long long getTotalGoldBuyTime();
engine::Value getBugGoldCost(long long n);
engine::Value getBugGold(long long n);

// ---- arena counters ----
long long getArenaRest();
void costArenaRest(double delta);
long long getArenaBuyTimes();
void setArenaBuyTimes(double delta);
// Arena challenges bought with crystals ("arenaTimesConfig" of the price
// table): purchases allowed today, the price of purchase n (from 1; nil past
// them) and the challenges one purchase adds (kArenaBuyDefault when the
// table names none).
inline constexpr double kArenaBuyDefault = 5;
long long getTotalArenaBuyTime();
engine::Value getArenaBuyCost(long long n);
double getArenaBuyValue();
// The device time of the last refresh of the opponents, 0 before one.
long long getArenaRefreshLastTime();
void setArenaRefreshLastTime(const engine::Value& time);

// ---- free draws ----
engine::Value getDealCenterTimes();
void setDealCenterTimes(long long machine, const engine::Value& time);

// ---- tutorial ----
engine::Value getGuideIndex();  // nil before the first fetch

// Reports nothing.
template <class... A>
void InsertRewardTalkingData(A&&...) {}

// The energy purchase dialogue of the main and arena screens.
void buyEnergy();

// ---- server commands ----
// "user.getinfo", only while the record holds no level (else the callback
// comes at once, inside this call); the callback is called once in every
// case, with the error when the fetch failed.
void updateUserInfo(std::function<void(const Error& err)> callback = nullptr);
void buyenergy(Callback callback);                 // whole reply
void getdailyreward(Callback callback);            // whole reply
void reqdailyrewardinfo(Callback callback = nop);  // the sign-in list
void getdailyrewardInfo(Callback callback);        // the sign-in list, fetched while empty
// True when some day can be claimed now; answered exactly once.
void isDailySign(std::function<void(bool)> callback);
void dailyenergy(Callback callback = nop);
void getDailyEnergyState(Callback callback = nop);
void levelReward(long long lv, Callback callback = nop);
void exchangeGold(Callback callback = nop);       // whole reply
void startDailyLottery(Callback callback = nop);  // whole reply
void getServerTime(Callback callback = nop);
void gettarforminfo(Callback callback, const engine::Value& userid);
void getGuideInfo(Callback callback = nop);
void guidedone(const engine::Value& triggerId);
// "gameuser.getlvexp": its reply is copied into the level-experience record.
void getLvExp(Callback callback = nop);
const engine::Value& lvExpRecord();

// Forgets the account, the level-experience record, the sign-in list, the
// daily energy state, the level gift and the tutorial map.
void clear();

}  // namespace velmora::userInfo
