#pragma once
// Stand-in for the phone's Java layer: static calls by class and method name
// reach handlers registered in C++. The desktop build registers none, so the
// channel services that live there answer as absent.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Value.hpp"

namespace engine::bridge {

using Handler = std::function<Value(const std::vector<Value>& args)>;

void registerHandler(const std::string& className, const std::string& method, Handler handler);
void unregisterHandler(const std::string& className, const std::string& method);
bool has(const std::string& className, const std::string& method);
// The handler's result; none when no handler is registered under the names.
std::optional<Value> call(const std::string& className, const std::string& method, const std::vector<Value>& args = {});

}  // namespace engine::bridge
