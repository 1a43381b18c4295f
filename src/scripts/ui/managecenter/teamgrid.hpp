#pragma once
// The grid the equipment list and the warehouse share: 7 cells a row, each
// 134 x 186, in a clipped vertical scroll view 938 x 558.

#include <utility>

namespace velmora::teamgrid {

inline constexpr int kColumns = 7;
inline constexpr double kCellW = 134, kCellH = 186, kViewW = 938, kViewH = 558;

// Cell c (from 1): its top-left corner in the scroll content.
std::pair<double, double> cell(int c);
// Rows for n cells, and the content's height.
int rows(int n);
double contentHeight(int n);

}  // namespace velmora::teamgrid
