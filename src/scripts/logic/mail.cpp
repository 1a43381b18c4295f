/*
 * Holds the mailbox as one table of mail records that the screens share. A list reply goes through
 * buildList, which sorts and completes the records, and the result replaces the held table.
 * Opening a mail looks its entry up there and writes the detail into that same record, so a holder
 * of the list sees the change. Claiming and deleting send their command and leave the held list as
 * it is.
 */
#include "scripts/logic/mail.hpp"

#include <algorithm>
#include <vector>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Record.hpp"
#include "scripts/logic/getNewApplyMsg.hpp"
#include "scripts/logic/netHelper.hpp"

namespace velmora::mail {

using engine::Value;
using engine::record::Field;

namespace {
struct State {
    Value list = Value::table();
};
State& state() { return engine::moduleState<State>(); }

// A mail without a `read` value counts as 0, which means unread.
double readFlag(const Value& entry) { return entry.get("read").asNumber(0); }
}  // namespace

Value buildList(const Value& retval) {
    struct Mail {
        std::int64_t id;
        Value record;
    };
    std::vector<Mail> mails;
    // A retval that is no table, such as nil, gives an empty list.
    if (auto* t = retval.rawTable()) {
        mails.reserve(t->count());
        t->forEach([&](const Value& key, const Value& record) {
            auto id = engine::record::wholeOrDigits(key);
            if (!id || !record.isTable()) {
                engine::log::print("mail: skipped the mail " + engine::record::describe(key));
                return;
            }
            mails.push_back({*id, record});
        });
    }
    // Unread first; among equals by id, since a record keyed by id carries no order.
    std::sort(mails.begin(), mails.end(), [](const Mail& a, const Mail& b) {
        // Ids compare as numbers: mails 7 (read 1), 10 (read 0) and 9 (read 0) come out as 9, 10,
        // 7.
        double ra = readFlag(a.record), rb = readFlag(b.record);
        return ra != rb ? ra < rb : a.id < b.id;
    });
    Value list = Value::table();
    list.asTable()->reserve(mails.size(), 0);
    for (const Mail& m : mails) {
        m.record.set("id", m.id);
        m.record.set("done", m.record.get("status") == Value("done"));
        m.record.set("name", kSender);
        list.push(m.record);
    }
    return list;
}

void getMailList(std::function<void(const Value&)> cb) {
    netHelper::request(
        "mail.getmails", Value(),
        [](const Field& r) {
            state().list = buildList(r.value().get("retval"));
            return state().list;
        },
        [cb](const Error& err, const Value& list) {
            if (!err && cb) cb(list);
        });
}

void getMailContent(const Value& id, Callback cb) {
    Value args = Value::table();
    args.set("id", id);
    netHelper::request(
        "mail.getmaildetail", args,
        [id](const Field& r) {
            // Taken before the entry or the count is touched, so a retval refused here leaves both
            // unchanged.
            Value rv = r["retval"].table();
            Value e = entry(id);
            // Noted before `read` is set below. Opening the mail again finds `read` at 1 and
            // leaves the count alone, and so does a mail that isn't held.
            bool unread = !e.isNil() && readFlag(e) == 0;
            if (e.isNil()) {
                // This new entry goes to the callback only; it does not join the held list.
                e = Value::table();
                e.set("id", id);
            }
            e.set("content", rv.get("content"));
            e.set("reward", rv.get("reward"));
            if (unread) {
                e.set("read", 1);
                getNewApplyMsg::setNewMailCount(-1);
            }
            return e;
        },
        cb ? std::move(cb) : Callback(nop));
}

void getMailRewards(const Value& id, Callback cb) {
    Value args = Value::table();
    args.set("id", id);
    netHelper::request("mail.process", args, netHelper::wholeReply, cb ? std::move(cb) : Callback(nop));
}

void deleteMail(const Value& ids, std::function<void(const Error&)> cb) {
    Value args = Value::table();
    args.set("ids", ids);
    netHelper::request(
        "mail.delete", args, [](const Field&) {}, std::move(cb));
}

void updateUnreadCount(std::function<void()>) {}

Value list() { return state().list; }

Value entry(const Value& id) {
    auto want = engine::record::wholeOrDigits(id);
    // Without this return, an id that is no number would equal the first entry whose own id is
    // none either, as two empty optionals compare equal.
    if (!want) return {};
    for (const Value& e : state().list.asTable()->listPart())
        if (engine::record::wholeOrDigits(e.get("id")) == want) return e;
    return {};
}

void clear() { state() = State{}; }

}  // namespace velmora::mail
