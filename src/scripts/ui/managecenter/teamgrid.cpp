#include "scripts/ui/managecenter/teamgrid.hpp"

namespace velmora::teamgrid {

std::pair<double, double> cell(int c) {
    int r = (c + kColumns - 1) / kColumns;
    int l = c - kColumns * (r - 1);
    return {(l - 1) * kCellW, (r - 1) * kCellH};
}

int rows(int n) { return n <= 0 ? 0 : (n + kColumns - 1) / kColumns; }

double contentHeight(int n) { return rows(n) * kCellH; }

}  // namespace velmora::teamgrid
