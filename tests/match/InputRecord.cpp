#include "match/InputRecord.hpp"

#include <fstream>
#include <sstream>

#include "engine/Json.hpp"
#include "support/EngineFixture.hpp"

namespace matchtest {

engine::Value inputRecord() {
    std::ifstream in(testsupport::sourceDir() / "tests" / "fixtures" / "match" / "input.json");
    std::stringstream text;
    text << in.rdbuf();
    return engine::json::parse(text.str());
}

}  // namespace matchtest
