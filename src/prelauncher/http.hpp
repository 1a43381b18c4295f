#pragma once
// A small HTTP/1.1 client for the update server: one connection per
// request, one request, one response. Requests advance on the engine's
// frames while their socket would block, so the app never waits on them.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "kilnplugins/kiln_error.hpp"

namespace velmora {

class Http {
public:
    struct Response {
        int code = 0;
        std::string errmsg;                  // the reason phrase
        std::optional<std::string> content;  // GET and POST only
        std::map<std::string, std::string> headers;
    };
    using OnResponse = std::function<void(const Response* response, const Error& err)>;
    using OnData = std::function<void(const std::optional<std::string>& body, const Error& err)>;

    struct Url {
        std::string host;
        std::uint16_t port = 80;
        std::string path;
    };
    // "http://" host [":" port] path; none for anything else.
    static std::optional<Url> parseUrl(const std::string& url);

    Http();
    ~Http();
    Http(const Http&) = delete;
    Http& operator=(const Http&) = delete;

    // Raises "Invalid url: " + url at once; every other outcome reaches onResponse
    // exactly once, on a later frame for failures.
    void async_query(const std::string& url, const std::string& cmd, const std::map<std::string, std::string>& headers,
                     const std::optional<std::string>& data, OnResponse onResponse);
    // Status 200 gives the body; another status gives the code, a space and the reason phrase.
    void get(const std::string& url, OnData onData);

    double getUploadSpeed() const { return up_; }
    double getDownloadSpeed() const { return down_; }

    // A request that makes no progress for this long ends with "timeout".
    void setTimeout(double seconds) { timeout_ = seconds; }
    std::size_t active() const { return tasks_.size(); }

    struct Task;

private:
    void frame(double time);
    void fail(Task& t, const Error& err);
    void parse(Task& t);
    void deliver(Task& t);

    engine::Agent::Ptr agent_;
    std::vector<std::shared_ptr<Task>> tasks_;
    double up_ = 0, down_ = 0;
    double timeout_ = 30;
};

}  // namespace velmora
