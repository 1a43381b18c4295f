#pragma once
// Sample data modules for working without a server: the match input records
// "settings.offlinebattle" (a campaign-style match) and
// "settings.offlinebattle_pvp" (a match the server has decided), and the
// sample mail list "settings.mailData", which nothing reads. Each run reads
// its file afresh, so every user gets a copy of its own to edit.

#include <string_view>

#include "engine/Value.hpp"

namespace velmora::samples {

// The module's record, freshly read; nil (logged) when its file is missing or broken.
engine::Value run(std::string_view module);

}  // namespace velmora::samples
