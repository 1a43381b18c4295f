#include "scripts/logic/noticePort.hpp"

#include "engine/Log.hpp"

namespace velmora::noticePort {

namespace {

// Before the screens' side is linked in, or in a build without it.
class LoggedNotices : public Port {
public:
    void confirm(engine::Agent::Ptr, Dialog dialog, const engine::Value& content, std::function<void()>) override {
        engine::log::print("notice " + std::to_string(static_cast<int>(dialog)) + ": " +
                           (content.isString() ? content.asString() : content.toString()));
    }
    void busy() override {}
    void idle() override {}
    void alert(const std::string& text) override { engine::log::print("notice: " + text); }
    void count(Count, int) override {}
    void cardsSold() override {}
    void notices(std::vector<std::string>&) override {}
};

std::shared_ptr<Port>& installed() {
    static std::shared_ptr<Port> p;  // installed once per run, kept across resets
    return p;
}

}  // namespace

std::shared_ptr<Port> install(std::shared_ptr<Port> port) {
    std::swap(installed(), port);
    return port;
}

std::shared_ptr<Port> port() {
    static const auto logged = std::make_shared<LoggedNotices>();
    auto p = installed();
    return p ? p : logged;
}

}  // namespace velmora::noticePort
