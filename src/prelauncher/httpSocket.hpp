#pragma once
// The few socket operations the HTTP client needs, over the engine's
// non-blocking TCP sockets.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "kilnplugins/kiln_error.hpp"

namespace engine::net {
class Socket;
}

namespace velmora::httpSocket {

using Handle = std::shared_ptr<engine::net::Socket>;

struct Opened {
    Handle handle;
    Error error;
    bool ok() const { return handle != nullptr; }
    operator Handle() const { return handle; }
};
// Starts a non-blocking connect.
Opened open(const std::string& host, std::uint16_t port);

struct ConnectState {
    int state = 0;  // 1 connected, 0 pending, -1 failed
    Error error;
    bool failed() const { return state < 0; }
    bool pending() const { return state == 0; }
};
ConnectState connected(const Handle& h);
// How long a connect may stay pending, and the error of one that took longer.
double connectTimeout();
Error timedOut();

struct Transfer {
    std::size_t bytes = 0;
    bool wouldBlock = false;
    Error error;
    bool failed() const { return static_cast<bool>(error); }
};
Transfer send(const Handle& h, const char* data, std::size_t n);
Transfer recv(const Handle& h, char* data, std::size_t n);  // 0 bytes without error: the peer closed
void close(const Handle& h);

}  // namespace velmora::httpSocket
