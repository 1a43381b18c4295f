#pragma once
// The small operations screens and widgets share: the countdown text, the
// scissor cut of a panel's drawing and touches, the sampler of scaled
// images, three ways of scrolling, the page layout of card grids, the short
// touch block against double taps and the dark modal backdrop.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Node.hpp"
#include "engine/Value.hpp"
#include "kilnplugins/gameui/ScrollView.hpp"
#include "kilnplugins/gameui/UIBase.hpp"
#include "kilnplugins/ui/ui.hpp"

namespace velmora::funcs {

// {left, top, width, height} in the node's own coordinates (y downward).
struct CutRect {
    double left = -40, top = -50, width = 340, height = 220;
};

// hh:mm:ss, the hours taken modulo 24; independent of the time zone.
std::string formatTime(double seconds);

// Clips the node's drawing and its touch node's children to the rectangle.
// The node must already have a touch node.
void createCut(const engine::Node::Ptr& node, CutRect rect = {});
// The same with a required rectangle ("需要给定裁剪范围" without one), drawn
// as an outline when asked. Nothing calls it.
void createCutOutlined(const engine::Node::Ptr& node, const std::optional<CutRect>& rect, bool outline = false);
// Scaled images drawn with linear filtering (the renderer's own filter).
void SamplerEffectPng(const engine::Node::Ptr& node);

// A scroll view of that size with its top-left corner at the father's
// origin; every touch release on it plays the list cue.
gameui::ScrollView::Ptr createScrollView(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& father, double width,
                                         double height);
// The father's touch node becomes a whole-screen catcher of drags that move
// the node along the axis within 0 … (rows − visibleRows) × lineHeight.
void createScroll(const gameui::WidgetPtr& father, const engine::Node::Ptr& moved, int rows, int visibleRows,
                  double lineHeight, char axis = 'y');
// A horizontally paged scroller: a new touch node under the father's node
// with the rectangle as its shape, pinned at the pins, clipped like createCut.
ui::NodePtr createScrollPage(const engine::Agent::Ptr& agent, const engine::Node::Ptr& moved,
                             const gameui::WidgetPtr& father, const std::vector<double>& pins, CutRect rect,
                             std::function<void(std::optional<int> page)> onPageEnd);
// The same under a plain node (which gets a touch node when it has none), with
// its own friction, pin friction and upper limit (none: the last pin + 20).
struct PageScrollTuning {
    double friction = 3500, pinFriction = 3500;
    std::optional<double> maxValue;
};
ui::NodePtr createScrollPage(const engine::Agent::Ptr& agent, const engine::Node::Ptr& moved,
                             const engine::Node::Ptr& father, const std::vector<double>& pins, CutRect rect,
                             std::function<void(std::optional<int> page)> onPageEnd, const PageScrollTuning& tuning);

// A card grid's page layout.
struct PageLayout {
    int num = 18;    // items per page
    int rownum = 3;  // rows per page
    double ccbWidth = 133, ccbHeight = 170;
    double pageW = 805;
};
// One item's place: page and count from 1, countIndex its place in the whole list from 1.
struct PageCell {
    engine::Value data;
    double x = 0, y = 0;
    gameui::WidgetPtr father;
    int count = 0, page = 0, countIndex = 0;
};
// page → count → cell.
using PageCells = std::map<int, std::map<int, PageCell>>;
// Lays the items out in pages and returns each page's pin, (page − 1) × pageW;
// an empty list gives one empty page.
std::vector<double> createPageValue(const gameui::WidgetPtr& father, const std::vector<engine::Value>& items,
                                    const PageLayout& layout, PageCells& cells);

inline constexpr double kFilterSeconds = 0.48;
// Blocks every touch for 0.48 s, timed on the agent (the current module's
// when none is given); the block ends on time also when that agent goes first.
void filterButtons(engine::Agent::Ptr agent = nullptr);

// The node becomes a modal backdrop: a whole-screen touch shape that takes
// taps, drags and holds, over a black fill at alpha 0.7 of at least the screen.
void createMask(const engine::Agent::Ptr& agent, const engine::Node::Ptr& node);

// Called by nothing; kept for the screens that may.
// The numbers between separators ("ui_mainLineDuplicate:给定参数strlist错误" for no text).
std::vector<double> parseStrList(const std::optional<std::string>& text, const std::string& separator);
// Green when need ≤ have, else red: the colour, have as an integer, white, "/", need.
std::string rebuildConditionString(double have, double need);
// An empty container widget under the father, kept as the father's current base.
gameui::WidgetPtr createUIBase(const gameui::WidgetPtr& father);
gameui::WidgetPtr nowUibase(const gameui::WidgetPtr& father);

}  // namespace velmora::funcs
