/*
 * Converts fixture layouts through convertCCBToKilnUI and checks the resulting trees: the current
 * format, its binary copy, a nested document and an older version with rules of its own. Nodes are
 * looked up by name in the returned Tree, and a ResList passed in collects the pictures, sheets
 * and fonts in use. Further tests cover the stage size chosen by resolution, the cache shared by
 * loadFromCache and loadCCBFile, and the names of blend factors. Expected positions use a y that
 * grows downward and anchors measured from the centre, so (-0.5, 0.5) is the bottom-left corner.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "LayoutTestSupport.hpp"
#include "kilnplugins/gameui/ccb_converter.hpp"
#include "kilnplugins/gameui/gameui.hpp"

namespace {

using velmora::layout::Color;
using velmora::layout::Node;
using velmora::layout::Tree;
namespace conv = velmora::ccb_converter;
using layouttest::at;

constexpr double kPi = std::numbers::pi;

class LayoutConvert : public layouttest::LayoutFixture {};

// Compares with a tolerance, because channels such as 64.0 / 255 have no exact binary form.
// ASSERT_TRUE returns from this helper alone: an empty optional fails the test without being
// dereferenced, and the checks after the call still run.
template <class T>
void expectNear(const std::optional<T>& got, const T& want) {
    ASSERT_TRUE(got.has_value());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR((*got)[i], want[i], 1e-9) << "element " << i;
}

TEST_F(LayoutConvert, EveryKindBecomesItsWidgetRecord) {
    velmora::layout::ResList res;
    Tree t = conv::convertCCBToKilnUI("ui/allkinds.ccb", {}, &res);

    EXPECT_EQ(t.fileVersion, 5);
    EXPECT_EQ(t.stageWidth, 960);
    EXPECT_EQ(t.stageHeight, 640);
    // Stops on a wrong count before the lookup below, where at() throws on a missing key.
    ASSERT_EQ(t.resolutions.size(), 2u);
    EXPECT_EQ(t.resolutions.at("iphone5").width, 1136);
    // No filter was passed in the options, yet one is in force: iphone, which goes with the 960 ×
    // 640 stage above.
    EXPECT_EQ(conv::filterType(), "iphone");

    const Node& root = t.root;
    EXPECT_EQ(root.type, "CCB");
    EXPECT_EQ(root.name, "allkinds");
    EXPECT_EQ(root.data.anchorx, -0.5);
    EXPECT_EQ(root.data.anchory, 0.5);
    EXPECT_EQ(root.data.width, 960);
    // Channels run from 0 to 1, so a blue of 64 out of 255 is expected as about 0.251.
    expectNear(root.data.color, Color{0, 0, 64.0 / 255, 1});
    EXPECT_EQ(root.childs.size(), 14u);

    const Node& bg = at(t, "bg_LB");
    EXPECT_EQ(bg.type, "gameui.Image");
    EXPECT_EQ(bg.data.image, "img/bg.png");
    EXPECT_EQ(bg.positionType, 0);
    EXPECT_EQ(bg.data.relateAnchorx, -0.5);
    EXPECT_EQ(bg.data.relateAnchory, 0.5);
    EXPECT_FALSE(bg.data.color.has_value());

    const Node& coin = at(t, "coin_RT");
    EXPECT_EQ(coin.type, "gameui.Sprite");
    EXPECT_EQ(coin.data.sets, "sheets/icons.plist");
    EXPECT_EQ(coin.data.action, "coin.png");
    EXPECT_EQ(coin.data.animFlag, 0);
    EXPECT_EQ(coin.positionType, 3);  // from the bottom-right corner
    // With y growing downward, -40 and -30 put the node 40 left of the corner and 30 above it.
    EXPECT_EQ(coin.data.x, -40);
    EXPECT_EQ(coin.data.y, -30);
    EXPECT_EQ(coin.data.relateAnchorx, 0.5);
    EXPECT_EQ(coin.data.relateAnchory, 0.5);
    // Angles are in radians, so a quarter turn is π / 2.
    EXPECT_NEAR(*coin.data.rotation, kPi / 2, 1e-12);
    EXPECT_EQ(coin.data.flipx, true);
    EXPECT_EQ(coin.data.flipy, false);
    EXPECT_EQ(coin.data.blendEff, (velmora::layout::BlendEff{"srcAlpha", "invSrcAlpha"}));
    expectNear(coin.data.color, Color{1, 128.0 / 255, 0, 128.0 / 255});
    // Opacity is held twice, as the fourth element of color and as alpha, and the two must agree.
    EXPECT_NEAR(*coin.data.alpha, 128.0 / 255, 1e-12);

    const Node& fire = at(t, "fire");
    EXPECT_EQ(fire.type, "gameui.Sprite");
    EXPECT_EQ(fire.data.action, "burn");
    EXPECT_EQ(fire.data.animFlag, 1);
    EXPECT_EQ(fire.data.animFps, 12);  // a custom property
    EXPECT_EQ(fire.custom.at("fps").asNumber(), 12);
    // Type 4 fills percentx and percenty in place of x and y. They are fractions, and the vertical
    // one is negative upward, just as y is.
    EXPECT_EQ(fire.positionType, 4);
    EXPECT_EQ(fire.data.percentx, 0.25);
    EXPECT_EQ(fire.data.percenty, -0.1);
    EXPECT_FALSE(fire.data.x.has_value());

    const Node& ok = at(t, "btnOk_MM");
    EXPECT_EQ(ok.type, "gameui.Button3State");
    // The sheets stand in the order normal, selected, disabled. The two filled places account for
    // the two buttons.plist pairs in res.anim below.
    EXPECT_EQ(ok.data.stateSets, (velmora::layout::ButtonSheets{"sheets/buttons.plist", "", "sheets/buttons.plist"}));
    EXPECT_EQ(ok.data.normal, "ok_n.png");
    EXPECT_EQ(ok.data.selected, "");
    EXPECT_EQ(ok.data.disabled, "ok_d.png");
    EXPECT_EQ(ok.data.enabled, true);
    EXPECT_EQ(ok.data.selector, "onOk");

    const Node& off = at(t, "btnOff");
    // The pictures are files of their own, so both sheet fields stay unset; presence tells this
    // case from a button cut from sheets.
    EXPECT_FALSE(off.data.stateSets.has_value());
    EXPECT_FALSE(off.data.sets.has_value());
    EXPECT_EQ(off.data.normal, "img/btn_n.png");
    EXPECT_EQ(off.data.selected, "img/btn_s.png");
    EXPECT_FALSE(off.data.enabled.has_value());
    EXPECT_EQ(off.data.selector, "onOff");
    EXPECT_EQ(off.positionType, 1);
    // Positive y lies below the top edge, which relateAnchory -0.5 stands for.
    EXPECT_EQ(off.data.y, 20);
    EXPECT_EQ(off.data.relateAnchory, -0.5);

    const Node& sound = at(t, "sound");
    EXPECT_EQ(sound.type, "gameui.ButtonSwitch");
    EXPECT_EQ(sound.data.sets, "sheets/switch.plist");
    EXPECT_EQ(sound.data.normal_on, "sw_on.png");
    EXPECT_EQ(sound.data.selected_on, "sw_on_s.png");
    EXPECT_EQ(sound.data.normal_off, "sw_off.png");
    EXPECT_EQ(sound.data.selected_off, "sw_off_s.png");
    EXPECT_EQ(sound.data.disabled, "sw_d.png");
    EXPECT_EQ(sound.data.enabled, true);
    EXPECT_EQ(sound.data.state, true);
    EXPECT_EQ(sound.data.x, -20);  // type 2, from the top-right corner
    EXPECT_EQ(sound.data.y, 20);

    const Node& tabs = at(t, "tabs");
    EXPECT_EQ(tabs.type, "gameui.Group");
    // The fixed indexes below need two children; the ASSERT stops the test before childs[1] could
    // be read out of range.
    ASSERT_EQ(tabs.childs.size(), 2u);
    for (const Node& tab : tabs.childs) {
        EXPECT_EQ(tab.type, "gameui.ButtonSwitch");
        EXPECT_EQ(tab.data.normal_on, "tab_on.png");
        EXPECT_EQ(tab.data.normal_off, "tab_off.png");
        EXPECT_EQ(tab.data.selected_off, "tab_off_s.png");
        EXPECT_EQ(tab.data.disabled, "tab_d.png");
    }
    // The tabs share their pictures and differ in state: just the first starts switched on.
    EXPECT_EQ(tabs.childs[0].data.state, true);
    EXPECT_EQ(tabs.childs[1].data.state, false);

    const Node& title = at(t, "title");
    EXPECT_EQ(title.type, "gameui.Label");
    EXPECT_EQ(title.data.fontType, "ttf");
    EXPECT_EQ(title.data.font, "wqy-microhei.ttc");
    EXPECT_EQ(title.data.fontSize, 24);
    EXPECT_EQ(title.data.lineWidth, 300);
    EXPECT_EQ(title.data.string, "比赛开始");
    expectNear(title.data.color, Color{1, 1, 1, 1});
    // Full opacity leaves alpha empty although color still carries a 1 in its fourth place. The
    // coin above shows the other case, where 128 / 255 fills both.
    EXPECT_FALSE(title.data.alpha.has_value());

    const Node& score = at(t, "score");
    EXPECT_EQ(score.type, "gameui.Label");
    EXPECT_EQ(score.data.fontType, "bmf");
    EXPECT_EQ(score.data.font, "fonts/digits.fnt");
    EXPECT_EQ(score.data.string, "123");
    // A bitmap font has its size built in, so fontSize stays empty here while the ttf label
    // carries 24.
    EXPECT_FALSE(score.data.fontSize.has_value());

    const Node& panel = at(t, "panel");
    EXPECT_EQ(panel.type, "gameui.Scale9Sprite");
    EXPECT_EQ(panel.data.image, "img/panel.png");
    EXPECT_EQ(panel.data.width, 300);  // the preferred size, not the content size
    EXPECT_EQ(panel.data.height, 200);
    EXPECT_EQ(panel.data.scaleWidth, 0.4);
    EXPECT_EQ(panel.data.inset, (std::array<double, 4>{10, 12, 10, 12}));

    const Node& sparks = at(t, "sparks");
    EXPECT_EQ(sparks.type, "gameui.ParticleEmitter");
    EXPECT_EQ(sparks.data.textureFileName, "img/spark.png");
    const engine::Value& psd = sparks.data.psd;
    std::vector<std::pair<const char*, double>> want = {{"emitterType", 0},
                                                        {"maxParticles", 50},
                                                        {"emissionRate", 25},
                                                        {"duration", -1},
                                                        {"particleLifespan", 1.5},
                                                        {"particleLifespanVariance", 0.5},
                                                        {"sourcePositionVariancex", 4},
                                                        {"sourcePositionVariancey", 2},
                                                        {"startColorGreen", 0.5},
                                                        {"startColorVarianceAlpha", 0.25},
                                                        {"finishColorRed", 1},
                                                        {"finishColorAlpha", 1},
                                                        {"finishColorVarianceAlpha", 0},
                                                        {"startParticleSize", 16},
                                                        {"finishParticleSize", 4},
                                                        {"angle", 90},
                                                        {"angleVariance", 10},
                                                        {"speed", 60},
                                                        {"gravityy", -30},
                                                        {"rotationEnd", 180},
                                                        {"blendFuncSource", 770},
                                                        {"blendFuncDestination", 1},
                                                        {"sourcePositionx", 0}};
    // The fallback -99 occurs nowhere in the table, so a missing field cannot pass for an expected
    // 0 or -1. With a fallback of 0, a lost emitterType would go unnoticed.
    for (const auto& [key, value] : want) EXPECT_EQ(psd.get(key).asNumber(-99), value) << key;
    EXPECT_TRUE(psd.get("maxRadius").isNil()) << "a gravity-mode system has no radius fields";

    const Node& header = at(t, "header");
    EXPECT_EQ(header.type, "gameui.CCB");
    EXPECT_EQ(header.uri, "header.ccb");
    EXPECT_EQ(header.data.visible, false);
    // A nested document without a name is found under "ccb_" followed by its uri.
    const Node& unnamed = at(t, "ccb_header.ccb");
    EXPECT_EQ(unnamed.type, "gameui.CCB");
    EXPECT_EQ(unnamed.uri, "header.ccb");

    const Node& fancy = at(t, "fancy");
    // An unsupported class falls back to gameui.Node. Its class name survives in editorClass, its
    // children are still converted, and a warning is logged.
    EXPECT_EQ(fancy.type, "gameui.Node");
    EXPECT_EQ(fancy.editorClass, "FancyWidget");
    ASSERT_EQ(fancy.childs.size(), 1u);
    EXPECT_EQ(fancy.childs[0].type, "gameui.Sprite");
    // A nameless node keeps an empty optional, not an empty text, so it is reached by index here.
    EXPECT_FALSE(fancy.childs[0].name.has_value());
    EXPECT_TRUE(logContains("Warning: this type: FancyWidget has not been supported yet."));

    using A = std::vector<std::pair<std::string, int>>;
    using S = std::vector<std::string>;
    // Repeats are kept and the order follows the nodes: the three switch.png entries come from
    // sound and the two tabs, the last icons.png from the sprite inside fancy. The nine sheet
    // pictures match the nine pairs in anim one for one.
    EXPECT_EQ(res.res, (S{"img/bg.png", "sheets/icons.png", "sheets/fire.png", "sheets/fire.png", "sheets/buttons.png",
                          "sheets/buttons.png", "sheets/switch.png", "sheets/switch.png", "sheets/switch.png",
                          "fonts/digits.png", "img/panel.png", "img/spark.png", "sheets/icons.png"}));
    // The fire node alone gives two pairs, with 0 and 1, while btnOk_MM gives one for each of its
    // two sheets.
    EXPECT_EQ(res.anim, (A{{"sheets/icons.plist", 0},
                           {"sheets/fire.plist", 0},
                           {"sheets/fire.plist", 1},
                           {"sheets/buttons.plist", 0},
                           {"sheets/buttons.plist", 0},
                           {"sheets/switch.plist", 0},
                           {"sheets/switch.plist", 0},
                           {"sheets/switch.plist", 0},
                           {"sheets/icons.plist", 0}}));
    // A bitmap font shows up in two lists, its .fnt here and its .png in res; a ttf font goes to
    // ttffont.
    EXPECT_EQ(res.font, S{"fonts/digits.fnt"});
    EXPECT_EQ(res.ttffont, S{"wqy-microhei.ttc"});
    EXPECT_TRUE(res.plist.empty());
}

// Both encodings must end in one result: the dumps compare the trees, and the two lists are
// compared with their order and repeats.
TEST_F(LayoutConvert, BinaryCopyConvertsTheSame) {
    velmora::layout::ResList xmlRes, binRes;
    Tree xml = conv::convertCCBToKilnUI("ui/allkinds.ccb", {}, &xmlRes);
    Tree bin = conv::convertCCBToKilnUI("ui/allkinds_bin.ccb", {}, &binRes);
    // Proves that the fixture really is binary. If it had been saved as XML, the comparisons
    // around this line would pass without touching the binary reader.
    EXPECT_EQ(engine::files::read("res://ui/allkinds_bin.ccb")->substr(0, 8), "bplist00");
    EXPECT_EQ(velmora::layout::dump(bin), velmora::layout::dump(xml));
    EXPECT_EQ(binRes.res, xmlRes.res);
    EXPECT_EQ(binRes.anim, xmlRes.anim);
}

TEST_F(LayoutConvert, PreferredResolutionSetsTheStage) {
    struct Case {
        std::optional<std::string> prefer;
        double w, h;
    };
    // No filter gives 960 × 640 and iphone5 its own 1136 × 640. The ipad filter finds no size in
    // this document and gives 0 × 0, neither an error nor a fallback to the default. The
    // resolutions themselves stay complete whichever filter is used.
    for (const Case& c : {Case{std::nullopt, 960, 640}, Case{"iphone5", 1136, 640}, Case{"ipad", 0, 0}}) {
        Tree t = conv::convertCCBToKilnUI("ui/allkinds.ccb", {.filterType = c.prefer});
        EXPECT_EQ(t.stageWidth, c.w) << c.prefer.value_or("-");
        EXPECT_EQ(t.stageHeight, c.h) << c.prefer.value_or("-");
        EXPECT_EQ(t.resolutions.size(), 2u);
    }
}

TEST_F(LayoutConvert, NestedDocumentWithZeroFontSize) {
    Tree t = conv::convertCCBToKilnUI("res://ui/header.ccb");
    const Node& text = at(t, "headerText");
    EXPECT_EQ(text.data.fontType, "ttf");
    EXPECT_FALSE(text.data.fontSize.has_value());
    EXPECT_FALSE(text.data.lineWidth.has_value());
    EXPECT_EQ(t.stageHeight, 80);
}

// The placement of the widget base: node = x + (reference − father's anchor) × father's size.
double placed(double x, double relate, double fatherAnchor, double fatherSize) {
    // For oldIcon below, x = 10, relate = -0.5, fatherAnchor = 0 and fatherSize = 100 give 10 - 50
    // = -40, measured from the centre of the box. Vertically, -5 + 0.5 × 40 = 15, which is 5 above
    // the bottom edge at 20.
    return x + (relate - fatherAnchor) * fatherSize;
}

TEST_F(LayoutConvert, OlderDocumentByItsOwnRules) {
    velmora::layout::ResList res;
    // A list that already holds an entry shows both that nothing is appended and that the caller's
    // content is not cleared.
    res.res.push_back("kept");
    Tree t = conv::convertCCBToKilnUI("ui/older.ccb", {.filterType = "iphone5"}, &res);
    EXPECT_EQ(res.res, std::vector<std::string>{"kept"}) << "older documents make no resource list";
    EXPECT_EQ(t.fileVersion, 3);
    // The iphone5 filter has no effect under the older rules: the stage stays 480 × 320 and no
    // resolutions are recorded.
    EXPECT_EQ(t.stageWidth, 480);
    EXPECT_EQ(t.stageHeight, 320);
    EXPECT_TRUE(t.resolutions.empty());
    EXPECT_EQ(t.root.type, "CCB");
    EXPECT_EQ(t.root.data.anchorEnabled, false);
    EXPECT_EQ(t.root.data.anchorx, -0.5);
    EXPECT_EQ(t.root.data.anchory, 0.5);

    const Node& box = at(t, "box");
    EXPECT_EQ(box.type, "gameui.Node");
    EXPECT_EQ(box.data.anchorEnabled, true);
    EXPECT_EQ(box.data.anchorx, 0);
    EXPECT_EQ(box.data.anchory, 0);
    // This is the middle of the 480 × 320 stage, seen from its bottom-left corner. Upward is
    // negative, hence -160.
    EXPECT_EQ(box.data.x, 240);
    EXPECT_EQ(box.data.y, -160);
    EXPECT_EQ(box.data.z, 0);
    EXPECT_EQ(box.data.scalex, 1);

    // A child at [10, 5] of an anchored 100 × 40 box lands 10 right of the
    // box's left edge and 5 above its bottom edge: the corner is counted once.
    const Node& icon = at(t, "oldIcon");
    EXPECT_EQ(icon.data.relateAnchorx, -0.5);
    EXPECT_EQ(icon.data.relateAnchory, 0.5);
    EXPECT_EQ(placed(*icon.data.x, *icon.data.relateAnchorx, *box.data.anchorx, *box.data.width), -50 + 10);
    EXPECT_EQ(placed(*icon.data.y, *icon.data.relateAnchory, *box.data.anchory, *box.data.height), 20 - 5);
    EXPECT_NEAR(*icon.data.rotation, -kPi / 2, 1e-12);
    EXPECT_EQ(icon.type, "gameui.Sprite");
    EXPECT_EQ(icon.data.sets, "sheets/icons.plist");
    EXPECT_EQ(icon.data.action, "coin.png");
    // Left empty for a still picture, where the current format writes 0.
    EXPECT_FALSE(icon.data.animFlag.has_value());
    expectNear(icon.data.color, Color{1, 0, 0, 0.2});
    EXPECT_NEAR(*icon.data.alpha, 0.2, 1e-12);
    EXPECT_EQ(icon.data.blendEff, (velmora::layout::BlendEff{"one", "invSrcAlpha"}));

    const Node& flat = at(t, "flat");
    // With the anchor switched off, the origin is the bottom-left corner itself. Reference and
    // anchor then cancel in placed(), so the child's offsets come through unchanged as 10 and -5.
    EXPECT_EQ(flat.data.anchorEnabled, false);
    EXPECT_EQ(flat.data.anchorx, -0.5);
    EXPECT_EQ(flat.data.anchory, 0.5);
    const Node& flatChild = at(t, "flatChild");
    EXPECT_EQ(placed(*flatChild.data.x, -0.5, *flat.data.anchorx, 100), 10);
    EXPECT_EQ(placed(*flatChild.data.y, 0.5, *flat.data.anchory, 40), -5);

    const Node& fire = at(t, "oldFire");
    EXPECT_EQ(fire.type, "gameui.Sprite");
    EXPECT_EQ(fire.data.animFlag, 1);
    EXPECT_EQ(fire.data.animFps, 10);
    // The older rules keep a whole frame name as the action, unlike the short "burn" of the
    // current format.
    EXPECT_EQ(fire.data.action, "fire_burn_0001.png");

    const Node& btn = at(t, "oldBtn");
    EXPECT_EQ(btn.type, "gameui.Button3State");
    // A single sheet goes into sets, where btnOk_MM of the current format used the per-state
    // stateSets.
    EXPECT_EQ(btn.data.sets, "sheets/buttons.plist");
    EXPECT_EQ(btn.data.normal, "ok_n.png");
    EXPECT_EQ(btn.data.selected, "ok_n.png");
    EXPECT_EQ(btn.data.disabled, "ok_d.png");
    EXPECT_EQ(btn.data.enabled, true);
    EXPECT_EQ(btn.data.selector, "onOld");

    const Node& score = at(t, "oldScore");
    EXPECT_EQ(score.type, "gameui.Lable");
    EXPECT_FALSE(score.data.fontType.has_value());
    EXPECT_EQ(score.data.font, "fonts/digits.fnt");

    const Node& shade = at(t, "shade");
    EXPECT_EQ(shade.type, "gameui.Layer");
    expectNear(shade.data.color, Color{0, 0, 0, 128.0 / 255});

    const engine::Value& psd = at(t, "oldSparks").data.psd;
    EXPECT_EQ(psd.get("emitterType").asNumber(), 1);
    EXPECT_EQ(psd.get("particleLifespan").asNumber(), 2);
    EXPECT_EQ(psd.get("particleLifespanVariance").asNumber(), 0.5);
    EXPECT_EQ(psd.get("maxRadius").asNumber(), 100);
    // The fallback -1 tells a stored 0 from a missing field; the same holds for angle below.
    EXPECT_EQ(psd.get("minRadius").asNumber(-1), 0);
    EXPECT_EQ(psd.get("gravityy").asNumber(), 10) << "every field, whatever the mode";
    EXPECT_EQ(psd.get("angle").asNumber(-1), 0);
    EXPECT_EQ(psd.get("blendFuncDestination").asNumber(), 1);
    EXPECT_EQ(at(t, "oldSparks").data.textureFileName, "img/spark.png");

    const Node& sw = at(t, "oldSwitch");
    EXPECT_EQ(sw.type, "gameui.ButtonSwitch");
    EXPECT_EQ(sw.data.normal_off, "sw_off.png");
    EXPECT_EQ(sw.data.normal_on, "sw_on.png");
    EXPECT_EQ(sw.data.disabled, "sw_d.png");
    // Absent values stay empty and are not filled with a default such as false.
    EXPECT_FALSE(sw.data.state.has_value());
    EXPECT_FALSE(sw.data.selected_on.has_value());

    // The older rules keep the type of an unsupported widget and log a warning, whereas
    // FancyWidget in the current format became gameui.Node.
    EXPECT_EQ(at(t, "mask").type, "gameui.ScreenMask");
    EXPECT_TRUE(logContains("Warning: this type: gameui.ScreenMask has not been supported yet."));
}

TEST_F(LayoutConvert, CacheConvertsOncePerUriText) {
    auto first = velmora::gameui::loadFromCache("res://ui/allkinds.ccb");
    auto again = velmora::gameui::loadFromCache("res://ui/allkinds.ccb");
    // This compares the returned handles, not the trees: equality means that the very same
    // converted tree came back.
    EXPECT_EQ(first, again);
    // The cache key is the text as given. The doubled slash opens the same file but misses the
    // entry, so the document is converted again into a separate, equal tree.
    auto doubled = velmora::gameui::loadFromCache("res://ui//allkinds.ccb");
    EXPECT_NE(doubled, first) << "another spelling is another entry";
    EXPECT_EQ(velmora::layout::dump(*doubled), velmora::layout::dump(*first));

    velmora::layout::ResList mine;
    // Converts anew and stores the result under the same text, which is why the last check no
    // longer gets first. The resources go both to the record and to the caller's list.
    auto record = velmora::gameui::loadCCBFile("res://ui/allkinds.ccb", &mine);
    EXPECT_TRUE(record.isLoaded());
    EXPECT_EQ(record.uri, "res://ui/allkinds.ccb");
    // The same 13 entries that EveryKindBecomesItsWidgetRecord spells out.
    EXPECT_EQ(record.resList.res.size(), 13u);
    EXPECT_EQ(mine.anim, record.resList.anim);
    EXPECT_NE(velmora::gameui::loadFromCache("res://ui/allkinds.ccb"), first) << "a load replaces the entry";
}

TEST_F(LayoutConvert, BlendFactorNames) {
    // A name exists for exact factors only. 776 lies just past the last one, 770.5 must not be cut
    // to 770, and 1e300 fits no integer type, so casting it to one before a range check would be
    // undefined.
    std::vector<std::pair<double, std::optional<std::string>>> cases = {
        {0, "zero"},          {1, "one"},        {768, "srcColor"},     {769, "invSrcColor"}, {770, "srcAlpha"},
        {771, "invSrcAlpha"}, {772, "dstAlpha"}, {773, "invDstAlpha"},  {774, "dstColor"},    {775, "invDestColor"},
        {776, std::nullopt},  {2, std::nullopt}, {770.5, std::nullopt}, {-1, std::nullopt},   {1e300, std::nullopt}};
    for (const auto& [n, name] : cases) EXPECT_EQ(conv::numToBlendState(n), name) << n;
}

}  // namespace
