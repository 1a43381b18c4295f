// The XML property-list reader on any text: a value or an error, never a
// crash; the quick reader of common documents and the general one agree on
// the value or the error.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "kilnplugins/Cycles.hpp"
#include "kilnplugins/plist.hpp"
#include "support/SameValue.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    if (text.compare(0, 8, "bplist00") == 0) return 0;  // the binary target's
    std::string quickError, generalError;
    engine::Value quick, general;
    try {
        quick = velmora::plist::parse(text);
    } catch (const std::runtime_error& e) {
        quickError = e.what();
    }
    try {
        general = velmora::plist::parseXmlExactly(text);
    } catch (const std::runtime_error& e) {
        generalError = e.what();
    }
    if (quickError != generalError || !testsupport::sameValue(quick, general)) __builtin_trap();
    testsupport::breakCycles({quick, general});
    return 0;
}
