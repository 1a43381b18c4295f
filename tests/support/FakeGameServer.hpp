#pragma once
// A scripted game server on loopback. It speaks the real framing (4-byte
// little-endian length, then JSON) over real sockets and runs on the
// engine's frames, so tests stay on the virtual clock: each frame it
// accepts, reads, answers what is due and writes.
//
// Answers are scripted per command: a fixed reply record (its fields are
// sent beside "cmd" "response" and the request's "seqid"), a handler, or
// silence. A command without a script gets {"err": 21002} (invalid command),
// as a real server would. Scripts can also come from a JSON file:
//   {"answers": {"cmd": {reply fields} or [{reply fields}, ...], ...},
//    "silent": ["cmd", ...], "delays": {"cmd": seconds}}
// A list answers in turn: the first request gets the first reply, and so on,
// the last repeating.
//
// Construct it after the engine fixture's SetUp (it hooks the engine's
// frames, which a reset clears).

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Dispatcher.hpp"
#include "engine/Value.hpp"

namespace testsupport {

class FakeGameServer {
public:
    struct Request {
        int client;          // accept order, from 1
        engine::Value body;  // the decoded request record
        std::string cmd() const { return body.get("cmd").asString(); }
    };
    // The reply fields for a request; nil for no answer.
    using Handler = std::function<engine::Value(const Request& req)>;

    // Listens on 127.0.0.1; port 0 lets the system pick one.
    explicit FakeGameServer(std::uint16_t port = 0);
    ~FakeGameServer();
    FakeGameServer(const FakeGameServer&) = delete;
    FakeGameServer& operator=(const FakeGameServer&) = delete;

    std::uint16_t port() const { return port_; }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

    // ---- script ----
    void answer(const std::string& cmd, engine::Value replyFields);
    void answer(const std::string& cmd, Handler handler);
    // Replies given in order, the last repeating.
    void answerInTurn(const std::string& cmd, std::vector<engine::Value> replies);
    void silence(const std::string& cmd);
    // Answers of that command wait this many seconds of engine time.
    void delay(const std::string& cmd, double seconds);
    // Reads a script file (tests/fixtures/...); throws on a bad file.
    void loadScript(const std::filesystem::path& file);

    // ---- cues ----
    void push(const std::string& cmd, engine::Value fields = {});
    // Bytes as given to every client (malformed frames, split frames).
    void sendRaw(const std::string& bytes);
    // Closes every client connection.
    void dropClients();
    // Stops listening (connects are refused) or listens again on the same port.
    void refuseConnections(bool refuse);
    // Stops reading from clients, so that their sends back up.
    void pauseReading(bool pause);

    // ---- records ----
    const std::vector<Request>& received() const { return received_; }
    std::vector<std::string> receivedCommands() const;
    int count(const std::string& cmd) const;
    const Request* last(const std::string& cmd) const;
    int accepted() const { return accepted_; }
    int openClients() const;
    std::size_t bytesReceived() const { return bytesReceived_; }
    // Protocol faults the server saw in what clients sent.
    const std::vector<std::string>& faults() const { return faults_; }

    // A frame as the server writes it.
    static std::string frame(const std::string& json);
    // One round of work; the engine's frames call it.
    void pump();

private:
    struct Client {
        int id;
        int fd;
        std::string in, out;
    };
    struct Due {
        double at;
        int client;
        std::string bytes;
    };
    void listen();
    void acceptAll();
    void readAll();
    void writeAll();
    void takeMessages(Client& c);
    void answerRequest(const Request& req);
    void queue(int client, const std::string& bytes);
    void closeClient(Client& c);

    int listenFd_ = -1;
    std::uint16_t port_ = 0;
    bool paused_ = false;
    int accepted_ = 0;
    std::size_t bytesReceived_ = 0;
    std::vector<Client> clients_;
    std::deque<Due> due_;
    std::map<std::string, Handler> handlers_;
    std::map<std::string, double> delays_;
    std::vector<Request> received_;
    std::vector<std::string> faults_;
    engine::ListenerId hook_ = 0;
};

}  // namespace testsupport
