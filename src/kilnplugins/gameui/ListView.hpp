#pragma once
// Item records laid out in a grid of rows and columns; their taps or on/off
// events become list events for single or multiple choice.

#include <functional>
#include <memory>
#include <vector>

#include "engine/Dispatcher.hpp"
#include "engine/Value.hpp"
#include "kilnplugins/gameui/UIBase.hpp"

namespace velmora::gameui {

// Made by the caller's item maker; row and line (from 1) are set by the list.
struct ListItem {
    int row = 0, line = 0;
    std::shared_ptr<engine::Dispatcher<>> evTapped, evOn, evOff;
    std::function<void()> unselect;
    std::function<void(double x, double y)> setPosition;
    WidgetPtr ccb;  // removed with the list's items
};
using ListItemPtr = std::shared_ptr<ListItem>;
using ItemEvent = engine::Dispatcher<const ListItemPtr&>;

// The widget "gameui.ListView".
class ListView : public UIBase {
public:
    using Ptr = std::shared_ptr<ListView>;
    // (list view, entry index from 1, row, column) → the item.
    using ItemMaker = std::function<ListItemPtr(ListView&, int index, int row, int line)>;

    // The first `reserve` cells stay empty; the entries of `list` (a table,
    // keys from 1) fill the following cells row by row; a missing entry
    // leaves its cell empty and entries beyond the grid are not made.
    void createList(const engine::Value& list, int line, int row, int reserve, const ItemMaker& onItemCreate);
    // Every item at the centre of its cell of a width × height grid.
    void setItemPosition(double width, double height);
    void setMultiChoose();
    void setSingleChoose();
    void removeItems();
    void confirmMultiChoose();
    void clearChoose();

    int line = 0, row = 0;
    std::vector<ListItemPtr> listItems;
    std::vector<ListItemPtr> choosedItem;  // in the order chosen
    std::shared_ptr<ItemEvent> evItemSelected, evClearSelected, evItemClicked;
    std::shared_ptr<engine::Dispatcher<>> evAllCleared;
    std::shared_ptr<engine::Dispatcher<const std::vector<ListItemPtr>&>> evConfirmChoose;

private:
    void choose(const ListItemPtr& item);
    void unchoose(const ListItemPtr& item);
    bool tapFlag_ = false;  // one flag for all items that only report taps
};

ListView::Ptr newListView(const engine::Agent::Ptr& agent, const Father& father, const engine::Value& list, int line,
                          int row, int reserve, const ListView::ItemMaker& onItemCreate);

}  // namespace velmora::gameui
