#pragma once
// One non-blocking TCP connection with a pluggable framing protocol. Reading
// and writing run from per-frame listeners of the engine; replies find their
// request by number, other messages are pushes for the handler.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Agent.hpp"
#include "engine/Socket.hpp"
#include "engine/Value.hpp"
#include "kilnplugins/async_connect.hpp"
#include "kilnplugins/wick/Protocol.hpp"

namespace velmora::wick {

using ConnectionPtr = std::shared_ptr<Connection>;

// Optional callbacks; those present when the connection is set up are used.
struct Handler {
    std::function<void(const ConnectionPtr&)> onConnect;
    std::function<void(const ConnectionPtr&)> onDisconnect;
    std::function<void(const ConnectionPtr&, const std::string& cmd, const engine::Value& msg)> onRequest;
    std::function<void(const ConnectionPtr&, const std::string& error)> onProtocolError;
    std::function<void(const ConnectionPtr&, const std::string& error)> onError;
    // Sees every received chunk first; a result replaces the chunk.
    std::function<std::optional<std::string>(const ConnectionPtr&, std::string_view bytes)> onRawData;
    // Only for a connection without a protocol.
    std::function<void(const ConnectionPtr&, std::string_view bytes)> onData;
};

struct ConnectArgs {
    std::string host;
    std::string port;     // digits
    std::string address;  // "host:port", used when host and port are empty
    ProtocolPtr protocol;
    Handler handler;
};

// Splits "host:port" at the first colon; the port must be one or more
// letters or digits. None when the text has no such form.
std::optional<std::pair<std::string, std::string>> splitAddress(std::string_view address);

class Connection : public std::enable_shared_from_this<Connection> {
public:
    using ReplyCallback = std::function<void(const engine::Value& reply)>;
    using ConnectCallback = std::function<void(ConnectionPtr conn, const std::string& error)>;

    // Removes the stored reply callback; a later reply is then a stray one.
    class RequestHandle {
    public:
        RequestHandle() = default;
        RequestHandle(std::weak_ptr<Connection> c, std::int64_t seq) : conn_(std::move(c)), seq_(seq) {}
        void cancel();
        std::int64_t seq() const { return seq_; }

    private:
        std::weak_ptr<Connection> conn_;
        std::int64_t seq_ = 0;
    };

    // Connects blocking; on failure a null connection and the platform's error.
    static std::pair<ConnectionPtr, std::string> connect(const ConnectArgs& args);
    // Connects through async_connect; the callback gets the connection, or null and the error.
    static AsyncConnectHandle asyncConnect(const ConnectArgs& args, ConnectCallback callback);
    // Wraps a connected socket and sets the connection up.
    static ConnectionPtr fromSocket(std::unique_ptr<engine::net::Socket> socket, ProtocolPtr protocol, Handler handler);

    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void sendRawData(std::string bytes);
    void sendMessage(const std::string& cmd, const engine::Value& record = {});
    RequestHandle sendRequest(ReplyCallback callback, const std::string& cmd, const engine::Value& record = {});
    // Calls and forgets the callback of that request; throws ScriptError
    // "Invalid request id." followed by the number when none waits.
    void onResponse(std::int64_t seq, const engine::Value& message);
    void sendResponse(std::int64_t seq, const engine::Value& record);
    // Every waiting request gets {err = "disconnected"}; later requests get it at once.
    void cancelAllRequest();
    void flush();
    void cancel();
    void close();
    void shutdown() { close(); }
    bool isConnected() const { return connected_; }
    bool hasSocket() const { return socket_ != nullptr; }

    // Set by the owner to hold queued data back; nothing in the client sets it.
    bool buffed = false;
    // Put on by the session while it logs this connection in during recovery.
    bool recoverying = false;

    // Called by parsers for each whole message taken.
    void deliverResponse(const engine::Value& seq, const engine::Value& message);
    void deliverPush(const std::string& cmd, const engine::Value& message);

    // For diagnostics and tests.
    const Parser* parser() const { return parser_.get(); }
    std::size_t waitingRequests() const { return requests_.size(); }
    std::int64_t lastRequestNumber() const { return lastSeq_; }
    std::size_t queuedBytes() const;
    std::size_t unwrittenBytes() const { return sending_ ? sending_->size() - sent_ : 0; }
    std::string describe() const;

private:
    Connection(ProtocolPtr protocol, Handler handler);
    void setUp(std::unique_ptr<engine::net::Socket> socket);
    void readFrame();
    void writeFrame();
    void process(std::string_view bytes);
    void protocolError(const std::string& text);
    void startSending();
    void removeListener(engine::ListenerId& id);

    ProtocolPtr protocol_;
    Handler handler_;
    std::unique_ptr<Parser> parser_;
    std::unique_ptr<engine::net::Socket> socket_;
    std::deque<std::string> sendbuf_;
    std::optional<std::string> sending_;
    std::size_t sent_ = 0;  // bytes of sending_ already written
    std::int64_t lastSeq_ = 0;
    std::map<std::int64_t, ReplyCallback> requests_;
    bool requestsCancelled_ = false;
    bool processing_ = false;  // received data is being processed
    bool connected_ = false;
    bool closing_ = false;
    std::weak_ptr<engine::Agent> frameAgent_;
    engine::ListenerId readListener_ = 0;
    engine::ListenerId writeListener_ = 0;
};

}  // namespace velmora::wick
