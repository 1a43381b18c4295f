/*
 * Reads a match fixture from the source tree on every call and parses it into a new Value, which
 * the caller may change.
 */
#include "match/InputRecord.hpp"

#include <fstream>
#include <sstream>

#include "engine/Json.hpp"
#include "support/EngineFixture.hpp"

namespace matchtest {

engine::Value inputRecord() { return fixtureRecord("input.json"); }

engine::Value fixtureRecord(const char* file) {
    std::ifstream in(testsupport::sourceDir() / "tests" / "fixtures" / "match" / file);
    std::stringstream text;
    text << in.rdbuf();
    return engine::json::parse(text.str());
}

}  // namespace matchtest
