/*
 * Turns a running cell number into a grid position and sizes the scroll view around the cells
 * placed.
 */
#include "scripts/ui/managecenter/teamgrid.hpp"

#include "scripts/support/functions.hpp"

namespace velmora::teamgrid {

// Cell 9 is in row (9 + 6) / 7 = 2, column 2, so its corner is (134, 186).
std::pair<double, double> cell(int c) {
    int r = (c + kColumns - 1) / kColumns;
    int l = c - kColumns * (r - 1);
    return {(l - 1) * kCellW, (r - 1) * kCellH};
}

// Rounds up: 15 cells need 3 rows.
int rows(int n) { return n <= 0 ? 0 : (n + kColumns - 1) / kColumns; }

double contentHeight(int n) { return rows(n) * kCellH; }

gameui::ScrollView::Ptr newView(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& holder) {
    return funcs::createScrollView(agent, holder, kViewW, kViewH);
}

void finish(const gameui::ScrollView::Ptr& view, int n, const gameui::WidgetPtr& notice) {
    if (notice) n == 0 ? notice->show() : notice->hide();
    view->setContentSize(kViewW, contentHeight(n));
    view->setScroll();
    view->setScissor();
}

}  // namespace velmora::teamgrid
