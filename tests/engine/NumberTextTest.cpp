/*
 * Checks the text form of values through a table of inputs and expected strings.
 */
#include "engine/NumberText.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <utility>

#include "engine/Value.hpp"

namespace {

using engine::Value;

TEST(NumberText, WholeNumbersPlainOtherRealsIn14Digits) {
    // 1.0 / 3 stops after 14 significant digits, and negative zero loses its sign. 1e20 is beyond
    // 64-bit integers yet prints in full. The smallest integer is written as a subtraction because
    // its digits alone overflow long long.
    const std::pair<Value, std::string> cases[] = {
        {Value(3), "3"},
        {Value(3.0), "3"},
        {Value(-0.0), "0"},
        {Value(0.1), "0.1"},
        {Value(1.0 / 3), "0.33333333333333"},
        {Value(1.5e-7), "1.5e-07"},
        {Value(1e20), "100000000000000000000"},
        {Value(9223372036854775807LL), "9223372036854775807"},
        {Value(-9223372036854775807LL - 1), "-9223372036854775808"},
        {Value(std::numeric_limits<double>::infinity()), "inf"},
        {Value("x"), "x"},
        {Value(), "nil"},
    };
    for (const auto& [v, text] : cases) EXPECT_EQ(engine::numberText(v), text) << text;
}

}  // namespace
