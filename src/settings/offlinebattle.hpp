#pragma once
// Sample data modules for working without a server: the match input records
// "settings.offlinebattle" (a campaign-style match) and
// "settings.offlinebattle_pvp" (a match the server has decided), and the
// sample mail list "settings.mailData", which nothing reads. Every run gives
// a copy of its own, so that one user's edits never reach the next.

#include <string_view>

#include "engine/Value.hpp"

namespace velmora::samples {

// A fresh copy of the module's record; nil (logged) when its file is missing or broken.
engine::Value run(std::string_view module);

}  // namespace velmora::samples
