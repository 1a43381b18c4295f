#pragma once
// The start-up queries: the eleven fetches that fill the club data model
// after a login, run together. The start-up module runs them behind its
// loading bar, and the session reruns them after it has logged in again by
// itself, before it serves the requests that waited.

#include <functional>
#include <string>
#include <vector>

#include "kilnplugins/kiln_error.hpp"

namespace velmora::login {

inline constexpr int kFuncCount = 11;

// The number of start-up queries.
int getFuncCount();

// The commands the queries send, by position (equipment before cards, so
// that a card inserted from the list gets the bonuses of what it wears).
const std::vector<std::string>& commands();

// Starts all eleven queries at once, in list order. Each counts as finished
// however its request ends (a reply, an error the request module showed, no
// connection, a reply the module could not use): `progress` then gets its
// position from 1. When all have finished, `done` gets no error. A query
// whose data is already held finishes inside this call.
void fetchInfo(std::function<void(int position)> progress, std::function<void(const Error&)> done);

// Makes fetchInfo the session's start-up queries, so that recovery reruns them.
void install();

}  // namespace velmora::login
