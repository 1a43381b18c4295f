/*
 * Guards a walk over a layout document's node tables and turns loosely typed properties into
 * checked C++ values. A caller pairs enter and leave around each node, and the walk keeps the path
 * of indexes to the current one. The property readers share one policy: nil means absent and gives
 * nullopt, a wrong type throws, and the need variants throw on absence too. Errors from both sides
 * end in Walk::fail, which adds the layout and the node path to a LayoutError.
 */
#include "kilnplugins/gameui/ccb_reader.hpp"

#include <cmath>

#include "kilnplugins/gameui/ccb_converter.hpp"
#include "kilnplugins/uri.hpp"

namespace velmora::ccb_reader {

using engine::Value;

void Walk::enter(const Value& node, std::size_t index) {
    // Pushed before the checks, so that a failure below names the offending node and not its
    // parent. The root counts as depth 1: 200 nested nodes pass and the 201st fails.
    path_.push_back(index);
    if (!node.isTable()) fail("a node must be a dictionary, not " + std::string(node.typeName()));
    if (path_.size() > kMaxDepth) fail("nodes nested more than " + std::to_string(kMaxDepth) + " deep");
    // Counts visits, not distinct tables, and leave never lowers it: a subtree shared by three
    // parents is counted three times.
    if (++nodes_ > kMaxNodes) fail("more than " + std::to_string(kMaxNodes) + " nodes");
    // Holds just the tables between the root and this node. Meeting one again is a cycle, while a
    // table shared by two siblings passes, because leave erased it in between.
    if (!open_.insert(node.asTable().get()).second) fail("a node contains itself");
}

// Must get the same node as the matching enter, innermost first, or the path and the open set stop
// agreeing.
void Walk::leave(const Value& node) {
    open_.erase(node.asTable().get());
    path_.pop_back();
}

std::string Walk::where() const {
    std::string p = "root";
    // Starts at 1 because the first entry is the root's own index, which "root" stands for
    // already: a path of 0, 2, 1 reads "root.2.1".
    for (std::size_t i = 1; i < path_.size(); ++i) p += "." + std::to_string(path_[i]);
    return p;
}

void Walk::fail(const std::string& what) const {
    throw LayoutError("Layout " + where_ + ", node " + where() + ": " + what);
}

Value Props::raw(const std::string& name) const {
    auto it = values_.find(name);
    return it == values_.end() ? Value() : it->second;
}

// The node path is taken from the walk at the moment of failure, so properties should be read
// before their node is left. The walk must outlive this object, which holds it by reference.
void Props::bad(const std::string& name, const std::string& what) const {
    walk_.fail("(" + cls_ + ") property \"" + name + "\" " + what);
}

namespace {

// Rejects NaN and infinity as well as non-numbers, nil included, so list readers need no separate
// test for a missing element.
bool finite(const Value& v) { return v.isNumber() && std::isfinite(v.asNumber()); }

}  // namespace

std::optional<double> Props::num(const std::string& name) const {
    Value v = raw(name);
    // A property set to nil reads as absent here, though has() returns true for it.
    if (v.isNil()) return std::nullopt;
    if (!finite(v)) bad(name, "must be a number");
    return v.asNumber();
}

double Props::needNum(const std::string& name) const {
    auto v = num(name);
    if (!v) bad(name, "is missing");
    // Never reached while empty, since bad() does not return.
    return *v;
}

std::optional<bool> Props::flag(const std::string& name) const {
    Value v = raw(name);
    if (v.isNil()) return std::nullopt;
    if (!v.isBool()) bad(name, "must be true or false");
    return v.asBool();
}

std::optional<std::string> Props::text(const std::string& name) const {
    Value v = raw(name);
    if (v.isNil()) return std::nullopt;
    if (!v.isString()) bad(name, "must be a text");
    return v.asString();
}

std::string Props::needText(const std::string& name) const {
    auto v = text(name);
    if (!v) bad(name, "is missing");
    return *v;
}

std::optional<std::vector<double>> Props::nums(const std::string& name, std::size_t count) const {
    Value v = raw(name);
    if (v.isNil()) return std::nullopt;
    std::string shape = "must be a list of " + std::to_string(count) + " numbers";
    // A longer list is accepted and its tail ignored: with count 2, a list of three numbers gives
    // the first two.
    if (!v.isTable() || v.length() < count) bad(name, shape);
    std::vector<double> out;
    for (std::size_t i = 1; i <= count; ++i) {
        // Document lists are indexed from 1, as in Lua.
        Value e = v.get(Value(static_cast<long long>(i)));
        if (!finite(e)) bad(name, shape);
        out.push_back(e.asNumber());
    }
    return out;
}

std::vector<double> Props::needNums(const std::string& name, std::size_t count) const {
    auto v = nums(name, count);
    if (!v) bad(name, "is missing");
    return *v;
}

std::optional<double> Props::numAt(const std::string& name, std::size_t i) const {
    Value list = raw(name);
    if (!list.isNil() && !list.isTable()) bad(name, "must be a list");
    // Shifts the caller's index from 0 to the list's from 1: i = 0 reads element 1. Unlike nums,
    // no length is demanded, so an element past the end is simply absent.
    Value e = list.get(Value(static_cast<long long>(i + 1)));
    if (e.isNil()) return std::nullopt;
    if (!finite(e)) bad(name, "must hold numbers");
    return e.asNumber();
}

std::optional<std::vector<bool>> Props::flags(const std::string& name, std::size_t count) const {
    Value v = raw(name);
    if (v.isNil()) return std::nullopt;
    std::string shape = "must be a list of " + std::to_string(count) + " booleans";
    if (!v.isTable() || v.length() < count) bad(name, shape);
    std::vector<bool> out;
    for (std::size_t i = 1; i <= count; ++i) {
        Value e = v.get(Value(static_cast<long long>(i)));
        if (!e.isBool()) bad(name, shape);
        out.push_back(e.asBool());
    }
    return out;
}

std::optional<Frame> Props::frame(const std::string& name) const {
    Value v = raw(name);
    if (v.isNil()) return std::nullopt;
    Value sheet = v.get(Value(1)), frame = v.get(Value(2));
    if (!v.isTable() || !sheet.isString() || !frame.isString()) bad(name, "must be a list of a sheet and a frame");
    return Frame{sheet.asString(), frame.asString()};
}

Frame Props::needFrame(const std::string& name) const {
    auto f = frame(name);
    if (!f) bad(name, "is missing");
    return *f;
}

std::optional<std::pair<layout::Color, layout::Color>> Props::colorPair(const std::string& name) const {
    Value v = raw(name);
    if (v.isNil()) return std::nullopt;
    std::string shape = "must be two lists of four numbers";
    if (!v.isTable()) bad(name, shape);
    layout::Color c[2];
    for (int k = 0; k < 2; ++k) {
        Value list = v.get(Value(k + 1));
        for (int i = 0; i < 4; ++i) {
            Value e = list.get(Value(i + 1));
            if (!finite(e)) bad(name, shape);
            // With k = 1 and i = 3 this is element 4 of the second list. Elements past the fourth
            // are not looked at.
            c[k][static_cast<std::size_t>(i)] = e.asNumber();
        }
    }
    return std::pair{c[0], c[1]};
}

std::string pngOf(const std::string& path) { return uri::splitext(path).first + ".png"; }

// Same policy as Props::num, for a key read straight from a table; the error names the key but no
// class.
std::optional<double> docNum(const Value& table, const char* key, const Walk& walk) {
    Value v = table.get(key);
    if (v.isNil()) return std::nullopt;
    if (!finite(v)) walk.fail(std::string("\"") + key + "\" must be a number");
    return v.asNumber();
}

}  // namespace velmora::ccb_reader
