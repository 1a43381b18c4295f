// The common node rules of version-4 documents, case by case.
#include <gtest/gtest.h>

#include <numbers>

#include "kilnplugins/gameui/ccb_converter.hpp"
#include "support/EngineFixture.hpp"
#include "support/LayoutFixture.hpp"

namespace {

using engine::Value;
using velmora::layout::Node;
namespace conv = velmora::ccb_converter;
namespace lf = testsupport::layoutfixture;

class LayoutRules : public testsupport::EngineFixture {};

// Wraps one child member in a document of a single 960 x 640 resolution, "a", under a bare CCNode
// root. The file path is set by hand because the tests pass the value straight to the converter
// instead of a uri.
Value docOf(const lf::Member& child) {
    lf::Document d;
    d.resolutions = {{"a", 960, 640}};
    d.root.kind = "CCNode";
    d.root.children.push_back(child);
    Value v = lf::toValue(d);
    v.set("filepath", "rules.ccb");
    return v;
}

// Script lists count from 1, so this is the first child. The value shares its table with the
// document: what a test sets or drops through it shows up when the whole document is converted
// afterwards.
Value childOf(const Value& doc) { return doc.get("nodeGraph").get("children").get(Value(1)); }

// Rebuilds the property list without the named record instead of blanking it, so the list stays
// free of holes and the converter meets a node that truly lacks the property. The node is a const
// reference, yet set() still changes the table it shares with the document.
void dropProp(const Value& node, const std::string& name) {
    Value props = node.get("properties"), kept = Value::table();
    for (std::size_t i = 1; i <= props.length(); ++i) {
        Value rec = props.get(Value(static_cast<long long>(i)));
        if (rec.get("name").asString() != name) kept.push(rec);
    }
    node.set("properties", kept);
}

// Converts the whole document and returns its only child as a copy, which therefore outlives the
// temporary tree. at(0) throws if the converter produced no child.
Node convertChild(const Value& doc, const conv::Options& o = {}) {
    return conv::convertCCBToKilnUI(doc, o).root.childs.at(0);
}

lf::Member plain() {
    lf::Member m;
    m.kind = "CCNode";
    m.name = "n";
    return m;
}

// Document anchors run from 0 to 1 with y upwards; converted ones are measured from the centre
// with y downwards, so ax = x - 0.5 and ay = 0.5 - y. The point (0, 1) gives (-0.5, -0.5). A
// missing anchor and an ignored one both count as (0, 0), which gives (-0.5, 0.5), even though the
// ignored case holds (0.5, 0.5).
TEST_F(LayoutRules, Anchors) {
    struct Case {
        std::optional<std::array<double, 2>> point;
        bool ignore;
        double ax, ay;
    };
    for (const Case& c :
         {Case{std::array<double, 2>{0.5, 0.5}, false, 0, 0}, Case{std::array<double, 2>{0, 1}, false, -0.5, -0.5},
          Case{std::nullopt, false, -0.5, 0.5}, Case{std::array<double, 2>{0.5, 0.5}, true, -0.5, 0.5}}) {
        lf::Member m = plain();
        if (c.point) m.anchor = *c.point;
        m.ignoreAnchor = c.ignore;
        Value doc = docOf(m);
        if (!c.point) dropProp(childOf(doc), "anchorPoint");
        Node n = convertChild(doc);
        EXPECT_EQ(n.data.anchorx, c.ax);
        EXPECT_EQ(n.data.anchory, c.ay);
    }
}

// The same size, 50 by 20, is read under each type. A percentage axis fills the scale field and
// leaves the plain one empty: type 3 makes 50 a scaleWidth of 0.5 but keeps height 20, and type 4
// does the reverse. Type 5 falls back to full scale with a warning, while the unknown type 9 sets
// nothing and stays silent.
TEST_F(LayoutRules, SizeTypes) {
    using O = std::optional<double>;
    struct Case {
        int type;
        O width, height, scaleWidth, scaleHeight;
    };
    for (const Case& c :
         {Case{0, 50, 20, {}, {}}, Case{1, {}, {}, 0.5, 0.2}, Case{2, 50, 20, {}, {}}, Case{3, {}, 20, 0.5, {}},
          Case{4, 50, {}, {}, 0.2}, Case{5, {}, {}, 1, 1}, Case{9, {}, {}, {}, {}}}) {
        lf::Member m = plain();
        m.size = {50, 20, static_cast<double>(c.type)};
        // Without this, the warning logged by type 5 would still be found when type 9 is checked.
        clearLog();
        Node n = convertChild(docOf(m));
        EXPECT_EQ(n.data.width, c.width) << c.type;
        EXPECT_EQ(n.data.height, c.height) << c.type;
        EXPECT_EQ(n.data.scaleWidth, c.scaleWidth) << c.type;
        EXPECT_EQ(n.data.scaleHeight, c.scaleHeight) << c.type;
        EXPECT_EQ(logContains("Warning: TODO"), c.type == 5) << c.type;
    }
}

// The type picks the corner that the position (100, 50) is measured from, and offsets are turned
// into x rightwards and y downwards. From the bottom-left (type 0) 50 up becomes y = -50; from the
// top-right (type 2) the result is (-100, 50). Type 4 reads percentages, giving 1 and -0.5. Type 5
// relates to the centre and warns; the unknown type 7 leaves every field empty.
TEST_F(LayoutRules, PositionTypes) {
    using O = std::optional<double>;
    struct Case {
        int type;
        O rx, ry, x, y, px, py;
    };
    for (const Case& c :
         {Case{0, -0.5, 0.5, 100, -50, {}, {}}, Case{1, -0.5, -0.5, 100, 50, {}, {}},
          Case{2, 0.5, -0.5, -100, 50, {}, {}}, Case{3, 0.5, 0.5, -100, -50, {}, {}},
          Case{4, -0.5, 0.5, {}, {}, 1, -0.5}, Case{5, 0, 0, 100, -50, {}, {}}, Case{7, {}, {}, {}, {}, {}, {}}}) {
        lf::Member m = plain();
        m.position = {100, 50, static_cast<double>(c.type)};
        clearLog();
        Node n = convertChild(docOf(m));
        EXPECT_EQ(n.data.relateAnchorx, c.rx) << c.type;
        EXPECT_EQ(n.data.relateAnchory, c.ry) << c.type;
        EXPECT_EQ(n.data.x, c.x) << c.type;
        EXPECT_EQ(n.data.y, c.y) << c.type;
        EXPECT_EQ(n.data.percentx, c.px) << c.type;
        EXPECT_EQ(n.data.percenty, c.py) << c.type;
        EXPECT_EQ(logContains("Warning: TODO"), c.type == 5) << c.type;
    }
    // Without a position the node sits at [0, 0] from the bottom-left corner.
    Value doc = docOf(plain());
    dropProp(childOf(doc), "position");
    Node n = convertChild(doc);
    EXPECT_EQ(n.data.x, 0);
    EXPECT_EQ(n.data.relateAnchory, 0.5);
}

// Colour bytes are scaled to the range 0 to 1, so the custom (0, 0, 255) becomes (0, 0, 1) with a
// fourth component of 1. That component does not stand in for an opacity: with none in the
// document, alpha stays unset.
TEST_F(LayoutRules, ColourWithoutOpacityAndCustomOverrides) {
    lf::Member m = plain();
    m.kind = "CCLayerColor";
    m.props = {{"color", Value::list({255, 0, 0})}};
    m.custom = {{"color", Value::list({0, 0, 255})}, {"rank", 3}};
    Node n = convertChild(docOf(m));
    EXPECT_EQ(n.type, "gameui.Layer");
    ASSERT_TRUE(n.data.color.has_value());
    EXPECT_EQ(*n.data.color, (velmora::layout::Color{0, 0, 1, 1})) << "the custom property wins";
    EXPECT_FALSE(n.data.alpha.has_value());
    EXPECT_EQ(n.custom.at("rank").asNumber(), 3);
    EXPECT_EQ(n.custom.count("color"), 0u) << "only text, number and boolean custom values are kept";
}

// Each property here is a pair of value and variance, so rotatePerSecond (45, 5) yields a variance
// of 5. In emitter mode 1 the start radius becomes maxRadius and the end radius minRadius.
TEST_F(LayoutRules, RadiusModeParticles) {
    lf::Member m = plain();
    m.kind = "CCParticleSystem";
    m.props = {{"emitterMode", 1},
               {"startRadius", Value::list({100, 0})},
               {"endRadius", Value::list({0, 0})},
               {"rotatePerSecond", Value::list({45, 5})},
               {"speed", Value::list({60, 0})}};
    Node n = convertChild(docOf(m));
    const Value& psd = n.data.psd;
    EXPECT_EQ(psd.get("maxRadius").asNumber(), 100);
    // The -1 is the fallback for a missing value, so a field that was never written cannot pass
    // for the expected 0. The angle below is checked the same way.
    EXPECT_EQ(psd.get("minRadius").asNumber(-1), 0);
    EXPECT_EQ(psd.get("rotatePerSecondVariance").asNumber(), 5);
    EXPECT_TRUE(psd.get("speed").isNil()) << "speed belongs to gravity mode";
    EXPECT_EQ(psd.get("angle").asNumber(-1), 0);
    EXPECT_FALSE(n.data.textureFileName.has_value());
}

// A non-empty member name wins. Otherwise, with useViewName on, the display name is taken unless
// it merely repeats the node's kind. When neither applies, an empty member name stays an empty
// string, while an absent one leaves the node with no name at all.
TEST_F(LayoutRules, NamesAndViewNames) {
    struct Case {
        bool member;
        std::string name, display, kind;
        bool viewName;
        std::optional<std::string> want;
    };
    for (const Case& c :
         {Case{true, "score", "x", "CCNode", true, "score"}, Case{false, "", "title", "CCNode", false, {}},
          Case{false, "", "title", "CCNode", true, "title"}, Case{true, "", "title", "CCNode", true, "title"},
          Case{true, "", "CCNode", "CCNode", true, ""}, Case{true, "", "title", "CCNode", false, ""}}) {
        lf::Member m = plain();
        m.kind = c.kind;
        Value doc = docOf(m);
        Value node = childOf(doc);
        // Value() is nil, which the converter tells apart from an empty string.
        node.set("memberVarAssignmentName", c.member ? Value(c.name) : Value());
        node.set("displayName", c.display);
        EXPECT_EQ(convertChild(doc, {.filterType = {}, .useViewName = c.viewName}).name, c.want)
            << c.display << " " << c.viewName;
    }
}

// Of the two entries called "a", the later one, 480 wide, is kept and is also the stage size,
// since no resolution was asked for.
TEST_F(LayoutRules, ResolutionsAreKeyedByName) {
    lf::Document d;
    d.resolutions = {{"a", 960, 640}, {"b", 1136, 640}, {"a", 480, 320}};
    d.root.kind = "CCNode";
    Value v = lf::toValue(d);
    v.set("filepath", "r.ccb");
    auto t = conv::convertCCBToKilnUI(v);
    EXPECT_EQ(t.resolutions.size(), 2u);
    EXPECT_EQ(t.stageWidth, 480) << "the later entry of a name replaces the earlier";
    d.resolutions.clear();
    v = lf::toValue(d);
    v.set("filepath", "r.ccb");
    t = conv::convertCCBToKilnUI(v);
    EXPECT_EQ(t.stageWidth, 0);
    // The conversion before this one had chosen a resolution, so an empty result shows that
    // converting a document without resolutions clears that record.
    EXPECT_FALSE(conv::filterType().has_value());
}

}  // namespace
