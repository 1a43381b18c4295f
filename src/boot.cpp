#include "boot.hpp"

namespace velmora::boot {

Area normaliseWidth(double w, double h) {
    if (w >= 1280 && w <= 1920) return {1280, h / w * 1280};
    if (w >= 2048) return {1024, h / w * 1024};
    if (w < 960 && w > 0) return {960, h / w * 960};
    return {w, h};
}

}  // namespace velmora::boot
