/*
 * Reads a named JSON file from res/settings under the source directory into an engine value, and
 * builds the typed match input from it, parsing afresh per call.
 */
#include "match/Samples.hpp"

#include <fstream>
#include <sstream>

#include "engine/Json.hpp"
#include "support/EngineFixture.hpp"

namespace matchtest {

engine::Value sampleRecord(const std::string& name) {
    std::ifstream in(testsupport::sourceDir() / "res" / "settings" / (name + ".json"));
    std::stringstream text;
    text << in.rdbuf();
    return engine::json::parse(text.str());
}

velmora::match::MatchInput sampleInput(const std::string& name) {
    return velmora::match::readMatchInput(sampleRecord(name), name);
}

}  // namespace matchtest
