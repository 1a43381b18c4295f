#pragma once
// A loopback HTTP/1.1 server for the updater's tests. It serves a map of
// paths to bodies on its own thread and can be told to misbehave per path.

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class HttpServer {
public:
    enum class Mode {
        Normal,    // 200 with Content-Length
        Chunked,   // 200 with a chunked body (chunks of `chunk` bytes)
        NoLength,  // 200, body ended by closing the stream
        Truncate,  // announces the full length, sends half, closes
        Stall,     // sends the headers, then nothing until the server stops
        NotFound,  // 404 Not Found
        Raw,       // sends `body` exactly as given, then closes
    };
    struct Route {
        std::string body;
        Mode mode = Mode::Normal;
        std::size_t chunk = 7;
    };

    HttpServer();  // listens on 127.0.0.1, port chosen by the system
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    std::uint16_t port() const { return port_; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

    void set(const std::string& path, std::string body, Mode mode = Mode::Normal);
    void setRoute(const std::string& path, Route route);
    void remove(const std::string& path);

    // Request lines and headers received, one entry per request.
    std::vector<std::string> requests() const;
    std::size_t requestCount(const std::string& path) const;

    void stop();

private:
    void run();
    void serve(int fd);

    int listenFd_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mu_;
    std::map<std::string, Route> routes_;
    std::vector<std::string> requests_;
    std::vector<std::string> paths_;
    std::vector<int> stalled_;
    std::thread thread_;
};

// A port on loopback where nothing listens (connections are refused).
std::uint16_t closedPort();

// A loopback listener whose accept queue is full: it drops further
// handshakes, so a connect to its port stays in progress until given up.
class UnansweredPort {
public:
    UnansweredPort();
    ~UnansweredPort();
    UnansweredPort(const UnansweredPort&) = delete;
    UnansweredPort& operator=(const UnansweredPort&) = delete;
    std::uint16_t port() const { return port_; }

private:
    int listenFd_ = -1;
    std::uint16_t port_ = 0;
    std::vector<int> fillers_;
};

}  // namespace testsupport
