/*
 * Starts the card, menu, gift box and training effects on bare nodes and checks what they leave
 * behind: which play is alive, whether taps get through and whether the callback ran. The nodes
 * are made from the timeline data itself, so no real panel is needed. One table puts the
 * presenters through the same sequence of starts, and the later tests take up cases of their own,
 * such as overlapping plays, removal halfway, unknown names and exact end positions. Time moves
 * only through frames() and advance(), so a state read directly after a start is the one before
 * any frame has run.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FrameworkFixture.hpp"
#include "kilnplugins/action.hpp"
#include "scripts/actions/cardActions.hpp"
#include "scripts/actions/effectPlay.hpp"
#include "scripts/actions/hubActions.hpp"
#include "scripts/actions/loadingPreAction.hpp"
#include "scripts/actions/timelines.hpp"
#include "scripts/actions/trainEndStarsAction.hpp"
#include "scripts/actions/upgradeActions.hpp"

namespace {

namespace effects = velmora::effects;
using velmora::SymbolNodes;

// The timelines find their targets by symbol name and hold them weakly, so this fixture owns the
// stages and nodes for as long as a test runs.
class EffectPresenterTest : public testsupport::FrameworkFixture {
protected:
    // A plain node on a stage of its own for every symbol the timeline names.
    SymbolNodes nodesFor(const std::string& timeline) {
        auto stage = velmora::display_ex::newStage2D();
        // The result map does not keep its nodes alive. Without these two lists they would be gone
        // as soon as this method returned, and the effects would have nothing to move.
        stages.push_back(stage);
        SymbolNodes out;
        engine::Value data = velmora::timelines::load(timeline);
        for (const auto& [name, list] : data.asTable()->entries()) {
            if (!list.isTable()) continue;
            // An action comes in two shapes, a table with its layers under "layers" or the list of
            // layers itself. Entries that are not tables are passed over above.
            engine::Value layers = list.get("layers").isTable() ? list.get("layers") : list;
            for (const auto& l : layers.asTable()->listPart()) {
                std::string sym = l.get("symbol").asString();
                // Several layers or actions may name the same symbol. They must share one node, or
                // a test would look at a node that the play does not move.
                if (out.count(sym)) continue;
                auto n = engine::Node::create();
                stage->addChild(n);
                keep.push_back(n);
                out[sym] = n;
            }
        }
        return out;
    }
    // The same nodes as a widget's symbols, for the presenters that take a widget.
    static velmora::gameui::Symbols widgetsOf(const SymbolNodes& nodes) {
        velmora::gameui::Symbols out;
        for (const auto& [name, weak] : nodes) {
            auto w = std::make_shared<velmora::gameui::UIBase>();
            // The widget takes a strong reference to the same node, so what the effect does to the
            // widget shows on the node as well.
            w->node = weak.lock();
            out[name] = w;
        }
        return out;
    }
    // Whether a tap reaches a plain whole-screen target now.
    bool tapReaches() {
        // A new target is laid out for each question and removed again, so it cannot catch the tap
        // of a later one. A block on top keeps the count at 0.
        auto t = target();
        tapAt(300, 300);
        t.stage->remove();
        return *t.taps == 1;
    }
    std::vector<engine::Stage2D::Ptr> stages;
    std::vector<engine::Node::Ptr> keep;
};

// What each presenter removes first, whether it blocks input, which callback
// it calls and where the play goes.
struct Row {
    const char* name;
    const char* timeline;
    // Starts a play with the caller's callback; returns the play the caller
    // got or the presenter holds.
    std::function<effects::PlayPtr(const engine::Agent::Ptr&, const SymbolNodes&, std::function<void()>)> start;
    // Checked only when two starts hand back two different plays, so it has no effect in the rows
    // that return none.
    bool removesFirst;
    bool blocks;
    bool callsBack;
    bool heldAfterEnd;  // still held by the presenter (or the caller) once it has ended
};

TEST_F(EffectPresenterTest, EachPresenterRemovesBlocksCallsBackAndHoldsAsItsTableSays) {
    // The presenter of one row has to live across that row's three starts. The lambda captures a
    // shared holder by value, and the holder is filled on the first start, so each later call
    // finds the same presenter.
    auto centre = std::make_shared<std::shared_ptr<velmora::ManageCenterAction>>();
    const Row rows[] = {
        {"createMainUiAction", "settings.actions.mainui_activity_bt",
         [](auto& a, auto& s, auto cb) {
             return velmora::mainUiActions::createMainUiAction(a, s, "activityBt", {}, cb);
         },
         false, false, true, true},
        {"buttomAction", velmora::mainUiButtomAction::kTimeline,
         [](auto& a, auto& s, auto) {
             velmora::mainUiButtomAction::buttomAction(a, 1, s);
             // The start call hands back no play here, so it is read from the presenter's slot, as
             // in the other rows that keep one.
             return velmora::mainUiButtomAction::current();
         },
         true, true, false, true},
        {"preAction", velmora::loadingPreAction::kTimeline,
         [](auto& a, auto& s, auto) {
             velmora::loadingPreAction::preAction(a, 1, s);
             return velmora::loadingPreAction::current();
         },
         true, false, false, true},
        {"boxAction", velmora::dailyQuestAction::kTimeline,
         [](auto& a, auto& s, auto cb) {
             velmora::dailyQuestAction::boxAction(a, 2, s, cb);
             return velmora::dailyQuestAction::boxOf(2);
         },
         true, false, true, true},
        {"formLevelUpAction", velmora::formLevelUpAction::kTimeline,
         [](auto& a, auto& s, auto cb) {
             velmora::formLevelUpAction::actionStart(a, s, cb);
             return velmora::formLevelUpAction::slot();
         },
         false, false, true, true},
        {"onEquipAction", velmora::onEquipAction::kTimeline,
         [](auto& a, auto& s, auto cb) {
             velmora::onEquipAction::actionStart(a, s, cb);
             return velmora::onEquipAction::slot();
         },
         false, true, true, false},
        {"starsAction", velmora::trainEndStarsAction::kTimeline,
         [](auto& a, auto& s, auto) {
             velmora::trainEndStarsAction::starsAction(a, s);
             return velmora::trainEndStarsAction::current();
         },
         true, false, false, true},
        {"managecenteraction", velmora::ManageCenterAction::kTimeline,
         [centre](auto& a, auto& s, auto cb) {
             if (!*centre) *centre = velmora::managecenteraction::create(a);
             (*centre)->startAction(s, cb);
             // There is no play to look at in this row. It is judged by its callback and by the
             // taps alone, and its last column is false because an empty pointer counts as not
             // held.
             return effects::PlayPtr();
         },
         false, false, true, false},
        // Per-use widget entrances: a fresh presenter per widget, nothing held.
        {"roleaction", velmora::roleaction::kTimeline,
         [](auto& a, auto& s, auto) {
             // The presenter is a temporary that is gone after this statement, so the effect has
             // to run on without it.
             velmora::roleaction::create(a)->startAction(widgetsOf(s));
             return effects::PlayPtr();
         },
         false, false, false, false},
        {"peopleaction", velmora::peopleaction::kTimeline,
         [](auto& a, auto& s, auto cb) {
             velmora::peopleaction::create(a)->startAction(widgetsOf(s), cb);
             return effects::PlayPtr();
         },
         false, false, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets nodes of its own, since a replaying play of an earlier row still moves the
        // old ones.
        auto nodes = nodesFor(row.timeline);
        // Each row counts on its own: replaying plays of earlier rows run on.
        auto calls = std::make_shared<int>(0);
        auto count = [calls] { ++*calls; };
        auto first = row.start(agent, nodes, count);
        // No frame has run yet, so a blocking effect must stop input from the moment it starts.
        EXPECT_EQ(tapReaches(), !row.blocks) << "a tap during the effect";
        auto second = row.start(agent, nodes, count);
        if (first && second != first) {
            EXPECT_EQ(first->alive(), !row.removesFirst);
        }
        advance(3);
        // Only whether the callback ran is compared, not how often, because two starts may give
        // one call or more depending on what the second does to the first.
        EXPECT_EQ(*calls > 0, row.callsBack);
        EXPECT_TRUE(tapReaches()) << "input free once the effect is over";
        // The third start passes an empty function, so it also shows that each presenter copes
        // with having no callback.
        auto held = row.start(agent, nodes, {});
        advance(3);
        // A held pointer is not enough, the play must be alive too: the equip flash is still
        // handed back here but has ended, so its row expects false.
        EXPECT_EQ(held != nullptr && held->alive(), row.heldAfterEnd);
        if (held) held->remove();
        EXPECT_TRUE(tapReaches());
    }
}

TEST_F(EffectPresenterTest, NoBlockOutlivesItsEffect) {
    auto menu = nodesFor(velmora::mainUiButtomAction::kTimeline);
    // A second slide during the first: the first never ends, its block still goes.
    velmora::mainUiButtomAction::buttomAction(agent, 1, menu);
    frames(3);
    // The second slide replaces the first halfway, so the first never reaches the end that would
    // normally lift its block. If that block stayed, input would be dead after the second slide as
    // well.
    velmora::mainUiButtomAction::buttomAction(agent, 2, menu);
    EXPECT_FALSE(tapReaches());
    advance(1);
    EXPECT_TRUE(tapReaches()) << "second slide over";

    // An equip flash whose tile goes mid-flash.
    auto tile = agent->newAgent();
    int ends = 0;
    // The flash belongs to the tile's agent, not to the long-lived one, so removing the tile has
    // to take the play and its block along without calling back.
    velmora::onEquipAction::actionStart(tile, nodesFor(velmora::onEquipAction::kTimeline), [&] { ++ends; });
    frames(3);
    tile->remove();
    EXPECT_TRUE(tapReaches()) << "the flash went with its agent";
    EXPECT_EQ(ends, 0);

    // An equip flash removed mid-flash.
    velmora::onEquipAction::actionStart(agent, nodesFor(velmora::onEquipAction::kTimeline), [&] { ++ends; });
    EXPECT_FALSE(tapReaches());
    // Removal lifts the block and empties the slot at once, with no frame in between. It does not
    // count as an end, so the callback stays silent.
    velmora::onEquipAction::actionRemove();
    EXPECT_TRUE(tapReaches());
    EXPECT_FALSE(velmora::onEquipAction::slot());
    EXPECT_EQ(ends, 0);

    // A flash with no callback lifts its block after its six frames.
    velmora::onEquipAction::actionStart(agent, nodesFor(velmora::onEquipAction::kTimeline));
    // Six frames at twelve a second last 0.5 s, so 0.6 s is just past the end.
    advance(0.6);
    EXPECT_TRUE(tapReaches());
}

TEST_F(EffectPresenterTest, AnAwaitedEffectThatCannotPlayEndsAtOnceAndBlocksNothing) {
    int ends = 0;
    // A caller that awaits an effect goes on only in the callback, so a play that cannot start
    // must still call it or the caller would wait for good. The requested block must not be set
    // either, because no play would be there to lift it.
    auto p = effects::play(agent, "settings.actions.no_such_effect", "light", {}, [&] { ++ends; },
                           {.blockInput = true, .awaited = true});
    EXPECT_FALSE(p);
    frames(2);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(tapReaches());
    // A missing action of a readable file is logged the same way.
    p = effects::play(agent, velmora::onEquipAction::kTimeline, "nothing", {}, [&] { ++ends; }, {.awaited = true});
    frames(2);
    EXPECT_EQ(ends, 2);
    EXPECT_TRUE(logContains("has no action nothing"));
    // A replaying effect that cannot play simply does not start.
    p = effects::play(agent, "settings.actions.no_such_effect", "bg", {}, [&] { ++ends; });
    frames(2);
    EXPECT_EQ(ends, 2);
}

TEST_F(EffectPresenterTest, NamesAndIndicesOutsideTheListsPlayNothing) {
    auto nodes = nodesFor(velmora::mainUiButtomAction::kTimeline);
    EXPECT_FALSE(velmora::mainUiActions::createMainUiAction(agent, nodes, "sunrise"));
    // The menu knows 1 for opening and 2 for closing. With 3 the slot stays empty and no block is
    // set.
    velmora::mainUiButtomAction::buttomAction(agent, 3, nodes);
    EXPECT_FALSE(velmora::mainUiButtomAction::current());
    EXPECT_TRUE(tapReaches());
    velmora::dailyQuestAction::boxAction(agent, 5, nodes);
    EXPECT_FALSE(velmora::dailyQuestAction::boxOf(5));
    EXPECT_FALSE(velmora::loadingPreAction::preAction(agent, 2, nodes));
    EXPECT_TRUE(logContains("mainUiActions: no effect sunrise"));
    EXPECT_TRUE(logContains("dailyQuestAction: no gift box 5"));
}

TEST_F(EffectPresenterTest, GiftBoxesHaveOnePlayEachAndStopWhenRemoved) {
    auto nodes = nodesFor(velmora::dailyQuestAction::kTimeline);
    velmora::dailyQuestAction::removeBoxAction(1);  // nothing to remove
    velmora::dailyQuestAction::boxAction(agent, 1, nodes);
    // The test holds its own reference, so the replaced play can still be asked whether it is
    // alive.
    auto first = velmora::dailyQuestAction::boxOf(1);
    velmora::dailyQuestAction::boxAction(agent, 1, nodes);
    velmora::dailyQuestAction::boxAction(agent, 3, nodes);
    EXPECT_FALSE(first->alive()) << "one play per box";
    auto box1 = nodes["bg_daily_gift_1_box"].lock();
    auto box3 = nodes["bg_daily_gift_3_box"].lock();
    advance(0.5);
    EXPECT_TRUE(box1->visible());
    velmora::dailyQuestAction::removeBoxAction(1);
    EXPECT_FALSE(velmora::dailyQuestAction::boxOf(1));
    // The scales are read directly after the removal. A quarter of a second later box 1 must match
    // exactly, since nothing moves it any more, while the change in box 3 proves that time really
    // passed and that the removal touched one box only.
    double sx1 = box1->scaleX(), sx3 = box3->scaleX();
    advance(0.25);
    EXPECT_EQ(box1->scaleX(), sx1) << "box 1 stands still";
    EXPECT_NE(box3->scaleX(), sx3) << "box 3 goes on";
}

TEST_F(EffectPresenterTest, TheMenuOpensToItsRestPlacesAndClosesHidden) {
    auto nodes = nodesFor(velmora::mainUiButtomAction::kTimeline);
    velmora::mainUiButtomAction::buttomAction(agent, 1, nodes);
    advance(1);
    auto sign = nodes["frame_mainui_sign_0"].lock();
    EXPECT_TRUE(sign->visible());
    EXPECT_EQ(sign->position().x, -217);
    EXPECT_DOUBLE_EQ(sign->alpha(), 1);
    // The closing slide runs on the same nodes from where the opening left them. The sign goes
    // from x -217 and alpha 1 to x -41 and alpha 0, and is hidden as well as transparent.
    velmora::mainUiButtomAction::buttomAction(agent, 2, nodes);
    advance(1);
    EXPECT_FALSE(sign->visible());
    EXPECT_EQ(sign->position().x, -41);
    EXPECT_DOUBLE_EQ(sign->alpha(), 0);
}

TEST_F(EffectPresenterTest, TheUpgradeSlotKeepsItsPlayAndASecondCallLeavesTheFirstRunning) {
    auto nodes = nodesFor(velmora::formLevelUpAction::kTimeline);
    velmora::formLevelUpAction::actionStart(agent, nodes);
    auto first = velmora::formLevelUpAction::slot();
    velmora::formLevelUpAction::actionStart(agent, nodes);
    auto second = velmora::formLevelUpAction::slot();
    // The second start overwrites the slot without removing the first play. From then on the
    // presenter can no longer reach the first, and actionRemove() ends only the second.
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->alive());
    velmora::formLevelUpAction::actionRemove();
    EXPECT_FALSE(second->alive());
    EXPECT_TRUE(first->alive()) << "only the one in the slot";
}

TEST_F(EffectPresenterTest, TrainingStarsTwinklePassAfterPassAndASecondCallReplacesThem) {
    auto nodes = nodesFor(velmora::trainEndStarsAction::kTimeline);
    velmora::trainEndStarsAction::removeAction();  // none yet
    velmora::trainEndStarsAction::starsAction(agent, nodes);
    auto first = velmora::trainEndStarsAction::current();
    auto star8 = nodes["bg_train_action_third_star_8"].lock();
    // The stars run at twelve frames a second, so this stops at frame 20, inside star 8's span of
    // 13 to 25. Six more frames lead to 26, just past it, and another 25 to frame 51, where the
    // play must still be alive.
    advance(20.0 / 12);
    EXPECT_TRUE(star8->visible()) << "star 8 shines from frame 13 to 25";
    advance(6.0 / 12);
    EXPECT_FALSE(star8->visible()) << "and is done before the next pass";
    advance(25.0 / 12);
    EXPECT_TRUE(first->alive()) << "still twinkling";
    // Unlike the upgrade slot, a second call here removes the running play first, so two sets of
    // stars never twinkle on the same nodes.
    velmora::trainEndStarsAction::starsAction(agent, nodes);
    EXPECT_FALSE(first->alive());
    velmora::trainEndStarsAction::removeAction();
    EXPECT_FALSE(velmora::trainEndStarsAction::current());
}

}  // namespace
