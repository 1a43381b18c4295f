#pragma once
// Non-blocking IPv4 TCP sockets: a thin owner of a platform socket. Errors
// are the platform's codes; the would-block code is the platform's own.

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine::net {

class Socket {
public:
    enum class ConnectState { Connected, InProgress, Failed };

    Socket() = default;
    ~Socket() { close(); }
    Socket(Socket&& o) noexcept : fd_(o.fd_), lastError_(o.lastError_) { o.fd_ = -1; }
    Socket& operator=(Socket&& o) noexcept;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    // Makes a new IPv4 stream socket; false (with lastError) when the platform refuses.
    bool open();
    bool isOpen() const { return fd_ >= 0; }
    bool setNonBlocking(bool on = true);

    // Resolves host (IPv4 only) and starts connecting. Blocking sockets
    // return Connected or Failed, within connectTimeout(); non-blocking ones
    // may return InProgress.
    ConnectState connect(const std::string& host, std::uint16_t port);
    // For a connect in progress: select with no wait for writable and error.
    // A writable socket whose pending error is set counts as failed.
    ConnectState pollConnect();

    // Bytes written (0 or more), or -1 with lastError set.
    long send(const char* data, std::size_t size);
    // Bytes read; 0 when the peer closed; -1 with lastError set.
    long receive(char* buf, std::size_t size);
    void close();

    int lastError() const { return lastError_; }
    std::string lastErrorText() const { return errorText(lastError_); }
    // A short name for logs ("socket#7", "socket#closed").
    std::string describe() const;

    // How long a connect may take, blocking or polled (10 s unless set; a
    // reset puts 10 s back). Past it the connect has failed with timedOutCode().
    static double connectTimeout();
    static void setConnectTimeout(double seconds);
    static int timedOutCode();

    static int wouldBlockCode();
    static bool isWouldBlock(int error);
    static std::string errorText(int error);

private:
    int fd_ = -1;
    int lastError_ = 0;
};

}  // namespace engine::net
