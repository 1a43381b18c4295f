// A layout document in any bytes (XML or binary): a tree or an error, never a crash.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "kilnplugins/Cycles.hpp"
#include "kilnplugins/gameui/ccb_converter.hpp"
#include "kilnplugins/plist.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    engine::Value doc;
    try {
        doc = velmora::plist::parse(text);
        if (doc.isTable()) doc.set("filepath", "fuzz.ccb");
        velmora::ccb_converter::convertCCBToKilnUI(doc);
    } catch (const std::runtime_error&) {
    }
    testsupport::breakCycles({doc});
    return 0;
}
