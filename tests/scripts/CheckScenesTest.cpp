// The developer's test scenes: the zone viewer and the perspective check
// (their printed numbers against checked files), the formation and set-piece
// viewers (wrap-around, selection, the spots against checked files), the
// layout browser over every shipped layout and the sprite-action viewer.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FrameworkFixture.hpp"
#include "engine/Engine.hpp"
#include "engine/Input.hpp"
#include "engine/Modules.hpp"
#include "engine/NumberText.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/check/checkScenes.hpp"
#include "scripts/check/devScreens.hpp"
#include "scripts/core/Role.hpp"
#include "scripts/core/Team.hpp"
#include "scripts/debugcfg.hpp"
#include "scripts/scene/stages.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/ui/prototypes.hpp"

namespace {

namespace check = velmora::checkScenes;
using engine::Value;

// A text compared with tests/golden/<name>.txt; VELMORA_UPDATE_GOLDEN=1 writes it.
::testing::AssertionResult matchesGoldenText(const std::string& text, const std::string& name) {
    // The comparison is of the whole text, so one changed digit or a missing final newline fails
    // it.
    auto path = testsupport::sourceDir() / "tests" / "golden" / (name + ".txt");
    // Only the exact value 1 switches to writing. The file is then overwritten and the check
    // passes without comparing, so such a run proves nothing about the text.
    if (const char* up = std::getenv("VELMORA_UPDATE_GOLDEN"); up && std::string(up) == "1") {
        std::ofstream(path) << text;
        return ::testing::AssertionSuccess();
    }
    std::ifstream f(path);
    // A missing file is a failure and is not created on the spot, so a new golden name has to be
    // written with the update switch first.
    if (!f) return ::testing::AssertionFailure() << "no golden " << path;
    std::stringstream ss;
    ss << f.rdbuf();
    if (ss.str() == text) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << name << " differs:\n" << text;
}

// Every coordinate in the checked files goes through this, so a change in how the engine spells
// numbers changes those files too.
std::string n(double v) { return engine::numberText(v); }

// Loads a scene module through the director, then reads the live scene object back through
// check::current(). Tests act on it with injected keys and look at its fields or at the log.
class CheckScenes : public testsupport::FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        velmora::sysfonts::load();
    }
    // Without an index the module gets no argument at all, which is how a viewer is opened on its
    // first entry. A scene that did not come up is only an EXPECT failure here and null is
    // returned, so callers assert the result before using it.
    std::shared_ptr<check::PitchScene> load(const char* module, std::optional<int> index = {}) {
        if (index)
            velmora::director::load(Value(module), Value(*index));
        else
            velmora::director::load(Value(module));
        frames(1);
        auto s = check::current();
        EXPECT_TRUE(s) << module;
        return s;
    }
    // Gives whole log lines in the order they were printed, which the checked zone file relies on.
    std::vector<std::string> linesWith(const std::string& part) const {
        std::vector<std::string> out;
        for (const auto& l : logLines())
            if (l.find(part) != std::string::npos) out.push_back(l);
        return out;
    }
    static void key(const char* name) { engine::input::injectKey(name); }
};

// Walks the viewer once through its 45 zones and compares what it printed, then steps over both
// ends. The same scene object stays valid throughout, as the arrows change its index in place.
TEST_F(CheckScenes, TheZoneViewerPrintsEveryZoneAndWrapsBothWays) {
    auto s = load(check::kTestArea);
    ASSERT_TRUE(s);
    const auto& zones = check::zones();
    ASSERT_EQ(zones.size(), 45u);
    EXPECT_TRUE(velmora::debugcfg::current().useLogicMap.value_or(false));
    // Starts at 1 because loading has already printed the first zone: 44 presses give 45 lines.
    // One press more would wrap and print the first zone twice.
    for (std::size_t i = 1; i < zones.size(); ++i) key("right");
    // Collected before the wrap-around presses below, whose lines would spoil the count.
    auto lines = linesWith("当期形状编号:");
    ASSERT_EQ(lines.size(), zones.size());
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    EXPECT_TRUE(matchesGoldenText(text, "check_zones"));
    EXPECT_EQ(s->index, 45);
    key("right");
    EXPECT_EQ(s->index, 1) << "on from the last is the first";
    key("left");
    EXPECT_EQ(s->index, 45) << "back from the first is the last";
    key("102");  // the zone viewer has no camera keys
    EXPECT_EQ(s->index, 45);
}

// An anchor of 0 makes the point the low edge of the rectangle, an anchor of 1 the high edge. For
// the zone at 100,50 of size 30 by 20, ax = 1 gives x from 100 - 30 = 70 to 100, and ay = 1 gives
// y from 50 - 20 = 30 to 50.
TEST_F(CheckScenes, AZoneIsDrawnLeftOfOrAboveItsPointByItsAnchors) {
    struct Case {
        double ax, ay;
        std::array<double, 4> rect;
    };
    for (auto [ax, ay, rect] : {Case{0, 0, {100, 50, 130, 70}}, Case{1, 0, {70, 50, 100, 70}},
                                Case{0, 1, {100, 30, 130, 50}}, Case{1, 1, {70, 30, 100, 50}}}) {
        check::Zone z{7, ax, ay, 100, 50, 30, 20};
        EXPECT_EQ(z.rect(), rect) << ax << " " << ay;
    }
}

TEST_F(CheckScenes, ThePerspectiveCheckProjectsEveryZoneAndMovesItsCamera) {
    auto s = load(check::kTestField);
    ASSERT_TRUE(s);
    // An unset switch counts as off here, while the zone viewer must have set it to true.
    EXPECT_FALSE(velmora::debugcfg::current().useLogicMap.value_or(false));
    std::string text;
    // One line for each zone: its id, then the projected corners as x,y pairs.
    for (const auto& z : check::zones()) {
        text += std::to_string(z.id);
        for (auto p : check::projectedCorners(z)) text += " " + n(p.x) + "," + n(p.y);
        text += "\n";
    }
    EXPECT_TRUE(matchesGoldenText(text, "check_projection"));
    // The near touchline's corner lies on the screen's bottom edge of the pitch, the centre spot on its middle.
    check::Zone pitch{100, 0, 0, -1500, -971, 3000, 1942};
    // With both anchors 0 the zone runs from -1500,-971 to 1500,971, so the origin is its centre.
    auto corners = check::projectedCorners(pitch);
    // The fraction is 1942 / 2 = 971, so the expected y is 493 - 0.76 * 971 = -244.96.
    EXPECT_NEAR(corners[0].y, 493 - 0.38 * 2 * 1942 * 1942 / (1942 + 1942.0), 1e-9);
    // The start position is read from the loaded camera, so the checks below hold only the steps
    // and not the place it starts from.
    double x0 = s->frame.camera->position.x, y0 = s->frame.camera->position.y;
    // Each press moves the camera by 10: one 100 takes x down by 10, two 104 take y down by 20.
    key("100");
    key("104");
    key("104");
    EXPECT_EQ(s->frame.camera->position.x, x0 - 10);
    EXPECT_EQ(s->frame.camera->position.y, y0 - 20);
    // The opposite keys: 102 brings x back to its start, 98 takes y from -20 to -10.
    key("102");
    key("98");
    EXPECT_EQ(s->frame.camera->position.x, x0);
    EXPECT_EQ(s->frame.camera->position.y, y0 - 10);
    // One step back reaches the last zone, which also shows that the five camera presses left the
    // index alone.
    key("left");
    EXPECT_EQ(s->index, 45);
}

// Unlike in the zone viewer, an arrow here reloads the scene with a new index, so the scene object
// has to be fetched again after each one. The 107 and 109 keys move the selection inside the scene
// that is loaded.
TEST_F(CheckScenes, TheFormationViewerReloadsWithItsIndexAndSelectsFromBothEnds) {
    auto s = load(check::kTestFormation);
    ASSERT_TRUE(s);
    auto ids = check::formations();
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(s->index, 1);
    // The scene's index counts from 1 and the id list from 0, so index 1 shows ids[0].
    EXPECT_TRUE(logContains("显示阵型: " + std::to_string(ids[0])));
    ASSERT_TRUE(s->match);
    EXPECT_EQ(s->match->team1->formationData->id, ids[0]);
    EXPECT_EQ(s->match->team2->formationData->id, ids[0]);
    // Both teams in one list, team 1 first: 0 is team 1's first footballer and 21 is team 2's
    // last. The selection is an index into this list.
    auto all = s->footballers();
    ASSERT_EQ(all.size(), 22u);
    key("107");
    ASSERT_TRUE(s->selected);
    EXPECT_EQ(*s->selected, 0) << "the first 107 selects team 1's first";
    EXPECT_TRUE(all[0]->defAlertShown() && all[0]->atkAlertShown());
    key("109");
    EXPECT_EQ(*s->selected, 21) << "back from the first is team 2's last";
    EXPECT_FALSE(all[0]->defAlertShown()) << "the one before is hidden";

    key("left");
    // The frames let the reload happen; s belongs to the scene being replaced until it is fetched
    // again.
    frames(2);
    s = check::current();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->index, int(ids.size())) << "back from the first formation is the last";
    key("right");
    frames(2);
    s = check::current();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->index, 1);
    EXPECT_FALSE(s->selected) << "a reload forgets the selection";
    // With nothing selected, 109 starts at the far end, just as 107 started at the near one.
    key("109");
    EXPECT_EQ(*s->selected, 21) << "the first 109 selects team 2's last";
}

// Loads each formation and then each set piece by its index and writes all the footballers' spots
// into one text per kind. The spots are read after the single frame that load() runs, so the
// checked files hold the positions at that moment.
TEST_F(CheckScenes, KickOffAndSetPieceSpotsMatchTheirCheckedFiles) {
    std::string text;
    auto ids = check::formations();
    for (std::size_t i = 1; i <= ids.size(); ++i) {
        auto s = load(check::kTestFormation, int(i));
        ASSERT_TRUE(s && s->match);
        text += "formation " + std::to_string(ids[i - 1]) + "\n";
        for (auto* r : s->footballers()) text += " " + r->index + " " + n(r->posX) + "," + n(r->posY) + "\n";
    }
    EXPECT_TRUE(matchesGoldenText(text, "check_formations"));

    // Emptied so that the second checked file holds set pieces only.
    text.clear();
    for (std::size_t i = 1; i <= check::setPieces().size(); ++i) {
        auto s = load(check::kTestSpecialPos, int(i));
        ASSERT_TRUE(s && s->match);
        EXPECT_EQ(s->match->team1->formationData->id, 433) << "both teams in 433 whatever the sample holds";
        EXPECT_EQ(s->match->team2->formationData->id, 433);
        text += check::setPieces()[i - 1] + "\n";
        for (auto* r : s->footballers()) text += " " + r->index + " " + n(r->posX) + "," + n(r->posY) + "\n";
    }
    EXPECT_TRUE(matchesGoldenText(text, "check_set_pieces"));
    auto s = load(check::kTestSpecialPos, 1);
    // Going back from the first entry gives 20, the number of set pieces, again by way of a
    // reload.
    key("left");
    frames(2);
    s = check::current();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->index, 20);
    EXPECT_TRUE(logContains("INDEX 20"));
    key("right");
    frames(2);
    EXPECT_EQ(check::current()->index, 1);
}

// Steps through the 95 names and expects a layout to be built exactly when its file is on disk.
// The browser object is kept for the whole walk, since the keys change it in place.
TEST_F(CheckScenes, TheLayoutBrowserBuildsEveryShippedLayoutOfItsList) {
    velmora::director::load(Value(check::kLayoutBrowser));
    frames(1);
    auto b = check::currentBrowser();
    ASSERT_TRUE(b);
    EXPECT_TRUE(logContains("ABC"));
    const auto& names = check::layoutNames();
    ASSERT_EQ(names.size(), 95u);
    // Takes the browser's index, which counts from 1. A listed name may have no file, and the
    // browser must then report it as not built.
    auto shipped = [&](int k) {
        return std::filesystem::exists(testsupport::sourceDir() / "res/res/ui/Resources" / (names[k - 1] + ".ccb"));
    };
    int built = 0;
    for (int k = 1; k <= 95; ++k) {
        // The first layout is already up after loading, so the key is pressed only from the second
        // one on.
        if (k > 1) engine::input::injectKey("right");
        ASSERT_EQ(b->index, k);
        EXPECT_EQ(b->built, shipped(k)) << names[k - 1];
        built += b->built;
        EXPECT_TRUE(logContains("CCBURI res://res/ui/Resources/" + names[k - 1] + ".ccb"));
    }
    // Guards the comparison above, which would also hold if no file were found and nothing were
    // built.
    EXPECT_GT(built, 40);
    engine::input::injectKey("right");
    EXPECT_EQ(b->index, 1);
    engine::input::injectKey("left");
    EXPECT_EQ(b->index, 95);
}

TEST_F(CheckScenes, TheSpriteViewerWalksItsActionsAndWraps) {
    velmora::director::load(Value(check::kRoleAnimation));
    frames(1);
    auto v = check::currentRoleViewer();
    ASSERT_TRUE(v);
    ASSERT_TRUE(v->sprite);
    // The viewer opens on Cheer, but the first step right goes to the head of the list, Bicycle.
    EXPECT_EQ(v->action, "Cheer");
    ASSERT_EQ(check::roleActions().size(), 22u);
    engine::input::injectKey("right");
    EXPECT_EQ(v->action, "Bicycle");
    // 21 further presses lead from the 1st action to the 22nd.
    for (int i = 1; i < 22; ++i) engine::input::injectKey("right");
    EXPECT_EQ(v->action, "Wait");
    engine::input::injectKey("right");
    EXPECT_EQ(v->action, "Bicycle") << "after the 22nd, the first";
    engine::input::injectKey("right", false);
    EXPECT_EQ(v->action, "Bicycle") << "key-up does nothing";
    // The sheet carries every action it walks, in all five drawn facings.
    auto sheet = velmora::scene::sheetOrNone("test", check::kMemberSheet, 8);
    ASSERT_TRUE(sheet);
    // Names are joined as action plus facing, such as Bicycle_DD, which makes 22 * 5 = 110
    // lookups.
    for (const auto& action : check::roleActions())
        for (const char* facing : {"_DD", "_LD", "_LL", "_LU", "_UU"})
            EXPECT_TRUE(sheet->checkAction(action + facing)) << action << facing;
}

}  // namespace

namespace {

namespace proto = velmora::prototypes;

using Prototypes = CheckScenes;

TEST_F(Prototypes, TheSkeletonShowsHidesAndToggles) {
    auto agent = engine::Engine::get().root()->newAgent();
    // What the module returns to scripts is checked only for its three functions; the behaviour is
    // tested on the object made below.
    Value screen = engine::modules::run(proto::kTemplete, std::vector<Value>{Value(agent)});
    ASSERT_TRUE(screen.get("show").isFunction() && screen.get("hide").isFunction() &&
                screen.get("tryShow").isFunction());
    auto s = proto::newTemplete(agent);
    ASSERT_TRUE(s->rootNode) << "account.ccb builds";
    s->show({});
    EXPECT_TRUE(s->shown());
    // tryShow turns the state over: shown becomes hidden, and the next call shows it again.
    s->tryShow();
    EXPECT_FALSE(s->shown());
    s->tryShow();
    EXPECT_TRUE(s->shown());
}

TEST_F(Prototypes, TheEventTestPrintsKForEveryTappedButton) {
    auto agent = engine::Engine::get().root()->newAgent();
    // The module returns nothing, so its layout has to be reached through testLayout().
    EXPECT_TRUE(engine::modules::run(proto::kTest, std::vector<Value>{Value(agent)}).isNil());
    const auto* l = proto::testLayout();
    ASSERT_TRUE(l);
    int buttons = 0;
    for (const auto& [name, sel] : l->selectors) {
        // Selectors without a node are passed over and do not count as buttons.
        if (!sel.uiNode) continue;
        ++buttons;
        // Cleared for each button, so that the line found was printed by this tap.
        clearLog();
        ASSERT_TRUE(velmora::component::fireTap(l->selectors, name)) << name;
        EXPECT_TRUE(logContains("K " + name)) << name;
    }
    EXPECT_GT(buttons, 10) << "the main screen's buttons";
}

}  // namespace
