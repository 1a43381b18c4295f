#pragma once
// The handlers of the server's notices to a logged-in client: new mail,
// friend requests, energy gifts, daily-quest awards and the big-event
// notices. They stay registered for the life of the process, across logouts.

namespace velmora::autoRecSerMsg {

// Registers the handlers in the session's push registry; once per run.
void load();

}  // namespace velmora::autoRecSerMsg
