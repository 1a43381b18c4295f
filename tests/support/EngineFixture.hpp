#pragma once
// Each test gets a fresh engine, a virtual clock, a temporary "data://"
// folder and the packaged "res://" folder, and can capture the console.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"

namespace testsupport {

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    engine::Engine& eng() { return engine::Engine::get(); }
    void frames(int n, double dt = 1.0 / 60.0) { eng().frames(n, dt); }
    void advance(double seconds, double dt = 1.0 / 60.0) { eng().advance(seconds, dt); }

    const std::filesystem::path& dataDir() const { return dataDir_; }
    // Lines printed to the console since the test started (or the last clear).
    const std::vector<std::string>& logLines() const { return log_; }
    void clearLog() { log_.clear(); }
    bool logContains(const std::string& text) const;

private:
    std::filesystem::path dataDir_;
    std::vector<std::string> log_;
    engine::log::Sink oldSink_;
};

// The repository's packaged resource folder.
std::filesystem::path sourceDir();

}  // namespace testsupport
