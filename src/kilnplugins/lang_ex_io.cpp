// Debug printing, dotted global paths, whole files and the line reader.

#include "engine/Files.hpp"
#include "engine/Log.hpp"
#include "engine/Modules.hpp"
#include "engine/ResourcePath.hpp"
#include "kilnplugins/globalAlert.hpp"
#include "kilnplugins/lang_ex.hpp"

namespace velmora {

using engine::Value;

namespace {
std::string valueText(const Value& v) { return v.isNumber() ? numberText(v) : v.toString(); }

// The brackets tell the number 3, shown as [3], from the string "3", shown bare.
std::string keyText(const Value& k) { return k.isNumber() ? "[" + numberText(k) + "]" : valueText(k); }

std::string indent(int level) { return std::string(static_cast<std::size_t>(level) * 4, ' '); }

// The depth limit is also what ends the recursion for a table that contains itself. A table at the
// last level still gets its own line, but not its entries.
void printLevel(const Value& t, int level, int maxLevel) {
    if (level > maxLevel) return;
    for (const auto& [k, v] : t.asTable()->entries()) {
        engine::log::print(indent(level) + "\t" + keyText(k) + "\t=\t" + valueText(v));
        if (v.isTable()) printLevel(v, level + 1, maxLevel);
    }
}

// Values other than strings, numbers, booleans and tables are left out. A table below the limit
// prints as an opening and a closing brace with nothing between.
void outLevel(const Value& t, int level, int maxLevel) {
    if (level > maxLevel) return;
    for (const auto& [k, v] : t.asTable()->entries()) {
        std::string head = indent(level) + keyText(k) + "\t=\t";
        if (v.isString()) {
            engine::log::print(head + "\"" + v.asString() + "\",");
        } else if (v.isNumber() || v.isBool()) {
            engine::log::print(head + valueText(v) + ",");
        } else if (v.isTable()) {
            engine::log::print(head + "{");
            outLevel(v, level + 1, maxLevel);
            engine::log::print(indent(level) + "},");
        }
    }
}
}  // namespace

void printTable(const Value& t, int maxLevel) {
    if (!t.isTable()) {
        engine::log::print(t.isNil() ? "nil" : valueText(t));
        return;
    }
    printLevel(t, 1, maxLevel);
}

void outTable(const Value& t, int maxLevel) {
    if (!t.isTable()) {
        engine::log::print(t.isNil() ? "nil" : valueText(t));
        return;
    }
    outLevel(t, 1, maxLevel);
}

// ---- globals by dotted path ----

Value getGlobal(std::string_view path, bool initTables) {
    Value at = globalAlert::table();
    for (const auto& step : split(path, ".")) {
        if (!at.isTable()) return {};  // a step that is not a table has no fields
        Value next = at.get(Value(step));
        if (next.isNil()) {
            if (!initTables) return {};
            // With initTables a missing step becomes an empty table, the last one included, so the
            // caller gets a table that is already linked into the globals.
            next = Value::table();
            at.set(Value(step), next);
        }
        at = next;
    }
    return at;
}

void setGlobal(std::string_view path, Value val) {
    auto steps = split(path, ".");
    if (steps.empty()) return;
    Value at = globalAlert::table();
    for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
        Value next = at.get(Value(steps[i]));
        // Unlike getGlobal, this replaces a step that holds something else: setting "a.b.c" while
        // a.b is 5 discards the 5 for a new table.
        if (!next.isTable()) {
            next = Value::table();
            at.set(Value(steps[i]), next);
        }
        at = next;
    }
    at.set(Value(steps.back()), std::move(val));
}

Value resetRequired(const std::string& moduleName) {
    Value v = engine::modules::run(moduleName);
    // Stored only after the run has returned, so a module that throws leaves the earlier loaded
    // result in place.
    engine::modules::setLoaded(moduleName, v);
    return v;
}

// ---- files ----

std::optional<std::string> readFile(std::string_view uri, std::string* error) {
    auto data = engine::files::read(engine::resolveResourcePath(uri));
    // The message names the URI as the caller gave it, not the resolved path; on success *error is
    // left untouched.
    if (!data && error) *error = "Cannot open uri " + std::string(uri);
    return data;
}

bool writeFile(std::string_view uri, std::string_view data, std::string* error) {
    bool ok = engine::files::write(engine::resolveResourcePath(uri), data);
    if (!ok && error) *error = "Cannot write uri " + std::string(uri);
    return ok;
}

LineReader LineReader::fromString(std::string text) {
    // std::function copies its target, so the remaining text sits behind a shared pointer and all
    // copies of the source consume the same text. Once it is used up the block is empty, which
    // next() takes as the end.
    auto rest = std::make_shared<std::string>(std::move(text));
    return LineReader([rest](std::size_t max) {
        std::string block = rest->substr(0, max);
        rest->erase(0, block.size());
        return block;
    });
}

// "a\nb" yields "a", "b" and then nullopt; "a\n" yields "a", an empty text and then nullopt.
std::optional<std::string> LineReader::next() {
    if (finished_) return std::nullopt;
    std::size_t lf;
    // One line may need several blocks, and one block may hold several lines; what follows the
    // line feed stays in buffer_ for later calls.
    while ((lf = buffer_.find('\n')) == std::string::npos) {
        std::string block = source_(512);
        if (block.empty()) {
            finished_ = true;
            return std::move(buffer_);
        }
        buffer_ += block;
    }
    std::string line = buffer_.substr(0, lf);
    buffer_.erase(0, lf + 1);
    return line;
}

}  // namespace velmora
