/*
 * Checks the small shared interface pieces: popups, dots, name plates, cards, pitch heads and the
 * timelines that animate such layouts. Each piece is built by its factory function and then judged
 * through the named members of its layout, by their text, visibility and children, not by pixels.
 * Entrances, exits and moves take time, so the tests advance the clock before they tap or read a
 * final state. The last test loads the timelines themselves and measures when each reports its
 * end.
 */
#include <gtest/gtest.h>

#include "CardFixtures.hpp"
#include "FrameworkFixture.hpp"
#include "engine/Json.hpp"
#include "kilnplugins/action.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "launcher/sessionLinks.hpp"
#include "scripts/actions/eightStarAction.hpp"
#include "scripts/actions/timelines.hpp"
#include "scripts/logic/CardClass.hpp"
#include "scripts/ui/component/CreateOneGift.hpp"
#include "scripts/ui/component/FootballerCard.hpp"
#include "scripts/ui/component/cardSubWidgets.hpp"
#include "scripts/ui/component/smallPopups.hpp"

namespace {

using engine::Value;
namespace component = velmora::component;

using cardfixtures::card;

// Offers two places to build under: a bare centred node, and a layout widget on that node for the
// factories that take a widget as parent. The dot layout merely serves as such a parent here.
class SmallWidgets : public testsupport::FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        holder = centreNode();
        auto father = std::make_shared<velmora::gameui::FatherRecord>();
        father->node = holder;
        parent = velmora::gameui::newCCB(agent, father, component::kDotLayout).root;
    }
    engine::Node::Ptr holder;
    velmora::gameui::WidgetPtr parent;
};

// The first popup gets neither agent nor callback and must still open and close. The second has
// both, and its callback count shows that two quick taps close it once.
TEST_F(SmallWidgets, ALockedNoticeWithoutAgentOrCallbackShowsOnTheCurrentOneAndClosesOnce) {
    auto moduleAgent = velmora::sessionLinks::currentModuleAgent();
    ASSERT_TRUE(moduleAgent);
    auto p = component::createLevelStart(nullptr, "13级开启");
    EXPECT_EQ(p->rtAgent->parent(), moduleAgent) << "a child of the current module's agent";
    EXPECT_EQ(p->text(), "13级开启");
    // Lets the entrance finish before the close button is used.
    advance(0.5);
    auto close = p->member("bt_levelstart_close")->getNode();
    int after = 0;
    auto q = component::createLevelStart(agent, "暂未开启", [&] { ++after; });
    advance(0.5);
    auto qclose = q->member("bt_levelstart_close")->getNode();
    tap(qclose);
    tap(qclose);  // within the pop-out's block
    advance(0.6);
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(q->isShown());
    // The first popup is closed only after the second has gone, and its missing callback must do
    // no harm.
    tap(close);
    advance(0.6);
    EXPECT_FALSE(p->isShown());
}

// Building the popup, writing its text and making it closable are three separate steps. The text
// is empty until initInfo(), and a tap on the close button has no effect until addCloseListener().
TEST_F(SmallWidgets, TheHelpPopupWritesItsTextOnlyWhenAskedAndClosesAfterItsListener) {
    Value record = Value::table();
    record.set("text", Value("帮助"));
    auto p = component::createInstructions(agent, record);
    EXPECT_EQ(p->text(), "");
    p->initInfo();
    EXPECT_EQ(p->text(), "帮助");
    advance(0.5);
    auto close = p->member("bt_instructions_close")->getNode();
    tap(close);
    advance(0.6);
    EXPECT_TRUE(p->isShown()) << "no close listener yet";
    p->addCloseListener();
    tap(close);
    advance(0.6);
    EXPECT_FALSE(p->isShown());
}

// The table amounts to x = 30 * (i - (n + 1) / 2). For the first of four dots that is 30 * (1 -
// 2.5) = -45, so the row stays centred whatever its length.
TEST_F(SmallWidgets, DotsSitCentredThirtyApart) {
    struct Case {
        int n;
        std::vector<double> x;
    } cases[] = {{1, {0}}, {2, {-15, 15}}, {3, {-30, 0, 30}}, {4, {-45, -15, 15, 45}}};
    for (const auto& c : cases)
        for (int i = 1; i <= c.n; ++i) {
            auto d = component::createOneDot(agent, parent, i, c.n);
            // Dots are numbered from 1, the expected positions from 0.
            EXPECT_EQ(d->rootNode->getNode()->position().x, c.x[std::size_t(i - 1)]) << i << " of " << c.n;
            EXPECT_FALSE(d->shown("bg_dot"));
            d->dotShow();
            EXPECT_TRUE(d->shown("bg_dot"));
        }
}

TEST_F(SmallWidgets, ANamePlateFromAnIdShowsItsLineAndThePrototypesName) {
    // A record with just an id takes its name from the card prototype, while the second record
    // below brings its own name and keeps it.
    auto plate = component::createFootballerForm(agent, holder, engine::json::parse(R"({"id": 4130001})"));
    EXPECT_EQ(plate->line(), 3);
    EXPECT_TRUE(plate->shown("frame_framerolename_df"));
    EXPECT_FALSE(plate->shown("frame_framerolename_cf"));
    EXPECT_EQ(plate->textOf("font_framerolename_name"), velmora::cards::getPrototype(4130001)->name);
    auto named =
        component::createFootballerForm(agent, holder, engine::json::parse(R"({"resId": 1140001, "name": "甲"})"));
    EXPECT_TRUE(named->shown("frame_framerolename_gk"));
    EXPECT_EQ(named->textOf("font_framerolename_name"), "甲");
    bool moved = false;
    // The two numbers are the position the plate ends on, not a distance to travel: after the half
    // second it reports exactly 100 and 40.
    named->serialMove(0.5, 100, 40, [&] { moved = true; });
    advance(0.6);
    EXPECT_TRUE(moved);
    EXPECT_EQ(named->getPosition(), (std::pair<double, double>{100, 40}));
}

// The flag decides only whether the name's frame is visible. The text is written either way, and
// the position's background and the role picture do not depend on it.
TEST_F(SmallWidgets, ABigCardWithTheFlagFalseWritesTheNameAndHidesItsFrame) {
    auto c = card(3110016, 1);
    for (bool flag : {false, true}) {
        auto big = component::createBigRole(agent, parent, c, flag);
        EXPECT_EQ(big->shown("frame_people_3_name"), flag);
        EXPECT_EQ(big->textOf("font_people_3_name"), c->get("name").asString());
        EXPECT_TRUE(big->shown("bg_people_3_cf"));
        EXPECT_FALSE(big->shown("bg_people_1_gk"));
        EXPECT_FALSE(big->member("frame_people_3_role")->getNode()->children().empty());
    }
}

TEST_F(SmallWidgets, APitchHeadSitsAtItsParentsOffsetEntersAfterItsWaitAndKeepsItsPlaceWhenRedrawn) {
    auto spot = engine::Node::create();
    // Uneven offsets with different signs, so swapped or dropped coordinates would be noticed. The
    // head has to take over this position and keep it through the later redraw.
    spot->setPosition(60, -30);
    holder->addChild(spot);
    auto head = component::createTeamIcon(agent, spot, card(3110016, 1), 0.5);
    EXPECT_EQ(head->ccb->getNode()->position().x, 60);
    EXPECT_EQ(head->ccb->getNode()->position().y, -30);
    EXPECT_FALSE(head->shown("bg_people_2_role"));
    EXPECT_FALSE(head->shown("font_people_2_name"));
    head->setFootballTeamName();
    EXPECT_EQ(head->textOf("font_people_2_name"), card(3110016, 1)->get("name").asString());
    bool entered = false;
    head->moveTo([&] { entered = true; });
    // 0.4 s is still inside the 0.5 s wait given at creation. The next 0.7 s bring the total to
    // 1.1 s, enough for the rest of the wait and the entrance.
    advance(0.4);
    EXPECT_FALSE(entered) << "waits first";
    advance(0.7);
    EXPECT_TRUE(entered);
    EXPECT_TRUE(head->shown("bg_people_2_role"));

    head->createLightCircle();
    auto other = card(5110003, 2);
    // A redraw swaps the card and its picture but nothing else. Exactly one child under the role
    // background means the old picture was taken out rather than covered.
    head->updataFootballIcon(other);
    EXPECT_EQ(head->data, other);
    EXPECT_EQ(head->ccb->getNode()->position().x, 60);
    EXPECT_FALSE(head->member("bg_people_2_s")->getNode()->children().empty()) << "the circle stays";
    EXPECT_EQ(head->member("bg_people_2_role")->getNode()->children().size(), 1u) << "only the new picture";
}

TEST_F(SmallWidgets, EachWidgetTimelineHasItsActionLengthAndReplay) {
    // Lengths are written as frames over 12 per second: 33 / 12.0 is 2.75 s. The repeat column is
    // compared with the data's own flag and also with what playing it really does.
    struct Case {
        const char *timeline, *action;
        double length;
        bool repeats;
        const char* layout;  // whose symbols it drives; none: its own
    } cases[] = {
        {"settings.actions.new_card", "bg", 33 / 12.0, true, component::kCardLayout},
        {"settings.actions.balance.new_card_stars", "bg", 1.0, true, component::kCardLayout},
        {"settings.actions.obtain", "bg", 8 / 12.0, false, "res://res/ui/Resources/obtain.ccb"},
        {"settings.actions.obtain_award", "bg", 7 / 12.0, false, component::kGiftLayout},
        {"settings.actions.people_action", "movie", 0.5, false, component::kHeadLayout},
        {"settings.actions.role_action", "frame", 7 / 12.0, false, component::kCardLayout},
        {"settings.actions.games.gamesendstar", "stars", 25 / 12.0, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timeline);
        Value data = velmora::timelines::load(c.timeline);
        ASSERT_TRUE(data.isTable());
        EXPECT_EQ(data.get("isReplay").asBool(), c.repeats);
        std::vector<double> ends;
        double t = 0;
        velmora::Action::Ptr player;
        velmora::eightStarAction::StarBurstPtr burst;
        // With a layout given, the test builds the widget and a player over its symbols. Without
        // one, the star burst makes its own layout and player, so only the end callback is shared.
        if (c.layout) {
            velmora::gameui::Symbols symbols;
            velmora::gameui::newCCB(agent, parent, c.layout, &symbols);
            // Clears what building the layout logged, so that the check for missing symbols sees
            // this timeline's messages alone.
            clearLog();
            player = velmora::Action::create(
                agent, nullptr, data, velmora::ActionLayout{nullptr, velmora::gameui::symbolNodes(symbols), Value()});
            // Notes the loop's time at each reported end; t is held by reference, so it has to
            // outlive the player.
            player->playAction(c.action, [&] { ends.push_back(t); });
        } else {
            burst = velmora::eightStarAction::starsActionStart(agent, parent, [&] { ends.push_back(t); });
            ASSERT_TRUE(burst);
        }
        EXPECT_FALSE(logContains("这个参数没有")) << "the layout holds every layer's symbol";
        const double dt = 1 / 120.0;
        // Two and a half lengths leave room for a second end when the timeline repeats, and would
        // also expose a second end from one that should play once. For 2.75 s that is about 7 s of
        // small steps.
        for (; t < 2.5 * c.length + 0.1; t += dt) frames(1, dt);
        ASSERT_FALSE(ends.empty());
        // An end can only be seen on a step, hence a tolerance of two of them, 1/60 s.
        EXPECT_NEAR(ends[0], c.length, 2 * dt);
        EXPECT_EQ(ends.size() > 1, c.repeats);
        // Player and burst are taken down before the next case, which builds under the same agent
        // and parent.
        if (player) player->remove();
        velmora::eightStarAction::removestarsAction(burst);
    }
}

}  // namespace
