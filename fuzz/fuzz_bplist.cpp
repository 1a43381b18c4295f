// The binary property-list reader on any bytes after its signature: a value
// or a clear error, never a read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "kilnplugins/Cycles.hpp"
#include "kilnplugins/plist.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text = "bplist00" + std::string(reinterpret_cast<const char*>(data), size);
    try {
        testsupport::breakCycles({velmora::plist::parse(text)});
    } catch (const velmora::plist::PlistError&) {
    }
    return 0;
}
