#pragma once
// The owned cards: footballer and training cards as card objects (see
// CardClass), kept by their uuid. Inserting a card notes its first sighting
// (the seen cards of the cards record and the new-card count) and works out
// the bonus of the equipment it wears. The module sends every card command
// and applies its reply; its pictures are drawn by ui/component/cardPictures.
//
// A reply entry that is not a full card record, names an unknown type or
// holds a value outside its table is reported ("找不到正确的卡片ID" and the id
// for an unknown type) and left out; the rest of the reply applies.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Dispatcher.hpp"
#include "engine/Value.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "scripts/logic/CardClass.hpp"

namespace velmora::cards {

using CardPtr = Card::Ptr;
using Callback = std::function<void(const Error& err)>;
// The training commands: the target's uuid on success.
using TargetCallback = std::function<void(const Error& err, std::int64_t target)>;
// The draws: "retval" of the reply (its `cards` and `cost`).
using DrawCallback = std::function<void(const Error& err, const engine::Value& retval)>;
using CardsCallback = std::function<void(const Error& err, const std::vector<CardPtr>& cards)>;

// ---- events ----
// After every successful card refresh, with the new card.
engine::Dispatcher<const CardPtr&>& evRefreshCardInfo();
// After feeding, breakthrough, special training and awakening.
engine::Dispatcher<>& evChangCardList();

// ---- seen cards ----
// A footballer card type of quality 4 or more seen for the first time on
// this device goes into "havedCards" and "newCards" of the cards record,
// which is saved, and raises the new-card count. Training cards never
// count. True when it was new. (The cards of one reply are saved once.)
bool noteFirstSighting(std::int64_t typeId);

// ---- the store ----
// "card.getlist": a good reply rebuilds the store from its entries.
void updateCardList(Callback callback = nop);
// What that reply does with its list: the store rebuilt from the entries
// that make cards (the rest reported), each inserted as insertMyCard does.
// Throws, changing nothing, for a value that is no list.
void replaceAll(const engine::record::Field& list);
// Stores the card of a record under its uuid (replacing an earlier card of
// that uuid), notes its first sighting, works out its bonus and returns it.
// Raises "找不到正确的卡片ID" and the id for an unknown type, and the reader's
// message for any other bad record.
CardPtr insertMyCard(const engine::Value& record);
// Whether insertMyCard would take the record.
bool isCardRecord(const engine::Value& record);
// The card object of a record, stored nowhere; raises as insertMyCard does.
CardPtr getCardFromHeaders(const engine::Value& record);
// The owned card of that uuid; none when absent.
CardPtr getCards(std::int64_t uuid);
// That card's `leadernum`; nil when absent.
engine::Value getCardsLeader(std::int64_t uuid);
// New lists of the footballer cards and of the training cards.
std::vector<CardPtr> getMyCards();
std::vector<CardPtr> getMyExpCards();
std::size_t getMyCardsNum();
std::size_t getMyExpCardsNum();
// Every card held, training cards included.
std::size_t count();
// True, after the mode-7 dialog "卡牌数量已达上限，请消耗卡牌！", when the
// cards held (training cards included) fill the account's bag.
bool isCardsIsFull();
initCardPrototype::Ptr getPrototype(std::int64_t id);
// Every prototype, one per type id.
std::vector<initCardPrototype::Ptr> getCardIdList();
// Removes a card; a code 1 to 5 (feeding, breakthrough, special training,
// awakening, sale) first reports it. Then evCardsUpdata with the cards left.
void deleterConsumeCard(std::int64_t uuid, int code = 0);
// Works out what the equipment store's items in the card's slots add to its
// attributes (an empty slot, 0, adds nothing).
void addEquipAtt(Card& card);
// The same for every card held, after the equipment store changed.
void refreshEquipAtt();
// "card.getInfo" for each uuid, all sent at once: (the first error and the
// cards refreshed so far) or (nothing, the new cards in the order of ids).
// An empty list answers at once, inside this call.
void refreshCardListInfo(const std::vector<std::int64_t>& ids, CardsCallback callback);
// Empties the store; the seen cards stay.
void clear();

// ---- card commands ----
// Each consumes the materials on success: the target's refresh goes out,
// the materials leave the store, evChangCardList fires and the equipment
// list is fetched again; the callback comes with the target's uuid when the
// refresh has settled, whether it succeeded or not. A failed command calls
// back with its error and changes nothing.
void eatCard(std::int64_t target, const std::vector<std::int64_t>& materials, TargetCallback callback = nop);
void breakth(std::int64_t target, std::int64_t material, TargetCallback callback = nop);
void intsy(std::int64_t target, const std::vector<std::int64_t>& materials, TargetCallback callback = nop);
void awake(std::int64_t target, const std::vector<std::int64_t>& materials, TargetCallback callback = nop);
// "card.sell": the cards leave the store, the gold of the reply is added,
// then the callback, then evSellCards, then the equipment list is fetched again.
void sell(Callback callback, const std::vector<std::int64_t>& ids);
// Draws: every card of the reply joins the store. Machine 1 to 3, or the
// ten-card draw of machine 4; the tutorial's draw reports nothing.
void lottery(DrawCallback callback, int machine);
void batchLottery(DrawCallback callback);
void guidelottery(DrawCallback callback, int machine);

// ---- labels of the detail screens ----
const std::map<int, std::string>& locationNames();
const std::map<int, std::string>& visibilityTable();  // fame
const std::map<int, std::string>& skillInfoList();    // active skill

// ---- kept for callers to come ----
// A level-1 card of a type id, stored nowhere; raises for an unknown id.
CardPtr newWithId(std::int64_t id);
engine::Value getAllEquipments();
engine::Value getTenDealCards();
// "res://settings/warehouse.js" as read, a copy of its own for the caller.
engine::Value getAllWares();

}  // namespace velmora::cards
