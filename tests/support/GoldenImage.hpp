#pragma once
// Compares a rendered picture with a golden PNG under tests/golden/, within a
// tolerance per channel. With VELMORA_UPDATE_GOLDEN=1 in the environment the
// golden is written instead (look at it before committing). A mismatch
// leaves the actual picture beside the build for inspection.

#include <gtest/gtest.h>

#include <string>

#include "engine/Image.hpp"

namespace testsupport {

struct ImageDiff {
    bool sameSize = false;
    long differing = 0;  // pixels with a channel beyond the tolerance
    int maxDelta = 0;
};
ImageDiff compareImages(const engine::Image& a, const engine::Image& b, int tolerance);

// At most `maxFraction` of the pixels may differ by more than `tolerance`.
::testing::AssertionResult matchesGolden(const engine::Image& actual, const std::string& name, int tolerance = 6,
                                         double maxFraction = 0.001);

}  // namespace testsupport
