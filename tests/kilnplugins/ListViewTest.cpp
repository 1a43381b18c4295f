/*
 * Exercises the list view's grid: which entries become items and in which cells, where the items
 * are placed, and how taps turn into choices. The fixture's item callback notes each entry index
 * it is called with, and the items it makes note the positions they are given, so tests compare
 * those records with the grid. Items are plain records whose dispatchers the tests fire by hand,
 * with no real input involved.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Stage.hpp"
#include "kilnplugins/gameui/ListView.hpp"
#include "support/EngineFixture.hpp"

namespace {

using velmora::gameui::ListItem;
using velmora::gameui::ListItemPtr;
using velmora::gameui::ListView;

class ListViewTest : public testsupport::EngineFixture {
protected:
    engine::Agent::Ptr agent;
    engine::Stage2D::Ptr stage = engine::Stage2D::create();
    std::vector<std::pair<double, double>> placed;
    std::vector<int> made;  // entry indices
    void SetUp() override {
        EngineFixture::SetUp();
        agent = eng().root()->newAgent();
    }
    static engine::Value entries(int n) {
        auto t = engine::Value::table();
        for (int i = 1; i <= n; ++i) t.set(engine::Value(i), engine::Value("entry " + std::to_string(i)));
        return t;
    }
    // Here line is the number of columns, row the number of rows and reserve the number of leading
    // cells left free. The callbacks capture the fixture, so a view must not be used after the
    // test that made it.
    ListView::Ptr make(const engine::Value& list, int line, int row, int reserve) {
        auto father = std::make_shared<velmora::gameui::FatherRecord>();
        father->stage = stage;
        return velmora::gameui::newListView(
            agent, father, list, line, row, reserve, [this](ListView&, int index, int, int) {
                made.push_back(index);
                auto item = std::make_shared<ListItem>();
                item->setPosition = [this](double x, double y) { placed.emplace_back(x, y); };
                item->evTapped = std::make_shared<engine::Dispatcher<>>();
                return item;
            });
    }
    static std::vector<std::pair<int, int>> cells(const ListView& v) {
        std::vector<std::pair<int, int>> c;
        for (const auto& i : v.listItems) c.emplace_back(i->row, i->line);
        return c;
    }
};

// With three columns and one reserved cell, entry 1 lands in row 1, column 2, and entry 3 wraps to
// row 2, column 1.
TEST_F(ListViewTest, EntriesFillTheCellsAfterTheReserveRowByRow) {
    auto v = make(entries(5), 3, 2, 1);
    EXPECT_EQ(made, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(cells(*v), (std::vector<std::pair<int, int>>{{1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}}));

    made.clear();
    // Two rows of three hold six items, so the seventh entry is never made.
    auto seven = make(entries(7), 3, 2, 0);
    EXPECT_EQ(made.size(), 6u);

    // A missing entry keeps its cell empty instead of pulling later ones forward: entry 3 stays in
    // column 3.
    auto holes = engine::Value::table();
    holes.set(engine::Value(1), engine::Value(true));
    holes.set(engine::Value(3), engine::Value(true));
    auto gap = make(holes, 3, 1, 0);
    EXPECT_EQ(cells(*gap), (std::vector<std::pair<int, int>>{{1, 1}, {1, 3}}));
}

// An area of 300 by 200 split into three columns and two rows gives cells of 100 by 100. The
// fourth item, in row 2, column 1, is therefore centred at 50 and 100 + 50 = 150.
TEST_F(ListViewTest, ItemsSitAtTheCentresOfTheirCells) {
    auto v = make(entries(6), 3, 2, 0);
    v->setItemPosition(300, 200);
    ASSERT_EQ(placed.size(), 6u);
    EXPECT_EQ(placed[3], std::make_pair(50.0, 150.0));  // row 2, column 1
    EXPECT_TRUE(logContains("row, line =\t2\t1\t100\t100"));

    // Placing stops at the first item without setPosition: the four before it are placed, and the
    // sixth is not, although it has the method.
    v->listItems[4]->setPosition = nullptr;
    placed.clear();
    v->setItemPosition(300, 200);
    EXPECT_EQ(placed.size(), 4u);
    EXPECT_TRUE(logContains("Warning: List items need setPosition method."));

    v->removeItems();
    placed.clear();
    v->setItemPosition(300, 200);
    EXPECT_TRUE(placed.empty());
    EXPECT_TRUE(v->listItems.empty());
}

TEST_F(ListViewTest, MultipleAndSingleChoice) {
    auto v = make(entries(3), 3, 1, 0);
    // A reference into listItems, so it is used only until createList builds new items below.
    auto& switchItem = v->listItems[0];
    switchItem->evOn = std::make_shared<engine::Dispatcher<>>();
    switchItem->evOff = std::make_shared<engine::Dispatcher<>>();
    int unselected = 0;
    for (auto& i : v->listItems) i->unselect = [&] { ++unselected; };
    std::vector<std::string> log;
    v->setMultiChoose();
    v->evItemSelected->add([&](const ListItemPtr& i) { log.push_back("sel " + std::to_string(i->line)); });
    v->evClearSelected->add([&](const ListItemPtr& i) { log.push_back("clr " + std::to_string(i->line)); });
    v->evAllCleared->add([&] { log.push_back("all"); });
    std::size_t confirmed = 0;
    v->evConfirmChoose->add([&](const std::vector<ListItemPtr>& c) { confirmed = c.size(); });

    switchItem->evOn->fire();
    v->listItems[1]->evTapped->fire();  // the shared tap flag turns true: chosen
    v->listItems[2]->evTapped->fire();  // and false again: unchosen
    EXPECT_EQ(v->choosedItem.size(), 2u);
    v->confirmMultiChoose();
    EXPECT_EQ(confirmed, 2u);
    switchItem->evOff->fire();
    v->clearChoose();
    // One tap flag serves all items, so tapping item 3 reports it cleared though it was never
    // chosen. Switching item 1 off leaves only item 2, which clearChoose unselects once; it is
    // covered by "all" and gets no "clr 2" of its own.
    EXPECT_EQ(log, (std::vector<std::string>{"sel 1", "sel 2", "clr 3", "clr 1", "all"}));
    EXPECT_EQ(unselected, 1);
    EXPECT_TRUE(v->choosedItem.empty());

    v->createList(entries(2), 2, 1, 0, [](ListView&, int, int, int) {
        auto item = std::make_shared<ListItem>();
        item->evTapped = std::make_shared<engine::Dispatcher<>>();
        return item;
    });
    v->setSingleChoose();
    int clicked = 0;
    v->evItemClicked->add([&](const ListItemPtr& i) { clicked += i->line; });
    v->listItems[1]->evTapped->fire();
    EXPECT_EQ(clicked, 2);
}

}  // namespace
