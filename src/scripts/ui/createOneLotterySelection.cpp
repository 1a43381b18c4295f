/*
 * Registers the tile class and keeps the prototypes that the equipment index leads to. The class
 * factory fills that list before it describes the class. Creation goes through the registry with
 * positional values, which the initialiser turns back into typed arguments for the shared icon's
 * init.
 */
#include "scripts/ui/createOneLotterySelection.hpp"

#include "engine/DataTables.hpp"
#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Record.hpp"

namespace velmora::lotterySelection {

using engine::Value;

namespace {

struct State {
    std::vector<equip::Prototype> types;
};
State& state() { return engine::moduleState<State>(); }

// Loading the module reads the index and every equipment file it names.
void readTypes() {
    auto& types = state().types;
    // Cleared first, so a second run rebuilds the list and does not append duplicates.
    types.clear();
    try {
        Value index = engine::tables::parseJson(equip::kIndex);
        // Index keys count from 1. An entry without a usable id or base data is skipped, so later
        // prototypes move up a place.
        for (std::size_t i = 1; index.isTable() && i <= index.length(); ++i)
            if (auto id = engine::record::wholeOrDigits(index.get(Value(static_cast<long long>(i)))))
                if (auto p = equip::getEquipBaseData(*id)) types.push_back(*p);
    } catch (const std::exception& e) {
        // Prototypes read before the exception stay in the list, and the class is still described.
        engine::log::print(std::string("createOneLotterySelection: ") + e.what());
    }
}

ClassModule tileClass(kClass, "", [] {
    readTypes();
    return ClassSpec{
        .make = makeObject<OneLotterySelection>,
        .initialisers = {{"", initialiser<OneLotterySelection>([](OneLotterySelection& self, std::span<const Value> a) {
                              // Missing trailing arguments read as nil, so x and y fall back to 0.
                              auto at = [&](std::size_t i) { return i < a.size() ? a[i] : Value(); };
                              self.init(at(0).as<engine::Agent>(), at(1).as<gameui::UIBase>(),
                                        component::equipRecordOf(at(2)), at(3).asNumber(0), at(4).asNumber(0), kLayout);
                              return Value();
                          })}}};
});

}  // namespace

const std::vector<equip::Prototype>& loadedTypes() { return state().types; }

TilePtr create(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, std::optional<equip::Prototype> record,
               double x, double y) {
    // Only the record's id is passed; the initialiser looks the record up again. The order must
    // match its at(0) to at(4).
    Value a[] = {Value(agent), Value(parent), record ? Value(static_cast<double>(record->id)) : Value(), Value(x),
                 Value(y)};
    return construct<OneLotterySelection>(requireClass(kClass), "new", a);
}

}  // namespace velmora::lotterySelection
