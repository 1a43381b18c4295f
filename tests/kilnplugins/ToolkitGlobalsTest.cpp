// The globals the UI toolkit sets when it is first loaded, and the widgets'
// logging through them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Modules.hpp"
#include "engine/Screen.hpp"
#include "engine/Stage.hpp"
#include "kilnplugins/gameui/ListView.hpp"
#include "kilnplugins/gameui/ScrollView.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/gameui/showSymbols.hpp"
#include "kilnplugins/globals.hpp"
#include "support/EngineFixture.hpp"

namespace {

using namespace velmora;

// The stage exists as soon as the fixture object does, while the agent has to wait for SetUp,
// because it hangs on the root of the engine that the base SetUp prepares.
class ToolkitGlobals : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        agent = eng().root()->newAgent();
    }
    // Makes a new 960 × 640 record on each call; the records share the fixture's one stage.
    gameui::FatherRecordPtr screen() {
        auto r = std::make_shared<gameui::FatherRecord>();
        r->stage = stage;
        r->width = 960, r->height = 640, r->anchorx = -0.5, r->anchory = -0.5;
        return r;
    }
    engine::Stage2D::Ptr stage = engine::Stage2D::create();
    engine::Agent::Ptr agent;
};

TEST_F(ToolkitGlobals, FirstLoadSetsThemAndLaterLoadsChangeNothing) {
    // Held by reference so that the later checks see what loading writes; a copy would stay at the
    // unset values.
    const Globals& g = globals();
    EXPECT_EQ(g._GAME_UI_VER, 0) << "nothing is set before the toolkit loads";
    EXPECT_FALSE(g.gameuiLog);

    // The size must be set before the first load, which copies it into cWidth and cHeight.
    engine::screen::setContentSize({1136, 640}, engine::screen::ContentMode::Fit);
    engine::Value first = engine::modules::require("gameui");
    ASSERT_TRUE(first.isTable());
    EXPECT_EQ(g.cWidth, 1136);
    EXPECT_EQ(g.cHeight, 640);
    EXPECT_EQ(g._GAME_UI_VER, 30001);
    EXPECT_TRUE(g._GAME_UI_SHOW_SYMBOLS);
    EXPECT_TRUE(g.gameuiLog && g.gameuiLogTable);

    // Both values are moved away from what the first load stored. A load that set the globals
    // again would bring back true and store a width of 960.
    gameui::setShowSymbols(false);
    engine::screen::setContentSize({960, 640}, engine::screen::ContentMode::Fit);
    // Running the module afresh finds the toolkit loaded.
    EXPECT_TRUE(engine::modules::run("gameui") == first);
    EXPECT_TRUE(gameui::load() == first);
    EXPECT_EQ(g.cWidth, 1136);
    EXPECT_FALSE(g._GAME_UI_SHOW_SYMBOLS);
    EXPECT_FALSE(gameui::showSymbolsOn());
}

TEST_F(ToolkitGlobals, LogPrintsItsArgumentsTabSeparatedAndTablesAsThePrinterDoes) {
    // A double with no fraction prints without decimals, 900.0 as 900, while 2.5 keeps its digit.
    gameui::log(
        {engine::Value("ret.width"), engine::Value(900.0), engine::Value(2.5), engine::Value(3), engine::Value(true)});
    EXPECT_EQ(logLines().back(), "ret.width\t900\t2.5\t3\ttrue");
    // Cleared so that the count of one below covers the table's output alone.
    clearLog();
    auto t = engine::Value::table();
    t.set(engine::Value("width"), engine::Value(12));
    gameui::logTable(t);
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_NE(logLines()[0].find("width"), std::string::npos);
    EXPECT_NE(logLines()[0].find("12"), std::string::npos);
}

// A developer who replaces gameuiLog takes every line of the scroll widgets.
TEST_F(ToolkitGlobals, ScrollWidgetsLogThroughGameuiLog) {
    // Loading comes first because the first load sets gameuiLog itself; the replacement then goes
    // over it.
    gameui::load();
    std::vector<std::string> taken;
    globals().gameuiLog = [&](const engine::Values& args) {
        std::string line;
        // Uses Value::toString, which writes 300.0 where the default log would print 300; hence
        // the decimals in the expected lines.
        for (const auto& a : args) line += (line.empty() ? "" : "|") + a.toString();
        taken.push_back(line);
    };
    clearLog();

    layout::WidgetData args;
    args.anchorx = -0.5, args.anchory = -0.5, args.width = 900, args.height = 450;
    auto view = gameui::newScrollView(agent, screen(), args);
    // Content 300 high in a view 450 high leaves nothing to scroll, and setScroll reports both
    // heights.
    view->setContentSize(900, 300);
    view->setScroll();
    auto bar = gameui::newScrollBar(agent, screen(), gameui::ScrollBarData{});  // sizes its track
    auto father = screen();
    auto list = gameui::newListView(agent, father, engine::Value::list({engine::Value("a")}), 1, 1, 0,
                                    [](gameui::ListView&, int, int, int) {
                                        auto item = std::make_shared<gameui::ListItem>();
                                        item->setPosition = [](double, double) {};
                                        return item;
                                    });
    list->setItemPosition(100, 50);

    // Comparing the whole vector also fixes the order of the lines and rules out extra ones.
    EXPECT_EQ(taken, (std::vector<std::string>{"No Scroll|300.0|450.0", "self.width, self.height|12.0|256.0",
                                               "row, line =|1|1|100.0|50.0"}));
    // The message is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(logLines().empty()) << logLines().front();
}

}  // namespace
