// The scripted game server of the tests, for manual runs of the client:
//   fake-game-server [--port 9100] [--script tests/fixtures/desktop.json]
// It prints every request it receives (secrets left out) and answers from the script.

#include <chrono>
#include <csignal>
#include <fstream>
#include <memory>
#include <sstream>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "engine/Engine.hpp"
#include "engine/Json.hpp"
#include "kilnplugins/wick/protocols/jsondata.hpp"
#include "support/FakeGameServer.hpp"

namespace {
volatile std::sig_atomic_t quit = 0;
void onSignal(int) { quit = 1; }
// The tutorial's marks last for the rest of the run: "user.guidedone" adds
// its id to the map "user.guideinfo" answers, so a manual run goes on where it stopped.
void keepGuideMarks(testsupport::FakeGameServer& server, const std::string& script) {
    auto map = std::make_shared<engine::Value>(engine::Value::table());
    try {
        std::ifstream in(script);
        std::stringstream text;
        text << in.rdbuf();
        engine::Value answer = engine::json::parse(text.str()).get("answers").get("user.guideinfo");
        if (answer.isTable() && answer.length() > 0) answer = answer.get(engine::Value(1));
        if (answer.get("retval").isTable()) *map = answer.get("retval");
    } catch (const std::exception&) {
    }
    server.answer("user.guideinfo", [map](const testsupport::FakeGameServer::Request&) {
        engine::Value r = engine::Value::table();
        r.set("retval", *map);
        return r;
    });
    server.answer("user.guidedone", [map](const testsupport::FakeGameServer::Request& req) {
        engine::Value idx = req.body.get("idx");
        map->set(engine::Value(idx.isNumber() ? std::to_string(idx.asInt()) : idx.toString()), engine::Value(1));
        engine::Value r = engine::Value::table();
        r.set("retval", engine::Value(1));
        return r;
    });
}
}  // namespace

int main(int argc, char** argv) {
    std::uint16_t port = 9100;
    std::string script = std::string(VELMORA_SOURCE_DIR) + "/tests/fixtures/desktop.json";
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string flag = argv[i];
        if (flag == "--port")
            port = static_cast<std::uint16_t>(std::strtoul(argv[i + 1], nullptr, 10));
        else if (flag == "--script")
            script = argv[i + 1];
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    try {
        testsupport::FakeGameServer server(port);
        server.loadScript(script);
        keepGuideMarks(server, script);
        std::cout << "fake game server on " << server.address() << " with " << script << std::endl;
        auto& eng = engine::Engine::get();
        std::size_t shown = 0;
        while (!quit) {
            eng.frame(1.0 / 60.0);
            for (; shown < server.received().size(); ++shown) {
                const auto& r = server.received()[shown];
                std::cout << "client " << r.client << ": " << velmora::wick::jsondata::logText(r.body) << std::endl;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    } catch (const std::exception& e) {
        std::cerr << "fake-game-server: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
