/*
 * Wraps the engine's TCP socket for the HTTP client and turns its return codes into small result
 * structs. A connection goes from open, through connected until it stops being pending, to send
 * and recv. None of these calls retries by itself, so the caller has to come back later.
 */
#include "prelauncher/httpSocket.hpp"

#include "engine/Socket.hpp"

namespace velmora::httpSocket {

using engine::net::Socket;

Opened open(const std::string& host, std::uint16_t port) {
    auto s = std::make_shared<Socket>();
    if (!s->open() || !s->setNonBlocking(true)) return Opened{nullptr, Error(s->lastError())};
    if (s->connect(host, port) == Socket::ConnectState::Failed) return Opened{nullptr, Error(s->lastError())};
    return Opened{s, Error()};
}

ConnectState connected(const Handle& h) {
    if (!h) return ConnectState{-1, Error("closed")};
    switch (h->pollConnect()) {
        case Socket::ConnectState::Connected: return ConnectState{1, Error()};
        case Socket::ConnectState::InProgress: return ConnectState{0, Error()};
        case Socket::ConnectState::Failed: break;
    }
    return ConnectState{-1, Error(h->lastError())};
}

double connectTimeout() { return Socket::connectTimeout(); }
Error timedOut() { return Error(Socket::timedOutCode()); }

namespace {
// A negative count is sorted by the socket's last error: would-block comes back without an error,
// so the caller tries again, and the rest are failures. Zero passes as a success, which for recv
// means the peer closed.
Transfer result(const Handle& h, long n) {
    if (n >= 0) return Transfer{static_cast<std::size_t>(n), false, Error()};
    if (Socket::isWouldBlock(h->lastError())) return Transfer{0, true, Error()};
    return Transfer{0, false, Error(h->lastError())};
}
}  // namespace

Transfer send(const Handle& h, const char* data, std::size_t n) {
    if (!h) return Transfer{0, false, Error("closed")};
    return result(h, h->send(data, n));
}

Transfer recv(const Handle& h, char* data, std::size_t n) {
    if (!h) return Transfer{0, false, Error("closed")};
    return result(h, h->receive(data, n));
}

void close(const Handle& h) {
    if (h) h->close();
}

}  // namespace velmora::httpSocket
