/*
 * Moves messages over one socket in both directions, driven by the engine's enterFrame event.
 * connect() and asyncConnect() both end in fromSocket(), whose setUp() registers the read
 * listener. Received bytes go from readFrame() through process() to the parser, which calls back
 * deliverResponse() or deliverPush(). Outgoing bytes queue in sendbuf_; startSending() joins them
 * into sending_, and writeFrame() writes that out over one or more frames. process(),
 * protocolError() and close() hold a shared pointer while handlers run, since a handler may drop
 * the last outside reference.
 */
#include "kilnplugins/wick/Connection.hpp"

#include <cctype>
#include <charconv>
#include <cmath>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/NumberText.hpp"
#include "kilnplugins/kiln_error.hpp"

namespace velmora::wick {

using engine::Value;

namespace {
constexpr std::size_t kReadChunk = 65536;

const char* kMissingAddress =
    "Arguments \"host\" and \"port\" or \"address\" must be specified for wick.Connection.connect.";

// Prints an error that a callback raised, with the stack, and goes on.
void report(const std::exception& e) { engine::log::print(std::string(e.what()) + "\n" + engine::log::stackTrace(2)); }

struct Target {
    std::string host;
    std::uint16_t port = 0;
    std::string error;
};

// Unless both host and port are given, both are taken from address, so a host without a port is
// ignored. An address that cannot be split raises through fail(), while a bad port comes back in
// error for the caller to hand on.
Target target(const ConnectArgs& a) {
    std::string host = a.host, port = a.port;
    if (host.empty() || port.empty()) {
        auto split = splitAddress(a.address);
        if (!split) fail(kMissingAddress);
        host = split->first;
        port = split->second;
    }
    unsigned value = 0;
    auto [p, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    // The number must use up the whole text: "80ab" stops at "a" and is refused, as are 0 and
    // "70000", which does not fit 16 bits.
    if (ec != std::errc() || p != port.data() + port.size() || value == 0 || value > 65535)
        return Target{host, 0, "Invalid port " + port};
    return Target{host, static_cast<std::uint16_t>(value), {}};
}
}  // namespace

// Only the run of letters and digits after the colon is kept: "host:80/x" gives "host" and "80".
// Letters pass here, so "host:80ab" gives "80ab", which target() then turns into an "Invalid port"
// error.
std::optional<std::pair<std::string, std::string>> splitAddress(std::string_view address) {
    auto colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    std::string_view port = address.substr(colon + 1);
    std::size_t n = 0;
    while (n < port.size() && std::isalnum(static_cast<unsigned char>(port[n]))) ++n;
    if (n == 0) return std::nullopt;
    return std::make_pair(std::string(address.substr(0, colon)), std::string(port.substr(0, n)));
}

// ---- construction ----

Connection::Connection(ProtocolPtr protocol, Handler handler)
    : protocol_(std::move(protocol)), handler_(std::move(handler)) {}

Connection::~Connection() {
    // Discarded while open: stop the listeners and close the socket. The
    // handler is not called, since no shared owner of this object is left.
    cancel();
    if (socket_) socket_->close();
}

std::pair<ConnectionPtr, std::string> Connection::connect(const ConnectArgs& args) {
    Target t = target(args);
    if (!t.error.empty()) return {nullptr, t.error};
    auto socket = std::make_unique<engine::net::Socket>();
    // The socket still blocks here, so the result is known at once. It is made non-blocking only
    // afterwards, because the frame listeners must not stall a frame.
    if (!socket->open() || socket->connect(t.host, t.port) != engine::net::Socket::ConnectState::Connected)
        return {nullptr, socket->lastErrorText()};
    socket->setNonBlocking();
    return {fromSocket(std::move(socket), args.protocol, args.handler), {}};
}

AsyncConnectHandle Connection::asyncConnect(const ConnectArgs& args, ConnectCallback callback) {
    Target t = target(args);
    if (!t.error.empty()) {
        // Same path as a platform failure: reported from the next frame.
        return async_connect("", 0, [callback, e = t.error](std::unique_ptr<engine::net::Socket>, const std::string&) {
            if (callback) callback(nullptr, e);
        });
    }
    return async_connect(t.host, t.port,
                         [protocol = args.protocol, handler = args.handler, callback](
                             std::unique_ptr<engine::net::Socket> socket, const std::string& error) {
                             if (!socket) {
                                 if (callback) callback(nullptr, error);
                                 return;
                             }
                             // fromSocket() runs the handler's onConnect, so that comes before
                             // callback.
                             auto conn = fromSocket(std::move(socket), protocol, handler);
                             if (callback) callback(conn, {});
                         });
}

ConnectionPtr Connection::fromSocket(std::unique_ptr<engine::net::Socket> socket, ProtocolPtr protocol,
                                     Handler handler) {
    // setUp() uses shared_from_this(), which works only once a shared_ptr owns the object, so it
    // cannot be part of the constructor.
    ConnectionPtr c(new Connection(std::move(protocol), std::move(handler)));
    c->setUp(std::move(socket));
    return c;
}

void Connection::setUp(std::unique_ptr<engine::net::Socket> socket) {
    socket_ = std::move(socket);
    if (protocol_) parser_ = protocol_->newParser();
    // Runs before the read listener is added, so onConnect comes ahead of any received data.
    if (handler_.onConnect) handler_.onConnect(shared_from_this());
    connected_ = true;
    auto agent = engine::Engine::get().root();
    frameAgent_ = agent;
    // A strong pointer in the listener would keep the connection alive while it is registered, and
    // the destructor that removes it would not run.
    std::weak_ptr<Connection> weak = weak_from_this();
    readListener_ = agent->enterFrame.add([weak](double, double) {
        if (auto self = weak.lock()) self->readFrame();
    });
}

std::string Connection::describe() const { return socket_ ? socket_->describe() : "socket#closed"; }

std::size_t Connection::queuedBytes() const {
    std::size_t n = 0;
    for (const auto& s : sendbuf_) n += s.size();
    return n;
}

// ---- reading ----

void Connection::readFrame() {
    if (!socket_) return;
    char buf[kReadChunk];
    // One read per frame, at most 65536 bytes; the rest waits in the socket for the next frame.
    long n = socket_->receive(buf, sizeof buf);
    if (n > 0) {
        process(std::string_view(buf, static_cast<std::size_t>(n)));
        return;
    }
    // Having no data yet is normal for a non-blocking socket. A result of 0 means the peer closed
    // its end, and it leads to close() like a real error.
    if (n < 0 && engine::net::Socket::isWouldBlock(socket_->lastError())) return;
    engine::log::print("Socket read error:" + (n == 0 ? std::string("closed") : socket_->lastErrorText()));
    close();
}

void Connection::process(std::string_view bytes) {
    ConnectionPtr self = shared_from_this();
    std::optional<std::string> replaced;
    if (handler_.onRawData) {
        replaced = handler_.onRawData(self, bytes);
        // The view now points into replaced, which is declared outside this block so that it lives
        // until the parser has the bytes.
        if (replaced) bytes = *replaced;
    }
    if (!protocol_) {
        if (handler_.onData) handler_.onData(self, bytes);
        return;
    }
    if (!parser_) return;  // dropped after a protocol error
    // While this is set, sendRawData() only queues, so everything the handlers send during the
    // loop leaves as one chunk at the flush below.
    processing_ = true;
    if (auto err = parser_->push(bytes)) return protocolError(*err);
    // Stop at the close of the connection: a closed connection delivers nothing more.
    while (socket_) {
        PollResult r = parser_->poll(*this);
        if (r.kind == PollResult::Kind::Failed) return protocolError(r.error);
        if (r.kind == PollResult::Kind::Empty) break;
    }
    processing_ = false;
    flush();
}

// Ends parsing but leaves the socket open: without parser_, process() stops early for later
// chunks, though onRawData still sees them.
void Connection::protocolError(const std::string& text) {
    ConnectionPtr self = shared_from_this();
    parser_.reset();
    if (handler_.onProtocolError)
        handler_.onProtocolError(self, text);
    else if (handler_.onError)
        handler_.onError(self, text);
    processing_ = false;
    flush();
}

// Errors end here, so neither a throwing callback nor an unknown number breaks the parser's loop.
// The number arrives as a Value because a peer may send one like 2.5, which is reported as
// invalid.
void Connection::deliverResponse(const Value& seq, const Value& message) {
    try {
        if (!seq.isInteger()) fail("Invalid request id." + engine::numberText(seq));
        onResponse(seq.asInt(), message);
    } catch (const std::exception& e) {
        report(e);
    }
}

void Connection::deliverPush(const std::string& cmd, const Value& message) {
    if (!handler_.onRequest) return;
    // A failing push handler is reported like a failing reply callback; reading goes on.
    try {
        handler_.onRequest(shared_from_this(), cmd, message);
    } catch (const std::exception& e) {
        report(e);
    }
}

// ---- requests ----

Connection::RequestHandle Connection::sendRequest(ReplyCallback callback, const std::string& cmd, const Value& record) {
    if (!callback) fail("Callback must be a function");
    if (requestsCancelled_) {
        // The requests of this connection were ended: this one ends the same way.
        Value reply = Value::table();
        reply.set("err", "disconnected");
        callback(reply);
        return {};
    }
    // Numbers start at 1; the parsers of both protocols refuse 0 in a response.
    std::int64_t seq = ++lastSeq_;
    requests_[seq] = std::move(callback);
    sendRawData(protocol_->packRequest(seq, cmd, record));
    return RequestHandle(weak_from_this(), seq);
}

// Nothing is sent to the peer. An empty handle, or one whose connection is gone, does nothing.
void Connection::RequestHandle::cancel() {
    if (auto c = conn_.lock()) c->requests_.erase(seq_);
}

void Connection::onResponse(std::int64_t seq, const Value& message) {
    auto it = requests_.find(seq);
    if (it == requests_.end()) fail("Invalid request id." + std::to_string(seq));
    // The callback leaves the map before it runs, so it may send or cancel requests itself, and a
    // repeated reply cannot run it twice.
    ReplyCallback cb = std::move(it->second);
    requests_.erase(it);
    cb(message);
}

// The flag goes up first, so a request sent from one of the callbacks is ended at once instead of
// being stored. The callbacks run from a local map because they may change requests_. The flag is
// not lowered again.
void Connection::cancelAllRequest() {
    requestsCancelled_ = true;
    auto waiting = std::move(requests_);
    requests_.clear();
    for (auto& [seq, cb] : waiting) {
        Value reply = Value::table();
        reply.set("err", "disconnected");
        try {
            cb(reply);
        } catch (const std::exception& e) {
            report(e);
        }
    }
}

// ---- sending ----

void Connection::sendRawData(std::string bytes) {
    sendbuf_.push_back(std::move(bytes));
    if (!buffed && !processing_) startSending();
}

void Connection::sendMessage(const std::string& cmd, const Value& record) {
    sendRawData(protocol_ ? protocol_->pack(cmd, record) : std::string());
}

void Connection::sendResponse(std::int64_t seq, const Value& record) {
    sendRawData(protocol_->packResponse(seq, record));
}

void Connection::flush() { startSending(); }

// Only one chunk is in flight: while sending_ is set, new bytes stay in sendbuf_ until
// writeFrame() finishes and calls this again.
void Connection::startSending() {
    if (sending_ || sendbuf_.empty() || !socket_) return;
    std::string chunk;
    for (auto& s : sendbuf_) chunk += s;
    sendbuf_.clear();
    sending_ = std::move(chunk);
    sent_ = 0;
    auto agent = frameAgent_.lock();
    if (!agent) return;
    std::weak_ptr<Connection> weak = weak_from_this();
    writeListener_ = agent->enterFrame.add([weak](double, double) {
        if (auto self = weak.lock()) self->writeFrame();
    });
}

void Connection::writeFrame() {
    if (!socket_ || !sending_) return;
    long n = socket_->send(sending_->data() + sent_, sending_->size() - sent_);
    if (n > 0) {
        sent_ += static_cast<std::size_t>(n);
        if (sent_ < sending_->size()) return;  // the rest goes next frame
        // The old listener and chunk must go before startSending(): it returns at once while
        // sending_ is set, and it overwrites writeListener_, after which the old id could not be
        // removed.
        removeListener(writeListener_);
        sending_.reset();
        sent_ = 0;
        startSending();
        return;
    }
    if (n < 0 && engine::net::Socket::isWouldBlock(socket_->lastError())) return;
    engine::log::print("Socket write error:" + socket_->lastErrorText());
    removeListener(writeListener_);
    close();
}

// An id of 0 means no listener, so calling this twice is harmless.
void Connection::removeListener(engine::ListenerId& id) {
    if (auto a = frameAgent_.lock(); a && id) a->enterFrame.remove(id);
    id = 0;
}

// ---- ending ----

void Connection::cancel() {
    removeListener(readListener_);
    removeListener(writeListener_);
    if (sending_) {
        // The unwritten tail goes to the front to keep the byte order: with 4 of 10 bytes written,
        // the other 6 come before anything queued since.
        sendbuf_.push_front(sending_->substr(sent_));
        sending_.reset();
        sent_ = 0;
    }
}

void Connection::close() {
    engine::log::print("close " + describe());
    if (!socket_ || closing_) return;
    // Stops a second round when onDisconnect itself calls close(). The socket still exists while
    // that handler runs. Waiting requests are left alone; cancelAllRequest() ends those.
    closing_ = true;
    ConnectionPtr self = shared_from_this();
    if (handler_.onDisconnect) handler_.onDisconnect(self);
    cancel();
    if (socket_) socket_->close();
    socket_.reset();
    closing_ = false;
}

}  // namespace velmora::wick
