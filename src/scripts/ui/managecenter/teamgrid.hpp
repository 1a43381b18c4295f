#pragma once
// What the equipment list and the warehouse share: the grid of 7 cells a
// row, each 134 x 186, in a clipped vertical scroll view 938 x 558, and the
// screen over a layout with a close button.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Agent.hpp"
#include "kilnplugins/gameui/ScrollView.hpp"
#include "scripts/global.hpp"
#include "scripts/ui/component/dailyWidgets.hpp"

namespace velmora::teamgrid {

inline constexpr int kColumns = 7;
inline constexpr double kCellW = 134, kCellH = 186, kViewW = 938, kViewH = 558;

// Cell c (from 1): its top-left corner in the scroll content.
std::pair<double, double> cell(int c);
// Rows for n cells, and the content's height.
int rows(int n);
double contentHeight(int n);

// A new scroll view of the grid's size in the holder.
gameui::ScrollView::Ptr newView(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& holder);
// With n cells placed: the content's size, vertical scrolling and clipping; the notice shows when n is 0.
void finish(const gameui::ScrollView::Ptr& view, int n, const gameui::WidgetPtr& notice);

// A grid screen's building: the layout on a stage of its own, the close
// button (with the shared close cue) that hides it, the layout gone with the agent.
template <class S>
std::shared_ptr<S> makeScreen(const engine::Agent::Ptr& agent, const char* uri,
                              const std::vector<const char*>& required, const char* close) {
    auto s = std::make_shared<S>();
    s->buildLayout(agent, uri, required);
    std::weak_ptr<S> weak = s;
    registerSelectors(s->layout.selectors, {{close, [weak] {
                                                 if (auto p = weak.lock()) p->hide();
                                             }}});
    debugSelectors(s->layout.selectors);
    agent->destroyed.add([weak] {
        if (auto p = weak.lock()) p->layout.remove();
    });
    return s;
}

}  // namespace velmora::teamgrid
