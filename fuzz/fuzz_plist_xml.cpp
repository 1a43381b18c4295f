// The XML property-list reader on any text: a value or an error, never a crash.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "kilnplugins/Cycles.hpp"
#include "kilnplugins/plist.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    if (text.compare(0, 8, "bplist00") == 0) return 0;  // the binary target's
    try {
        testsupport::breakCycles({velmora::plist::parse(text)});
    } catch (const std::runtime_error&) {
    }
    return 0;
}
