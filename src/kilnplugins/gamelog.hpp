#pragma once
// Console logging that the desktop build limits to chosen source files: a
// file puts itself on the white list with addToWhiteList() from its own code.
//
//     velmora::gamelog::gamelog("score", 3);

#include <set>
#include <source_location>
#include <string>
#include <utility>

#include "engine/Value.hpp"

namespace velmora::gamelog {

#if defined(__cpp_lib_source_location)
using SourceLocation = std::source_location;
#else
// Clang before 15 gives libstdc++ no std::source_location; its builtins give the same fields.
struct SourceLocation {
    static constexpr SourceLocation current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE(),
                                            const char* function = __builtin_FUNCTION()) {
        SourceLocation s;
        s.file_ = file, s.line_ = line, s.function_ = function;
        return s;
    }
    constexpr const char* file_name() const { return file_; }
    constexpr unsigned line() const { return line_; }
    constexpr const char* function_name() const { return function_; }

private:
    const char* file_ = "";
    unsigned line_ = 0;
    const char* function_ = "";
};
#endif

// Prints "gamelog:" and the arguments (phones), or on the desktop build
// "win32log:" and the arguments when `where` is on the white list.
void print(const engine::Values& args, const SourceLocation& where);

// Takes any arguments and the caller's source file (a defaulted argument
// after a pack needs the deduction guide below).
template <class... A>
struct gamelog {
    gamelog(A&&... args, const SourceLocation& where = SourceLocation::current()) {
        print(engine::Values{engine::Value(std::forward<A>(args))...}, where);
    }
};
template <class... A>
gamelog(A&&...) -> gamelog<A...>;

// Desktop build only: put the calling source file on the white list, or take it off.
void addToWhiteList(const SourceLocation& where = SourceLocation::current());
void removeFromWhiteList(const SourceLocation& where = SourceLocation::current());
const std::set<std::string>& getWhiteList();

}  // namespace velmora::gamelog
