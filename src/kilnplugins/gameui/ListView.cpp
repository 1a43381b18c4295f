/*
 * Fills a grid with items from a caller's maker and turns their events into list events.
 * createList comes first: it makes both the items and the dispatchers that choose, unchoose and
 * single choice fire on. setMultiChoose or setSingleChoose then hooks the items present at that
 * moment. Multiple choice collects into choosedItem, which confirmMultiChoose hands out and
 * clearChoose empties; single choice only reports the click.
 */
#include "kilnplugins/gameui/ListView.hpp"

#include <algorithm>

#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/kiln_error.hpp"

namespace velmora::gameui {

namespace {
WidgetClass<ListView> reg("gameui.ListView");
}

void ListView::createList(const engine::Value& list, int columns, int rows, int reserve,
                          const ItemMaker& onItemCreate) {
    if (!onItemCreate) raise("ListView:createList needs onItemCreate");
    line = columns;
    row = rows;
    listItems.clear();
    // Starting below 1 leaves the reserved cells empty. With reserve 2 the index starts at -1, so
    // the first two cells get -1 and 0 and are skipped, and the third gets entry 1.
    int index = 1 - reserve;
    for (int i = 1; i <= row; ++i) {
        for (int j = 1; j <= line; ++j, ++index) {
            if (index < 1 || list.get(engine::Value(index)).isNil()) continue;
            auto item = onItemCreate(*this, index, i, j);
            // A maker may return null to leave a cell empty; the index still moves on.
            if (!item) continue;
            item->row = i;
            item->line = j;
            listItems.push_back(item);
        }
    }
    // Each call makes new dispatchers, so listeners have to be added after createList; those on
    // the earlier ones don't carry over.
    evItemSelected = std::make_shared<ItemEvent>();
    evClearSelected = std::make_shared<ItemEvent>();
    evItemClicked = std::make_shared<ItemEvent>();
    evAllCleared = std::make_shared<engine::Dispatcher<>>();
    evConfirmChoose = std::make_shared<engine::Dispatcher<const std::vector<ListItemPtr>&>>();
}

void ListView::setItemPosition(double w, double h) {
    if (line <= 0 || row <= 0) return;
    double cw = w / line, ch = h / row;
    for (const auto& item : listItems) {
        log({engine::Value("row, line ="), engine::Value(item->row), engine::Value(item->line), engine::Value(cw),
             engine::Value(ch)});
        if (!item->setPosition) {
            warning("List items need setPosition method.");
            return;
        }
        // Half a cell back from the far edge is the centre: with width 300 and 3 columns, column 2
        // lies at 100 * 1.5 = 150.
        item->setPosition(cw * (item->line - 0.5), ch * (item->row - 0.5));
    }
}

// The event fires before the list changes, so a listener doesn't yet find a newly chosen item in
// choosedItem. Choosing an item twice fires twice but stores it once.
void ListView::choose(const ListItemPtr& item) {
    evItemSelected->fire(item);
    if (std::find(choosedItem.begin(), choosedItem.end(), item) == choosedItem.end()) choosedItem.push_back(item);
}

void ListView::unchoose(const ListItemPtr& item) {
    evClearSelected->fire(item);
    std::erase(choosedItem, item);
}

void ListView::setMultiChoose() {
    choosedItem.clear();
    tapFlag_ = false;
    // The items' dispatchers keep these closures, so they hold the view and the item weakly and
    // keep neither alive.
    std::weak_ptr<ListView> self = std::static_pointer_cast<ListView>(shared_from_this());
    for (const auto& item : listItems) {
        std::weak_ptr<ListItem> weak = item;
        auto on = [self, weak](bool chosen) {
            auto s = self.lock();
            auto it = weak.lock();
            if (!s || !it) return;
            if (chosen)
                s->choose(it);
            else
                s->unchoose(it);
        };
        // An on/off pair takes precedence over taps; an item with neither gets no listener.
        if (item->evOn && item->evOff) {
            item->evOn->add([on] { on(true); });
            item->evOff->add([on] { on(false); });
        } else if (item->evTapped) {
            item->evTapped->add([self, on] {
                auto s = self.lock();
                if (!s) return;
                s->tapFlag_ = !s->tapFlag_;
                on(s->tapFlag_);
            });
        }
    }
}

void ListView::setSingleChoose() {
    std::weak_ptr<ListView> self = std::static_pointer_cast<ListView>(shared_from_this());
    for (const auto& item : listItems) {
        if (!item->evTapped) continue;
        std::weak_ptr<ListItem> weak = item;
        item->evTapped->add([self, weak] {
            auto s = self.lock();
            auto it = weak.lock();
            if (s && it) s->evItemClicked->fire(it);
        });
    }
}

void ListView::removeItems() {
    // Taken out first, so code that runs during the removals finds listItems already empty.
    auto items = std::move(listItems);
    listItems.clear();
    for (const auto& item : items)
        if (item->ccb) item->ccb->remove();
}

void ListView::confirmMultiChoose() {
    if (evConfirmChoose) evConfirmChoose->fire(choosedItem);
}

void ListView::clearChoose() {
    if (evAllCleared) evAllCleared->fire();
    // Moved out before the callbacks: an unselect that leads back to unchoose would otherwise
    // erase from the vector being walked.
    auto chosen = std::move(choosedItem);
    choosedItem.clear();
    for (const auto& item : chosen)
        if (item->unselect) item->unselect();
}

ListView::Ptr newListView(const engine::Agent::Ptr& agent, const Father& father, const engine::Value& list, int line,
                          int row, int reserve, const ListView::ItemMaker& onItemCreate) {
    auto view = makeWidget<ListView>("gameui.ListView");
    layout::Node data;
    data.type = "gameui.ListView";
    data.data.width = 12;
    data.data.height = 256;
    Symbols symbols;
    // The order matters: the fields are read before the node is built, and the items are made
    // last, when the maker can already use the view's node.
    view->initWithData(father, data, symbols);
    Selectors selectors;
    view->toNode(selectors, agent);
    view->createList(list, line, row, reserve, onItemCreate);
    return view;
}

}  // namespace velmora::gameui
