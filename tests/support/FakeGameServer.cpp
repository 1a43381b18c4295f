/*
 * Plays the server's side of the protocol on non-blocking sockets, one round per engine frame.
 * Received bytes gather in a client's input buffer, are cut into frames, recorded, and passed to
 * the handler scripted for their command. The reply goes into the client's output buffer, directly
 * or by way of the list of delayed answers, and is sent as far as the socket takes it. Closed
 * clients keep their entry with a descriptor of -1, which every loop over the sockets has to skip.
 */
#include "support/FakeGameServer.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "engine/Engine.hpp"
#include "engine/Json.hpp"

namespace testsupport {

using engine::Value;

namespace {
// The accept, read and write loops run inside an engine frame and stop when a call would block; on
// a blocking socket they would hang the test. The other flags are kept.
void nonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL, 0) | O_NONBLOCK); }

// The client writes \' inside strings and leaves control bytes raw; turn
// that into standard JSON before reading it.
std::string standardJson(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (!inString) {
            if (c == '"') inString = true;
            out += c;
            continue;
        }
        if (c == '\\' && i + 1 < text.size()) {
            // The escaped character is consumed together with its backslash, so an escaped quote
            // does not end the string.
            char n = text[++i];
            if (n == '\'')
                out += '\'';
            else {
                out += '\\';
                out += n;
            }
        } else if (c == '"') {
            inString = false;
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned char>(c));
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}

// Copies the top level only, which is enough to add "cmd" and "seqid" without changing the
// scripted record. Anything but a table gives an empty one.
Value copyOf(const Value& t) {
    Value out = Value::table();
    if (t.isTable()) t.asTable()->forEach([&](const Value& k, const Value& v) { out.set(k, v); });
    return out;
}
}  // namespace

FakeGameServer::FakeGameServer(std::uint16_t port) : port_(port) {
    listen();
    hook_ = engine::Engine::get().afterFrame.add([this] { pump(); });
}

FakeGameServer::~FakeGameServer() {
    // The hook captures this object, so it has to go before the members do.
    engine::Engine::get().afterFrame.remove(hook_);
    for (auto& c : clients_) closeClient(c);
    if (listenFd_ >= 0) ::close(listenFd_);
}

void FakeGameServer::listen() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    // Lets the same port be bound again soon after use, as refuseConnections(false) does.
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port_);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) < 0 || ::listen(fd, 16) < 0) {
        ::close(fd);
        throw std::runtime_error("fake game server cannot listen");
    }
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    // With port 0 the system has picked one; storing it makes a later listen() return to the same
    // port.
    port_ = ntohs(a.sin_port);
    nonBlocking(fd);
    listenFd_ = fd;
}

// ---- script ----

void FakeGameServer::answer(const std::string& cmd, Value replyFields) {
    handlers_[cmd] = [replyFields](const Request&) { return copyOf(replyFields); };
}

void FakeGameServer::answer(const std::string& cmd, Handler handler) { handlers_[cmd] = std::move(handler); }

void FakeGameServer::silence(const std::string& cmd) {
    // The nil reply suppresses the answer, but the request is still recorded and counted.
    handlers_[cmd] = [](const Request&) { return Value(); };
}

void FakeGameServer::delay(const std::string& cmd, double seconds) { delays_[cmd] = seconds; }

void FakeGameServer::answerInTurn(const std::string& cmd, std::vector<Value> replies) {
    // An empty list has no last reply to repeat, and size() - 1 would wrap round.
    if (replies.empty()) return silence(cmd);
    // List and position are shared, so copies of the handler go on from the same place.
    auto list = std::make_shared<std::vector<Value>>(std::move(replies));
    auto next = std::make_shared<std::size_t>(0);
    answer(cmd, [list, next](const Request&) {
        // With two replies, requests 1, 2, 3 and 4 get replies 1, 2, 2 and 2.
        Value reply = (*list)[std::min(*next, list->size() - 1)];
        ++*next;
        return reply;
    });
}

void FakeGameServer::loadScript(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open script " + file.string());
    std::stringstream ss;
    ss << in.rdbuf();
    Value script = engine::json::parse(ss.str());
    // null answers arrive as absent fields, so they are listed under "silent".
    Value answers = script.get("answers");
    if (answers.isTable())
        answers.asTable()->forEach([&](const Value& k, const Value& v) {
            if (!k.isString()) throw std::runtime_error(file.string() + ": an answer's command is not a text");
            // A list of replies (an empty one is no list) answers in turn.
            if (v.isTable() && v.length() > 0 && !v.get(Value(1LL)).isNil()) {
                std::vector<Value> replies;
                // Parsed lists are indexed from 1, with the last entry at length().
                for (std::size_t i = 1; i <= v.length(); ++i)
                    replies.push_back(v.get(Value(static_cast<long long>(i))));
                answerInTurn(k.asString(), std::move(replies));
            } else {
                answer(k.asString(), v);
            }
        });
    Value silent = script.get("silent");
    for (std::size_t i = 1; i <= silent.length(); ++i) silence(silent.get(Value(static_cast<long long>(i))).asString());
    Value delays = script.get("delays");
    if (delays.isTable())
        delays.asTable()->forEach([&](const Value& k, const Value& v) { delay(k.asString(), v.asNumber()); });
}

// ---- cues ----

std::string FakeGameServer::frame(const std::string& json) {
    std::string out;
    auto n = static_cast<std::uint32_t>(json.size());
    // Lowest byte first: a length of 300 is 0x12c and goes out as 2c 01 00 00.
    for (int i = 0; i < 4; ++i) out += static_cast<char>((n >> (8 * i)) & 0xff);
    return out + json;
}

void FakeGameServer::push(const std::string& cmd, Value fields) {
    Value msg = copyOf(fields);
    msg.set("cmd", cmd);
    std::string bytes = frame(engine::json::stringify(msg));
    for (auto& c : clients_) queue(c.id, bytes);
    // Sends at once, without waiting for the next frame.
    writeAll();
}

void FakeGameServer::sendRaw(const std::string& bytes) {
    for (auto& c : clients_) queue(c.id, bytes);
    writeAll();
}

void FakeGameServer::dropClients() {
    // The entries stay in the list, so the ids held by recorded requests and delayed answers are
    // never given to another client.
    for (auto& c : clients_) closeClient(c);
}

void FakeGameServer::refuseConnections(bool refuse) {
    if (refuse && listenFd_ >= 0) {
        ::close(listenFd_);
        // The -1 makes acceptAll() return early; clients already connected are not touched.
        listenFd_ = -1;
    } else if (!refuse && listenFd_ < 0) {
        listen();
    }
}

void FakeGameServer::pauseReading(bool pause) { paused_ = pause; }

// ---- records ----

std::vector<std::string> FakeGameServer::receivedCommands() const {
    std::vector<std::string> out;
    for (const auto& r : received_) out.push_back(r.cmd());
    return out;
}

int FakeGameServer::count(const std::string& cmd) const {
    int n = 0;
    for (const auto& r : received_) n += r.cmd() == cmd;
    return n;
}

const FakeGameServer::Request* FakeGameServer::last(const std::string& cmd) const {
    // Searches from the newest request. The pointer leads into the record list, so it may dangle
    // once another request is received.
    for (auto it = received_.rbegin(); it != received_.rend(); ++it)
        if (it->cmd() == cmd) return &*it;
    return nullptr;
}

int FakeGameServer::openClients() const {
    int n = 0;
    for (const auto& c : clients_) n += c.fd >= 0;
    return n;
}

// ---- work ----

void FakeGameServer::pump() {
    // Reading comes before writing, so a request without a delay is answered in the frame that
    // reads it.
    acceptAll();
    if (!paused_) readAll();
    double now = engine::Engine::get().time();
    // An answer queued at time 10 with a delay of 2 leaves in the first frame whose time is at
    // least 12.
    while (!due_.empty() && due_.front().at <= now) {
        queue(due_.front().client, due_.front().bytes);
        due_.pop_front();
    }
    writeAll();
}

void FakeGameServer::acceptAll() {
    if (listenFd_ < 0) return;
    for (;;) {
        int fd = ::accept(listenFd_, nullptr, nullptr);
        // Usually means that no connection is waiting any more.
        if (fd < 0) return;
        nonBlocking(fd);
        clients_.push_back(Client{++accepted_, fd, {}, {}});
    }
}

void FakeGameServer::readAll() {
    char buf[65536];
    for (std::size_t i = 0; i < clients_.size(); ++i) {
        for (;;) {
            Client& c = clients_[i];
            if (c.fd < 0) break;
            ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
            if (n > 0) {
                bytesReceived_ += static_cast<std::size_t>(n);
                c.in.append(buf, static_cast<std::size_t>(n));
                takeMessages(clients_[i]);
                continue;
            }
            // Zero means the client closed its end. A call that would block only means there is
            // nothing more this frame, so the connection stays.
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) closeClient(c);
            break;
        }
    }
}

void FakeGameServer::takeMessages(Client& c) {
    std::size_t at = 0;
    while (c.in.size() - at >= 4) {
        auto b = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(c.in[at + k])); };
        std::uint32_t n = b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24);
        // The frame is incomplete: with 120 of 300 bytes here, header and part stay buffered until
        // more arrives.
        if (c.in.size() - at - 4 < n) break;
        std::string text = c.in.substr(at + 4, n);
        // Moves past the frame before parsing, so bad JSON costs only that frame and the next one
        // is still read.
        at += 4 + n;
        Value body;
        try {
            body = engine::json::parse(standardJson(text));
        } catch (const std::exception& e) {
            faults_.push_back(std::string("bad JSON: ") + e.what());
            continue;
        }
        Request req{c.id, body};
        received_.push_back(req);
        answerRequest(req);
    }
    // Removes all consumed frames in one go and keeps an unfinished rest.
    c.in.erase(0, at);
}

void FakeGameServer::answerRequest(const Request& req) {
    Value seq = req.body.get("seqid");
    if (seq.isNil()) return;  // a message that wants no reply
    std::string cmd = req.cmd();
    Value fields;
    auto it = handlers_.find(cmd);
    if (it != handlers_.end()) {
        fields = it->second(req);
        // A handler can decline a single request by returning nil.
        if (fields.isNil()) return;
    } else {
        fields = Value::table();
        fields.set("err", 21002);
    }
    // Works on a copy, so a handler may return the same table again and again.
    Value reply = copyOf(fields);
    reply.set("cmd", "response");
    reply.set("seqid", seq);
    std::string bytes = frame(engine::json::stringify(reply));
    auto d = delays_.find(cmd);
    if (d != delays_.end() && d->second > 0)
        due_.push_back(Due{engine::Engine::get().time() + d->second, req.client, bytes});
    else
        queue(req.client, bytes);
}

void FakeGameServer::queue(int client, const std::string& bytes) {
    // Looks the client up by id, so a delayed answer to one that has left is dropped.
    for (auto& c : clients_)
        if (c.id == client && c.fd >= 0) c.out += bytes;
}

void FakeGameServer::writeAll() {
    for (auto& c : clients_) {
        while (c.fd >= 0 && !c.out.empty()) {
            // Without this flag, writing to a closed connection could raise SIGPIPE and end the
            // test process.
            ssize_t n = ::send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
            if (n > 0) {
                // A send may take only part of the buffer; the rest is tried again at once.
                c.out.erase(0, static_cast<std::size_t>(n));
                continue;
            }
            // The client's socket is full, so the remainder waits for a later round.
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
            closeClient(c);
        }
    }
}

void FakeGameServer::closeClient(Client& c) {
    // May be called again on a closed client, as the destructor does after dropClients().
    if (c.fd >= 0) ::close(c.fd);
    c.fd = -1;
    c.out.clear();
}

}  // namespace testsupport
