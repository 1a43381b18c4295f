#pragma once
// The request module: every server command of the game goes through `send`,
// which shows the busy overlay while the request is out, shows the message
// of known server errors itself and hands the rest to the caller. Every
// request settles exactly once, so a caller can always release its locks.

#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Record.hpp"
#include "engine/Value.hpp"
#include "kilnplugins/kiln_error.hpp"

namespace velmora::netHelper {

enum class Outcome {
    Answered,      // the reply record, with or without an error the caller decides on
    Handled,       // the reply's error was in the error table and has been shown
    NoConnection,  // there was no connection; the network message has been shown
};

struct Reply {
    Outcome outcome = Outcome::Answered;
    engine::Value record;  // the whole reply record; nil without a connection

    // The error has been shown to the player; the caller shows nothing more.
    bool shown() const { return outcome != Outcome::Answered; }
    bool ok() const { return outcome == Outcome::Answered && record.get("err").isNil(); }
    engine::Value err() const { return record.get("err"); }
    engine::Value retval() const { return record.get("retval"); }
};

using Callback = std::function<void(const Reply& reply)>;

// True when the request was handed to a connection; false when there was none
// (the callback has then been called already, with NoConnection).
bool send(Callback callback, const std::string& cmd, const engine::Value& args = {});
// Commands sent without the busy overlay.
void filterCmd(const std::vector<std::string>& cmds);
bool isFiltered(const std::string& cmd);
// Like send, but one at a time in the order made; each goes after the previous one settled.
void sendSync(Callback callback, const std::string& cmd, const engine::Value& args = {});

// Where requests go in place of the session's connection, so that reply
// handlers can be driven without a server; null (the default) for the
// connection. Everything else about a request stays as it is.
using ReplyFn = std::function<void(const engine::Value& reply)>;
using Transport = std::function<void(const std::string& cmd, const engine::Value& args, ReplyFn reply)>;
void setTransport(Transport transport);

// For error-first callers: nothing on success, the reply's error when the
// caller must decide, kShown when the player has seen the message already.
inline constexpr const char* kShown = "shown";
Error errorOf(const Reply& reply);
inline bool alreadyShown(const Error& e) { return e.isText() && e.text() == kShown; }

// ---- the reply helper ----

// What most callers take of a reply: its "retval", or the whole record.
inline engine::Value retval(const engine::record::Field& reply) { return reply["retval"].value(); }
inline engine::Value wholeReply(const engine::record::Field& reply) { return reply.value(); }

// The error-first callback of a request whose reader gives T (none for void).
template <class T>
struct DoneOf {
    using type = std::function<void(const Error&, const T&)>;
};
template <>
struct DoneOf<void> {
    using type = std::function<void(const Error&)>;
};
template <class T>
using Done = typename DoneOf<T>::type;

namespace detail {
Error refused(const std::string& cmd, const std::exception& e);
// Settles a request whose reply came without error: the reader's result, or
// its error (logged with the command) when the reply is not what it expects.
template <class T, class Read>
void settleRead(const std::string& cmd, Read& read, const Done<T>& done, const Reply& r) {
    engine::record::Field reply(r.record);
    if constexpr (std::is_void_v<T>) {
        Error bad;
        try {
            read(reply);
        } catch (const std::exception& e) {
            bad = refused(cmd, e);
        }
        done(bad);
    } else {
        std::optional<T> got;
        Error bad;
        try {
            got.emplace(read(reply));
        } catch (const std::exception& e) {
            bad = refused(cmd, e);
        }
        if (bad) return done(bad, T{});
        done(Error(), *got);
    }
}
}  // namespace detail

// Sends a request as `send` does and settles `done` exactly once: with what
// `read` makes of a reply that came without error (the reader gets the whole
// reply record, so its errors name paths like "retval.cards[3].lv"), or with
// the error: errorOf's (kShown when the player has seen it), or the reader's
// when the reply is not what it expects. A reader checks everything it needs
// before it changes anything. Returns what `send` returns.
template <class Read, class T = std::remove_cvref_t<std::invoke_result_t<Read&, const engine::record::Field&>>>
bool request(const std::string& cmd, const engine::Value& args, Read read, std::type_identity_t<Done<T>> done) {
    if (!done) done = nop;
    return send(
        [cmd, read = std::move(read), done = std::move(done)](const Reply& r) mutable {
            if (Error err = errorOf(r)) {
                if constexpr (std::is_void_v<T>)
                    return done(err);
                else
                    return done(err, T{});
            }
            detail::settleRead<T>(cmd, read, done, r);
        },
        cmd, args);
}

}  // namespace velmora::netHelper

namespace velmora {

// The developer screens' request path: waits for a logged-in connection
// (starting recovery if needed), no busy overlay, no error table. The
// callback gets the reply record, or {err = "disconnected"} when the session
// gives up.
void sendRequest(const std::string& cmd, const engine::Value& args = {},
                 std::function<void(const engine::Value& reply)> callback = nop);

}  // namespace velmora
