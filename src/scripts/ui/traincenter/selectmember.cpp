/*
 * Lists the owned cards as tappable tiles in a scrolling grid and passes a tapped card to the
 * callback. SelectMemberScreen::make builds the layout, wires the four switches to showGrid and
 * draws the first grid; the screen's `ordered` list is the source each grid is filtered from. A
 * switch redraws from that list, while a card-list change first replaces it. The change listener
 * is added in onShow and removed in onClose, or when the agent is destroyed first.
 */
#include "scripts/ui/traincenter/selectmember.hpp"

#include <algorithm>

#include "scripts/global.hpp"
#include "scripts/support/functions.hpp"

namespace velmora::selectmember {

using engine::Value;

namespace {

// Held weakly, so the module state does not keep a closed screen alive; current() gives null once
// the screen is gone.
struct State {
    std::weak_ptr<SelectMemberScreen> screen;
};

// The first opening argument becomes the callback. Without one it is a nil value, which picked()
// ignores until onShow supplies a function.
uiManager::ScreenRegistrar reg(kModule, [](const engine::Agent::Ptr& agent, const Value&, const engine::Values& args) {
    auto s = SelectMemberScreen::make(agent, args.empty() ? Value() : args[0]);
    engine::moduleState<State>().screen = s;
    return std::static_pointer_cast<uiManager::Screen>(s);
});

constexpr const char* kGrid = "pos_selectteamer_list";
// Position in this array plus one is the filter number: the switch at index 2 selects cards whose
// location() is 3.
constexpr const char* kSwitches[4] = {"bt_selectteamer_cf", "bt_selectteamer_mf", "bt_selectteamer_df",
                                      "bt_selectteamer_gk"};

}  // namespace

std::vector<cards::CardPtr> filtered(const std::vector<cards::CardPtr>& ordered, int filter) {
    std::vector<cards::CardPtr> out;
    for (const auto& c : ordered)
        if (filter == kAll || c->location() == filter) out.push_back(c);
    return out;
}

// Filled row by row from a 1-based k: card 8 has column 7 % 6 = 1 and row 7 / 6 = 1, so its corner
// is (155, 220). The row needs the integer division.
std::pair<double, double> cell(int k) { return {((k - 1) % kColumns) * kCellW, ((k - 1) / kColumns) * kCellH}; }

// Rounds up to whole rows: 13 cards give 18 / 6 = 3 rows, 660 high, and no cards give 0.
double contentHeight(std::size_t n) { return double((n + kColumns - 1) / kColumns) * kCellH; }

// Sorts its own copy of the list, so the store's order stays as it was. The stable sort keeps
// cards of equal quality in the store's order, so they do not change places among themselves on a
// redraw.
std::vector<cards::CardPtr> orderedCards() {
    auto list = cards::getMyCards();
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a->quality() > b->quality(); });
    return list;
}

std::shared_ptr<SelectMemberScreen> current() { return engine::moduleState<State>().screen.lock(); }

std::shared_ptr<SelectMemberScreen> SelectMemberScreen::make(const engine::Agent::Ptr& agent, const Value& callback) {
    auto s = std::make_shared<SelectMemberScreen>();
    s->buildLayout(agent, kLayout, {kGrid, "bt_selectteamer_back"});
    s->callback = callback;
    // The handlers below are held by objects the screen itself owns. A strong pointer in them
    // would form a cycle and the screen would never be freed.
    std::weak_ptr<SelectMemberScreen> weak = s;
    registerSelectors(s->layout.selectors, {{"bt_selectteamer_back", [weak] {
                                                 if (auto p = weak.lock()) p->hide();
                                             }}});
    debugSelectors(s->layout.selectors);
    gameui::Group::Members members;
    for (int k = 1; k <= 4; ++k)
        if (auto sw = std::dynamic_pointer_cast<gameui::ButtonSwitch>(s->member(kSwitches[k - 1])))
            members.push_back({Value(k), sw});
    s->switches = gameui::Group::newWithSwitch(members, true);
    s->switches->evSelected->add([weak](const Value& key, const gameui::WidgetPtr&, bool) {
        if (auto p = weak.lock(); p && key.isNumber()) p->showGrid(int(key.asInt()));
    });
    // Covers an agent that goes away without onClose. Whichever runs first sets the listener id to
    // 0, so the other does not remove it again.
    agent->destroyed.add([weak] {
        if (auto p = weak.lock()) {
            if (p->listListener_) cards::evChangCardList().remove(std::exchange(p->listListener_, 0));
            p->layout.remove();
        }
    });
    s->ordered = orderedCards();
    s->showGrid(kAll);
    return s;
}

void SelectMemberScreen::showGrid(int f) {
    filter = f;
    // The old tiles and scroll view go first, since a grid is built anew on every call rather than
    // updated.
    for (auto& t : tiles) t->remove();
    tiles.clear();
    if (scroll) scroll->remove();
    scroll = funcs::createScrollView(agent, layout.member(kGrid), kViewW, kViewH);
    // A card tile stands round its point; the cells give top-left corners.
    auto cells = engine::Node::create();
    // Shifts all tiles by half a cell, (77.5, 110): card 8 with its corner at (155, 220) is
    // centred on (232.5, 330).
    cells->setPosition(kCellW / 2, kCellH / 2);
    scroll->container->getNode()->addChild(cells);
    auto list = filtered(ordered, f);
    std::weak_ptr<SelectMemberScreen> weak = shared_from_this();
    for (std::size_t k = 0; k < list.size(); ++k) {
        auto [x, y] = cell(int(k) + 1);
        auto tile = component::createFootballerCard(agent, cells, list[k], x, y);
        tile->addSelctListener([weak](const cards::CardPtr& card) {
            if (auto p = weak.lock()) p->picked(card);
        });
        tiles.push_back(tile);
    }
    scroll->setContentSize(kViewW, contentHeight(list.size()));
    scroll->setScroll();
    scroll->setScissor();
}

void SelectMemberScreen::picked(const cards::CardPtr& card) {
    if (callback.isFunction()) callback.call({Value(std::make_shared<component::CardValue>(card))});
}

void SelectMemberScreen::onShow(const engine::Values& args) {
    // The callback is taken before the listener check, so showing the screen again can replace it
    // without adding a second listener.
    for (const auto& a : args)
        if (a.isFunction()) {
            callback = a;
            break;
        }
    if (listListener_) return;
    std::weak_ptr<SelectMemberScreen> weak = shared_from_this();
    listListener_ = cards::evChangCardList().add([weak] {
        auto p = weak.lock();
        if (!p) return;
        p->ordered = orderedCards();
        p->showGrid(kAll);
    });
}

void SelectMemberScreen::onClose() {
    if (listListener_) cards::evChangCardList().remove(std::exchange(listListener_, 0));
}

}  // namespace velmora::selectmember
