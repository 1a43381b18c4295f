#pragma once
// Module registry: modules by dotted name. "Compile without running" is a
// lookup, "run afresh" is a call, "load once" keeps the first result.

#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Value.hpp"

namespace engine::modules {

// A module's top-level code: called with its arguments, returns its first result.
using ModuleFn = std::function<Value(std::span<const Value> args)>;

struct NotFound : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void add(const std::string& name, ModuleFn fn);
bool has(std::string_view name);
// The top-level code of a module, without running it; throws NotFound.
ModuleFn compile(std::string_view name);
// Runs the module afresh; throws NotFound.
Value run(std::string_view name, std::span<const Value> args = {});
// Loads once: the first call runs it and keeps its result (true when it returns nil).
Value require(std::string_view name);
// Replaces the kept result, as a reload does.
void setLoaded(const std::string& name, Value v);
void forgetLoaded(std::string_view name);
std::vector<std::string> names();

// Registers a module at start-up from any translation unit.
struct Registrar {
    Registrar(const char* name, ModuleFn fn) { add(name, std::move(fn)); }
};

}  // namespace engine::modules
