/*
 * Checks normaliseWidth on seven view sizes: 1920x1080 becomes 1280x720 and 800x480 becomes
 * 960x576, each keeping its shape, while 2000x1200 stays as it is.
 */
#include "boot.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Boot, WidthNormalisation) {
    using velmora::boot::Area;
    struct Case {
        Area view, content;
    } cases[] = {
        {{1920, 1080}, {1280, 720}},  {{2048, 1536}, {1024, 768}}, {{800, 480}, {960, 576}}, {{1024, 768}, {1024, 768}},
        {{2000, 1200}, {2000, 1200}}, {{1280, 800}, {1280, 800}},  {{960, 640}, {960, 640}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(velmora::boot::normaliseWidth(c.view.width, c.view.height), c.content) << c.view.width;
    }
}

}  // namespace
