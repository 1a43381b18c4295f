#include "scripts/logic/item.hpp"

#include <algorithm>
#include <exception>
#include <map>

#include "engine/DataTables.hpp"
#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "scripts/logic/netHelper.hpp"

namespace velmora::item {

using engine::Value;
using engine::record::Field;

namespace {

std::map<std::int64_t, Info> readItemData() {
    try {
        return engine::tables::readUri(kItemData, [](const Field& t) {
            std::map<std::int64_t, Info> out;
            t.each([&](const Value& key, const Field& f) {
                auto id = engine::record::wholeOrDigits(key);
                if (!id) f.fail("the key is no item id");
                out[*id] = {f["name"].text(), f["iconId"].optWhole().value_or(*id), f["desc"].optText().value_or("")};
            });
            return out;
        });
    } catch (const std::exception& e) {
        engine::log::print(std::string("item: ") + e.what());
        return {};
    }
}

struct State {
    std::map<std::int64_t, double> kept;  // the last reply's amounts
    std::vector<Item> list;
    std::map<std::int64_t, Info> data = readItemData();
};
State& state() { return engine::moduleState<State>(); }

std::optional<Item> itemOf(std::int64_t id, double amount) {
    auto& data = state().data;
    auto it = data.find(id);
    if (it == data.end()) {
        engine::log::print("item: no item of id " + std::to_string(id));
        return std::nullopt;
    }
    return Item{id, amount, it->second.name, it->second.iconId, it->second.desc};
}

std::map<std::int64_t, double> readAmounts(const Field& f) {
    std::map<std::int64_t, double> out;
    f.each([&](const Value& key, const Field& amount) {
        auto id = engine::record::wholeOrDigits(key);
        if (!id) amount.fail("the key is no item id");
        out[*id] = amount.real();
    });
    return out;
}

void sortList() {
    auto& list = state().list;
    std::sort(list.begin(), list.end(), [](const Item& a, const Item& b) { return a.id < b.id; });
}

Item* listed(std::int64_t id) {
    for (auto& i : state().list)
        if (i.id == id) return &i;
    return nullptr;
}

}  // namespace

void getItemsInfo(ListCallback callback) {
    if (!callback) callback = nop;
    netHelper::request(
        "item.getItemsInfo", Value::table(),
        [](const Field& r) {
            auto amounts = readAmounts(r["retval"]);
            State& s = state();
            s.kept = amounts;
            s.list.clear();
            for (const auto& [id, amount] : amounts)
                if (auto i = itemOf(id, amount)) s.list.push_back(*i);
            sortList();
        },
        [callback](const Error& err) { callback(err, state().list); });
}

void getContractNum(int index, std::function<void(double amount)> callback) {
    if (!callback) callback = [](double) {};
    getItemsInfo([index, callback](const Error& err, const std::vector<Item>&) {
        const Item* contract = err ? nullptr : listed(kFirstContract + index);
        callback(contract ? contract->amount : 0);
    });
}

void consumeContractNum(int index, double num) {
    Item* contract = listed(kFirstContract + index);
    if (contract && contract->amount >= num) contract->amount -= num;
}

std::optional<Info> getItemProInfo(std::int64_t id) {
    auto& data = state().data;
    auto it = data.find(id);
    if (it == data.end()) return std::nullopt;
    return it->second;
}

std::optional<Item> insertMyItem(const Value& data) {
    std::map<std::int64_t, double> amounts;
    try {
        amounts = readAmounts(Field(data));
    } catch (const std::exception& e) {
        engine::log::print(std::string("item: ") + e.what());
        return std::nullopt;
    }
    if (amounts.size() != 1) return std::nullopt;
    auto [id, amount] = *amounts.begin();
    auto added = itemOf(id, amount);
    if (!added) return std::nullopt;
    if (Item* held = listed(id)) {
        held->amount += amount;
    } else {
        state().list.push_back(*added);
        sortList();
    }
    return added;
}

void addItem(std::int64_t id, double amount, ReplyCallback callback) {
    Value args = Value::table();
    args.set("id", Value(id));
    args.set("quantity", engine::record::numberValue(amount));
    netHelper::request("test.addItem", args, netHelper::wholeReply, std::move(callback));
}

const std::vector<Item>& items() { return state().list; }

void clear() {
    state().kept.clear();
    state().list.clear();
}

}  // namespace velmora::item
