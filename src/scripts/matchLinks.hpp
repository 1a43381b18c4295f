#pragma once
// What the match scene takes from the game around the match library: the
// configuration of a match, made from a fresh copy of the build's debug
// defaults, and the report of a campaign or activity-stage result through
// the request module.

#include <string>
#include <vector>

#include "scripts/core/ports.hpp"
#include "scripts/core/scene.hpp"

namespace velmora::matchLinks {

// Puts fresh defaults in place of the app-wide debug configuration, as each
// match does, and gives the switches the match reads from it.
match::MatchDebug freshConfiguration();

// "level.win" or "level.lose" through netHelper, with the busy overlay. The
// reply's `retval` goes on unread; a reply with an error, an error the error
// table has shown and no connection all go on as no reply.
class NetHelperReport : public match::ReportPort {
public:
    void send(const std::string& cmd, std::function<void(const engine::Value& retval)> done) override;
};

}  // namespace velmora::matchLinks
