/*
 * Keeps one game-server connection and its login in a module-wide State and reports outcomes
 * through callbacks. A login goes out as a request on the current connection, and callers that
 * arrive meanwhile wait for the same outcome. When that connection drops after `ready`, recovery
 * connects, logs in and runs the startup queries, with a limited number of retries, before it
 * serves those waiting for a logged-in connection. Counters for logins and recovery runs let late
 * callbacks notice that their work has ended.
 */
#include "launcher/base.hpp"

#include "config.hpp"

#include <map>
#include <memory>
#include <vector>

#include "engine/DataTables.hpp"
#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/NativeDialog.hpp"
#include "engine/ResourcePath.hpp"
#include "engine/WallTimer.hpp"
#include "kilnplugins/wick/protocols/jsondata.hpp"
#include "launcher/sessionLinks.hpp"

namespace velmora::base {

using engine::Value;

namespace {

constexpr int kLastAttempt = 50;  // attempts 0..50: the first and 50 retries
constexpr double kRetryDelay = 1.0;

struct State {
    std::vector<ServerEntry> servers;
    int selected = 1;
    std::int64_t userid = 0;
    std::optional<std::string> rolename;
    std::string guid;
    Value regTime, avatar;
    engine::Agent::Ptr agent;
    engine::Dispatcher<> disconnected;
    engine::Dispatcher<bool, ConnectionPtr> logined;

    ConnectionPtr current;
    bool isLogined = false;
    // Holds a value exactly while a login is in progress, so its presence is the flag and its
    // content the callers to answer.
    std::optional<std::vector<LoginCallback>> loginWaiters;
    std::uint64_t loginId = 0;  // the login in progress, so a late reply of an ended one is ignored
    bool recovery = false;
    // Works the same way for recovery; recovering() reports its presence.
    std::optional<std::vector<ConnectionCallback>> recoveryWaiters;
    std::uint64_t recoveryRun = 0;  // bumped whenever recovery ends, to stop stale attempts
    std::map<std::string, PushHandler> pushes;
    StartupQueries startup;
    bool loaded = false;
};

State& raw() { return engine::moduleState<State>(); }

void loadServerList(State& s);
void onKickOff(const ConnectionPtr&, const std::string&, const Value&);

// First use loads the server list and installs the kickOff handler. The flag is set before that
// work, so a nested call would not repeat it.
State& state() {
    State& s = raw();
    if (!s.loaded) {
        s.loaded = true;
        loadServerList(s);
        s.pushes["kickOff"] = onKickOff;
    }
    return s;
}

// ---- server list ----

void loadServerList(State& s) {
    // The packaged "res://launcher/serverlist.json" unless the desktop settings name another.
    Value list = engine::tables::loadUri(config::settings().serverList);
    // A skipped entry moves the later ones down: if entry 2 of 3 is bad, entry 3 becomes position
    // 2.
    for (std::size_t i = 1; i <= list.length(); ++i) {
        Value e = list.get(Value(static_cast<long long>(i)));
        if (!e.get(1).isString()) {
            engine::log::print("Bad server list entry " + std::to_string(i));
            continue;
        }
        s.servers.push_back(ServerEntry{e.get(1).asString(), e.get(2),
                                        e.get(3).isString() ? e.get(3).asString() : e.get(3).toString(), e.get(4)});
    }
}

// Drops empty pieces: "a:1;;b:2;" gives "a:1" and "b:2". After the last piece pos is size + 1,
// which ends the loop.
std::vector<std::string> addressesOf(const ServerEntry& e) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos <= e.addresses.size()) {
        std::size_t semi = e.addresses.find(';', pos);
        if (semi == std::string::npos) semi = e.addresses.size();
        if (semi > pos) out.push_back(e.addresses.substr(pos, semi - pos));
        pos = semi + 1;
    }
    return out;
}

// A fresh draw for every connect.
std::string randomAddress() {
    const ServerEntry* e = hasServer(state().selected);
    if (!e) return {};
    auto items = addressesOf(*e);
    if (items.empty()) return {};
    auto i = engine::Engine::get().random().range(0, static_cast<std::int64_t>(items.size()) - 1);
    return items[static_cast<std::size_t>(i)];
}

// ---- the connection's handler ----

void onDrop(const ConnectionPtr& conn) {
    State& s = state();
    // A late drop of a replaced connection must not clear the session of its successor.
    if (conn != s.current) return;
    // Listeners run while the current connection and the login flag still show the old session.
    s.disconnected.fire();
    s.current.reset();
    s.isLogined = false;
    conn->cancelAllRequest();
    // While recovery is logging a connection in, `recoverying` is set and the retry is left to
    // that attempt. Otherwise an empty callback is enough to start recovery, even if nobody is
    // waiting yet.
    if (s.recovery && !conn->recoverying) getLoginedConnection([](const ConnectionPtr&) {});
}

wick::Handler handler() {
    wick::Handler h;
    h.onDisconnect = onDrop;
    h.onRequest = dispatchPush;
    // A connection that stopped reading would hold its requests for ever:
    // close it, so that they end and recovery can run.
    h.onProtocolError = [](const ConnectionPtr& conn, const std::string& err) {
        engine::log::print("Protocol error:" + err);
        conn->close();
    };
    return h;
}

wick::ConnectArgs connectArgs() {
    wick::ConnectArgs a;
    a.address = randomAddress();
    a.protocol = wick::jsondata::create();
    a.handler = handler();
    return a;
}

// A connection that is replaced is closed first, so that its drop handling
// runs and its waiting requests end.
void becomeCurrent(const ConnectionPtr& conn) {
    State& s = state();
    // Must come before the assignment, since onDrop ignores a connection that is not current. A
    // null conn, from a failed connect, closes and clears the current one too.
    if (s.current && s.current != conn) s.current->close();
    s.current = conn;
}

// ---- login ----

Error errorOf(const Value& err) {
    if (err.isNumber()) return Error(err.asNumber());
    // Text that is a number throughout becomes a numeric error, so that attempt can compare codes:
    // "2" gives 2, while "2x" stays text.
    if (err.isString()) {
        const std::string& t = err.asString();
        char* end = nullptr;
        double d = std::strtod(t.c_str(), &end);
        if (!t.empty() && end && *end == '\0') return Error(d);
        return Error(t);
    }
    return Error(err.toString());
}

// Empties the waiter slot before anyone is called, so a waiter that starts another login opens a
// new list. Raising loginId makes a reply still under way fail the check in runLogin.
std::vector<LoginCallback> endLogin() {
    State& s = state();
    std::vector<LoginCallback> waiting = s.loginWaiters ? std::move(*s.loginWaiters) : std::vector<LoginCallback>{};
    s.loginWaiters.reset();
    ++s.loginId;
    return waiting;
}

void markLogined(bool firstTime) {
    State& s = state();
    // Set before the dispatcher fires, so listeners already see isLogined() as true.
    s.isLogined = true;
    s.logined.fire(firstTime, s.current);
}

// A login: joins the one in progress, or else sends the login command
// (connecting first when there is no connection) and answers every waiter
// with the outcome.
void runLogin(bool firstTime, LoginCallback cb, const std::string& cmd, Value fields, bool takesGuid) {
    State& s = state();
    if (!cb) cb = nop;
    if (s.isLogined) return cb(Error());
    // Someone joining gets the outcome of the login under way; their own command, fields and
    // firstTime are not used.
    if (s.loginWaiters) {
        s.loginWaiters->push_back(std::move(cb));
        return;
    }
    if (!s.current) {
        auto [conn, err] = connect();
        if (!conn) return cb(Error(err));
    }
    // The waiters are stored before sending, so a reply finds them however early it comes.
    s.loginWaiters.emplace();
    s.loginWaiters->push_back(std::move(cb));
    // Ties the reply to this login. If this is login 4 and `_logined` ends it, loginId becomes 5
    // and the reply to 4 is dropped.
    std::uint64_t id = ++s.loginId;
    ConnectionPtr conn = s.current;
    // The weak pointer lets the reply handler recognise the connection without keeping it alive
    // through its own request.
    conn->sendRequest(
        [id, firstTime, takesGuid, weak = std::weak_ptr<wick::Connection>(conn)](const Value& reply) {
            State& st = state();
            if (id != st.loginId) return;
            auto waiting = endLogin();
            Value err = reply.get("err");
            if (!err.isNil()) {
                Error e = errorOf(err);
                for (auto& w : waiting) w(e);
                return;
            }
            Value retval = reply.get("retval");
            st.userid = retval.get("id").asInt();
            Value team = retval.get("teamname");
            st.rolename = team.isNil()
                              ? std::nullopt
                              : std::optional<std::string>(team.isString() ? team.asString() : team.toString());
            // loginChannel sends this guid back on later logins, which is how recovery logs in
            // without a token.
            if (takesGuid)
                st.guid = retval.get("guid").isString() ? retval.get("guid").asString() : retval.get("guid").toString();
            // A reply from a replaced connection must not mark its successor as logged in. The
            // waiters are told of success in either case.
            if (st.current == weak.lock()) markLogined(firstTime);
            for (auto& w : waiting) w(Error());
        },
        cmd, fields);
}

// ---- recovery ----

void serveRecoveryWaiters(const ConnectionPtr& conn) {
    State& s = state();
    // Taken out before the calls, so a callback that asks for a connection again does not change
    // the list being walked.
    auto waiting = s.recoveryWaiters ? std::move(*s.recoveryWaiters) : std::vector<ConnectionCallback>{};
    s.recoveryWaiters.reset();
    for (auto& w : waiting) w(conn);
}

void giveUp() {
    // The waiters learn that no connection will come, so none waits for ever.
    State& s = state();
    // Taken before closeConnection, which would otherwise answer them with null before the dialog
    // is shown.
    auto waiting = s.recoveryWaiters ? std::move(*s.recoveryWaiters) : std::vector<ConnectionCallback>{};
    s.recoveryWaiters.reset();
    closeConnection();
    restart();
    for (auto& w : waiting) w(nullptr);
}

void attempt(int n);

void retryLater(int n, std::uint64_t run) {
    // The second between attempts is a wall-clock one, as the server sees it.
    engine::wallTimeout(*rtAgent(), kRetryDelay, [n, run] {
        // closeConnection and restart raise recoveryRun, and serving the waiters removes the list;
        // either one cancels this retry.
        if (state().recoveryRun == run && state().recoveryWaiters) attempt(n + 1);
    });
}

// One round of recovery: connect, log in, run the startup queries, serve the waiters. Each
// callback compares the run number it captured with the present one and stops if recovery has
// ended since.
void attempt(int n) {
    State& s = state();
    engine::log::print("RECOVERYXXXXXXXXX" + std::to_string(n));
    // Reached with n = 51, after 50 pauses of one second plus the time the attempts took.
    if (n > kLastAttempt) return giveUp();
    // asyncConnect hands back the current connection if there is one, so the old one has to be
    // closed to get a new one.
    if (s.current) s.current->close();
    std::uint64_t run = s.recoveryRun;
    asyncConnect([n, run](const ConnectionPtr& conn, const std::string&) {
        // Recovery ended while connecting, so the connection it asked for is not left open.
        if (state().recoveryRun != run) {
            if (conn && conn == state().current) conn->close();
            return;
        }
        if (!conn) return retryLater(n, run);
        // Keeps onDrop from starting recovery for this connection while the login below is under
        // way.
        conn->recoverying = true;
        loginChannel(false, [n, run, conn](const Error& err) {
            if (state().recoveryRun != run) return;
            if (err) {
                // Codes 1 and 2 end recovery at once; other errors use up one attempt and are
                // retried.
                if (err.isNumber() && (err.number() == 1 || err.number() == 2)) return giveUp();
                return retryLater(n, run);
            }
            // From here a drop takes the usual path in onDrop. As the waiter list still exists,
            // that only adds an empty waiter, and `after` does the retry.
            conn->recoverying = false;
            auto after = [n, run, conn] {
                State& st = state();
                if (st.recoveryRun != run) return;
                // Dropped again while the queries ran: try once more rather than
                // hand out a closed connection.
                if (st.current != conn || !st.isLogined) return retryLater(n, run);
                serveRecoveryWaiters(conn);
            };
            if (state().startup)
                state().startup(after);
            else
                after();
        });
    });
}

void onKickOff(const ConnectionPtr&, const std::string&, const Value&) {
    closeConnection();
    logout();
}

}  // namespace

// ---- server list ----

void selectServer(int position) {
    // A new selection counts from the next connect on; an existing connection stays as it is.
    if (!hasServer(position)) raise(kNoServer);
    state().selected = position;
}

int getServerCount() { return static_cast<int>(state().servers.size()); }

const ServerEntry* hasServer(int position) {
    auto& v = state().servers;
    // Position 1 is element 0, so 0 and size + 1 both give null. The list is filled once and not
    // changed later, so the returned pointer stays valid as long as the module state.
    if (position < 1 || position > static_cast<int>(v.size())) return nullptr;
    return &v[static_cast<std::size_t>(position - 1)];
}

const ServerEntry& getServerInfo(int position) {
    const ServerEntry* e = hasServer(position);
    // raise has to leave the function, since the next line dereferences e.
    if (!e) raise(kNoServer);
    return *e;
}

std::string getServerName(int position) { return getServerInfo(position).name; }
Value getServerId(int position) { return getServerInfo(position).id; }
Value getServerStatus(int position) { return getServerInfo(position).status; }

// ---- session record ----

int selectedServerId() { return state().selected; }
std::int64_t userid() { return state().userid; }
std::optional<std::string> rolename() { return state().rolename; }
std::string guid() { return state().guid; }
Value regTime() { return state().regTime; }
Value avatar() { return state().avatar; }
void setAvatar(Value a) { state().avatar = std::move(a); }
void setRolename(std::optional<std::string> name) { state().rolename = std::move(name); }
void setRegTime(Value time) { state().regTime = std::move(time); }
bool isLogined() { return state().isLogined; }
bool recoveryOn() { return state().recovery; }
bool recovering() { return state().recoveryWaiters.has_value(); }

engine::Agent::Ptr rtAgent() {
    State& s = state();
    // An agent that was removed is replaced, so timers get one that still runs.
    if (!s.agent || s.agent->removed()) s.agent = engine::Engine::get().root()->newAgent();
    return s.agent;
}

engine::Dispatcher<>& onDisconnect() { return state().disconnected; }
engine::Dispatcher<bool, ConnectionPtr>& onLogined() { return state().logined; }

// ---- connection ----

std::pair<ConnectionPtr, std::string> connect() {
    std::string address = randomAddress();
    // Without an address the current connection is left alone. Past this point it is replaced,
    // even if connecting fails.
    if (address.empty()) return {nullptr, kNoServer};
    wick::ConnectArgs a = connectArgs();
    // connectArgs draws an address of its own; this puts back the one checked above.
    a.address = address;
    auto result = wick::Connection::connect(a);
    becomeCurrent(result.first);
    return result;
}

void asyncConnect(ConnectCallback callback) {
    State& s = state();
    if (!callback) callback = nop;
    // Unlike connect, this reuses a current connection, whether logged in or not.
    if (s.current) return callback(s.current, {});
    wick::ConnectArgs a = connectArgs();
    if (a.address.empty()) return callback(nullptr, kNoServer);
    wick::Connection::asyncConnect(a, [callback](ConnectionPtr conn, const std::string& err) {
        // Done before the callback, because a login started there sends on the current connection
        // and would otherwise connect by itself.
        becomeCurrent(conn);
        callback(conn, err);
    });
}

std::pair<ConnectionPtr, std::string> getConnection() {
    State& s = state();
    if (s.current) return {s.current, {}};
    return {nullptr, kNoConnection};
}

void getLoginedConnection(ConnectionCallback callback) {
    State& s = state();
    if (!callback) callback = nop;
    // Checked before the login flag: during the startup queries the login is already done, but
    // callers still have to wait for them.
    if (s.recoveryWaiters) {
        s.recoveryWaiters->push_back(std::move(callback));
        return;
    }
    if (s.isLogined) return callback(s.current);
    if (!s.recovery) {
        warning("try to recovery when not ready");
        return callback(nullptr);
    }
    // Created before the attempt, because retryLater goes on only while this list exists.
    s.recoveryWaiters.emplace();
    s.recoveryWaiters->push_back(std::move(callback));
    attempt(0);
}

void closeConnection() {
    State& s = state();
    // Switched off before the close below, so that onDrop does not start a new recovery.
    s.recovery = false;
    ++s.recoveryRun;
    // Taken out first and called last, so the callbacks find no connection, no login and recovery
    // switched off.
    auto waiting = s.recoveryWaiters ? std::move(*s.recoveryWaiters) : std::vector<ConnectionCallback>{};
    s.recoveryWaiters.reset();
    s.guid.clear();
    if (s.current) s.current->close();
    s.current.reset();
    s.isLogined = false;
    for (auto& w : waiting) w(nullptr);
}

// ---- login ----

void loginChannel(bool firstTime, LoginCallback callback, Value loginToken) {
    // Only a table is remembered; a token of another kind is sent but not stored.
    if (loginToken.isTable()) {
        // Remembered without the channel's access token: that one is never stored.
        Value kept = Value::table();
        loginToken.asTable()->forEach([&](const Value& k, const Value& v) {
            if (!(k.isString() && k.asString() == "accessToken")) kept.set(k, v);
        });
        sessionLinks::options().set("loginToken", kept);
        sessionLinks::saveOptions();
    }
    Value fields = Value::table();
    if (!state().guid.empty()) fields.set("guid", state().guid);
    // The request carries the full token, including the field left out of the stored copy.
    if (!loginToken.isNil()) fields.set("loginToken", loginToken);
    runLogin(firstTime, std::move(callback), "user.login.login", fields, true);
}

void login(bool firstTime, LoginCallback callback, const std::string& user, const std::string& password) {
    sessionLinks::options().set("accoutName", user);
    sessionLinks::saveOptions();
    Value fields = Value::table();
    fields.set("user", user);
    fields.set("password", password);
    // The last argument leaves the stored guid as it was, whatever the reply holds.
    runLogin(firstTime, std::move(callback), "user.test.login", fields, false);
}

void _logined(bool firstTime, std::int64_t id, std::optional<std::string> teamname, Value created) {
    State& s = state();
    // Ends a login in progress, so its later reply cannot overwrite the values set here; its
    // waiters get success below.
    auto waiting = endLogin();
    s.userid = id;
    s.rolename = std::move(teamname);
    s.regTime = std::move(created);
    markLogined(firstTime);
    for (auto& w : waiting) w(Error());
}

// Starts nothing by itself: recovery begins with a later drop, or when a connection is asked for
// without a login.
void ready() { state().recovery = true; }

// ---- pushes and the end of a session ----

void registerModule(const std::string& cmd, PushHandler h) { state().pushes[cmd] = std::move(h); }

void dispatchPush(const ConnectionPtr& conn, const std::string& cmd, const Value& msg) {
    auto& pushes = state().pushes;
    auto it = pushes.find(cmd);
    // A push without a handler is dropped silently.
    if (it == pushes.end()) return;
    PushHandler h = it->second;  // the handler may replace its own registration
    h(conn, cmd, msg);
}

// Ends recovery but leaves the connection, guid and login flag alone, which is why giveUp calls
// closeConnection first. The main module is loaded once the dialog is answered.
void restart() {
    State& s = state();
    s.recovery = false;
    ++s.recoveryRun;
    auto waiting = s.recoveryWaiters ? std::move(*s.recoveryWaiters) : std::vector<ConnectionCallback>{};
    s.recoveryWaiters.reset();
    engine::dialogs::show("连接失败", "网络连接丢失,请重新登录", {"確定"}, [](int) { sessionLinks::loadMainModule(); });
    for (auto& w : waiting) w(nullptr);
}

void logout() {
    engine::log::print("LOGOUT");
    closeConnection();
    sessionLinks::loadMainModule();
}

// ---- device id ----

void saveDeviceID(const std::string& id) { sessionLinks::writeDeviceId(id); }

std::optional<std::string> getDeviceID() {
    auto id = sessionLinks::readDeviceId();
    // An id of any length but 32 counts as none, although saveDeviceID stores what it is given.
    if (!id || id->size() != 32) return std::nullopt;
    return id;
}

void setStartupQueries(StartupQueries queries) { state().startup = std::move(queries); }

}  // namespace velmora::base
