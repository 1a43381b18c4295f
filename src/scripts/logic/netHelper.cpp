/*
 * Sends commands and turns what comes back into one settled Reply. A request goes through the
 * installed transport or else the session's connection, and both use the same reply handler. The
 * one-at-a-time path adds a queue on top of send and moves it on as each request settles. errorOf
 * then translates a Reply for error-first callers. The developer path at the end uses none of this
 * and talks to a logged-in connection directly.
 */
#include "scripts/logic/netHelper.hpp"

#include <algorithm>
#include <deque>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "launcher/base.hpp"
#include "scripts/logic/noticePort.hpp"
#include "settings/errortips.hpp"

namespace velmora::netHelper {

using engine::Value;

namespace {
struct Queued {
    Callback callback;
    std::string cmd;
    Value args;
};
struct State {
    std::vector<std::string> filter;
    std::deque<Queued> syncQueue;
    // True from the moment a queued request is taken until the queue is found empty, so only one
    // chain of nextSync runs.
    bool syncBusy = false;
    Transport transport;
};
State& state() { return engine::moduleState<State>(); }

// Removes the overlay after the caller's callback, even when that throws.
struct RemoveTipAfter {
    ~RemoveTipAfter() { noticePort::port()->idle(); }
};

void settle(const Callback& cb, Outcome how, const Value& record) {
    if (cb) cb(Reply{how, record});
}

void nextSync();
}  // namespace

bool send(Callback callback, const std::string& cmd, const Value& args) {
    if (!isFiltered(cmd)) noticePort::port()->busy();
    // Captures the callback by copy because the no-connection branch below still needs it.
    ReplyFn onReply = [callback](const Value& reply) {
        RemoveTipAfter guard;
        // An error outside the table stays Answered with its `err` in the record, for the caller
        // to decide on.
        if (const std::string* text = errortips::message(reply.get("err"))) {
            noticePort::port()->alert(*text);
            return settle(callback, Outcome::Handled, reply);
        }
        settle(callback, Outcome::Answered, reply);
    };
    // A local copy keeps the function alive even if the call itself installs another transport.
    if (Transport transport = state().transport) {
        transport(cmd, args, std::move(onReply));
        return true;
    }
    auto [conn, why] = base::getConnection();
    if (!conn) {
        // The overlay comes down before the alert, and the callback runs last, still inside this
        // call.
        noticePort::port()->idle();
        noticePort::port()->alert(why);
        settle(callback, Outcome::NoConnection, Value());
        return false;
    }
    conn->sendRequest(std::move(onReply), cmd, args);
    return true;
}

void setTransport(Transport transport) { state().transport = std::move(transport); }

void filterCmd(const std::vector<std::string>& cmds) {
    auto& f = state().filter;
    for (const auto& c : cmds)
        if (std::find(f.begin(), f.end(), c) == f.end()) f.push_back(c);
}

bool isFiltered(const std::string& cmd) {
    const auto& f = state().filter;
    return std::find(f.begin(), f.end(), cmd) != f.end();
}

namespace {
void nextSync() {
    State& s = state();
    if (s.syncQueue.empty()) {
        s.syncBusy = false;
        return;
    }
    s.syncBusy = true;
    // Taken off the queue before sending, since send may settle at once and enter nextSync again.
    Queued q = std::move(s.syncQueue.front());
    s.syncQueue.pop_front();
    // Every request settles, so the queue always moves on.
    send(
        [cb = std::move(q.callback)](const Reply& r) {
            // The destructor runs after the callback, even if that throws. A sendSync made inside
            // the callback finds syncBusy set and only queues: with B waiting, a C added by A's
            // callback goes after B.
            struct Next {
                ~Next() { nextSync(); }
            } next;
            if (cb) cb(r);
        },
        q.cmd, q.args);
}
}  // namespace

void sendSync(Callback callback, const std::string& cmd, const Value& args) {
    state().syncQueue.push_back(Queued{std::move(callback), cmd, args});
    if (!state().syncBusy) nextSync();
}

Error detail::refused(const std::string& cmd, const std::exception& e) {
    engine::log::print("netHelper: the reply to " + cmd + " is refused: " + e.what());
    return Error(std::string(e.what()));
}

Error errorOf(const Reply& reply) {
    // Must come first: without a connection the record is nil, and its missing `err` would read as
    // success.
    if (reply.shown()) return Error(kShown);
    Value err = reply.err();
    if (err.isNil()) return Error();
    if (err.isNumber()) return Error(err.asNumber());
    return Error(err.isString() ? err.asString() : err.toString());
}

}  // namespace velmora::netHelper

namespace velmora {

void sendRequest(const std::string& cmd, const engine::Value& args,
                 std::function<void(const engine::Value&)> callback) {
    if (!callback) callback = nop;
    engine::Value record = args.isTable() ? args : engine::Value::table();
    base::getLoginedConnection([cmd, record, callback](const base::ConnectionPtr& conn) {
        if (!conn) {
            engine::Value reply = engine::Value::table();
            // Shaped like a server reply, so the callback has just `err` to look at.
            reply.set("err", "disconnected");
            return callback(reply);
        }
        conn->sendRequest(callback, cmd, record);
    });
}

}  // namespace velmora
