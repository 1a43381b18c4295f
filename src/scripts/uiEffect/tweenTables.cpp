#include "scripts/uiEffect/tweenTables.hpp"

#include <cmath>
#include <stdexcept>

#include "engine/Log.hpp"
#include "scripts/settingsTable.hpp"

namespace velmora::tweenTables {

namespace {
using engine::Value;

struct ShapeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

double number(const Value& v, const std::string& where) {
    if (!v.isNumber() || !std::isfinite(v.asNumber()))
        throw ShapeError(where + ": expected a number, got " + v.toString());
    return v.asNumber();
}

const std::vector<Value>& listOf(const Value& v, const std::string& where) {
    if (!v.isTable() || v.asTable()->count() != v.length())
        throw ShapeError(where + ": expected a list, got " + v.toString());
    return v.asTable()->listPart();
}

Step stepOf(const Value& raw, const std::string& where) {
    const auto& v = listOf(raw, where);
    if (v.size() != 5) throw ShapeError(where + ": expected 5 values, got " + std::to_string(v.size()));
    Step s;
    s.duration = number(v[1], where + "[2]");
    if (s.duration < 0) throw ShapeError(where + "[2]: a duration below 0");
    const std::string& axis = v[2].asString();
    if (!v[2].isString() || (axis != "x" && axis != "y"))
        throw ShapeError(where + "[3]: expected \"x\" or \"y\", got " + v[2].toString());
    s.axis = axis[0];
    s.from = number(v[3], where + "[4]");
    s.to = number(v[4], where + "[5]");
    return s;
}
}  // namespace

TweenLists lists(const std::string& table, const std::string& member) {
    std::string uri = settingsTable::uriOf(table);
    try {
        Value t = settingsTable::read(table);
        if (!t.isTable()) throw ShapeError("expected a record, got " + t.toString());
        Value m = t.get(member);
        if (m.isNil()) throw ShapeError(member + ": missing");
        TweenLists out;
        const auto& ls = listOf(m, member);
        for (std::size_t i = 0; i < ls.size(); ++i) {
            std::string where = member + "[" + std::to_string(i + 1) + "]";
            TweenList list;
            const auto& steps = listOf(ls[i], where);
            for (std::size_t k = 0; k < steps.size(); ++k)
                list.push_back(stepOf(steps[k], where + "[" + std::to_string(k + 1) + "]"));
            out.push_back(std::move(list));
        }
        return out;
    } catch (const ShapeError& e) {
        engine::log::print("tween table " + uri + ": " + e.what());
    } catch (const settingsTable::Error& e) {
        engine::log::print(std::string("tween table ") + e.what());
    }
    return {};
}

}  // namespace velmora::tweenTables
