/*
 * Builds widget trees from layout descriptions and checks placement, name lookup, removal and
 * flashing. createNode turns a description into widgets under a father record and enters their
 * names in a symbol table; toNode then gives the widgets their engine nodes, so tests that look at
 * nodes call it first. Flashing advances only when a test steps the agent, and the size of the
 * agent's enterFrame list shows whether per-frame work is left over.
 */
#include <gtest/gtest.h>

#include "engine/Stage.hpp"
#include "kilnplugins/gameui/UIBase.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "support/EngineFixture.hpp"

namespace {

using namespace velmora;
using gameui::FatherRecord;
using gameui::Symbols;
using layout::Node;

class WidgetBase : public testsupport::EngineFixture {
protected:
    // Stands in for a 960 by 640 parent whose anchor of -0.5 puts its origin at a corner. Each
    // call also replaces stage_, so a test that inspects the stage afterwards sees the one its
    // widgets were built on.
    std::shared_ptr<FatherRecord> screen() {
        stage_ = engine::Stage2D::create();
        auto r = std::make_shared<FatherRecord>();
        r->stage = stage_;
        r->width = 960;
        r->height = 640;
        r->anchorx = -0.5;
        r->anchory = -0.5;
        return r;
    }
    // The name is optional because an absent name and an empty one are different inputs, and both
    // are tested.
    static Node plain(std::optional<std::string> name, std::vector<Node> childs = {}) {
        Node n;
        n.type = "gameui.Node";
        n.name = std::move(name);
        n.childs = std::move(childs);
        return n;
    }
    engine::Stage2D::Ptr stage_;
    engine::Agent::Ptr agent_ = engine::Agent::makeRoot();
};

TEST_F(WidgetBase, PlacementByReferencePointAndFatherSize) {
    Symbols symbols;
    Node n = plain("corner");
    n.data.relateAnchorx = -0.5;
    n.data.relateAnchory = 0.5;
    n.data.x = 100;
    n.data.y = -50;
    Node pct = plain("pct");
    pct.data.percentx = 0.25;
    pct.data.scaleWidth = 0.5;
    pct.data.anchorx = 0.5;
    n.childs.push_back(pct);
    n.data.width = 200;
    n.data.height = 100;

    auto w = gameui::createNode(screen(), n, symbols);
    gameui::Selectors selectors;
    w->toNode(selectors, agent_);
    // Position is (reference point - father's anchor) * father's size + offset. Here x is (-0.5 +
    // 0.5) * 960 + 100 = 100 and y is (0.5 + 0.5) * 640 - 50 = 590.
    EXPECT_EQ(w->getNodePosition(), std::make_pair(100.0, 590.0));
    auto& c = *symbols.at("pct");
    EXPECT_DOUBLE_EQ(c.width, 100);  // half the father's width
    EXPECT_DOUBLE_EQ(c.x, 50);       // a quarter of it
    // Reference point defaults to the own anchor; the father's node is at its centre.
    EXPECT_EQ(c.getNodePosition(), std::make_pair(50 + 0.5 * 200, 0.0));
    ASSERT_TRUE(c.touchNode);
    EXPECT_EQ(c.touchNode->parent(), w->touchNode);

    w->move(5);
    EXPECT_EQ(w->getNodePosition(), std::make_pair(105.0, 590.0));
    w->setScale(2);
    EXPECT_EQ(w->getScale(), std::make_pair(2.0, 2.0));
    // A single value scales both axes, whereas an absent x with a given y leaves the x scale as it
    // was.
    w->setScale(std::nullopt, 3);
    EXPECT_EQ(w->getScale(), std::make_pair(2.0, 3.0));
    EXPECT_DOUBLE_EQ(w->node->scaleY(), 3);
}

// Of two widgets with the same name, the outer one (x = 2) beats the one nested in it (x = 1), and
// among siblings the later one (x = 4) beats the earlier (x = 3).
TEST_F(WidgetBase, SymbolsLaterEntryAndOuterWidgetWin) {
    Symbols symbols;
    Node inner = plain("same");
    inner.data.x = 1;
    Node outer = plain("same", {inner});
    outer.data.x = 2;
    Node later = plain("twin");
    later.data.x = 4;
    Node earlier = plain("twin");
    earlier.data.x = 3;
    Node root = plain(std::nullopt, {outer, earlier, later, plain("")});
    auto w = gameui::createNode(screen(), root, symbols);
    EXPECT_DOUBLE_EQ(symbols.at("same")->x, 2);
    EXPECT_DOUBLE_EQ(symbols.at("twin")->x, 4);
    EXPECT_EQ(symbols.size(), 2u);  // empty and absent names enter nothing
    EXPECT_EQ(w->childs.size(), 4u);
}

// The bad type sits in a child, so the error has to pass out through the making of its parent.
TEST_F(WidgetBase, UnknownTypeFailsTheMaking) {
    Symbols symbols;
    Node bad = plain("x");
    bad.type = "gameui.NoSuchWidget";
    Node root = plain(std::nullopt, {bad});
    EXPECT_ANY_THROW(gameui::createNode(screen(), root, symbols));
}

TEST_F(WidgetBase, RemoveTwiceIsHarmless) {
    Symbols symbols;
    auto w = gameui::createNode(screen(), plain("r", {plain("a"), plain("b")}), symbols);
    gameui::Selectors selectors;
    w->toNode(selectors, agent_);
    auto a = symbols.at("a");
    int removed = 0, childRemoved = 0;
    w->evRemoved->add([&] { ++removed; });
    a->evRemoved->add([&] { ++childRemoved; });
    // The engine node is held separately because remove() empties w->node, and the test still has
    // to ask whether the node is alive.
    auto node = w->node;
    w->remove();
    w->remove();
    // The parent's removal already reached this child, so its own call must not fire the event a
    // second time.
    a->remove();
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(childRemoved, 1);
    EXPECT_FALSE(node->alive());
    EXPECT_FALSE(w->node);
    EXPECT_TRUE(w->childs.empty());
    EXPECT_TRUE(stage_->children().empty());
}

TEST_F(WidgetBase, FlashTwiceStopOnce) {
    Symbols symbols;
    auto w = gameui::createNode(screen(), plain("r"), symbols);
    gameui::Selectors selectors;
    w->toNode(selectors, agent_);
    w->flash(1.0);
    w->flash(1.0);
    agent_->step(0.25);
    // The expected value is about 1.0033, slightly more than 1, so the exact check further down
    // shows that stopping really sets alpha back.
    EXPECT_NEAR(w->node->alpha(), 0.67 + 1.0 / 3, 1e-3);
    w->stopFlash();
    EXPECT_FALSE(w->flashing());
    agent_->step(0.5);
    EXPECT_FLOAT_EQ(w->node->alpha(), 1);
    // Two flash() calls followed by one stopFlash() leave nothing registered, so the second call
    // must not add a frame listener that outlives the stop.
    EXPECT_EQ(agent_->enterFrame.size(), 0u);
}

// A layout built under a widget (a star burst over a card) is no child of
// its document, but it goes when that widget goes: its root is removed, and
// the per-frame work of its widgets stops with it.
TEST_F(WidgetBase, ALayoutBuiltUnderAWidgetGoesWithIt) {
    Symbols symbols;
    auto card = gameui::createNode(screen(), plain("card"), symbols);
    gameui::Selectors selectors;
    card->toNode(selectors, agent_);
    layout::Tree tree;
    tree.root = plain("burst", {plain("star")});
    // Both layouts come from the same tree, yet each has its own widgets and symbols, so removing
    // one leaves the other in place.
    auto burst = gameui::newCCBWithData(agent_, card, tree);
    auto early = gameui::newCCBWithData(agent_, card, tree);
    early.root->remove();  // a layout removed first is not removed again
    EXPECT_TRUE(card->childs.empty());
    auto star = burst.symbols.at("star");
    star->flash(1.0);
    burst.symbols.at("burst")->flash(0.5);
    int removed = 0, earlyRemoved = 0;
    burst.root->evRemoved->add([&] { ++removed; });
    // This listener is added after the early layout was removed, so it would count only a second
    // removal caused by the card.
    early.root->evRemoved->add([&] { ++earlyRemoved; });
    auto starNode = star->node;

    card->remove();
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(earlyRemoved, 0);
    EXPECT_FALSE(star->flashing());
    EXPECT_FALSE(star->node);
    EXPECT_FALSE(starNode->alive());
    // Both the star and the root of its layout were flashing, so an empty list means that the work
    // of each has ended.
    EXPECT_EQ(agent_->enterFrame.size(), 0u);
}

}  // namespace
