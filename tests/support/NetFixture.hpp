#pragma once
// The engine fixture with a scripted game server on loopback and a packaged
// folder whose server list points at it ("res://settings/" is the real one).

#include <functional>
#include <memory>
#include <string>

#include "support/EngineFixture.hpp"
#include "support/FakeGameServer.hpp"
#include "support/HttpServer.hpp"

namespace testsupport {

class NetFixture : public EngineFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    FakeGameServer& server() { return *server_; }
    // Replaces "res://launcher/serverlist.json"; the session reads it on first use.
    void writeServerList(const std::string& json);
    // Runs frames until the condition holds; false after maxFrames.
    bool runUntil(const std::function<bool()>& done, int maxFrames = 600, double dt = 1.0 / 60.0);
    static std::string fixture(const std::string& name);

private:
    std::unique_ptr<FakeGameServer> server_;
    std::filesystem::path resDir_;
};

}  // namespace testsupport
