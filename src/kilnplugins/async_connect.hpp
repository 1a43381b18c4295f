#pragma once
// A non-blocking connect whose completion is polled once per frame. There is
// no time-out: the check runs until the connect completes, fails or is cancelled.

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
