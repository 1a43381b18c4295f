#include <gtest/gtest.h>

#include "LayoutTestSupport.hpp"
#include "TextFixtures.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/gameui/Label.hpp"
#include "kilnplugins/gameui/Lable.hpp"
#include "kilnplugins/gameui/SimpleDialog.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/gameui/old_init.hpp"

namespace {

using namespace velmora;

class OlderLabel : public layouttest::LayoutFixture {};

// The older document's bitmap label builds with its own text, in white
// whatever colour the document gave it, and answers setText after the build.
TEST_F(OlderLabel, BuildsFromTheOlderDocumentAndTakesTexts) {
    ASSERT_TRUE(textfixtures::installDigits("res://ui/fonts/"));
    auto agent = eng().root()->newAgent();
    auto built = gameui::newCCB(agent, {}, "res://ui/older.ccb");
    ASSERT_TRUE(built.symbols.count("oldScore"));
    auto label = std::dynamic_pointer_cast<gameui::Lable>(built.symbols.at("oldScore"));
    ASSERT_TRUE(label);
    ASSERT_TRUE(label->text());
    EXPECT_EQ(label->node->presentation(), label->text());
    EXPECT_EQ(label->text()->text(), "9");
    EXPECT_TRUE(std::dynamic_pointer_cast<Font>(label->text()->font())) << "always a bitmap font";
    EXPECT_EQ(label->node->maskColor(), engine::Color{}) << "the document's green is not applied";
    EXPECT_FALSE(label->text()->getMaxWidth());

    label->setText(engine::Value(12));
    EXPECT_EQ(label->text()->text(), "12");
    EXPECT_EQ(label->text()->getSize()[0], 20) << "two glyphs of the font's advance";
    label->setText(engine::Value());
    EXPECT_EQ(label->text()->text(), "");
    auto other = Font::newWithUri("res://ui/fonts/digits-xml.fnt");
    label->setFont(other);
    EXPECT_EQ(label->text()->font(), other);
}

// Before the build there is no display node: a new font or, for this label
// unlike the newer one, a new text fails; nothing is half made.
TEST_F(OlderLabel, OperationsBeforeTheBuildFail) {
    layout::Node data;
    data.type = "gameui.Lable";
    data.name = "early";
    data.data.font = "fonts/digits.fnt";
    data.data.string = "5";
    gameui::Symbols symbols;
    auto w = std::dynamic_pointer_cast<gameui::Lable>(gameui::createNode({}, data, symbols));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->string, "5");
    EXPECT_THROW(w->setText("7"), std::exception);
    EXPECT_THROW(w->setFont(nullptr), std::exception);
    EXPECT_FALSE(w->text());
    EXPECT_EQ(w->string, "5");

    data.type = "gameui.Label";
    auto label = std::dynamic_pointer_cast<gameui::Label>(gameui::createNode({}, data, symbols));
    ASSERT_TRUE(label);
    EXPECT_NO_THROW(label->setText("7"));
    EXPECT_THROW(label->setFont(nullptr), std::exception);
}

// Built by the earlier entry module, the label finds its font from that
// module's moving base, not from the widget's folder.
TEST_F(OlderLabel, EarlierEntryModuleResolvesTheFontFromItsBase) {
    ASSERT_TRUE(textfixtures::installDigits("res://other/fonts/"));
    auto agent = eng().root()->newAgent();
    auto tree = old_init::loadFromCache("res://ui/older.ccb");
    ASSERT_TRUE(tree);
    auto record = std::make_shared<gameui::FatherRecord>();
    record->stage = display_ex::newStage2D();
    record->baseuri = "res://ui";
    try {
        gameui::newCCBWithData(agent, record, *tree);
        ADD_FAILURE() << "the newer entry found a font beside the document";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "wrong Font uri");
    }
    old_init::toAbsolute("res://other/any.ccb");
    auto built = old_init::newCCBWithData(agent, record, *tree);
    auto label = std::dynamic_pointer_cast<gameui::Lable>(built.symbols.at("oldScore"));
    ASSERT_TRUE(label && label->text());
    EXPECT_EQ(label->text()->text(), "9");
}

// A missing font file ends the build with the font's error.
TEST_F(OlderLabel, MissingFontEndsTheBuild) {
    auto agent = eng().root()->newAgent();
    try {
        gameui::newCCB(agent, {}, "res://ui/older.ccb");
        ADD_FAILURE() << "built";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "wrong Font uri");
    }
}

}  // namespace

namespace {

using namespace velmora;

class Dialog : public layouttest::LayoutFixture {};

// The dialog shows and hides its widget and relays a selector's firings as
// its own argument-free event until it is closed.
TEST_F(Dialog, RelaysSelectorsUntilClosed) {
    ASSERT_TRUE(textfixtures::installDigits("res://ui/fonts/"));
    auto agent = eng().root()->newAgent();
    auto built = gameui::newCCB(agent, {}, "res://ui/older.ccb");
    auto box = built.symbols.at("box");
    const gameui::Selector& sel = built.selectors.at("onOld");
    auto tap = sel.get<const engine::Node::Ptr&, ui::TouchEvent*, const gameui::WidgetPtr&>();
    ASSERT_TRUE(tap);
    std::size_t before = sel.size();

    auto cls = requireClass("SimpleDialog");
    auto dialog = construct<gameui::SimpleDialog>(cls, "new");
    ASSERT_TRUE(dialog);
    dialog->uiNode = box;
    box->hide();
    dialog->start();
    EXPECT_TRUE(box->visible);
    EXPECT_TRUE(box->node->visible());

    dialog->addSelector(sel, "evOk");
    int fired = 0;
    dialog->events.at("evOk")->add([&] { ++fired; });
    tap->fire(nullptr, nullptr, box);
    tap->fire(box->node, nullptr, nullptr);
    EXPECT_EQ(fired, 2);

    // A second relay of the same name replaces the event: the old listener hears no more.
    dialog->addSelector(sel, "evOk");
    int second = 0;
    dialog->events.at("evOk")->add([&] { ++second; });
    tap->fire(nullptr, nullptr, box);
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(second, 1);

    auto ev = dialog->events.at("evOk");
    dialog->close();
    EXPECT_FALSE(box->visible);
    EXPECT_FALSE(box->node->visible());
    EXPECT_EQ(sel.size(), before) << "every relay listener is gone from the selector";
    EXPECT_EQ(ev->size(), 0u);
    EXPECT_TRUE(dialog->selectors.empty());
    tap->fire(nullptr, nullptr, box);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(box->node) << "the dialog never removes its widget";
}

TEST_F(Dialog, RootNodeConstructorsDoNothing) {
    auto cls = requireClass("gameui.RootNode");
    auto stage = cls->construct("newWithStage", std::vector<engine::Value>{engine::Value()});
    auto node = cls->construct("newWithNode", std::vector<engine::Value>{engine::Value()});
    EXPECT_TRUE(stage.as<gameui::RootNode>());
    EXPECT_TRUE(node.as<gameui::RootNode>());
    EXPECT_NE(stage.as<gameui::RootNode>(), node.as<gameui::RootNode>());
}

}  // namespace
