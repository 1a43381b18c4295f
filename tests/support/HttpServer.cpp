/*
 * Provides loopback sockets that answer, refuse or ignore a client. HttpServer binds its port
 * before its thread starts, and that thread handles one connection at a time, reading the request,
 * looking up the route and sending the reply before it accepts the next. Routes and the request
 * log are shared with the test's threads under mu_, which is not held while a reply is sent.
 * stop() joins the thread before closing the descriptors it uses.
 */
#include "support/HttpServer.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace testsupport {

namespace {
int listenLoopback(std::uint16_t& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // The zeroed address leaves the port at 0, which asks the system for a free one; getsockname
    // below reports which it chose.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 64) != 0) {
        ::close(fd);
        throw std::runtime_error("bind/listen failed");
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

// send may take only part of the data, so the loop resumes at off. A client that has hung up ends
// it quietly, and MSG_NOSIGNAL keeps that from killing the process with SIGPIPE.
void sendAll(int fd, const std::string& s) {
    std::size_t off = 0;
    while (off < s.size()) {
        ssize_t n = ::send(fd, s.data() + off, s.size() - off, MSG_NOSIGNAL);
        if (n <= 0) return;
        off += static_cast<std::size_t>(n);
    }
}
}  // namespace

std::uint16_t closedPort() {
    std::uint16_t port = 0;
    int fd = listenLoopback(port);
    ::close(fd);
    return port;
}

UnansweredPort::UnansweredPort() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 0) != 0)
        throw std::runtime_error("bind/listen failed");
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Connections nobody accepts fill the queue (a backlog of 0 holds one or two).
    for (int i = 0; i < 3; ++i) {
        // Non-blocking, since a blocking connect would hang the constructor once the queue is
        // full.
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        fillers_.push_back(fd);
    }
    // Gives each handshake up to 100 ms to complete; one that finds the queue full simply times
    // out.
    for (int fd : fillers_) {
        pollfd p{fd, POLLOUT, 0};
        ::poll(&p, 1, 100);
    }
}

UnansweredPort::~UnansweredPort() {
    for (int fd : fillers_) ::close(fd);
    if (listenFd_ >= 0) ::close(listenFd_);
}

HttpServer::HttpServer() {
    listenFd_ = listenLoopback(port_);
    thread_ = std::thread([this] { run(); });
}

HttpServer::~HttpServer() { stop(); }

void HttpServer::set(const std::string& path, std::string body, Mode mode) {
    setRoute(path, Route{std::move(body), mode, 7});
}

// Replaces an earlier route for the path. A request already being answered keeps the copy it took.
void HttpServer::setRoute(const std::string& path, Route route) {
    std::lock_guard<std::mutex> lock(mu_);
    routes_[path] = std::move(route);
}

void HttpServer::remove(const std::string& path) {
    std::lock_guard<std::mutex> lock(mu_);
    routes_.erase(path);
}

std::vector<std::string> HttpServer::requests() const {
    std::lock_guard<std::mutex> lock(mu_);
    return requests_;
}

// Matches the request target exactly, so a query string counts as part of the path.
std::size_t HttpServer::requestCount(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mu_);
    std::size_t n = 0;
    for (const auto& p : paths_) n += p == path;
    return n;
}

// The exchange makes a second call return at once, so the destructor may follow an explicit
// stop(). The join must precede the closes, because run() may still be polling listenFd_ and
// serve() may still add to stalled_.
void HttpServer::stop() {
    if (stopping_.exchange(true)) return;
    if (thread_.joinable()) thread_.join();
    if (listenFd_ >= 0) ::close(listenFd_);
    std::lock_guard<std::mutex> lock(mu_);
    for (int fd : stalled_) ::close(fd);
    stalled_.clear();
}

void HttpServer::run() {
    while (!stopping_) {
        // The short timeout lets an idle server notice stopping_ within about 20 ms.
        pollfd p{listenFd_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        int fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd >= 0) serve(fd);
    }
}

// One request per connection, as the client sends them.
void HttpServer::serve(int fd) {
    std::string req;
    char buf[4096];
    // Reads up to the blank line after the headers and does not wait for a request body. If the
    // client closes early, what did arrive is still logged and answered.
    while (req.find("\r\n\r\n") == std::string::npos && !stopping_) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        req.append(buf, static_cast<std::size_t>(n));
    }
    std::string line = req.substr(0, req.find("\r\n"));
    std::string path;
    // "GET /a.txt HTTP/1.1" yields "/a.txt"; a line without a space leaves the path empty.
    if (auto a = line.find(' '); a != std::string::npos) path = line.substr(a + 1, line.find(' ', a + 1) - a - 1);
    Route route;
    bool found = false;
    {
        std::lock_guard<std::mutex> lock(mu_);
        requests_.push_back(req.substr(0, req.find("\r\n\r\n")));
        paths_.push_back(path);
        if (auto it = routes_.find(path); it != routes_.end()) {
            route = it->second;
            found = true;
        }
    }
    if (!found) route.mode = Mode::NotFound;
    const std::string& b = route.body;
    switch (route.mode) {
        case Mode::Normal:
            sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(b.size()) + "\r\n\r\n" + b);
            break;
        case Mode::Chunked: {
            std::string out = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
            // A 10-byte body with chunk 7 becomes pieces of 7 and 3 bytes, each after its size in
            // hex, and a zero-size chunk ends it. chunk must be above 0 or the loop would not
            // advance.
            for (std::size_t i = 0; i < b.size(); i += route.chunk) {
                std::string part = b.substr(i, route.chunk);
                char size[32];
                std::snprintf(size, sizeof size, "%zx\r\n", part.size());
                out += size + part + "\r\n";
            }
            sendAll(fd, out + "0\r\n\r\n");
            break;
        }
        case Mode::NoLength: sendAll(fd, "HTTP/1.1 200 OK\r\n\r\n" + b); break;
        case Mode::Truncate:
            sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(b.size()) + "\r\n\r\n" +
                            b.substr(0, b.size() / 2));
            break;
        case Mode::Stall: {
            // Announces one byte more than the body has, so the client keeps waiting even when the
            // body is empty.
            sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(b.size() + 1) + "\r\n\r\n");
            std::lock_guard<std::mutex> lock(mu_);
            stalled_.push_back(fd);
            return;  // left open until stop()
        }
        case Mode::NotFound: sendAll(fd, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"); break;
        case Mode::Raw: sendAll(fd, b); break;
    }
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
}

}  // namespace testsupport
