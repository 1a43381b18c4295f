/*
 * Gives each test its own engine state and data folder. SetUp resets the engine before configuring
 * it, since a later reset would undo that work; TearDown resets again, then restores the log sink
 * and deletes the folder.
 */
#include "support/EngineFixture.hpp"

#include <random>

#include "engine/Files.hpp"

namespace testsupport {

std::filesystem::path sourceDir() { return VELMORA_SOURCE_DIR; }

void EngineFixture::SetUp() {
    engine::resetAll();
    // Wall-clock time-outs follow the virtual clock unless a test sets its own.
    eng().setWallClock([] { return engine::Engine::get().time(); });
    std::random_device rd;
    // Two random numbers keep tests running side by side out of each other's folders.
    dataDir_ =
        std::filesystem::temp_directory_path() / ("velmora-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(dataDir_);
    engine::files::setDataRoot(dataDir_);
    engine::files::setResRoot(sourceDir() / "res");
    // The sink captures this fixture, so the old one must return before the fixture dies.
    oldSink_ = engine::log::setSink([this](std::string_view line) { log_.emplace_back(line); });
}

void EngineFixture::TearDown() {
    engine::resetAll();
    engine::log::setSink(std::move(oldSink_));
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
}

bool EngineFixture::logContains(const std::string& text) const {
    for (const auto& l : log_)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace testsupport
