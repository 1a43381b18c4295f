#pragma once
// The source tree's folders as benchmarks read them: the packaged res folder
// and the tests' JSON fixtures, so a benchmark runs on the data the tests use.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/Json.hpp"
#include "engine/Value.hpp"

namespace benchsupport {

// The build's own source path where it gives one: __FILE__ is relative to the
// build folder, so the benchmarks run from elsewhere found no fixture.
inline std::filesystem::path sourceRoot() {
#ifdef VELMORA_SOURCE_DIR
    return VELMORA_SOURCE_DIR;
#else
    return std::filesystem::path(__FILE__).parent_path().parent_path();
#endif
}

// A JSON file under tests/fixtures, e.g. "matchroad.json" or "match/input.json".
inline engine::Value fixtureJson(const std::string& relative) {
    std::ifstream in(sourceRoot() / "tests" / "fixtures" / relative);
    std::stringstream text;
    text << in.rdbuf();
    return engine::json::parse(text.str());
}

}  // namespace benchsupport
