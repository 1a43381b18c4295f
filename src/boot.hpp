#pragma once
// The boot module's view of the screen: the logical width is brought into
// the range the layouts are made for, the height scaled alike.

namespace velmora::boot {

struct Area {
    double width, height;
    bool operator==(const Area&) const = default;
};

// 1280..1920 wide becomes 1280, 2048 and more 1024, less than 960 becomes 960;
// at most one rule applies and the rest stay as they are.
Area normaliseWidth(double width, double height);

}  // namespace velmora::boot

namespace velmora::boot {

// The boot module: normalises the content area, shows the spinner, runs the
// first update stage (framework and launcher files only), installs the
// resource filter and runs the launcher.
void run();

}  // namespace velmora::boot
