#include "desktopRun.hpp"

#include <gtest/gtest.h>

namespace {

namespace desktopRun = velmora::desktopRun;
constexpr long kEvery = desktopRun::kHeadlessDrawEvery;

// Which frames the frame loop draws: all of a window's; of a headless run
// the first, one in kHeadlessDrawEvery, and the last of a counted run.
struct Case {
    long frame, frames;
    bool headless, drawn;
};
const Case kCases[] = {
    {0, -1, false, true},
    {1, -1, false, true},
    {kEvery + 1, 3, false, true},
    {0, -1, true, true},
    {1, -1, true, false},
    {kEvery - 1, -1, true, false},
    {kEvery, -1, true, true},
    {3 * kEvery, -1, true, true},
    {3 * kEvery + 1, -1, true, false},
    {2, 3, true, true},
    {1, 3, true, false},
    {kEvery + 4, kEvery + 5, true, true},
    {kEvery + 4, kEvery + 6, true, false},
};

TEST(DesktopRunTest, AWindowDrawsEveryFrameAndAHeadlessRunOneInSoManyAndItsLast) {
    for (const auto& c : kCases)
        EXPECT_EQ(desktopRun::drawsFrame(c.frame, c.frames, c.headless), c.drawn)
            << "frame " << c.frame << " of " << c.frames << (c.headless ? ", headless" : ", in a window");
    int drawn = 0;
    for (long n = 0; n < 60 * kEvery; ++n) drawn += desktopRun::drawsFrame(n, -1, true);
    EXPECT_EQ(drawn, 60);
}

}  // namespace
