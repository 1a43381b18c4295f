#pragma once
// The mail data module: the mailbox list, a mail's content and attachments,
// claiming attachments and deleting mails. The list handed out is the held
// list itself, so the mail screen removes deleted and claimed mails from it.
//
// A mail entry is the mail's record of the "mail.getmails" reply with `id`
// (its key as a number), `done` (`status` is "done") and `name` ("系统", the
// sender shown) written in; `content` and `reward` join it when it is opened.

#include <functional>

#include "engine/Value.hpp"
#include "kilnplugins/kiln_error.hpp"

namespace velmora::mail {

using Callback = std::function<void(const Error& err, const engine::Value& result)>;

inline constexpr const char* kSender = "系统";

// "mail.getmails" (no argument record): the list is rebuilt from the reply,
// unread mails first; keys that are no mail ids are skipped with a log line.
// Errors are dropped: the callback runs only with a list.
void getMailList(std::function<void(const engine::Value& list)> callback);
// "mail.getmaildetail" {id}: the held entry gets `content` and `reward`; the
// unread count goes down by one when the held mail was unread, and the mail
// is read from then on. The callback gets the entry.
void getMailContent(const engine::Value& id, Callback callback = nop);
// "mail.process" {id}: claims the attachments; the callback gets the whole reply.
void getMailRewards(const engine::Value& id, Callback callback = nop);
// "mail.delete" {ids}.
void deleteMail(const engine::Value& ids, std::function<void(const Error&)> callback = nullptr);
// Does nothing: the unread count follows the pushes and the openings.
void updateUnreadCount(std::function<void()> callback = nullptr);

// The held list, and the held entry of that id (nil when none).
engine::Value list();
engine::Value entry(const engine::Value& id);
void clear();

// The list a reply's retval makes, unread first (what getMailList holds).
engine::Value buildList(const engine::Value& retval);

}  // namespace velmora::mail
