#pragma once
// The session: the server list, the one connection to the game server, the
// login and its token, the push registry, and recovery (reconnect and log in
// again by itself after a drop, once the login screen has called `ready`).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "engine/Agent.hpp"
#include "engine/Dispatcher.hpp"
#include "engine/Value.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/wick/Connection.hpp"

namespace velmora::base {

using wick::ConnectionPtr;

struct ServerEntry {
    std::string addresses;  // "host:port;host:port"
    engine::Value id;
    std::string name;
    engine::Value status;
};

using LoginCallback = std::function<void(const Error& err)>;
// Gets a logged-in connection, or null when the session gave up (the
// recovery dialog, `closeConnection`, or recovery that is not switched on).
using ConnectionCallback = std::function<void(const ConnectionPtr& conn)>;
using ConnectCallback = std::function<void(const ConnectionPtr& conn, const std::string& error)>;
using PushHandler = std::function<void(const ConnectionPtr& conn, const std::string& cmd, const engine::Value& msg)>;

inline constexpr const char* kNoConnection = "|cff10415d网络连接失败！";
inline constexpr const char* kNoServer = "不存在的服务器！";

// ---- server list (positions from 1) ----
void selectServer(int position);
int getServerCount();
const ServerEntry* hasServer(int position);
const ServerEntry& getServerInfo(int position);
std::string getServerName(int position);
engine::Value getServerId(int position);
engine::Value getServerStatus(int position);

// ---- session record ----
int selectedServerId();
std::int64_t userid();
std::optional<std::string> rolename();
std::string guid();
engine::Value regTime();
engine::Value avatar();
void setAvatar(engine::Value avatar);
void setRolename(std::optional<std::string> name);
void setRegTime(engine::Value time);
bool isLogined();
bool recoveryOn();
bool recovering();
// Lives as long as the process: the heartbeat and the recovery timers run on it.
engine::Agent::Ptr rtAgent();
engine::Dispatcher<>& onDisconnect();
engine::Dispatcher<bool, ConnectionPtr>& onLogined();

// ---- connection ----
std::pair<ConnectionPtr, std::string> connect();
void asyncConnect(ConnectCallback callback);
// The current connection, logged in or not; without one, null and kNoConnection.
std::pair<ConnectionPtr, std::string> getConnection();
void getLoginedConnection(ConnectionCallback callback);
void closeConnection();

// ---- login ----
void loginChannel(bool firstTime, LoginCallback callback = nop, engine::Value loginToken = {});
void login(bool firstTime, LoginCallback callback, const std::string& user, const std::string& password);
void _logined(bool firstTime, std::int64_t userid, std::optional<std::string> teamname, engine::Value regTime);
void ready();

// ---- pushes and the end of a session ----
void registerModule(const std::string& cmd, PushHandler handler);
// What the connection does with a push: the handler registered for cmd, if any.
void dispatchPush(const ConnectionPtr& conn, const std::string& cmd, const engine::Value& msg);
void restart();
void logout();

// ---- device id ----
void saveDeviceID(const std::string& id);
std::optional<std::string> getDeviceID();

// The start-up queries that recovery reruns before serving the requests that
// waited; the login module installs them. Without any, recovery goes straight on.
using StartupQueries = std::function<void(std::function<void()> done)>;
void setStartupQueries(StartupQueries queries);

}  // namespace velmora::base
