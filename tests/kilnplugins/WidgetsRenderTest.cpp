/*
 * Draws a small screen of buttons and switches and compares the picture with a stored golden
 * image. The test writes its own pictures, sprite sheet and layout document under the resource
 * root, then has gameui::newCCB build widgets from that document. The files must therefore exist
 * before the build, and the draw hook must be set before the frames that the screenshot is taken
 * from. One nested widget's stage position is also checked by number, so a placement error shows
 * up apart from a drawing error.
 */
#include <gtest/gtest.h>

#include "engine/Files.hpp"
#include "engine/Renderer.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/gameui/Button3State.hpp"
#include "kilnplugins/gameui/ButtonSwitch.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "support/GoldenImage.hpp"
#include "support/LayoutFixture.hpp"
#include "support/RenderFixture.hpp"

namespace {

using namespace velmora;
namespace lf = testsupport::layoutfixture;

class WidgetsRender : public testsupport::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        engine::files::setResRoot(dataDir() / "pkg");
    }
};

lf::Member button(const std::string& name, double x, double y, bool enabled) {
    lf::Member b;
    b.kind = "CCMenuItemImage";
    b.name = name;
    b.position = {x, y, 0};
    b.frames = {{"normalSpriteFrame", {"", "img/btn_n.png"}},
                {"selectedSpriteFrame", {"", "img/btn_s.png"}},
                {"disabledSpriteFrame", {"", "img/btn_d.png"}}};
    b.props = {{"isEnabled", engine::Value(enabled)}};
    return b;
}

// The pictures for the on state are given as frames, while those for the off state are properties
// holding bare frame names. The names must match the ones the test writes into switch.plist.
lf::Member toggle(const std::string& name, double x, double y, bool on) {
    lf::Member s;
    s.kind = "CCSwitch";
    s.name = name;
    s.position = {x, y, 0};
    s.frames = {{"normalSpriteFrame", {"sheets/switch.plist", "tab_on.png"}},
                {"selectedSpriteFrame", {"sheets/switch.plist", "tab_on_s.png"}},
                {"disabledSpriteFrame", {"sheets/switch.plist", "tab_d.png"}}};
    s.props = {{"normalOff", engine::Value("tab_off.png")},
               {"selectedOff", engine::Value("tab_off_s.png")},
               {"isEnabled", engine::Value(true)},
               {"defaultState", engine::Value(on)}};
    return s;
}

// Buttons at rest and disabled, switches on and off, a nested placement by the bottom-right corner.
TEST_F(WidgetsRender, SmallScreenMatchesGolden) {
    for (auto [uri, w, h] :
         {std::tuple{"img/btn_n.png", 120, 48}, {"img/btn_s.png", 120, 48}, {"img/btn_d.png", 120, 48}})
        ASSERT_TRUE(lf::writePicture({std::string("res://ui/") + uri, w, h}));
    ASSERT_TRUE(lf::writeSheet({"res://ui/sheets/switch.plist",
                                {{"tab_on.png", 80, 40},
                                 {"tab_on_s.png", 80, 40},
                                 {"tab_off.png", 80, 40},
                                 {"tab_off_s.png", 80, 40},
                                 {"tab_d.png", 80, 40}}}));
    lf::Document doc;
    doc.resolutions = {{"iphone", 960, 640}};
    doc.root.kind = "CCLayer";
    doc.root.name = "screen";
    doc.root.size = {960, 640, 0};
    doc.root.anchor = {0, 0};
    lf::Member corner;
    corner.kind = "CCNode";
    corner.name = "corner";
    corner.size = {200, 100, 0};
    corner.anchor = {1, 0};
    corner.position = {20, 20, 3};  // from the bottom-right corner
    corner.children = {button("inCorner", 100, 50, true)};
    doc.root.children = {button("ok", 200, 500, true), button("off", 200, 380, false), toggle("on", 500, 500, true),
                         toggle("offSwitch", 500, 380, false), corner};
    ASSERT_TRUE(lf::writeDocument(doc, "res://ui/render.ccb"));

    auto bg = display_ex::newBgColorStage(0.1, 0.12, 0.2);
    auto agent = eng().root()->newAgent();
    auto built = gameui::newCCB(agent, {}, "res://ui/render.ccb");
    ASSERT_TRUE(built.symbols.count("inCorner"));
    auto inCorner = built.symbols.at("inCorner")->node->localToStage({0, 0});
    // The corner box ends 20 short of the right edge and is 200 wide, so its left side is at 740;
    // the button lies 100 further in, at 840.
    EXPECT_NEAR(inCorner.x, 960 - 20 - 200 + 100, 1e-9);
    // Layout y runs upwards and stage y downwards: the box's bottom is at 640 - 20 = 620, and the
    // button 50 above it is at 570.
    EXPECT_NEAR(inCorner.y, 640 - 20 - 50, 1e-9);
    eng().setDrawHook([] { display_ex::drawStages(); });
    frames(3);
    auto shot = renderer->screenshot();
    // The shot is dereferenced on the next line, so a failed capture has to end the test here.
    ASSERT_TRUE(shot);
    EXPECT_TRUE(testsupport::matchesGolden(*shot, "widgets_scene"));
}

}  // namespace
