/*
 * Runs HTTP/1.1 requests over non-blocking sockets, moved forward on each frame. async_query()
 * queues a Task; frame() takes it through connecting, sending and receiving and feeds the bytes to
 * the task's ResponseParser, and parse() turns the parser's result into deliver(), fail() or more
 * waiting. Both deliver() and fail() mark the task Done before its callback runs, so the callback
 * is called once at most. Callbacks may start new requests, which enter frame() again; for this
 * reason it loops over a copy of the list and erases finished tasks last.
 */
#include "prelauncher/http.hpp"

#include <cctype>
#include <limits>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "prelauncher/httpSocket.hpp"

namespace velmora {

namespace {
bool isSpaceChar(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n'; }

// The first non-empty line: a token, one white-space character, the code,
// one white-space character and a reason phrase of at least one character.
bool parseStatus(const std::string& line, int& code, std::string& reason) {
    std::size_t i = 0;
    while (i < line.size() && !isSpaceChar(line[i])) ++i;
    if (i == 0 || i >= line.size()) return false;
    std::size_t d = ++i;
    while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
    // At most nine digits, so std::stoi cannot overflow an int. "HTTP/1.1 200 OK" gives code 200
    // and reason "OK".
    if (i == d || i - d > 9 || i >= line.size() || !isSpaceChar(line[i])) return false;
    code = std::stoi(line.substr(d, i - d));
    reason = line.substr(i + 1);
    return !reason.empty();
}

// A chunk-size line of HTTP/1.1: hexadecimal digits, then optional white
// space and extensions after ";", which are ignored ("1a;name=v" is 26).
// None for anything else, or for a size beyond any body we take.
std::optional<long long> parseChunkSize(std::string_view s) {
    std::size_t i = 0;
    long long v = 0;
    for (; i < s.size(); ++i) {
        char c = s[i];
        int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                            : -1;
        if (d < 0) break;
        // Checked before the multiplication: at or below this bound v * 16 + 15 still fits.
        if (v > (std::numeric_limits<long long>::max() >> 4)) return std::nullopt;
        v = v * 16 + d;
    }
    if (i == 0) return std::nullopt;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i < s.size() && s[i] != ';') return std::nullopt;
    return v;
}

// The status line and the headers together; a server that never ends them is refused.
constexpr std::size_t kMaxHead = 1 << 20;

// White space around the number and a sign are accepted. Up to 18 digits are read, which fit a
// long long; a 19th is left over and makes the whole text invalid.
std::optional<long long> parseDecimal(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size() && isSpaceChar(s[i])) ++i;
    bool neg = i < s.size() && s[i] == '-';
    if (neg || (i < s.size() && s[i] == '+')) ++i;
    std::size_t start = i;
    long long v = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && i - start < 18)
        v = v * 10 + (s[i++] - '0');
    if (i == start) return std::nullopt;
    while (i < s.size() && isSpaceChar(s[i])) ++i;
    if (i != s.size()) return std::nullopt;
    return neg ? -v : v;
}
}  // namespace

// One request from queue to callback. `sent` is the offset of the first unsent byte of `request`.
// The state moves only forward, and fail() can jump to Done from each of the others.
struct Http::Task {
    enum class State { Connecting, Sending, Receiving, Done };

    std::string url, cmd, request;
    std::size_t sent = 0;
    httpSocket::Handle sock;
    State state = State::Connecting;
    bool eof = false;
    std::unique_ptr<ResponseParser> parser;
    OnResponse onResponse;
    double started = 0, lastProgress = 0;  // wall-clock seconds
};

// A line ends at CR LF; at the end of the stream whatever is buffered is the line.
bool Http::ResponseParser::readLine(std::string& line) {
    auto p = buf_.find("\r\n");
    if (p != std::string::npos) {
        line = buf_.substr(0, p);
        buf_.erase(0, p + 2);
        return true;
    }
    if (!eof_) return false;
    line = std::move(buf_);
    buf_.clear();
    return true;
}

// The result is stored as well as returned, because parse() gives it again when called after the
// end.
Http::ResponseParser::Result Http::ResponseParser::failed(const Error& err) {
    state_ = State::Done;
    error_ = err;
    return result_ = Result::Failed;
}

Http::ResponseParser::Result Http::ResponseParser::finished() {
    state_ = State::Done;
    // Without a body the content stays unset, which differs from a body of zero bytes.
    if (withBody_) response_.content = std::move(content_);
    return result_ = Result::Done;
}

// The empty line after the headers: how the body is delimited.
Http::ResponseParser::Result Http::ResponseParser::headersEnded() {
    if (!withBody_) return finished();
    auto& h = response_.headers;
    auto te = h.find("Transfer-Encoding");
    auto cl = h.find("Content-Length");
    // Chunked wins when both headers are present. A length that is no number counts as absent, so
    // the body then runs to the end of the stream.
    if (te != h.end() && te->second == "chunked") {
        body_ = Body::Chunked;
    } else if (cl != h.end() && parseDecimal(cl->second)) {
        need_ = *parseDecimal(cl->second);
        if (need_ <= 0) return finished();
        if (static_cast<unsigned long long>(need_) > max_) return failed(Error("Response body too large."));
        body_ = Body::Length;
    } else {
        body_ = Body::UntilClose;
    }
    state_ = State::Body;
    return Result::More;
}

// Takes as much as the buffer allows and returns More when a step needs further bytes; its
// progress is kept in the members, so the next call goes on from there. A chunked body of 4, CR
// LF, abcd, CR LF, 0, CR LF is taken as size 4, four bytes of data, the empty line, then size 0,
// which finishes it.
Http::ResponseParser::Result Http::ResponseParser::parse() {
    using S = State;
    std::string line;
    const Error incomplete("Incomplete response."), badChunk("Invalid chunked body."),
        tooLarge("Response body too large.");
    while (state_ != S::Done) {
        if (state_ == S::Status || state_ == S::Headers) {
            if (buf_.find("\r\n") == std::string::npos) {
                // The unfinished line counts too, or one endless line would grow the buffer
                // without limit.
                if (head_ + buf_.size() > kMaxHead) return failed(Error("Invalid response."));
                if (!eof_) return Result::More;
                // The stream ended: a last status line may stand without its line end, headers may not.
                if (state_ == S::Headers) return failed(incomplete);
                if (buf_.find_first_not_of("\r\n") == std::string::npos) return failed(Error("Invalid response."));
            }
            // After the end of the stream this takes the whole rest as the status line; the next
            // pass then finds no headers and reports an incomplete response.
            readLine(line);
            head_ += line.size() + 2;
            if (head_ > kMaxHead) return failed(Error("Invalid response."));
            if (state_ == S::Status) {
                if (line.empty()) continue;
                if (!parseStatus(line, response_.code, response_.errmsg)) return failed(Error("Invalid response."));
                state_ = S::Headers;
                continue;
            }
            if (line.empty()) {
                // The return value can be dropped: a failed or finished response sets Done and
                // result_, and the loop ends on that.
                headersEnded();
                continue;
            }
            auto colon = line.find(':');
            // A header line without a colon is ignored; a repeated name keeps the last value.
            if (colon == std::string::npos) continue;
            std::size_t v = colon + 1;
            while (v < line.size() && isSpaceChar(line[v])) ++v;
            response_.headers[line.substr(0, colon)] = line.substr(v);
        } else if (body_ == Body::UntilClose) {
            if (buf_.size() > max_) return failed(tooLarge);
            if (!eof_) return Result::More;
            content_ += buf_;
            buf_.clear();
            return finished();
        } else if (body_ == Body::Length || chunkData_) {
            // Covers a body of known length and the data of one chunk alike: nothing is copied
            // until all need_ bytes are in.
            if (static_cast<long long>(buf_.size()) < need_) {
                if (eof_) return failed(incomplete);
                return Result::More;
            }
            content_.append(buf_, 0, static_cast<std::size_t>(need_));
            buf_.erase(0, static_cast<std::size_t>(need_));
            if (body_ == Body::Length) return finished();
            chunkData_ = false;
            // A chunk's data is followed by a line end of its own, which must be taken before the
            // next size.
            dropLine_ = true;
        } else {
            // A chunk's size line, or the empty line that ends a chunk's bytes.
            if (buf_.find("\r\n") == std::string::npos) {
                if (eof_) return failed(incomplete);  // the stream ended inside the body
                if (buf_.size() > kMaxHead) return failed(badChunk);
                return Result::More;
            }
            readLine(line);
            if (dropLine_) {
                if (!line.empty()) return failed(badChunk);
                dropLine_ = false;
                continue;
            }
            auto n = parseChunkSize(line);
            if (!n) return failed(badChunk);
            if (*n == 0) return finished();  // the last chunk; trailers are not read
            // Each earlier chunk passed this check, so content_ is never larger than max_ and the
            // subtraction cannot wrap.
            if (static_cast<unsigned long long>(*n) > max_ - content_.size()) return failed(tooLarge);
            need_ = *n;
            chunkData_ = true;
        }
    }
    return result_;
}

// The host ends at the first character that is no letter, digit or dot, and what follows must be a
// port or the slash of the path. The path keeps a query as it stands. A host alone, with no slash
// after it, is refused.
std::optional<Http::Url> Http::parseUrl(const std::string& url) {
    const std::string scheme = "http://";
    if (url.compare(0, scheme.size(), scheme) != 0) return std::nullopt;
    std::size_t i = scheme.size(), h = i;
    while (i < url.size() && (std::isalnum(static_cast<unsigned char>(url[i])) || url[i] == '.')) ++i;
    if (i == h) return std::nullopt;
    Url u;
    u.host = url.substr(h, i - h);
    if (i < url.size() && url[i] == ':') {
        std::size_t p = ++i;
        long port = 0;
        while (i < url.size() && std::isdigit(static_cast<unsigned char>(url[i])) && i - p < 6)
            port = port * 10 + (url[i++] - '0');
        if (i == p || port > 65535) return std::nullopt;
        u.port = static_cast<std::uint16_t>(port);
    }
    if (i >= url.size() || url[i] != '/') return std::nullopt;
    // White space in the path would break the request line, which separates its parts by spaces.
    for (std::size_t k = i; k < url.size(); ++k)
        if (isSpaceChar(url[k])) return std::nullopt;
    u.path = url.substr(i);
    return u;
}

// Works on bytes, so each byte of a UTF-8 character gets its own escape: a space becomes %20 and é
// becomes %C3%A9. The slash stays, so a whole path can be passed. A percent sign is escaped too,
// so encoding twice changes the text.
std::string Http::encodePath(std::string_view path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(path.size());
    for (char ch : path) {
        auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

Http::Http() : agent_(engine::Engine::get().root()->newAgent()) {
    // Running averages in bytes per second: each transfer adds a fifth of its bytes, and each
    // second keeps four fifths of the sum. A steady 1000 bytes a second levels off between 800 and
    // 1000.
    agent_->interval(1.0, [this] {
        up_ *= 0.8;
        down_ *= 0.8;
    });
    agent_->enterFrame.add([this](double, double) { frame(); });
}

// Callbacks of unfinished requests are not called. The agent has to go because its listeners hold
// `this`.
Http::~Http() {
    for (auto& t : tasks_) httpSocket::close(t->sock);
    agent_->remove();
}

void Http::async_query(const std::string& url, const std::string& cmd,
                       const std::map<std::string, std::string>& headers, const std::optional<std::string>& data,
                       OnResponse onResponse) {
    auto u = parseUrl(url);
    if (!u) raise("Invalid url: " + url);
    engine::log::print(cmd + " " + url);
    auto t = std::make_shared<Task>();
    t->url = url;
    t->cmd = cmd;
    t->onResponse = onResponse ? std::move(onResponse) : OnResponse([](const Response*, const Error&) {});
    // For other methods the response is finished at the end of the headers.
    t->parser = std::make_unique<ResponseParser>(cmd == "GET" || cmd == "POST");
    t->request = cmd + " " + u->path + " HTTP/1.1\r\nHost: " + u->host + "\r\n";
    // Host and, with data, Content-Length are written by this function, so the caller's own values
    // are dropped rather than sent twice.
    for (const auto& [k, v] : headers)
        if (k != "Host" && !(data && k == "Content-Length")) t->request += k + ": " + v + "\r\n";
    if (data) t->request += "Content-Length: " + std::to_string(data->size()) + "\r\n";
    t->request += "\r\n";
    if (data) t->request += *data;
    t->started = t->lastProgress = engine::Engine::get().wallTime();
    tasks_.push_back(t);
    auto opened = httpSocket::open(u->host, u->port);
    if (!opened.ok()) {
        fail(*t, opened.error);
        return;
    }
    t->sock = opened;
    // This can go as far as the response, so onResponse may run before async_query() returns;
    // errors wait for the next tick.
    frame();  // data that is ready is moved at once
}

// Only code 200 counts as success; other codes arrive as an error such as "404 Not Found".
void Http::get(const std::string& url, OnData onData) {
    auto cb = onData ? std::move(onData) : OnData([](const std::optional<std::string>&, const Error&) {});
    async_query(url, "GET", {}, std::nullopt, [cb](const Response* r, const Error& err) {
        if (!r) {
            cb(std::nullopt, err);
        } else if (r->code == 200) {
            cb(r->content.value_or(std::string()), Error());
        } else {
            cb(std::nullopt, Error(std::to_string(r->code) + " " + r->errmsg));
        }
    });
}

// The error reaches the caller on the agent's next frame, never inside the call that met it.
void Http::fail(Task& t, const Error& err) {
    if (t.state == Task::State::Done) return;
    t.state = Task::State::Done;
    httpSocket::close(t.sock);
    // Copied, since the task may be erased before the tick comes.
    auto cb = t.onResponse;
    agent_->nextTick([cb, err] { cb(nullptr, err); });
}

void Http::frame() {
    const double now = engine::Engine::get().wallTime();
    auto tasks = tasks_;
    for (auto& tp : tasks) {
        Task& t = *tp;
        if (t.state == Task::State::Done) continue;
        bool progressed = false;
        if (t.state == Task::State::Connecting) {
            auto st = httpSocket::connected(t.sock);
            if (st.failed()) {
                fail(t, st.error);
                continue;
            }
            if (st.pending()) {
                // A server that never answers fails like one that refuses.
                if (now - t.started >= httpSocket::connectTimeout()) fail(t, httpSocket::timedOut());
                continue;
            }
            t.state = Task::State::Sending;
            progressed = true;
        }
        while (t.state == Task::State::Sending && t.sent < t.request.size()) {
            auto r = httpSocket::send(t.sock, t.request.data() + t.sent, t.request.size() - t.sent);
            if (r.wouldBlock) break;
            if (r.failed()) {
                fail(t, r.error);
                break;
            }
            t.sent += r.bytes;
            up_ += 0.2 * static_cast<double>(r.bytes);
            progressed = true;
        }
        if (t.state == Task::State::Sending && t.sent == t.request.size()) t.state = Task::State::Receiving;
        if (t.state == Task::State::Receiving) {
            // Each chunk is read as it comes, so a response past its limits stops there.
            char chunk[16384];
            while (t.state == Task::State::Receiving && !t.eof) {
                auto r = httpSocket::recv(t.sock, chunk, sizeof chunk);
                if (r.wouldBlock) break;
                if (r.failed()) {
                    fail(t, r.error);
                    break;
                }
                if (r.bytes == 0) {
                    t.eof = true;
                    // Closed before the parse below, which must know of the end to finish a body
                    // that runs until close.
                    t.parser->close();
                }
                t.parser->feed(std::string_view(chunk, r.bytes));
                down_ += 0.2 * static_cast<double>(r.bytes);
                progressed = true;
                parse(t);
            }
        }
        if (t.state == Task::State::Done) continue;
        // The limit is on idle time, not on the whole transfer: a slow response that keeps moving
        // does not time out.
        if (progressed)
            t.lastProgress = now;
        else if (now - t.lastProgress > timeout_)
            fail(t, Error("timeout"));
    }
    std::erase_if(tasks_, [](const std::shared_ptr<Task>& t) { return t->state == Task::State::Done; });
}

void Http::parse(Task& t) {
    switch (t.parser->parse()) {
        case ResponseParser::Result::More: return;
        case ResponseParser::Result::Failed: return fail(t, t.parser->error());
        case ResponseParser::Result::Done: return deliver(t);
    }
}

void Http::deliver(Task& t) {
    // Set before the callback, because a request started there calls frame(), which must skip this
    // task.
    t.state = Task::State::Done;
    httpSocket::close(t.sock);
    // An exception from a handler must not keep the other tasks from their turn in this frame.
    try {
        t.onResponse(&t.parser->response(), Error());
    } catch (const std::exception& e) {
        warning(std::string("error in an HTTP response handler: ") + e.what());
    }
}

}  // namespace velmora
