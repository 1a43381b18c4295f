/*
 * Gives each test its own fake game server and a throwaway resource root, in which the settings
 * and layouts are links into the source tree. SetUp starts the server first because the server
 * list it writes needs the address. Tests then drive the engine with runUntil, which polls a
 * condition between frames.
 */
#include "support/NetFixture.hpp"

#include <chrono>
#include <fstream>
#include <random>
#include <thread>

#include "engine/Files.hpp"

namespace testsupport {

void NetFixture::SetUp() {
    EngineFixture::SetUp();
    server_ = std::make_unique<FakeGameServer>();
    std::random_device rd;
    // Two random numbers in the name keep test processes running side by side out of each other's
    // folder.
    resDir_ = std::filesystem::temp_directory_path() / ("velmora-res-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(resDir_ / "launcher");
    std::filesystem::create_directory_symlink(sourceDir() / "res" / "settings", resDir_ / "settings");
    // The packaged layouts and pictures the screens build from.
    std::filesystem::create_directory_symlink(sourceDir() / "res" / "res", resDir_ / "res");
    engine::files::setResRoot(resDir_);
    writeServerList("[[\"" + server_->address() + "\", 1, \"测试服\", 1]]");
}

void NetFixture::TearDown() {
    EngineFixture::TearDown();
    server_.reset();
    std::error_code ec;
    // remove_all deletes the links themselves and does not follow them, so the source tree keeps
    // its files.
    std::filesystem::remove_all(resDir_, ec);
}

void NetFixture::writeServerList(const std::string& json) {
    std::ofstream(resDir_ / "launcher" / "serverlist.json", std::ios::binary) << json;
}

bool NetFixture::runUntil(const std::function<bool()>& done, int maxFrames, double dt) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        frames(1, dt);
        // Loopback delivery may take a moment of real time on some kernels.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return done();
}

std::string NetFixture::fixture(const std::string& name) {
    return (sourceDir() / "tests" / "fixtures" / name).string();
}

}  // namespace testsupport
