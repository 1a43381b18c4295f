#pragma once
// A non-blocking connect whose completion is polled once per frame, until it
// completes, fails or is cancelled. One still in progress after the engine's
// connect time-out (10 s of wall-clock time) fails as timed out, so a server
// that never answers is reported like one that refuses.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Socket.hpp"

namespace velmora {

// On success the socket (now the caller's); on failure null and the error text.
using AsyncConnectCallback = std::function<void(std::unique_ptr<engine::net::Socket> socket, const std::string& error)>;

class AsyncConnectHandle {
public:
    struct Pending;
    AsyncConnectHandle() = default;
    explicit AsyncConnectHandle(std::shared_ptr<Pending> p) : pending_(std::move(p)) {}
    // Closes the socket unless it was handed over, and stops the check.
    void cancel();
    bool pending() const;

private:
    std::shared_ptr<Pending> pending_;
};

AsyncConnectHandle async_connect(const std::string& host, std::uint16_t port, AsyncConnectCallback callback);

}  // namespace velmora
