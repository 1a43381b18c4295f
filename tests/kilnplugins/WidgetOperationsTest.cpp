// Operations screens call on built widgets: one widget standing in for
// another, and a label taking another font.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "TextFixtures.hpp"
#include "engine/Files.hpp"
#include "engine/Font.hpp"
#include "engine/Stage.hpp"
#include "kilnplugins/gameui/Label.hpp"
#include "kilnplugins/gameui/Lable.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/ttffont.hpp"
#include "support/EngineFixture.hpp"

namespace {

using namespace velmora;
using gameui::Symbols;
using layout::Node;

// Each test starts with its own stage, agent and symbol map, since gtest makes a new fixture
// object per test. build() turns a layout description into a live widget, and the tests then find
// widgets by name through symbols.
class WidgetOperations : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::files::setResRoot(dataDir() / "pkg");
        agent = eng().root()->newAgent();
    }
    gameui::FatherRecordPtr screen() {
        auto r = std::make_shared<gameui::FatherRecord>();
        r->stage = stage;
        r->baseuri = "res://ui";
        r->width = 960, r->height = 640, r->anchorx = -0.5, r->anchory = -0.5;
        return r;
    }
    static Node plain(const std::string& name, double x, double y, std::vector<Node> childs = {}) {
        Node n;
        n.type = "gameui.Node";
        n.name = name;
        n.data.x = x;
        n.data.y = y;
        n.data.width = 200;
        n.data.height = 100;
        n.childs = std::move(childs);
        return n;
    }
    gameui::WidgetPtr build(const Node& n) {
        auto w = gameui::createNode(screen(), n, symbols);
        w->toNode(selectors, agent);
        return w;
    }
    static long indexOf(const std::vector<engine::Node::Ptr>& list, const engine::Node::Ptr& n) {
        auto it = std::find(list.begin(), list.end(), n);
        return it == list.end() ? -1 : long(it - list.begin());
    }
    engine::Stage2D::Ptr stage = engine::Stage2D::create();
    engine::Agent::Ptr agent;
    Symbols symbols;
    gameui::Selectors selectors;
};

// The stand-in takes the target's place in the scene (its father's node,
// right before the target's node, with its anchor, reference point,
// position and scales) while the widget tree stays as it was.
TEST_F(WidgetOperations, ReplaceNodeStandsInTheTargetsPlace) {
    for (bool targetOnStage : {false, true}) {
        // Both passes use the same widget names, so the map is emptied to keep symbols.at() from
        // handing back a widget of the pass before.
        symbols.clear();
        Node target = plain("target", -10, -20);
        target.data.anchorx = 0.5;
        target.data.anchory = -0.5;
        target.data.relateAnchorx = 0.5;
        target.data.relateAnchory = 0.5;
        target.data.scalex = 2;
        target.data.scaley = 3;
        // With the target on the stage itself, holder is the target widget; otherwise it is a
        // father of two children, before and target. Removing holder therefore takes the target
        // away in both passes.
        auto holder = build(targetOnStage ? target : plain("holder", 300, 200, {plain("before", 0, 0), target}));
        auto standIn = build(plain("standIn", 40, 50, {plain("inside", 1, 1)}));
        auto other = build(plain("other", 0, 0, {}));
        auto& t = *symbols.at("target");
        auto& s = *symbols.at("standIn");
        s.hide();
        const auto& siblings = targetOnStage ? stage->children() : symbols.at("holder")->node->children();

        s.replaceNode(t);
        EXPECT_EQ(indexOf(siblings, s.node) + 1, indexOf(siblings, t.node)) << targetOnStage;
        EXPECT_EQ(s.node->anchor().x, 0.5);
        EXPECT_EQ(s.node->anchor().y, -0.5);
        EXPECT_EQ(std::make_pair(s.relateAnchorx, s.relateAnchory), std::make_pair(0.5, 0.5));
        EXPECT_EQ(s.getPosition(), std::make_pair(-10.0, -20.0));
        EXPECT_EQ(s.getNodePosition(), t.getNodePosition()) << targetOnStage;
        EXPECT_EQ(s.getScale(), std::make_pair(2.0, 3.0));
        EXPECT_EQ(s.node->scaleY(), 3);
        EXPECT_FALSE(t.visible);
        EXPECT_FALSE(t.node->visible());
        EXPECT_TRUE(s.visible);
        EXPECT_TRUE(s.node->visible());
        // The widget tree: the stand-in keeps its father and children, the target's father does not adopt it.
        EXPECT_FALSE(s.father.lock());
        EXPECT_TRUE(s.fatherRecord);
        EXPECT_EQ(s.childs.size(), 1u);
        EXPECT_EQ(symbols.at("inside")->node->parent(), s.node);
        if (!targetOnStage) {
            EXPECT_EQ(symbols.at("holder")->childs.size(), 2u);
            EXPECT_EQ(t.father.lock(), symbols.at("holder"));
        }
        // The second pass searches the stage's own children, so widgets of the first must be gone
        // from it by then.
        holder->remove();
        standIn->remove();
        other->remove();
    }
}

// A built label lays its text out again in the font it is given, whichever
// label class the layout made.
TEST_F(WidgetOperations, BuiltLabelTakesAnotherFont) {
    ASSERT_TRUE(textfixtures::installDigits("res://ui/fonts/"));
    sysfonts::load();
    auto big = sysfonts::sysfont20();
    ASSERT_TRUE(big);
    for (const char* type : {"gameui.Label", "gameui.Lable"}) {
        symbols.clear();
        Node n;
        n.type = type;
        n.name = "score";
        n.data.font = "fonts/digits.fnt";
        n.data.string = "12";
        n.data.anchorx = -0.5;
        auto w = build(n);
        auto label = std::dynamic_pointer_cast<gameui::TextWidget>(w);
        ASSERT_TRUE(label && label->text()) << type;
        auto before = label->text()->getSize();

        label->setFont(big);
        // A text made directly from the new font and the same string supplies the expected size,
        // so no font metrics are written into the test.
        Text fresh(big, "12");
        EXPECT_EQ(label->text()->font(), big) << type;
        EXPECT_EQ(label->text()->text(), "12") << type;
        EXPECT_EQ(label->text()->getSize(), fresh.getSize()) << type;
        EXPECT_NE(label->text()->getSize(), before) << type;
        EXPECT_EQ(label->text()->getAnchor()[0], -0.5) << type;
        // The node has to go on presenting the label's current text object; with another one
        // there, the screen would show something label->text() no longer controls.
        EXPECT_EQ(w->node->presentation(), label->text()) << type;
        // Text set after the change must keep the new font and not fall back to the one the layout
        // named.
        label->setText("210");
        EXPECT_EQ(label->text()->text(), "210") << type;
        EXPECT_EQ(label->text()->font(), big) << type;
        w->remove();
    }
}

// A TrueType size that no font can have ends the label's build with an error
// naming it, instead of reaching the font as some other number.
TEST_F(WidgetOperations, TrueTypeLabelWithAnImpossibleSizeFailsItsBuild) {
    // The sizes cover one far too large for an int, a negative one, zero, and 0.5, which is
    // positive but holds no whole pixel: fractions are dropped, as 18.5 becoming 18 further down
    // shows.
    for (double size : {1e12, -40.0, 0.0, 0.5}) {
        Node n;
        n.type = "gameui.Label";
        // No test here creates this file, so getting the size message shows that the size is
        // checked before a missing font is reported.
        n.data.font = "fonts/none.ttf";
        n.data.fontType = "ttf";
        n.data.fontSize = size;
        try {
            build(n);
            ADD_FAILURE() << "built with size " << size;
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find("Label font size out of range: "), std::string::npos) << e.what();
        }
    }
    auto system = engine::fonts::systemFontPath();
    ASSERT_FALSE(system.empty()) << "tools/setup installs fonts-wqy-microhei";
    std::filesystem::create_directories(dataDir() / "pkg" / "ui" / "fonts");
    std::filesystem::copy_file(system, dataDir() / "pkg" / "ui" / "fonts" / "sys.ttc");
    Node fine;
    fine.type = "gameui.Label";
    fine.data.font = "fonts/sys.ttc";
    fine.data.fontType = "ttf";
    fine.data.fontSize = 18.5;
    auto w = std::dynamic_pointer_cast<gameui::Label>(build(fine));
    ASSERT_TRUE(w && w->text());
    auto ttf = std::dynamic_pointer_cast<ttffont::Font>(w->text()->font());
    ASSERT_TRUE(ttf);
    EXPECT_EQ(ttf->pixelSize().width, 18);
}

}  // namespace
