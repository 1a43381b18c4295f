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
#include <string_view>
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
    // A path as it goes into an address: every byte but letters, digits,
    // "-", ".", "_", "~" and "/" as "%" and two hexadecimal digits.
    static std::string encodePath(std::string_view path);

    // The largest body a response may have; past it the request fails.
    static constexpr std::size_t kMaxBody = std::size_t(64) << 20;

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

    // A request that makes no progress for this long (wall-clock seconds)
    // ends with "timeout". A connect still in progress after the sockets'
    // connect time-out fails with their timed-out code.
    void setTimeout(double seconds) { timeout_ = seconds; }
    std::size_t active() const { return tasks_.size(); }

    // Reads one response from the bytes received so far: the status line,
    // the headers and (for GET and POST) a chunked, sized or close-delimited
    // body of at most maxBody bytes. Framing it cannot read fails the
    // response; it never ends one short. The socket loop feeds it; it touches
    // no socket.
    class ResponseParser {
    public:
        enum class Result { More, Done, Failed };
        explicit ResponseParser(bool withBody, std::size_t maxBody = kMaxBody) : withBody_(withBody), max_(maxBody) {}
        void feed(std::string_view bytes) { buf_.append(bytes); }
        // The peer closed: whatever is buffered is all there is.
        void close() { eof_ = true; }
        // As far as the bytes go; once Done or Failed, the same again.
        Result parse();
        const Error& error() const { return error_; }
        // Complete once parse() gave Done.
        Response& response() { return response_; }

    private:
        enum class State { Status, Headers, Body, Done };
        enum class Body { None, Chunked, Length, UntilClose };
        bool readLine(std::string& line);
        Result failed(const Error& err);
        Result finished();
        Result headersEnded();

        bool withBody_;
        std::size_t max_;
        std::size_t head_ = 0;  // bytes of the status line and headers taken
        State state_ = State::Status;
        Body body_ = Body::None;
        long long need_ = 0;      // bytes of the current chunk or of the sized body
        bool chunkData_ = false;  // reading a chunk's bytes (else its size line)
        bool dropLine_ = false;   // the line after a chunk's bytes
        bool eof_ = false;
        Result result_ = Result::More;
        std::string buf_;
        std::string content_;
        Response response_;
        Error error_;
    };

    struct Task;

private:
    void frame();
    void fail(Task& t, const Error& err);
    void parse(Task& t);
    void deliver(Task& t);

    engine::Agent::Ptr agent_;
    std::vector<std::shared_ptr<Task>> tasks_;
    double up_ = 0, down_ = 0;
    double timeout_ = 30;
};

}  // namespace velmora
