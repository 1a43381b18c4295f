/*
 * Wraps one IPv4 TCP descriptor, where -1 means closed. open() creates the descriptor and has to
 * come before connect(). On a blocking socket connect() returns the final outcome, limited by the
 * shared timeout; on a non-blocking one it may return InProgress, and the caller then repeats
 * pollConnect() until it reports Connected or Failed. Failures leave an errno value in lastError_,
 * which isWouldBlock() and errorText() can interpret.
 */
#include "engine/Socket.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/Engine.hpp"

namespace engine::net {

Socket& Socket::operator=(Socket&& o) noexcept {
    // The self check matters because close() would otherwise destroy the very descriptor being
    // moved. Setting the source to -1 leaves a single owner to close it.
    if (this != &o) {
        close();
        fd_ = o.fd_;
        lastError_ = o.lastError_;
        o.fd_ = -1;
    }
    return *this;
}

bool Socket::open() {
    // Reopening drops the previous connection first, so its descriptor doesn't leak.
    close();
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0) {
        lastError_ = errno;
        return false;
    }
    int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return true;
}

bool Socket::setNonBlocking(bool on) {
    int flags = ::fcntl(fd_, F_GETFL, 0);
    if (flags < 0 || ::fcntl(fd_, F_SETFL, on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK)) < 0) {
        lastError_ = errno;
        return false;
    }
    return true;
}

namespace {
bool resolve(const std::string& host, std::uint16_t port, sockaddr_in& out, int& error) {
    std::memset(&out, 0, sizeof out);
    out.sin_family = AF_INET;
    out.sin_port = htons(port);
    // Numeric addresses skip the name lookup. A lookup through getaddrinfo blocks the caller, even
    // when the socket itself is non-blocking.
    if (::inet_pton(AF_INET, host.c_str(), &out.sin_addr) == 1) return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &res) != 0 || !res) {
        // getaddrinfo reports its own codes, which aren't errno values, so a failed lookup is
        // stored as one errno that errorText() can describe.
        error = EHOSTUNREACH;
        return false;
    }
    // The first result is used, and its address is copied out before the list is freed.
    out.sin_addr = reinterpret_cast<sockaddr_in*>(res->ai_addr)->sin_addr;
    ::freeaddrinfo(res);
    return true;
}
}  // namespace

namespace {
struct Settings {
    double connectTimeout = 10;
};
Settings& settings() { return moduleState<Settings>(); }

// Bounds how long a blocking connect waits; 0 waits as long as the system does.
void setSendTimeout(int fd, double seconds) {
    timeval tv{};
    if (seconds > 0) {
        double whole = std::floor(seconds);
        tv.tv_sec = static_cast<time_t>(whole);
        tv.tv_usec = static_cast<suseconds_t>((seconds - whole) * 1e6);
        // 2.5 seconds becomes 2 s and 500000 us. A tiny positive value such as 1e-7 would truncate
        // to zero, which means no limit, so it is raised to one microsecond.
        if (tv.tv_sec == 0 && tv.tv_usec == 0) tv.tv_usec = 1;
    }
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}
}  // namespace

double Socket::connectTimeout() { return settings().connectTimeout; }
void Socket::setConnectTimeout(double seconds) { settings().connectTimeout = seconds; }
int Socket::timedOutCode() { return ETIMEDOUT; }

Socket::ConnectState Socket::connect(const std::string& host, std::uint16_t port) {
    sockaddr_in addr;
    if (!isOpen()) {
        lastError_ = EBADF;
        return ConnectState::Failed;
    }
    if (!resolve(host, port, addr, lastError_)) return ConnectState::Failed;
    int flags = ::fcntl(fd_, F_GETFL, 0);
    bool blocking = flags >= 0 && (flags & O_NONBLOCK) == 0;
    // Linux applies the send timeout to a blocking connect as well.
    if (blocking) setSendTimeout(fd_, connectTimeout());
    int rc = ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    // errno is saved before the next setSendTimeout(), whose system call could overwrite it.
    lastError_ = rc == 0 ? 0 : errno;
    // Lifts the limit again, so that later sends on this socket aren't cut short by the connect
    // timeout.
    if (blocking) setSendTimeout(fd_, 0);
    if (rc == 0) return ConnectState::Connected;
    if (blocking) {
        // A blocking connect that gives up this way ran out of time.
        if (lastError_ == EINPROGRESS || lastError_ == EAGAIN) lastError_ = ETIMEDOUT;
        return ConnectState::Failed;
    }
    if (lastError_ == EINPROGRESS || lastError_ == EINTR) return ConnectState::InProgress;
    return ConnectState::Failed;
}

Socket::ConnectState Socket::pollConnect() {
    if (!isOpen()) {
        lastError_ = EBADF;
        return ConnectState::Failed;
    }
    fd_set writable, failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(fd_, &writable);
    FD_SET(fd_, &failed);
    // A zero timeout makes select return at once, so this can be called every frame.
    timeval none{0, 0};
    int n = ::select(fd_ + 1, nullptr, &writable, &failed, &none);
    if (n < 0) {
        lastError_ = errno;
        // An interrupted select says nothing about the connection, so the caller is told to poll
        // again.
        return errno == EINTR ? ConnectState::InProgress : ConnectState::Failed;
    }
    if (n == 0) return ConnectState::InProgress;
    // A socket also turns writable when its connect has failed, so SO_ERROR decides the outcome.
    // Reading it clears the pending error, hence the copy in lastError_.
    int err = 0;
    socklen_t len = sizeof err;
    if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len) < 0) err = errno;
    lastError_ = err;
    if (err != 0 || FD_ISSET(fd_, &failed)) return ConnectState::Failed;
    return ConnectState::Connected;
}

// The count returned can be less than size, and the caller has to send the rest. A success leaves
// lastError_ unchanged.
long Socket::send(const char* data, std::size_t size) {
    // No SIGPIPE: a peer that went away is an error code, not a signal.
    ssize_t n = ::send(fd_, data, size, MSG_NOSIGNAL);
    if (n < 0) lastError_ = errno;
    return static_cast<long>(n);
}

long Socket::receive(char* buf, std::size_t size) {
    ssize_t n = ::recv(fd_, buf, size, 0);
    if (n < 0)
        lastError_ = errno;
    else
        lastError_ = 0;
    return static_cast<long>(n);
}

void Socket::close() {
    if (fd_ >= 0) ::close(fd_);
    // Resetting to -1 makes a second close() harmless; otherwise it could close a descriptor that
    // the system has since reused.
    fd_ = -1;
}

std::string Socket::describe() const { return fd_ >= 0 ? "socket#" + std::to_string(fd_) : "socket#closed"; }

int Socket::wouldBlockCode() { return EWOULDBLOCK; }

bool Socket::isWouldBlock(int error) { return error == EWOULDBLOCK || error == EAGAIN; }

std::string Socket::errorText(int error) { return error == 0 ? std::string() : std::strerror(error); }

}  // namespace engine::net
