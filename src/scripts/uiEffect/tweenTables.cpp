/*
 * Turns one member of a data table into nested lists of steps, checking every step as it is read.
 * A record error anywhere discards the whole result, so the caller gets complete lists or none.
 */
#include "scripts/uiEffect/tweenTables.hpp"

#include "engine/DataTables.hpp"
#include "engine/Log.hpp"

namespace velmora::tweenTables {

namespace {
using engine::record::Field;

Step stepOf(const Field& f) {
    if (f.table().length() != 5) f.fail("expected the 5 values of a step");
    Step s;
    // Entries count from 1; the first must be present, but its value is not looked at.
    s.duration = f[2].real();
    if (s.duration < 0) f[2].fail("a duration below 0");
    const std::string& axis = f[3].text();
    if (axis != "x" && axis != "y") f[3].fail("expected \"x\" or \"y\"");
    s.axis = axis[0];
    s.from = f[4].real();
    s.to = f[5].real();
    return s;
}
}  // namespace

TweenLists lists(const std::string& table, const std::string& member) {
    try {
        return engine::tables::read(
            table, [&](const Field& t) { return t[member].list([](const Field& list) { return list.list(stepOf); }); });
    } catch (const engine::record::Error& e) {
        engine::log::print("tween table " + engine::tables::uriOf(table) + ": " + e.what());
        return {};
    }
}

}  // namespace velmora::tweenTables
