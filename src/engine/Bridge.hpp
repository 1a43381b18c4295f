#pragma once
// Stand-in for the phone's Java layer: a call names a class and a method and
// carries Value arguments (callback objects are function values). Handlers
// registered in C++ answer; the desktop build registers none, so every call
// there answers as absent. Tests register fakes.

#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Value.hpp"

namespace engine::bridge {

using Handler = std::function<Value(std::span<const Value> args)>;

// What a call gives back. `absent()` means no handler took the call: the
// service does not exist in this build, which is not an error. An answered
// call carries the handler's result (which may itself be nil).
struct Reply {
    bool answered = false;
    Value value;
    bool absent() const { return !answered; }
    explicit operator bool() const { return answered; }
};

// Registers (or replaces) the handler of one method of one class.
void registerHandler(std::string className, std::string method, Handler handler);
bool unregisterHandler(std::string_view className, std::string_view method);
bool hasHandler(std::string_view className, std::string_view method);

// Calls the handler at once, on the caller's thread; exceptions it throws reach the caller.
Reply call(std::string_view className, std::string_view method, std::span<const Value> args = {});
inline Reply call(std::string_view className, std::string_view method, std::initializer_list<Value> args) {
    return call(className, method, std::span<const Value>(args.begin(), args.size()));
}

// Every call since the last reset, answered or not, for tests and diagnostics.
struct CallRecord {
    std::string className;
    std::string method;
    Values args;
    bool answered = false;
};
const std::vector<CallRecord>& calls();

}  // namespace engine::bridge
