#pragma once
// The mail data module, as far as the unread-mail counter needs it: opening
// a mail's detail. The rest of the module (list, rewards, delete) is built
// with the mail screen.

#include <functional>

#include "engine/Value.hpp"
#include "kilnplugins/kiln_error.hpp"

namespace velmora::mail {

using Callback = std::function<void(const Error& err, const engine::Value& entry)>;

// "mail.getmaildetail" {id}: the held entry of that id gets "content" and
// "reward" from the reply, the unread-mail count goes down by one and the
// callback gets the entry.
void getMailContent(const engine::Value& id, Callback callback = nop);
// The held entry of that id (nil when none).
engine::Value entry(const engine::Value& id);
void clear();

}  // namespace velmora::mail
