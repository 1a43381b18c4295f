/*
 * Plays the interface effects frame by frame against the engine's clock and checks positions,
 * scales, brightness, input locking and the moment of each callback. The tween tables come first,
 * because the sequence tests feed lists from them to the change effect and derive their expected
 * times from the step durations. The other tests cover the pop effects, the button flash and the
 * screen fade. Several cut an effect short by removing its agent, its node or the effect itself,
 * and check that no lock stays behind or that the callback comes as often as it should.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "FrameworkFixture.hpp"
#include "engine/Files.hpp"
#include "scripts/ui/shared/tipbox.hpp"
#include "scripts/uiEffect/TwoUIEffect.hpp"
#include "scripts/uiEffect/UIChangeEffect.hpp"
#include "scripts/uiEffect/UIEffect.hpp"
#include "scripts/uiEffect/tweenTables.hpp"

namespace {

namespace tt = velmora::tweenTables;
using velmora::tipbox::locked;

class UIEffectTest : public testsupport::FrameworkFixture {
protected:
    static engine::Node::Ptr node(double x = 0, double y = 0) {
        auto n = engine::Node::create();
        n->setPosition(x, y);
        return n;
    }
    engine::Stage2D::Ptr stage = engine::Stage2D::create();
    // The stage keeps these nodes in its tree, whereas a node from node() has no parent and hangs
    // on the caller's pointer.
    engine::Node::Ptr onStage(double x = 0, double y = 0) {
        auto n = node(x, y);
        stage->addChild(n);
        return n;
    }
};

TEST_F(UIEffectTest, TheNineTweenTablesHoldTheirListsAsStored) {
    // A step reads duration, axis, from, to. An empty `last` means that the last list is not
    // compared, either because there is only one list or because the first stands for the rest.
    struct Case {
        const char* table;
        const char* member;
        std::size_t lists;
        std::vector<tt::Step> first;  // the steps of list 1
        std::vector<tt::Step> last;   // of the last list
    } cases[] = {
        {tt::kChoiceSelector,
         "EnterArgs",
         4,
         {{0.2, 'x', 960, -30}, {0.1, 'x', -30, 0}},
         {{0.2, 'x', 960, 660}, {0.1, 'x', 660, 690}}},
        {tt::kChoiceSelector, "CloseArgs", 1, {{0.2, 'x', 135, 105}, {0.1, 'x', 105, 1095}}, {}},
        {tt::kClubCard,
         "oneCardEnterArgs",
         5,
         {{0.3, 'x', -800, 30}, {0.1, 'x', 30, 0}},
         {{0.3, 'x', -800, 30}, {0.1, 'x', 30, 0}}},
        {tt::kClubCard, "oneCardCloseArgs", 5, {{0.3, 'x', 0, 30}, {0.1, 'x', 30, -800}}, {}},
        {tt::kFameSelector, "CloseArgs", 4, {{0.1, 'x', 0, -30}, {0.1, 'x', -30, 610}}, {}},
        {tt::kFameSelector, "LeftEnterArgs", 1, {{0.1, 'x', -320, 0}}, {}},
        {tt::kFriendInfo, "rightBackClickArgs", 1, {{0.3, 'x', 0, 600}, {0.3, 'x', 600, 0}}, {}},
        {tt::kFriendInfo, "oneCardCloseArgs", 1, {{0.1, 'x', -5, -460}}, {}},
        {tt::kFriendList, "oneCardEnterArgs", 1, {{0.1, 'x', -460, 2}}, {}},
        {tt::kMemorial,
         "EnterArgs",
         2,
         {{0.1, 'x', -135, 310}, {0.1, 'x', 310, 280}},
         {{0.1, 'x', 1095, 650}, {0.1, 'x', 650, 680}}},
        {tt::kRoleDetail, "CloseArgs", 2, {{0.2, 'x', 240, -300}}, {{0.2, 'x', 460, 960}}},
        {tt::kTrainSelector,
         "EnterArgs",
         5,
         {{0.2, 'y', 640, -30}, {0.1, 'y', -30, 0}},
         {{0.2, 'y', 640, -30}, {0.1, 'y', -30, 0}}},
        {tt::kTrainSelector, "CloseArgs", 5, {{0.1, 'y', 0, -30}, {0.1, 'y', -30, 640}}, {}},
        {tt::kTacticsSelector,
         "EnterArgs",
         4,
         {{0.1, 'x', -480, 10}, {0.1, 'x', 10, 0}},
         {{0.1, 'x', 480, -10}, {0.1, 'x', -10, 0}}},
        {tt::kTacticsSelector, "CloseArgs", 4, {{0.2, 'x', 0, 10}, {0.1, 'x', 10, -480}}, {}},
    };
    // Exact comparison of the doubles is right here: the values are stored figures, with no
    // arithmetic between the table and the check.
    auto same = [](const tt::TweenList& a, const std::vector<tt::Step>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i].duration != b[i].duration || a[i].axis != b[i].axis || a[i].from != b[i].from ||
                a[i].to != b[i].to)
                return false;
        return true;
    };
    for (const auto& c : cases) {
        auto lists = tt::lists(c.table, c.member);
        std::string label = std::string(c.table) + " " + c.member;
        // Stops the test on a wrong count, since front() and back() below must not be called on an
        // empty result.
        ASSERT_EQ(lists.size(), c.lists) << label;
        EXPECT_TRUE(same(lists.front(), c.first)) << label;
        if (!c.last.empty()) {
            EXPECT_TRUE(same(lists.back(), c.last)) << label;
        }
    }
    // Indexes count from 0, so club[1] is list 2. The table above compares only first and last
    // lists; these two checks reach into the middle, where the values differ.
    auto club = tt::lists(tt::kClubCard, "oneCardEnterArgs");
    EXPECT_EQ(club[1][0].from, 960) << "even cards enter from the right";
    EXPECT_EQ(tt::lists(tt::kTrainSelector, "EnterArgs")[1][1].to, -100);
}

TEST_F(UIEffectTest, APopInAndAPopOutScaleThroughTheirStepsAndBlockTapsForTheirWholeWindow) {
    auto t = target();
    auto effect = velmora::newTwoUIEffect(agent);
    auto frame = onStage();
    struct Sample {
        double at, scale;
    };
    // The pop in runs first and leaves the frame at scale 1, which is where the samples of the pop
    // out begin.
    for (bool in : {true, false}) {
        clearLog();
        bool done = false;
        double start = eng().time();
        if (in)
            effect->initEffectScale(frame, [&] { done = true; });
        else
            effect->closeEffectScale(frame, [&] { done = true; });
        // Times are seconds from the start, and the scale is linear between turning points. In: 0
        // to 1.1 by 0.1 s, 0.95 by 0.24 s, 1 by 0.38 s; so 0.17 s is halfway from 1.1 to 0.95,
        // giving 1.025. Out: 1 to 1.1 by 0.1 s, then 0 by 0.3 s, with 0.55 halfway at 0.2 s.
        std::vector<Sample> samples =
            in ? std::vector<Sample>{{0.05, 0.55}, {0.101, 1.1}, {0.17, 1.025}, {0.241, 0.95}, {0.31, 0.975}}
               : std::vector<Sample>{{0.05, 1.05}, {0.101, 1.1}, {0.2, 0.55}};
        for (const auto& s : samples) {
            // Advances only by what is left until the sample, so overshoot does not add up. The 1
            // ms frames matter: the first step in grows by 11 per second, so a frame of 1/60 s
            // could be off by 0.18 against a tolerance of 0.02.
            advance(s.at - (eng().time() - start), 0.001);
            EXPECT_NEAR(frame->scaleX(), s.scale, 0.02) << (in ? "in " : "out ") << s.at;
            EXPECT_EQ(frame->scaleY(), frame->scaleX());
        }
        double end = in ? 0.38 : 0.3;
        // Brackets the callback: not yet made 5 ms before the end, made by 5 ms after it.
        advance(end - 0.005 - (eng().time() - start), 0.001);
        EXPECT_FALSE(done);
        advance(0.01, 0.001);
        EXPECT_TRUE(done);
        EXPECT_EQ(frame->scaleX(), in ? 1 : 0);
        EXPECT_TRUE(logContains("结束"));
        // The target's count runs on through both rounds, so each compares with its own starting
        // value.
        int taps = *t.taps;
        tapAt(100, 100);  // at about 0.4 s: still blocked although the scale has ended
        EXPECT_EQ(*t.taps, taps) << (in ? "in" : "out");
        advance(0.48 - (eng().time() - start) + 0.01);
        tapAt(100, 100);
        EXPECT_EQ(*t.taps, taps + 1) << (in ? "in" : "out") << ": open again after 0.48 s";
    }
}

// The pop effects call back once when they end, also when there is nothing
// to play on; an agent removed part way stops one without a call.
TEST_F(UIEffectTest, APopEffectWithNothingToScaleStillCallsBackOnce) {
    struct Case {
        const char* what;
        bool withNode, liveAgent;
        double dropNodeAt;  // < 0: the node stays
        double removeAgentAt;
        int calls;
        double by;  // seconds after the start
    };
    // -1 switches a removal off. With nothing to play, the call is due after a single frame. A
    // node lost at 0.15 s must still yield its call by 0.4 s, just past the 0.38 s that the longer
    // effect takes.
    const Case cases[] = {
        {"no node", false, true, -1, -1, 1, 1.0 / 60},
        {"no live agent", true, false, -1, -1, 1, 1.0 / 60},
        {"node gone part way", true, true, 0.15, -1, 1, 0.4},
        {"agent removed part way", true, true, -1, 0.15, 0, 1},
    };
    for (const auto& c : cases) {
        for (bool in : {true, false}) {
            auto owner = eng().root()->newAgent();
            auto effect = velmora::newTwoUIEffect(owner);
            // Removed after the effect is built but before it plays, so the effect holds an agent
            // that is already dead.
            if (!c.liveAgent) owner->remove();
            auto n = c.withNode ? node() : nullptr;
            int calls = 0;
            double start = eng().time();
            if (in)
                effect->initEffectScale(n, [&] { ++calls; });
            else
                effect->closeEffectScale(n, [&] { ++calls; });
            // The callback waits for a later frame even with nothing to play, so a caller can
            // finish its own setup before it runs.
            EXPECT_EQ(calls, 0) << c.what << ": never inside the call";
            if (c.dropNodeAt >= 0) {
                advance(c.dropNodeAt, 0.01);
                // Drops the test's only pointer to a node that has no parent, while the effect is
                // still running.
                n.reset();
            }
            if (c.removeAgentAt >= 0) {
                advance(c.removeAgentAt, 0.01);
                owner->remove();
            }
            advance(std::max(0.0, c.by - (eng().time() - start)), 1.0 / 60);
            EXPECT_EQ(calls, c.calls) << c.what << (in ? " in" : " out");
            // A further second would expose a second call, or a late one after the agent's
            // removal.
            advance(1);
            EXPECT_EQ(calls, c.calls) << c.what << (in ? " in" : " out") << ": once";
            owner->remove();
        }
    }
}

TEST_F(UIEffectTest, TheButtonFlashLocksBrightensUnlocksCallsBackThenRestores) {
    auto n = onStage();
    std::vector<std::string> seen;
    // Records the state inside the callback, because the order is the point: the lock is already
    // off while the node is still at brightness 2.5, and the colour goes back to 1 only
    // afterwards. std::to_string prints six decimals, hence 2.500000 below.
    velmora::UIEffect::UIBtEffect(agent, n, [&] {
        seen.push_back(std::string("callback locked=") + (locked() ? "1" : "0") +
                       " brightness=" + std::to_string(n->maskColor().r));
    });
    EXPECT_TRUE(locked());
    advance(0.1, 0.01);
    EXPECT_GT(n->maskColor().r, 1.5);
    advance(0.06, 0.01);
    EXPECT_EQ(seen, (std::vector<std::string>{"callback locked=0 brightness=2.500000"}));
    EXPECT_EQ(n->maskColor().r, 1) << "restored after the callback";
    EXPECT_FALSE(locked());

    // A flash whose agent goes first releases the lock and never calls back.
    auto screen = eng().root()->newAgent();
    velmora::UIEffect::UIBtEffect(screen, n, [&] { seen.push_back("late"); });
    screen->remove();
    EXPECT_FALSE(locked());
    advance(0.3);
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(UIEffectTest, TheScreenFadeTakesHalfASecond) {
    auto n = onStage();
    velmora::UIEffect::showUIAlphaEffect(agent, n);
    EXPECT_EQ(n->alpha(), 0);
    advance(0.25, 0.05);
    // The fade is linear over 0.5 s, so 0.25 s gives half the alpha.
    EXPECT_NEAR(n->alpha(), 0.5, 0.01);
    advance(0.3, 0.05);
    EXPECT_EQ(n->alpha(), 1);
    velmora::UIEffect::hideUIAlphaEffect(agent, n);
    advance(0.55, 0.05);
    EXPECT_EQ(n->alpha(), 0);
}

TEST_F(UIEffectTest, TheThreeSequenceModesCallBackWhenTheirNodesAreDone) {
    auto effect = velmora::newUIChangeEffect(agent);
    // One after another: the right panel's 0.2 s, with input locked throughout.
    auto panel = onStage(500, 0);
    // -1 stands for not called yet; each sequence below resets it together with the start time.
    double calledAt = -1, start = eng().time();
    effect->cardsEffect({panel}, tt::lists(tt::kFriendInfo, "rightBackEnterArgs"), 0,
                        [&] { calledAt = eng().time() - start; });
    EXPECT_TRUE(locked());
    advance(0.1, 0.01);
    EXPECT_NEAR(panel->position().x, 250, 10);
    advance(0.15, 0.01);
    EXPECT_NEAR(calledAt, 0.2, 0.02);
    EXPECT_EQ(panel->position().x, 0);
    EXPECT_FALSE(locked());

    // The second node waits for the first to end.
    auto a = onStage(), b = onStage();
    calledAt = -1, start = eng().time();
    // Each list lasts 0.1 + 0.1 s, so node b starts at 0.2 s and the callback is due at 0.4 s. At
    // 0.21 s b has barely left 1095, which is why it must still be beyond 900.
    effect->cardsEffect({a, b}, tt::lists(tt::kMemorial, "EnterArgs"), 0, [&] { calledAt = eng().time() - start; });
    advance(0.15, 0.01);
    EXPECT_EQ(b->position().x, 0) << "not started before the first has ended";
    advance(0.06, 0.01);
    EXPECT_GT(b->position().x, 900) << "started from its list's first value";
    advance(0.24, 0.01);
    EXPECT_NEAR(calledAt, 0.4, 0.03);
    EXPECT_EQ(a->position().x, 280);
    EXPECT_EQ(b->position().x, 680);

    // One by one 0.05 s apart: called back at 0.2 s while the last tile still moves.
    std::vector<engine::Node::Ptr> tiles = {onStage(), onStage(), onStage(), onStage()};
    calledAt = -1, start = eng().time();
    double lastAtCallback = 0;
    // The callback is due after 4 * 0.05 = 0.2 s, one interval after the last tile starts at 0.15
    // s. That tile needs 0.3 s and rests only at 0.45 s; at the callback it is a quarter of the
    // way from 960 to 660, near 885.
    effect->cardsEffOneByOne({tiles.begin(), tiles.end()}, tt::lists(tt::kChoiceSelector, "EnterArgs"), 0.05, [&] {
        calledAt = eng().time() - start;
        lastAtCallback = tiles[3]->position().x;
    });
    EXPECT_TRUE(locked());
    advance(0.25, 0.01);
    EXPECT_NEAR(calledAt, 0.2, 0.015);
    EXPECT_GT(lastAtCallback, 690) << "the last tile was still on its way in";
    EXPECT_FALSE(locked());
    advance(0.5, 0.01);
    EXPECT_EQ(tiles[3]->position().x, 690);

    // Both at once, odd nodes with list 1 and even ones with list 2, after the longer list.
    auto l = onStage(), r = onStage(), l2 = onStage();
    calledAt = -1, start = eng().time();
    // Three nodes share two lists, so l2 takes list 1 again and ends at 240 like l.
    effect->cardsEffectTwoSize({l, r, l2}, tt::lists(tt::kRoleDetail, "EnterArgs"),
                               [&] { calledAt = eng().time() - start; });
    EXPECT_FALSE(locked()) << "input stays as it is";
    advance(0.3, 0.01);
    EXPECT_NEAR(calledAt, 0.2, 0.02);
    EXPECT_EQ(l->position().x, 240);
    EXPECT_EQ(r->position().x, 460);
    EXPECT_EQ(l2->position().x, 240);
}

TEST_F(UIEffectTest, RemovingTheEffectMidSequenceReleasesTheLockAndSkipsTheCallback) {
    auto effect = velmora::newUIChangeEffect(agent);
    bool called = false;
    auto n = onStage();
    // The two steps take 0.6 s together, so the removal at 0.2 s falls within the first, and the
    // second of waiting afterwards passes the time when the callback would have come.
    effect->cardsEffect({n}, tt::lists(tt::kFriendInfo, "rightBackClickArgs"), 0, [&] { called = true; });
    advance(0.2, 0.01);
    EXPECT_TRUE(locked());
    effect->remove();
    EXPECT_FALSE(locked());
    advance(1);
    EXPECT_FALSE(called);
    // Also when the screen's agent goes with the effect on it.
    auto screen = eng().root()->newAgent();
    auto other = velmora::newUIChangeEffect(screen);
    other->cardsEffOneByOne({n, n}, tt::lists(tt::kFameSelector, "EnterArgs"), 0.1, [&] { called = true; });
    // No frame has run yet: removing the agent must release a lock taken within the call itself.
    screen->remove();
    EXPECT_FALSE(locked());
    advance(1);
    EXPECT_FALSE(called);
}

TEST_F(UIEffectTest, ANodeWithoutItsListEndsAtOnceWithAWarningAndABadTableEndsTheSequence) {
    auto effect = velmora::newUIChangeEffect(agent);
    int called = 0;
    auto a = onStage(), b = onStage();
    // The table has a single list for two nodes. Node 1 plays its 0.2 s and node 2 ends at once,
    // so the callback still comes, once, before 0.25 s.
    effect->cardsEffect({a, b}, tt::lists(tt::kFriendInfo, "rightBackEnterArgs"), 0, [&] { ++called; });
    advance(0.25, 0.01);
    EXPECT_EQ(called, 1) << "node 2 has no list of its own";
    EXPECT_TRUE(logContains("Warning: UIChangeEffect: node 2 has no tween list"));
    EXPECT_FALSE(locked());

    // The reported places count from 1 as list, step, value: EnterArgs[2][1][3] is the "z" in the
    // only step of the second list. The last two cases lack the member altogether and break off in
    // the middle of the JSON.
    struct Case {
        const char* text;
        const char* reported;
    } cases[] = {
        {"{\"EnterArgs\": [[[0.1, 0.1, \"x\", 1, 2]], [[0.1, 0.1, \"z\", 1, 2]]]}",
         "EnterArgs[2][1][3]: expected \"x\" or \"y\""},
        {"{\"EnterArgs\": [[[0.1, 0.1, \"x\", \"far\", 2]]]}", "EnterArgs[1][1][4]"},
        {"{\"EnterArgs\": [[[0.1, \"x\", 1, 2]]]}", "EnterArgs[1][1]: expected the 5 values of a step"},
        {"{\"CloseArgs\": []}", "EnterArgs"},
        {"{\"EnterArgs\": [[[0.1, 0.1, ", "is damaged"},
    };
    engine::files::setResRoot(dataDir());
    ASSERT_TRUE(engine::files::makeDirectory("data://settings/uiEffect"));
    int n = 0;
    for (const auto& c : cases) {
        // The dots of a table name become folders, so settings.uiEffect.bad1 is read from
        // settings/uiEffect/bad1.json. Each case has a name of its own and cannot pick up
        // another's file.
        std::string table = "settings.uiEffect.bad" + std::to_string(++n);
        ASSERT_TRUE(engine::files::write("data://settings/uiEffect/bad" + std::to_string(n) + ".json", c.text));
        // Without this, "EnterArgs" in the fourth case would already be matched by the messages of
        // the earlier ones.
        clearLog();
        auto lists = tt::lists(table, "EnterArgs");
        EXPECT_TRUE(lists.empty()) << c.text;
        EXPECT_TRUE(logContains("res://settings/uiEffect/bad" + std::to_string(n) + ".json")) << c.text;
        EXPECT_TRUE(logContains(c.reported)) << c.text;
        // No time is advanced between here and the check: with no lists, cardsEffect calls back
        // before it returns, unlike the pop effects, which wait for a frame.
        int before = called;
        effect->cardsEffect({a}, lists, 0, [&] { ++called; });
        EXPECT_EQ(called, before + 1) << "plays nothing and calls back at once";
        EXPECT_FALSE(locked());
    }
}

}  // namespace
