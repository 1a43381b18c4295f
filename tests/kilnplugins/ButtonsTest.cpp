/*
 * Builds a small button screen from documents written at test time and drives it with injected
 * touches, checking looks, sizes, events and removal. SetUp writes pictures, a sheet and two
 * documents, one nested in the other; build() then turns the outer one into widgets and returns
 * them with maps of symbols and selectors keyed by name. Tests fetch widgets from these maps, work
 * out a screen point from the live node and touch it, running a frame after each touch phase. The
 * last test skips the documents and hands over a layout tree directly.
 */
#include <gtest/gtest.h>

#include "engine/Files.hpp"
#include "engine/Input.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/gameui/Button3State.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "support/EngineFixture.hpp"
#include "support/LayoutFixture.hpp"

namespace {

using namespace velmora;
namespace lf = testsupport::layoutfixture;
using engine::input::TouchPhase;

// A small screen of buttons: pictures and a sheet written by the fixture library.
class Buttons : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::files::setResRoot(dataDir() / "pkg");
        for (auto [uri, w, h] :
             {std::tuple{"img/btn_n.png", 40, 20}, {"img/btn_s.png", 40, 20}, {"img/btn_d.png", 40, 20}})
            ASSERT_TRUE(lf::writePicture({std::string("res://ui/") + uri, w, h}));
        ASSERT_TRUE(lf::writeSheet({"res://ui/sheets/buttons.plist", {{"ok_n.png", 48, 24}, {"ok_d.png", 48, 24}}}));

        lf::Document doc;
        doc.resolutions = {{"iphone", 960, 640}};
        doc.root.kind = "CCLayer";
        doc.root.name = "screen";
        doc.root.size = {960, 640, 0};
        doc.root.anchor = {0, 0};  // a layer is placed by its bottom-left corner
        lf::Member ok;
        ok.kind = "CCMenuItemImage";
        ok.name = "btnOk";
        ok.selector = "onOk";
        ok.position = {100, 540, 0};  // from the bottom-left corner: 100 px from the top
        ok.frames = {{"normalSpriteFrame", {"sheets/buttons.plist", "ok_n.png"}},
                     {"selectedSpriteFrame", {"", ""}},
                     {"disabledSpriteFrame", {"sheets/buttons.plist", "ok_d.png"}}};
        ok.props = {{"isEnabled", engine::Value(true)}};
        lf::Member off = ok;
        off.name = "btnOff";
        off.selector = "onOff";
        off.position = {300, 540, 0};
        off.frames = {{"normalSpriteFrame", {"", "img/btn_n.png"}},
                      {"selectedSpriteFrame", {"", "img/btn_s.png"}},
                      {"disabledSpriteFrame", {"", "img/btn_d.png"}}};
        // With isEnabled false the built button has its enabled field unset rather than false,
        // which still lets a tap fire evTapped.
        off.props = {{"isEnabled", engine::Value(false)}};
        lf::Member bare;
        bare.kind = "CCMenuItemImage";
        bare.name = "bare";
        bare.position = {500, 540, 0};
        lf::Member part;
        part.kind = "CCBFile";
        part.name = "part";
        part.visible = false;
        part.props = {{"ccbFile", engine::Value("part.ccb")}};
        doc.root.children = {ok, off, bare, part};
        ASSERT_TRUE(lf::writeDocument(doc, "res://ui/buttons.ccb"));

        lf::Document nested;
        nested.resolutions = {{"iphone", 200, 100}};
        nested.root.kind = "CCNode";
        nested.root.name = "partRoot";
        nested.root.size = {200, 100, 0};
        lf::Member partBtn = off;
        partBtn.name = "partBtn";
        partBtn.selector = "onPart";
        nested.root.children = {partBtn};
        ASSERT_TRUE(lf::writeDocument(nested, "res://ui/part.ccb"));
        agent = eng().root()->newAgent();
    }

    // The empty second argument means there is no father, so each call gets a stage of its own.
    gameui::Built build() { return gameui::newCCB(agent, {}, "res://ui/buttons.ccb"); }
    std::shared_ptr<gameui::Button3State> button(const gameui::Built& b, const std::string& name) {
        return std::dynamic_pointer_cast<gameui::Button3State>(b.symbols.at(name));
    }
    // Needs a widget whose node is still set: remove() clears it, so take the point before a tap
    // that may remove the widget.
    engine::Vec2 screenPoint(const gameui::WidgetPtr& w) {
        return w->node->stage()->worldToScreen(w->node->localToStage({0, 0}));
    }
    void down(engine::Vec2 p) { engine::input::injectTouch(1, TouchPhase::Began, p.x, p.y); }
    void up(engine::Vec2 p) { engine::input::injectTouch(1, TouchPhase::Ended, p.x, p.y); }
    void tap(engine::Vec2 p) {
        down(p);
        frames(1);
        up(p);
        frames(1);
    }
    engine::Agent::Ptr agent;
};

TEST_F(Buttons, DocumentBuildsWithSymbolsAndSelectorsAndTapFiresTheSelector) {
    auto b = build();
    ASSERT_TRUE(b.root);
    EXPECT_EQ(b.root->name, "screen");
    for (auto n : {"screen", "btnOk", "btnOff", "bare"}) EXPECT_TRUE(b.symbols.count(n)) << n;
    ASSERT_TRUE(b.selectors.count("onOk"));
    ASSERT_TRUE(b.selectors.count("onOff"));
    auto ok = button(b, "btnOk");
    ASSERT_TRUE(ok);
    EXPECT_EQ(b.selectors.at("onOk").uiNode, ok);
    EXPECT_DOUBLE_EQ(ok->width, 48);  // measured from the normal frame
    EXPECT_DOUBLE_EQ(ok->height, 24);
    // The root's box has its top-left corner at the stage's origin.
    auto world = ok->node->localToStage({0, 0});
    EXPECT_NEAR(world.x, 100, 1e-9);
    EXPECT_NEAR(world.y, 100, 1e-9);
    auto p = screenPoint(ok);

    int handler = 0;
    // No selector is called nobody, so its listener is left out without an error and one tap must
    // raise handler only once.
    gameui::addListeners(b.selectors, {{"onOk", [&] { ++handler; }}, {"nobody", [&] { ++handler; }}});
    std::vector<std::string> order;
    // One event serves both kinds of listener: the one without arguments added above, and this
    // one, which names the argument types and receives the button's node, the touch and the
    // widget.
    b.selectors.at("onOk").get<const engine::Node::Ptr&, ui::TouchEvent*, const gameui::WidgetPtr&>()->add(
        [&](const engine::Node::Ptr& display, ui::TouchEvent* e, const gameui::WidgetPtr& w) {
            order.push_back("tapped");
            EXPECT_EQ(display, ok->node);
            EXPECT_NE(e, nullptr);
            EXPECT_EQ(w, ok);
        });
    tap(p);
    EXPECT_EQ(handler, 1);
    EXPECT_EQ(order.size(), 1u);
    // Outside the 48 × 24 box nothing fires.
    tap({p.x + 30, p.y});
    // The node's origin is the middle of the button, so 30 to the right passes the half width of
    // 24.
    EXPECT_EQ(handler, 1);
}

TEST_F(Buttons, MissingSelectedFrameShrinksWhilePressed) {
    auto b = build();
    auto ok = button(b, "btnOk");
    // With no selected frame to show, the button gives its press feedback by scale, and downScale
    // turns that on.
    ASSERT_TRUE(ok->downScale);
    ok->setScale(2);
    auto p = screenPoint(ok);
    down(p);
    frames(1);
    EXPECT_EQ(ok->look(), gameui::Button3State::Look::Selected);
    // The shrink starts from the scale set above, 2 to 1.9, and the release restores exactly that
    // 2, not 1.
    EXPECT_NEAR(ok->node->scaleX(), 1.9, 1e-9);
    up(p);
    frames(1);
    EXPECT_EQ(ok->look(), gameui::Button3State::Look::Normal);
    EXPECT_NEAR(ok->node->scaleX(), 2, 1e-9);
}

// enabled true / false / absent: look at rest, press feedback, which event a tap fires.
TEST_F(Buttons, EnabledStatesDecideLookFeedbackAndEvent) {
    auto b = build();
    auto off = button(b, "btnOff");
    ASSERT_FALSE(off->enabled.has_value());  // the editor node was disabled
    EXPECT_EQ(off->look(), gameui::Button3State::Look::Disabled);
    int tapped = 0, disabledTouch = 0;
    // The two counters separate the three states: unset and true reach evTapped, false reaches
    // evDisabledTouch.
    off->evTapped->add([&](auto&&...) { ++tapped; });
    off->evDisabledTouch->add([&] { ++disabledTouch; });
    auto p = screenPoint(off);

    down(p);
    frames(1);
    EXPECT_EQ(off->look(), gameui::Button3State::Look::Disabled);  // no press feedback
    up(p);
    frames(1);
    EXPECT_EQ(tapped, 1);
    EXPECT_EQ(disabledTouch, 0);

    // An explicit false differs from the unset state just tested, although both look disabled: now
    // the tap goes to evDisabledTouch and tapped stays 1.
    off->setEnabled(false);
    tap(p);
    EXPECT_EQ(tapped, 1);
    EXPECT_EQ(disabledTouch, 1);

    off->setEnabled(true);
    down(p);
    frames(1);
    EXPECT_EQ(off->look(), gameui::Button3State::Look::Selected);
    up(p);
    frames(1);
    EXPECT_EQ(off->look(), gameui::Button3State::Look::Normal);
    EXPECT_EQ(tapped, 2);

    // A listener that disables the button: the release keeps the disabled look.
    off->evTapped->add([&](auto&&...) { off->setEnabled(false); });
    tap(p);
    EXPECT_EQ(off->look(), gameui::Button3State::Look::Disabled);
}

TEST_F(Buttons, BareButtonIsAnInvisibleTapAreaAndRemovalMidTapIsSafe) {
    auto b = build();
    auto bare = button(b, "bare");
    // With no frame to measure, the size falls back to 64 × 64; without a presentation nothing is
    // drawn, yet touches still hit.
    EXPECT_DOUBLE_EQ(bare->width, 64);
    EXPECT_DOUBLE_EQ(bare->height, 64);
    EXPECT_FALSE(bare->node->presentation());
    bare->enabled = true;
    int tapped = 0;
    // The widget removes itself while its own event is running; the shared pointers in bare and
    // b.symbols keep it alive until the listener returns.
    bare->evTapped->add([&](auto&&...) {
        ++tapped;
        bare->remove();
    });
    tap(screenPoint(b.symbols.at("bare")));
    EXPECT_EQ(tapped, 1);
    EXPECT_FALSE(bare->node);
    bare->remove();
    b.root->remove();
    EXPECT_TRUE(b.root->childs.empty());
}

TEST_F(Buttons, NestedDocumentEntersItsSymbolsAndStartsHidden) {
    auto b = build();
    ASSERT_TRUE(b.symbols.count("part"));
    // Symbols and selectors of the nested document land in the same maps as the outer ones.
    EXPECT_TRUE(b.symbols.count("partBtn"));
    EXPECT_FALSE(b.symbols.count("partRoot"));  // the outer document's name wins
    EXPECT_TRUE(b.selectors.count("onPart"));
    auto part = b.symbols.at("part");
    EXPECT_FALSE(part->visible);
    EXPECT_FALSE(part->node->visible());
    EXPECT_TRUE(b.root->visible);  // a top-level root is shown whatever its document says
}

TEST_F(Buttons, TwoBuildsShareOneConversionButNotTheirState) {
    auto first = build();
    // Keeps the converted document from the first build; the comparison after the second shows
    // that building again does not convert again.
    auto tree = gameui::loadFromCache("res://ui/buttons.ccb");
    auto second = build();
    EXPECT_EQ(gameui::loadFromCache("res://ui/buttons.ccb"), tree);
    first.symbols.at("btnOk")->move(5, 7);
    first.symbols.at("btnOff")->hide();
    // move() is relative: the first button went 5 to the right, so the untouched second one sits 5
    // less.
    EXPECT_DOUBLE_EQ(second.symbols.at("btnOk")->x, first.symbols.at("btnOk")->x - 5);
    EXPECT_TRUE(second.symbols.at("btnOff")->node->visible());
    EXPECT_NE(first.root->stage, second.root->stage);
    // Removing a root built without a father leaves its empty stage for its owner.
    auto stage = first.root->stage;
    first.root->remove();
    EXPECT_TRUE(stage->children().empty());
    EXPECT_EQ(first.root->getStage(), stage.get());
}

// Older documents make masks; here the tree is given directly.
TEST_F(Buttons, ScreenMaskTakesEveryTapAboveTheButtons) {
    layout::Tree tree;
    tree.stageWidth = 960;
    tree.stageHeight = 640;
    tree.root.type = "CCB";
    tree.root.name = "masked";
    tree.root.data.width = 960;
    tree.root.data.height = 640;
    layout::Node btn;
    btn.type = "gameui.Button3State";
    btn.name = "under";
    btn.data.selector = "onUnder";
    btn.data.enabled = true;
    layout::Node named;
    named.type = "gameui.ScreenMask";
    named.name = "shade";
    layout::Node anonymous = named;
    anonymous.name = std::nullopt;
    // Later children lie above earlier ones: the button is lowest, then the named mask, then the
    // unnamed one.
    tree.root.childs = {btn, named, anonymous};
    auto record = std::make_shared<gameui::FatherRecord>();
    record->stage = display_ex::newStage2D();
    auto b = gameui::newCCBWithData(agent, record, tree);
    // A mask is entered under its name plus _evTapped, so shade gives shade_evTapped.
    ASSERT_TRUE(b.selectors.count("shade_evTapped"));
    EXPECT_EQ(b.selectors.size(), 2u);  // the unnamed mask enters nothing
    int under = 0, shade = 0;
    b.selectors.at("onUnder").add([&] { ++under; });
    b.selectors.at("shade_evTapped").add([&] { ++shade; });
    tap(screenPoint(b.symbols.at("under")));
    EXPECT_EQ(under, 0);
    EXPECT_EQ(shade, 0);  // the unnamed mask on top took it
    ASSERT_EQ(b.root->childs.size(), 3u);
    // Index 2 is the unnamed mask; with it gone the tap stops at shade and the button below still
    // gets nothing.
    b.root->childs[2]->remove();
    tap(screenPoint(b.symbols.at("under")));
    EXPECT_EQ(under, 0);
    EXPECT_EQ(shade, 1);
}

}  // namespace
