#pragma once
// The player's stackable items, among them the contracts that pay for the
// draw machines (machine m takes item 1000 + m), as the server counts them,
// with their names from the item data.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Value.hpp"
#include "kilnplugins/kiln_error.hpp"

namespace velmora::item {

inline constexpr const char* kItemData = "res://settings/item.json";
inline constexpr std::int64_t kFirstContract = 1000;

// An entry of the item data.
struct Info {
    std::string name;
    std::int64_t iconId = 0;
    std::string desc;
};

struct Item {
    std::int64_t id = 0;
    double amount = 0;
    std::string name;
    std::int64_t iconId = 0;
    std::string desc;
};

using ListCallback = std::function<void(const Error& err, const std::vector<Item>& items)>;
using ReplyCallback = std::function<void(const Error& err, const engine::Value& reply)>;

// "item.getItemsInfo": the list becomes the reply's items alone (an id the
// item data lacks is reported and left out), sorted by id.
void getItemsInfo(ListCallback callback = nop);
// Sends "item.getItemsInfo" every time; the amount of machine index's
// contract, 0 when there is none or the request failed.
void getContractNum(int index, std::function<void(double amount)> callback);
// Lowers the listed amount of the contract by num when at least num are listed.
void consumeContractNum(int index, double num);
// The item data of an id; none when unknown.
std::optional<Info> getItemProInfo(std::int64_t id);
// Adds {id as text -> amount} to the list (to a listed id's amount, else as a
// new entry) and returns what was added. Nothing calls it.
std::optional<Item> insertMyItem(const engine::Value& data);
// "test.addItem" {id, quantity}: the whole reply. Nothing calls it.
void addItem(std::int64_t id, double amount, ReplyCallback callback = nop);
// The list as it stands, sorted by id.
const std::vector<Item>& items();
// Empties the kept counts and the list.
void clear();

}  // namespace velmora::item
