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

// Prints "gamelog:" and the arguments (phones), or on the desktop build
// "win32log:" and the arguments when `where` is on the white list.
void print(const engine::Values& args, const std::source_location& where);

// Takes any arguments and the caller's source file (a defaulted argument
// after a pack needs the deduction guide below).
template <class... A>
struct gamelog {
    gamelog(A&&... args, const std::source_location& where = std::source_location::current()) {
        print(engine::Values{engine::Value(std::forward<A>(args))...}, where);
    }
};
template <class... A>
gamelog(A&&...) -> gamelog<A...>;

// Desktop build only: put the calling source file on the white list, or take it off.
void addToWhiteList(const std::source_location& where = std::source_location::current());
void removeFromWhiteList(const std::source_location& where = std::source_location::current());
const std::set<std::string>& getWhiteList();

}  // namespace velmora::gamelog
