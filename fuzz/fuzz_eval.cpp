// The table-literal reader on any text: a value or an EvalError, and what it
// reads is written back and read again to the same shape.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kilnplugins/Cycles.hpp"
#include "kilnplugins/stringize.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::Values values;
    try {
        values = velmora::eval(text);
    } catch (const velmora::EvalError&) {
        return 0;
    }
    auto again = velmora::stringize(values);
    if (!again) __builtin_trap();  // whatever was read can be written
    engine::Values back = velmora::eval(*again);
    if (back.size() != values.size() || velmora::stringize(back) != again) __builtin_trap();
    testsupport::breakCycles(values);
    testsupport::breakCycles(back);
    return 0;
}
