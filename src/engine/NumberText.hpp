#pragma once
// Numbers as the client writes them in display texts, logs and messages:
// whole numbers in plain digits at any size (no ".0", no exponent), so ids
// and amounts read back exactly; other reals with 14 significant digits.

#include <cstdint>
#include <string>

namespace engine {

class Value;

std::string numberText(double d);
std::string numberText(std::int64_t i);
// A number as above; any other value as Value::toString writes it.
std::string numberText(const Value& v);

}  // namespace engine
