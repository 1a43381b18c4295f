/*
 * Builds small behaviours onto nodes and widgets the caller already has: cuts, scrollers, a touch
 * block, a backdrop, page positions and display text. Scrolling is wired through a pair of
 * callbacks that turn the moved node's position into a scroll value and back, holding the node
 * weakly. Both page scrollers end in the overload that takes a plain node, which finishes with
 * createCut and so must see to a touch node first. The base containers are the one thing
 * remembered between calls, in a module state that createUIBase writes and nowUibase reads.
 */
#include "scripts/support/functions.hpp"

#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/Engine.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/globals.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/lang_ex.hpp"
#include "kilnplugins/ui/gestures.hpp"
#include "launcher/sessionLinks.hpp"
#include "scripts/ui/soundDispose.hpp"

namespace velmora::funcs {

namespace {
// The entries are weak, so this map never keeps a base container alive.
struct State {
    // The current base container of each father that made one.
    std::map<const gameui::UIBase*, std::weak_ptr<gameui::UIBase>> bases;
};
State& state() { return engine::moduleState<State>(); }

// Corners instead of sizes: the default CutRect becomes left -40, top -50, right 300, bottom 170.
// shapeOf passes width and height on unchanged, so the two must not be swapped.
engine::Rect engineRect(const CutRect& r) { return {r.left, r.top, r.left + r.width, r.top + r.height}; }
ui::ShapePtr shapeOf(const CutRect& r) { return std::make_shared<ui::Rect>(r.left, r.top, r.width, r.height); }

// Rounds toward minus infinity, where a plain cast would round toward zero: -0.5 gives -1.
long long whole(double v) { return static_cast<long long>(std::floor(v)); }
}  // namespace

// Fractions of a second are dropped first, then each part is taken from the whole seconds: 90061 s
// is 25 h, 1 min and 1 s, and gives "01:01:01" because the hours wrap at 24.
std::string formatTime(double seconds) {
    long long s = whole(seconds);
    // The second modulo keeps the result from 0 to m - 1 for a negative operand too, so no part
    // prints a minus sign and the text always fits the buffer.
    auto mod = [](long long a, long long m) { return ((a % m) + m) % m; };
    char text[16];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", mod(s / 3600, 24), mod(s / 60, 60), mod(s, 60));
    return text;
}

// Drawing and touches are clipped separately, and both need the same rectangle, or hidden parts
// could still be touched. Both checks come before the first change, so a missing touch node does
// not leave the node half clipped.
void createCut(const engine::Node::Ptr& node, CutRect rect) {
    check(node != nullptr, "createCut needs a node");
    auto touch = ui::touchNodeOf(node);
    check(touch != nullptr, "createCut needs the node's touch node");
    node->addScissor(engineRect(rect));
    touch->withScissor(shapeOf(rect));
}

void createCutOutlined(const engine::Node::Ptr& node, const std::optional<CutRect>& rect, bool outline) {
    if (!rect) raise("需要给定裁剪范围");
    createCut(node, *rect);
    if (!outline) return;
    auto line = engine::Node::create();
    CutRect r = *rect;
    // The rectangle is captured by value, since the drawing function outlives this call.
    line->setPresentation(std::make_shared<engine::DrawFunction>(
        [r](engine::Canvas& c) { c.drawRect(r.left, r.top, r.left + r.width, r.top + r.height); }));
    node->addChild(line);
}

// A null node is passed over here, while createCut treats it as an error.
void SamplerEffectPng(const engine::Node::Ptr& node) {
    if (node) node->setSampler(engine::Sampler::Wrap);
}

gameui::ScrollView::Ptr createScrollView(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& father, double width,
                                         double height) {
    layout::WidgetData args;
    args.anchorx = -0.5;
    args.anchory = -0.5;
    args.width = width;
    args.height = height;
    auto view = gameui::newScrollView(agent, father, args);
    // A view without a touch node is still returned, just without the cue.
    if (view && view->touchNode)
        view->touchNode->catchTouch()->events().evTouchUp.add(
            [](const engine::Node::Ptr&, ui::TouchEvent*) { soundDispose::universal_002(); });
    return view;
}

// The scroll value is the distance the node has moved from where it stood at this call, so place
// the node at its start before calling. With 10 rows, 4 visible and a line height of 50 the limit
// is 300; a node that started at y 20 then ends at y -280.
void createScroll(const gameui::WidgetPtr& father, const engine::Node::Ptr& moved, int rows, int visibleRows,
                  double lineHeight, char axis) {
    check(father && father->touchNode && moved, "createScroll needs a built father and a node to move");
    // Any letter other than 'x' scrolls vertically.
    bool onY = axis != 'x';
    auto orgPos = moved->position();
    double rest = onY ? orgPos.y : orgPos.x;
    // The callbacks live on with the father's touch node; a weak reference lets the moved node go
    // before it. Reading then gives 0 and writing does nothing.
    std::weak_ptr<engine::Node> weak = moved;
    ui::ScrollArgs a;
    a.axis = onY ? "y" : "x";
    a.friction = 1000;
    a.maxVelocity = 1500;
    a.minValue = 0;
    // When all rows fit, both limits are 0 and the node has nowhere to scroll.
    a.maxValue = rows > visibleRows ? (rows - visibleRows) * lineHeight : 0;
    a.getPosition = [weak, rest, onY] {
        auto n = weak.lock();
        return n ? rest - (onY ? n->position().y : n->position().x) : 0.0;
    };
    a.setPosition = [weak, rest, onY](double p) {
        if (auto n = weak.lock()) {
            auto at = n->position();
            // The other axis keeps the position it has now, not the one it had when the scroller
            // was made.
            onY ? n->setPosition(at.x, rest - p) : n->setPosition(rest - p, at.y);
        }
    };
    father->touchNode->withShape(std::make_shared<ui::ScreenMask>())->catchScroll(a);
}

// Passes the widget's node on with the default tuning, so the upper limit is the last pin + 20.
ui::NodePtr createScrollPage(const engine::Agent::Ptr& agent, const engine::Node::Ptr& moved,
                             const gameui::WidgetPtr& father, const std::vector<double>& pins, CutRect rect,
                             std::function<void(std::optional<int> page)> onPageEnd) {
    check(father && father->getNode() && moved, "createScrollPage needs a built father and a node to move");
    return createScrollPage(agent, moved, father->getNode(), pins, rect, std::move(onPageEnd), {});
}

// The scroll value is simply the negated x of the moved node: the pin 805 is reached at x -805.
// Unlike createScroll it keeps no start offset, so the node's x must be 0 where the value 0 is
// meant.
ui::NodePtr createScrollPage(const engine::Agent::Ptr& agent, const engine::Node::Ptr& moved,
                             const engine::Node::Ptr& father, const std::vector<double>& pins, CutRect rect,
                             std::function<void(std::optional<int> page)> onPageEnd, const PageScrollTuning& tuning) {
    check(father && moved, "createScrollPage needs a father and a node to move");
    // The closing createCut demands a touch node on the father; without this line a plain node
    // would fail there, after the scroller had already been added.
    if (!ui::touchNodeOf(father)) ui::registerNode(agent, father);
    auto holder = engine::Node::create();
    father->addChild(holder);
    auto touch = ui::registerNode(agent, holder)->withShape(shapeOf(rect));
    std::weak_ptr<engine::Node> weak = moved;
    ui::ScrollArgs a;
    a.axis = "x";
    a.rtAgent = agent;
    a.friction = tuning.friction;
    a.pinGravity = 10000;
    a.pinFriction = tuning.pinFriction;
    a.pinlist = pins;
    // Together with the upper limit this leaves 20 units of play beyond the outer pins: pins 0,
    // 805 and 1610 give a range of -20 to 1630. Without pins the range is -20 to 20. A limit from
    // the tuning is taken as given, with no 20 added.
    a.minValue = -20;
    a.maxValue = tuning.maxValue ? *tuning.maxValue : (pins.empty() ? 0 : pins.back()) + 20;
    a.maxVelocity = 2000;
    a.getPosition = [weak] {
        auto n = weak.lock();
        return n ? -n->position().x : 0.0;
    };
    a.setPosition = [weak](double p) {
        if (auto n = weak.lock()) n->setPosition(-p, n->position().y);
    };
    touch->catchScroll(a);
    if (onPageEnd)
        touch->events().evScrollEnd.add(
            [onPageEnd](const engine::Node::Ptr&, std::optional<int> page) { onPageEnd(page); });
    createCut(father, rect);
    return touch;
}

// Fills each page row by row. With the default layout there are 6 columns, so item 20 of 20 is
// count 2 on page 2: row 1, column 2, x = 133 + 805 = 938, y = 0. Existing entries in cells are
// not cleared first, so pass an empty map for a fresh layout.
std::vector<double> createPageValue(const gameui::WidgetPtr& father, const std::vector<engine::Value>& items,
                                    const PageLayout& layout, PageCells& cells) {
    // The lower bounds of 1 keep the divisions below from dividing by zero, also when a page holds
    // fewer items than it has rows.
    int perPage = std::max(1, layout.num);
    int columns = std::max(1, layout.num / std::max(1, layout.rownum));
    int pages = items.empty() ? 1 : int((items.size() + perPage - 1) / perPage);
    std::vector<double> pins;
    for (int page = 1; page <= pages; ++page) {
        pins.push_back((page - 1) * layout.pageW);
        // Creates the page's entry even if no cell follows, so an empty list still has page 1 in
        // the map.
        cells[page];
        for (int count = 1; count <= perPage; ++count) {
            std::size_t n = std::size_t(page - 1) * perPage + count;
            if (n > items.size()) break;
            // Division rounded up: with 6 columns, counts 1 to 6 are row 1 and count 7 starts row
            // 2.
            int row = (count + columns - 1) / columns;
            int column = count - (row - 1) * columns;
            PageCell c;
            c.data = items[n - 1];
            c.x = (column - 1) * layout.ccbWidth + (page - 1) * layout.pageW;
            c.y = (row - 1) * layout.ccbHeight;
            c.father = father;
            c.count = count;
            c.page = page;
            c.countIndex = int(n);
            cells[page][count] = std::move(c);
        }
    }
    return pins;
}

// The block is ended by whichever timer comes first, the agent's or the one started on the root
// agent. Both run the same closure on one shared handle.
void filterButtons(engine::Agent::Ptr agent) {
    if (!agent || agent->removed()) agent = sessionLinks::currentModuleAgent();
    auto handle = std::make_shared<std::optional<ui::FilterHandle>>(ui::filter({}));
    // Emptying the handle makes a second call do nothing, so the block is cancelled once.
    auto end = [handle] {
        if (*handle) (*handle)->cancel();
        handle->reset();
    };
    auto root = engine::Engine::get().root();
    // The start is read from the root's clock because the remaining time is worked out on that
    // clock later: an agent destroyed after 0.2 s leaves 0.28 s to run on the root.
    double started = root->time();
    auto timer = agent->timeout(kFilterSeconds, end);
    // The block outlives its agent: the rest of its time runs on the root agent.
    std::weak_ptr<engine::Agent> weak = agent;
    agent->destroyed.add([handle, end, started, timer, weak] {
        (void)timer;
        // An empty handle means that the block has already ended and no further timer is needed.
        if (!*handle) return;
        auto r = engine::Engine::get().root();
        r->timeout(std::max(0.0, kFilterSeconds - (r->time() - started)), end);
    });
}

void createMask(const engine::Agent::Ptr& agent, const engine::Node::Ptr& node) {
    check(node != nullptr, "createMask needs a node");
    // A touch node the node already has is reused, and its shape is replaced by the whole screen.
    auto touch = ui::getOrRegisterNode(agent, node)->withShape(std::make_shared<ui::ScreenMask>())->withCover();
    touch->catchTap()->catchDrag()->catchHold();
    // The size is copied now, so a later change of these globals does not resize the backdrop. The
    // fill extends by it to both sides of the node's origin.
    double w = globals().cw, h = globals().ch;
    node->setPresentation(
        std::make_shared<engine::DrawFunction>([w, h](engine::Canvas& c) { c.fillRect(-w, -h, w, h); }));
    node->setMaskColor(engine::Color{0, 0, 0, 0.7f});
}

// Empty pieces are skipped: "1,,2" split at "," gives 1 and 2. A piece that does not start with a
// number counts as 0, and an empty separator makes the whole text one piece.
std::vector<double> parseStrList(const std::optional<std::string>& text, const std::string& separator) {
    if (!text) raise("ui_mainLineDuplicate:给定参数strlist错误");
    std::vector<double> out;
    std::size_t i = 0;
    while (i <= text->size()) {
        std::size_t end = separator.empty() ? std::string::npos : text->find(separator, i);
        if (end == std::string::npos) end = text->size();
        std::string piece = text->substr(i, end - i);
        if (!piece.empty()) out.push_back(std::strtod(piece.c_str(), nullptr));
        // Moves on by at least 1 even for an empty separator, which is what ends the loop.
        i = end + std::max<std::size_t>(separator.size(), 1);
    }
    return out;
}

// The comparison uses the unrounded amount and only the text is floored: have 4.9 against need 5
// is red and shows 4.
std::string rebuildConditionString(double have, double need) {
    std::string colour = need <= have ? "|cff00ff00" : "|cffff0000";
    return colour + std::to_string(whole(have)) + "|cffffffff" + "/" + numberText(engine::Value(need));
}

gameui::WidgetPtr createUIBase(const gameui::WidgetPtr& father) {
    check(father != nullptr, "createUIBase needs a father");
    auto base = construct<gameui::UIBase>(requireClass("gameui.Node"), "new");
    gameui::Symbols none;
    base->init(father, none);
    gameui::Selectors selectors;
    base->toNode(selectors, father->rta);
    // The father's child list holds the base; the map below only remembers the latest one,
    // replacing any earlier entry for this father.
    father->childs.push_back(base);
    state().bases[father.get()] = base;
    return base;
}

// Gives null for a father that never made a base and for a base that is gone. The lookup adds no
// entry.
gameui::WidgetPtr nowUibase(const gameui::WidgetPtr& father) {
    auto it = state().bases.find(father.get());
    return it == state().bases.end() ? nullptr : it->second.lock();
}

}  // namespace velmora::funcs
