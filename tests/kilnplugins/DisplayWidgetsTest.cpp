/*
 * Builds widgets from layout nodes and checks the size, colour, anchor and presentation each ends
 * up with. The first group makes its trees in memory and passes them to newCCBWithData, with
 * pictures and a sheet written to a temporary resource root. The second group loads a complete
 * document with a nested layout through newCCB. In both, widgets are found by node name in the
 * symbols of the result, then cast to their own type where more than the common fields is needed.
 */
#include <gtest/gtest.h>

#include "TextFixtures.hpp"
#include "engine/Files.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/gameui/Image.hpp"
#include "kilnplugins/gameui/Label.hpp"
#include "kilnplugins/gameui/Layer.hpp"
#include "kilnplugins/gameui/Scale9Sprite.hpp"
#include "kilnplugins/gameui/Sprite.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/presentations.hpp"
#include "kilnplugins/scale9.hpp"
#include "support/EngineFixture.hpp"
#include "support/LayoutFixture.hpp"

namespace {

using namespace velmora;
namespace lf = testsupport::layoutfixture;

class DisplayWidgets : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::files::setResRoot(dataDir() / "pkg");
        ASSERT_TRUE(lf::writePicture({"res://ui/img/photo.png", 120, 80}));
        ASSERT_TRUE(lf::writeSheet({"res://ui/sheets/icons.plist", {{"coin.png", 16, 16}, {"star.png", 24, 20}}}));
        agent = eng().root()->newAgent();
    }
    // Sets only the type and name; the other fields keep their defaults, so a test shows exactly
    // the data it depends on.
    static layout::Node node(const std::string& type, const std::string& name) {
        layout::Node n;
        n.type = type;
        n.name = name;
        return n;
    }
    gameui::Built build(std::vector<layout::Node> childs) {
        layout::Tree tree;
        tree.stageWidth = 960;
        tree.stageHeight = 640;
        tree.root.type = "CCB";
        tree.root.name = "root";
        tree.root.childs = std::move(childs);
        auto record = std::make_shared<gameui::FatherRecord>();
        record->stage = display_ex::newStage2D();
        record->baseuri = "res://ui";
        return gameui::newCCBWithData(agent, record, tree);
    }
    engine::Agent::Ptr agent;
};

TEST_F(DisplayWidgets, ImageTakesItsFileSizeAndColour) {
    auto photo = node("gameui.Image", "photo");
    photo.data.image = "img/photo.png";
    // Deliberately different from the picture: the file's 120 x 80 must win over the layout's 200
    // x 200.
    photo.data.width = photo.data.height = 200;
    photo.data.color = layout::Color{1, 0.5, 0, 0.5};
    auto plain = node("gameui.Image", "plain");
    plain.data.image = "img/photo.png";
    auto empty = node("gameui.Image", "empty");
    auto b = build({photo, plain, empty});
    auto& w = *b.symbols.at("photo");
    EXPECT_DOUBLE_EQ(w.width, 120);
    EXPECT_DOUBLE_EQ(w.height, 80);
    // The layout keeps doubles and the node floats. 1, 0.5 and 0 are exact in both, so plain
    // equality works.
    EXPECT_EQ(w.node->maskColor(), (engine::Color{1, 0.5f, 0, 0.5f}));
    EXPECT_TRUE(w.node->presentation());
    EXPECT_EQ(b.symbols.at("plain")->node->maskColor(), engine::Color{});
    EXPECT_FALSE(b.symbols.at("empty")->node->presentation());

    // A size without a picture is an error, whereas the "empty" node above, with neither, builds
    // and shows nothing.
    auto sized = node("gameui.Image", "sized");
    sized.data.width = 10;
    sized.data.height = 10;
    EXPECT_ANY_THROW(build({sized}));
}

TEST_F(DisplayWidgets, SpriteFlipMirrorsTheAnchorAndEmptyActionShowsNothing) {
    auto coin = node("gameui.Sprite", "coin");
    coin.data.sets = "sheets/icons.plist";
    coin.data.action = "star.png";
    coin.data.animFlag = 0;
    // Flipping negates the horizontal anchor, -0.5 to 0.5, on both the widget and its node. The
    // size is that of the chosen frame, 24 x 20.
    coin.data.flipx = true;
    coin.data.anchorx = -0.5;
    coin.data.anchory = 0;
    // A sheet without a frame name gives no presentation, yet the colour still has to reach the
    // node.
    auto blank = node("gameui.Sprite", "blank");
    blank.data.sets = "sheets/icons.plist";
    blank.data.color = layout::Color{0, 1, 0, 1};
    auto b = build({coin, blank});
    auto& c = *b.symbols.at("coin");
    EXPECT_DOUBLE_EQ(c.width, 24);
    EXPECT_DOUBLE_EQ(c.height, 20);
    EXPECT_DOUBLE_EQ(c.anchorx, 0.5);
    EXPECT_DOUBLE_EQ(c.node->anchor().x, 0.5);
    EXPECT_TRUE(c.node->presentation());
    auto& bl = *b.symbols.at("blank");
    EXPECT_FALSE(bl.node->presentation());
    EXPECT_EQ(bl.node->maskColor(), (engine::Color{0, 1, 0, 1}));
}

TEST_F(DisplayWidgets, LayerFillsItsBoxOnlyWithAColour) {
    auto shade = node("gameui.Layer", "shade");
    shade.data.width = 100;
    shade.data.height = 50;
    shade.data.color = layout::Color{0, 0, 0, 0.5};
    shade.data.anchorEnabled = false;
    auto box = node("gameui.Layer", "box");
    auto b = build({shade, box});
    auto rect = presentations::of<presentations::Rect>(b.symbols.at("shade")->node);
    // The lookup gives null if the node shows no rectangle, so this has to hold before the pointer
    // is used.
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->getAnchor(), (std::array<double, 2>{-0.5, 0.5}));
    EXPECT_EQ(rect->getSize(), (std::array<double, 2>{100, 50}));
    EXPECT_FALSE(b.symbols.at("box")->node->presentation());
}

TEST_F(DisplayWidgets, LabelShowsItsStringAndTakesNewTexts) {
    // The font has to be in place before the build, since the label opens it while it is being
    // made.
    ASSERT_TRUE(textfixtures::installDigits("res://ui/fonts/"));
    auto score = node("gameui.Label", "score");
    score.data.font = "fonts/digits.fnt";
    score.data.string = "12";
    score.data.lineWidth = 40;
    auto bare = node("gameui.Label", "bare");
    auto b = build({score, bare});
    auto label = std::dynamic_pointer_cast<gameui::Label>(b.symbols.at("score"));
    ASSERT_TRUE(label && label->text());
    EXPECT_EQ(label->text()->text(), "12");
    // The layout's lineWidth arrives as the text's maximum width.
    EXPECT_EQ(label->text()->getMaxWidth(), 40);
    EXPECT_EQ(label->node->maskColor(), engine::Color{});
    // Values other than strings are accepted: the number 210 becomes "210", and nil becomes an
    // empty text rather than the word "nil".
    label->setText(engine::Value(210));
    EXPECT_EQ(label->text()->text(), "210");
    label->setText(engine::Value());
    EXPECT_EQ(label->text()->text(), "");
    auto plain = std::dynamic_pointer_cast<gameui::Label>(b.symbols.at("bare"));
    EXPECT_FALSE(plain->text());
    plain->setText(std::string("ignored"));  // no font, no text presentation: nothing happens
    EXPECT_FALSE(plain->node->presentation());
}

TEST_F(DisplayWidgets, NineSliceTakesInsetsAsEdgesAndRefusesSheets) {
    auto panel = node("gameui.Scale9Sprite", "panel");
    panel.data.image = "img/photo.png";
    panel.data.width = 300;
    panel.data.height = 200;
    // The insets are margins in texture pixels, 10 at the sides and 12 at top and bottom. On the
    // 120 x 80 picture the centre therefore runs from 10 to 120 - 10 = 110 and from 12 to 80 - 12
    // = 68.
    panel.data.inset = std::array<double, 4>{10, 12, 10, 12};
    auto b = build({panel});
    // A cast to a reference throws when the widget has another type, which ends the test instead
    // of going on with a null pointer.
    auto& w = dynamic_cast<gameui::Scale9Sprite&>(*b.symbols.at("panel"));
    EXPECT_DOUBLE_EQ(w.textureWidth, 120);
    EXPECT_DOUBLE_EQ(w.textureHeight, 80);
    EXPECT_DOUBLE_EQ(w.width, 300);  // the layout's size, not the image's
    EXPECT_EQ(w.image, "res://ui/img/photo.png");
    auto p = presentations::of<velmora::Scale9Sprite>(w.node);
    ASSERT_TRUE(p);
    // The centre cell starts at the left and top margins and ends at the texture size minus the others.
    const auto& centre = p->cells()[4].texture;
    // Cell 4, counted from 0, is the middle one of the nine.
    EXPECT_DOUBLE_EQ(centre.l, 10);
    EXPECT_DOUBLE_EQ(centre.t, 12);
    EXPECT_DOUBLE_EQ(centre.r, 110);
    EXPECT_DOUBLE_EQ(centre.b, 68);

    auto fromSheet = node("gameui.Scale9Sprite", "sheet");
    fromSheet.data.sets = "sheets/icons.plist";
    fromSheet.data.action = "coin.png";
    try {
        build({fromSheet});
        ADD_FAILURE() << "a nine-slice from a sheet was made";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "scale9当前仅支持直接使用图片,无法使用plist序列帧sheets/icons.plist:coin.png");
    }
}

}  // namespace

#include <filesystem>

#include "LayoutTestSupport.hpp"
#include "engine/Font.hpp"
#include "kilnplugins/gameui/ParticleEmitter.hpp"
#include "kilnplugins/gameui/PopupLayer.hpp"

namespace {

// Adds nothing to the layout fixture; it only gives these tests a suite of their own.
class AllKinds : public layouttest::LayoutFixture {};

// The document of every kind the converter knows: its nested header holds a
// TrueType label whose size the editor left at 0, and such a label cannot be
// made, so the build ends with the font's error, saying where the label is.
TEST_F(AllKinds, ZeroSizedTrueTypeLabelEndsTheBuild) {
    // The labels name the system's TrueType font beside the document.
    installAllKindsFonts();
    // A fatal assertion inside a helper returns from the helper alone, so the test has to stop
    // itself.
    if (HasFatalFailure()) return;
    auto agent = eng().root()->newAgent();
    try {
        velmora::gameui::newCCB(agent, {}, "res://ui/allkinds.ccb");
        ADD_FAILURE() << "built";
    } catch (const velmora::ScriptError& e) {
        // The message names the nested header.ccb although allkinds.ccb was asked for, so the
        // place is taken from the layout that holds the label.
        EXPECT_STREQ(e.what(), "Layout res://ui/header.ccb, member headerText: Pixel size not given.");
    }
}

// With the header's label given a size, the whole document builds: every
// named member is a symbol and every button's selector a dispatcher.
TEST_F(AllKinds, BuildsWithItsSymbolsAndSelectors) {
    installAllKindsFonts();
    if (HasFatalFailure()) return;
    // The size has to be set before the build, which would otherwise stop at this label as in the
    // test above.
    sizeHeaderLabel();
    if (HasFatalFailure()) return;
    auto agent = eng().root()->newAgent();
    auto built = velmora::gameui::newCCB(agent, {}, "res://ui/allkinds.ccb");
    // "headerText" is a member of the nested header, so its presence also shows that symbols of a
    // nested layout are reachable from the outer result.
    for (const char* name : {"bg_LB", "coin_RT", "fire", "btnOk_MM", "btnOff", "sound", "tabs", "tab1", "tab2", "title",
                             "score", "panel", "sparks", "header", "fancy", "headerText"})
        EXPECT_TRUE(built.symbols.count(name)) << name;
    for (const char* sel : {"onOk", "onOff"}) EXPECT_TRUE(built.selectors.count(sel)) << sel;
}

TEST_F(AllKinds, ParticleEmitterStandsWhereItsNodeIsAndPopupsGrowAndHide) {
    // The emitter node comes from the real document, which spares the test from writing out
    // particle settings by hand.
    auto tree = velmora::gameui::loadFromCache("res://ui/allkinds.ccb");
    // Points into the loaded tree, which must stay alive until the node is copied into the small
    // one.
    const velmora::layout::Node* sparks = nullptr;
    for (const auto& c : tree->root.childs)
        if (c.name == "sparks") sparks = &c;
    ASSERT_TRUE(sparks);
    velmora::layout::Tree small;
    small.stageWidth = 960;
    small.stageHeight = 640;
    small.root.type = "CCB";
    small.root.name = "small";
    velmora::layout::Node pop;
    pop.type = "gameui.PopupLayer";
    pop.name = "pop";
    pop.data.popType = "normal";
    // Starting at scale 0 makes the growth visible: a working popup has to bring it to 1.
    pop.data.scalex = pop.data.scaley = 0;
    // A copy that differs only in name and popType, so a different outcome can come only from the
    // type.
    velmora::layout::Node still = pop;
    still.name = "still";
    still.data.popType = "other";
    small.root.childs = {*sparks, pop, still};
    auto record = std::make_shared<velmora::gameui::FatherRecord>();
    record->stage = velmora::display_ex::newStage2D();
    record->baseuri = "res://ui";
    auto agent = eng().root()->newAgent();
    auto b = velmora::gameui::newCCBWithData(agent, record, small);

    auto emitter = std::dynamic_pointer_cast<velmora::gameui::ParticleEmitter>(b.symbols.at("sparks"));
    ASSERT_TRUE(emitter && emitter->emit);
    // The emitter is placed in stage coordinates, so the node's own origin is converted before the
    // two are compared.
    auto at = emitter->node->localToStage({0, 0});
    EXPECT_DOUBLE_EQ(emitter->emit->position().x, at.x);
    EXPECT_DOUBLE_EQ(emitter->emit->position().y, at.y);
    emitter->remove();
    EXPECT_TRUE(emitter->emit->alive());  // the emitter goes on without its widget

    auto p = std::dynamic_pointer_cast<velmora::gameui::PopupLayer>(b.symbols.at("pop"));
    EXPECT_DOUBLE_EQ(p->node->scaleX(), 0);
    p->popup(0.5);
    // Slightly longer than the 0.5 second animation, so it has finished and the scale is exactly
    // 1.
    advance(0.6);
    EXPECT_DOUBLE_EQ(p->node->scaleX(), 1);
    p->popdown(0.5);
    advance(0.6);
    // Closing ends by hiding, and the widget's own flag and the node's must agree.
    EXPECT_FALSE(p->visible);
    EXPECT_FALSE(p->node->visible());
    auto s = std::dynamic_pointer_cast<velmora::gameui::PopupLayer>(b.symbols.at("still"));
    s->popup(0.5);
    advance(0.6);
    // With the type "other", popup leaves the scale at 0 even after the full time.
    EXPECT_DOUBLE_EQ(s->node->scaleX(), 0);
}

}  // namespace
