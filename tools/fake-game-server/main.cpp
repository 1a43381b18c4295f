// The scripted game server of the tests, for manual runs of the client:
//   fake-game-server [--port 9100] [--script tests/fixtures/desktop.json]
// It prints every request it receives (secrets left out) and answers from the script.

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "engine/Engine.hpp"
#include "kilnplugins/wick/protocols/jsondata.hpp"
#include "support/FakeGameServer.hpp"

namespace {
volatile std::sig_atomic_t quit = 0;
void onSignal(int) { quit = 1; }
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
