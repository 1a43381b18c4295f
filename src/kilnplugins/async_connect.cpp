/*
 * Starts a non-blocking connect and watches it from a per-frame listener on the root agent until
 * it ends. The listener and the caller's handle share one Pending record; poll() reads the
 * socket's state and goes through fail() or straight to finish(), which reports the outcome. The
 * handle's cancel() ends the same record without a report.
 */
#include "kilnplugins/async_connect.hpp"

#include "engine/Engine.hpp"

namespace velmora {

struct AsyncConnectHandle::Pending {
    std::unique_ptr<engine::net::Socket> socket;
    AsyncConnectCallback callback;
    // Weak, since the agent's listener owns this record and a strong pointer back would form a
    // cycle.
    std::weak_ptr<engine::Agent> agent;
    engine::ListenerId check = 0;
    std::string earlyError;  // a connect that failed before the first check
    double started = 0;      // wall-clock seconds
    bool done = false;

    void stopChecking() {
        if (auto a = agent.lock(); a && check) a->enterFrame.remove(check);
        check = 0;
    }
    // Sets done and drops the listener before calling out, so inside the callback pending() is
    // false and cancel() does nothing.
    void finish(std::unique_ptr<engine::net::Socket> s, const std::string& error) {
        done = true;
        stopChecking();
        AsyncConnectCallback cb = std::move(callback);
        if (cb) cb(std::move(s), error);
    }
    void poll() {
        if (done) return;
        if (!earlyError.empty()) return fail(earlyError);
        using engine::net::Socket;
        switch (socket->pollConnect()) {
            case Socket::ConnectState::InProgress:
                // The time-out is tested only while the connect is in progress, so one that
                // completes on a late frame still counts as connected.
                if (engine::Engine::get().wallTime() - started >= Socket::connectTimeout())
                    fail(Socket::errorText(Socket::timedOutCode()));
                return;
            case Socket::ConnectState::Connected: return finish(std::move(socket), {});
            case Socket::ConnectState::Failed: {
                std::string text = socket->lastErrorText();
                return fail(text.empty() ? "Connect error!" : text);
            }
        }
    }
    void fail(const std::string& text) {
        if (socket) socket->close();
        socket.reset();
        finish(nullptr, text);
    }
};

// An empty or finished handle returns at once; otherwise the callback is dropped uncalled.
void AsyncConnectHandle::cancel() {
    if (!pending_ || pending_->done) return;
    pending_->done = true;
    pending_->stopChecking();
    if (pending_->socket) pending_->socket->close();
    pending_->socket.reset();
    pending_->callback = nullptr;
}

bool AsyncConnectHandle::pending() const { return pending_ && !pending_->done; }

AsyncConnectHandle async_connect(const std::string& host, std::uint16_t port, AsyncConnectCallback callback) {
    auto p = std::make_shared<AsyncConnectHandle::Pending>();
    p->callback = std::move(callback);
    p->socket = std::make_unique<engine::net::Socket>();
    auto state = engine::net::Socket::ConnectState::Failed;
    if (p->socket->open() && p->socket->setNonBlocking()) state = p->socket->connect(host, port);
    if (state == engine::net::Socket::ConnectState::Connected) {
        // An immediate success calls back before this function returns. No listener exists yet and
        // check is 0, so stopChecking() has nothing to remove.
        p->finish(std::move(p->socket), {});
        return AsyncConnectHandle();  // nothing left to cancel
    }
    if (state == engine::net::Socket::ConnectState::Failed) {
        // Reported from the first check, so the callback never runs inside this call.
        std::string text = p->socket->lastErrorText();
        p->earlyError = text.empty() ? "Connect error!" : text;
    }
    auto agent = engine::Engine::get().root();
    p->agent = agent;
    p->started = engine::Engine::get().wallTime();
    // The listener owns the pending connect until it finishes.
    p->check = agent->enterFrame.add([p](double, double) { p->poll(); });
    return AsyncConnectHandle(p);
}

}  // namespace velmora
