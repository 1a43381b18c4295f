/*
 * Chooses, when a handler is attached, what a tap on a named button will do: a lock test, a help
 * popup or the plain handler. The tables are read at that moment and the resulting lock or text is
 * copied into the tap handler, while the player's level and tutorial map are read again at each
 * tap.
 */
#include "scripts/buttonOnSelector.hpp"

#include "engine/DataTables.hpp"
#include "engine/Log.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/ui/component/smallPopups.hpp"

namespace velmora::buttonOnSelector {

using engine::Value;

namespace {

// Gives a value only for a whole number: 10 or 10.0 yields 10, while 10.5, text or a missing key
// yields none.
std::optional<long long> wholeAt(const Value& row, const char* key) {
    Value v = row.get(key);
    if (v.isNumber() && v.asNumber() == static_cast<double>(v.asInt())) return v.asInt();
    return std::nullopt;
}

// A row of the unlock table's section, or none; a row of the wrong shape is
// logged and gates nothing rather than locking a button for good.
std::optional<Lock> rowOf(const char* section, const std::string& name, bool needLv, bool needGuide) {
    Value row = engine::tables::load(kUnlockTable).get(section).get(name);
    if (row.isNil()) return std::nullopt;
    Lock lock;
    if (needLv) lock.lv = wholeAt(row, "lv");
    if (needGuide) lock.guide = wholeAt(row, "guide");
    Value des = row.get("des");
    if ((needLv && !lock.lv) || (needGuide && !lock.guide) || !des.isString()) {
        engine::log::print(std::string(kUnlockTable) + "." + section + "." + name +
                           ": not a lock row: " + row.toString());
        return std::nullopt;
    }
    lock.des = des.asString();
    return lock;
}

}  // namespace

// The sections are tried in order. A malformed row counts as absent, so the search goes on to the
// next section.
std::optional<Lock> lockOf(const std::string& name) {
    if (auto l = rowOf("lv", name, true, false)) return l;
    if (auto l = rowOf("guide", name, false, true)) return l;
    return rowOf("lvAndguide", name, true, true);
}

// Every condition the lock holds must pass. With lv 10, level 9 is refused and level 10 passes;
// guide 5 needs an entry under the text key "5", whatever its value.
bool isOpen(const Lock& lock) {
    if (lock.lv && userInfo::getLV() < *lock.lv) return false;
    if (lock.guide) {
        // Before the tutorial map is held every step counts as not done.
        Value map = userInfo::getGuideIndex();
        if (!map.isTable() || map.get(std::to_string(*lock.guide)).isNil()) return false;
    }
    return true;
}

std::optional<std::string> helpOf(const std::string& name) {
    Value des = engine::tables::load(kHelpTable).get(name).get("des");
    if (des.isString()) return des.asString();
    return std::nullopt;
}

void btOnSelector(const gameui::Selectors& selectors, const std::string& name, std::function<void()> handler) {
    auto it = selectors.find(name);
    if (it == selectors.end() || !it->second) {
        warning("Cannot find selector " + name);
        return;
    }
    if (auto lock = lockOf(name)) {
        // The caller's handler runs outside the try block, so its exceptions are not taken for a
        // failure of the locked notice.
        it->second.add([lock = *lock, handler = std::move(handler)] {
            if (isOpen(lock)) return handler();
            try {
                component::createLevelStart(nullptr, lock.des);
            } catch (const std::exception& e) {
                engine::log::print("locked notice: " + std::string(e.what()));
            }
        });
    } else if (auto help = helpOf(name)) {
        // For a help button the caller's handler is not attached; the tap opens the text instead.
        it->second.add([text = *help] {
            Value record = Value::table();
            record.set("text", Value(text));
            try {
                auto popup = component::createInstructions(nullptr, record);
                popup->initInfo();
                popup->addCloseListener();
            } catch (const std::exception& e) {
                engine::log::print("help text: " + std::string(e.what()));
            }
        });
    } else {
        it->second.add(std::move(handler));
    }
}

}  // namespace velmora::buttonOnSelector
