/*
 * Checks how a bar widget turns its value into a colour and a progress, and how its three nodes
 * are placed. Widgets are initialised with a father record and then given nodes by toNode; the
 * tests look at barNode, containerNode and skinNode only after that. Colours are compared both as
 * the widget computes them and as they arrive in the nodes' mask colours.
 */
#include <gtest/gtest.h>

#include "kilnplugins/gameui/BarView.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/presentations.hpp"
#include "support/EngineFixture.hpp"

namespace {

using velmora::gameui::BarView;
using velmora::gameui::Colour;
namespace presentations = velmora::presentations;

class BarViewTest : public testsupport::EngineFixture {
protected:
    engine::Node::Ptr parent = engine::Node::create();
    engine::Agent::Ptr agent;
    velmora::gameui::FatherRecordPtr father = std::make_shared<velmora::gameui::FatherRecord>();
    velmora::gameui::Symbols symbols;
    velmora::gameui::Selectors selectors;
    void SetUp() override {
        EngineFixture::SetUp();
        agent = eng().root()->newAgent();
        father->node = parent;
    }
    // A bar from `data` (the default record when none), built.
    BarView::Ptr built(std::optional<velmora::gameui::BarViewData> data = {}) {
        // The order matters: initWithBar takes in the record, then toNode builds the nodes the
        // tests read. An empty optional selects the default record, which is not the same as
        // passing an empty BarViewData.
        auto bar = velmora::gameui::makeWidget<BarView>("gameui.BarView");
        bar->initWithBar(father, std::move(data), symbols);
        bar->toNode(selectors, agent);
        return bar;
    }
    static void expectColour(const engine::Color& c, double r, double g, double b) {
        EXPECT_NEAR(c.r, r, 1e-6);
        EXPECT_NEAR(c.g, g, 1e-6);
        EXPECT_NEAR(c.b, b, 1e-6);
    }
};

TEST_F(BarViewTest, ColourRunsFromRedToGreenWithTheValue) {
    auto barp = built();  // the default record
    auto& bar = *barp;
    EXPECT_EQ(bar.getNodePosition().second, -64);
    struct Case {
        double value, r, g, b;
    };
    // The colour is linear in the value: at 0.25 red is 1 - 0.25 = 0.75 and green 0.25. It is not
    // clamped, so 2 gives red 1 - 2 = -1 and green 2, and the progress bar receives the raw value
    // as well.
    for (auto c : {Case{0, 1, 0, 0}, Case{0.25, 0.75, 0.25, 0}, Case{1, 0, 1, 0}, Case{2, -1, 2, 0}}) {
        bar.setValue(c.value);
        auto col = bar.getColor();
        ASSERT_EQ(col.size(), 3u);
        EXPECT_NEAR(col[0], c.r, 1e-9) << c.value;
        EXPECT_NEAR(col[1], c.g, 1e-9) << c.value;
        EXPECT_NEAR(col[2], c.b, 1e-9) << c.value;
        EXPECT_EQ(presentations::of<presentations::ProgressBar>(bar.barNode)->getValue(), c.value);
    }
    bar.setValue(0.25);
    expectColour(bar.barNode->maskColor(), 0.75, 0.25, 0);
    // Only the bar node takes on the colour; the container stays black.
    expectColour(bar.containerNode->maskColor(), 0, 0, 0);
}

TEST_F(BarViewTest, SingleColourAndPlainBarsKeepTheirColour) {
    // With no second colour there is nothing to blend towards, so the value leaves the colour
    // alone.
    auto one = BarView::newWithColor(father, Colour{0.2, 0.4, 0.6}, std::nullopt, std::nullopt, 50, 6, symbols);
    one->toNode(selectors, agent);
    for (double v : {0.0, 0.5, 1.0}) {
        one->setValue(v);
        expectColour(one->barNode->maskColor(), 0.2, 0.4, 0.6);
    }
    // No colour pair: white; a colour pair missing a component keeps colorMin's.
    velmora::gameui::BarViewData d;
    d.colorMin = Colour{1, 0.5, 0};
    d.colorMax = Colour{0, 1};
    // Halfway, red goes from 1 to 0.5 and green from 0.5 to 0.75. Blue has no counterpart in
    // colorMax and stays 0.
    d.value = 0.5;
    EXPECT_EQ(built(d)->getColor(), (Colour{0.5, 0.75, 0}));
    // This record exists but has no colours and gives white, whereas built() without a record
    // gives the red to green pair.
    EXPECT_EQ(built(velmora::gameui::BarViewData{})->getColor(), (Colour{1, 1, 1}));
}

TEST_F(BarViewTest, AnchorMovesAllThreePartsAndZeroLengthRaises) {
    auto barp = built();
    auto& bar = *barp;
    bar.setAnchor(-0.5, -0.5);  // the top-left corner on the node's origin
    // All three parts must share one position, or the fill would no longer line up with its
    // container and skin.
    for (const auto& n : {bar.containerNode, bar.barNode, bar.skinNode}) {
        EXPECT_EQ(n->position().x, 18);
        EXPECT_EQ(n->position().y, 2);
    }
    EXPECT_THROW(bar.setLength(0), velmora::ScriptError);
}

}  // namespace
