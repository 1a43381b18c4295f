/*
 * Plays JSON timelines on nodes of a real stage and checks what the frames leave on them.
 * playAction picks a named list of layers; a layer ties a symbol to a node, and a key's frame
 * number divided by the layer's fps is its time in seconds. The first frame after playAction
 * evaluates time 0, and later frames move on from there. Linear channels interpolate between keys,
 * while step channels act when a key is passed. Sounds, layouts and sprites go through functions
 * that the tests set, so requests are recorded rather than carried out.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/Json.hpp"
#include "kilnplugins/action.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "support/EngineFixture.hpp"

namespace {

using velmora::Action;
using velmora::ActionLayout;

// Timelines are JSON data files, so frame numbers arrive as texts.
engine::Value timeline(const std::string& json) { return engine::json::parse(json); }

class ActionTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        stage = engine::Stage2D::create();
        logo = stage->newNode();
        star = stage->newNode();
        layout.stage = stage;
        // A timeline's "symbol" is looked up by these names; a name that is not here, such as
        // "ghost" below, has no node to drive.
        layout.symbols = {{"logo", logo}, {"star", star}};
        // Sounds are kept as name@volume with the volume cut to a whole number, so a key that
        // names no volume shows up as "goal.mp3@100".
        velmora::action::setSoundFunction([this](const std::string& name, double volume) {
            sounds.push_back(name + "@" + std::to_string(int(volume)));
        });
    }
    // Players made here hang on the root agent and get no parent stage; their nodes come from the
    // fixture's layout.
    Action::Ptr player(const std::string& json) {
        return Action::create(eng().root(), nullptr, timeline(json), layout);
    }

    engine::Stage2D::Ptr stage;
    engine::Node::Ptr logo, star;
    ActionLayout layout;
    std::vector<std::string> sounds;
};

TEST_F(ActionTest, ShowKeyAtFrame26OfTwelveFpsActsAfterAbout2_17Seconds) {
    auto p = player(R"({"actions": [{"symbol": "logo", "fps": 12, "transitions": {"show": {"26": true}}}]})");
    p->playAction();
    EXPECT_FALSE(logo->visible());  // layers start hidden
    double start = eng().time();
    while (!logo->visible() && eng().time() - start < 5) frames(1);
    // The key acts on the first frame evaluated at 26 / 12 s; the first frame evaluates 0.
    EXPECT_NEAR(eng().time() - start, 26.0 / 12 + 1.0 / 60, 1.5 / 60);
    // 26 / 12 is 2.1667 and one frame more makes 2.1833, which lies within both tolerances.
    EXPECT_NEAR(eng().time() - start, 2.17, 0.03);
}

TEST_F(ActionTest, ShowingKeepsNodesShownAndAKeyAtFrameZeroActsOnTheFirstFrame) {
    auto shown = player(R"({"showing": true, "actions": [{"symbol": "logo", "fps": 12,
                            "transitions": {"x": {"0": 7}, "hide": {"6": 1}}}]})");
    shown->playAction();
    EXPECT_TRUE(logo->visible());
    // playAction sets the visibility but evaluates no key yet, so x moves to 7 only with the first
    // frame. The hide key at frame 6 lies at 0.5 s and is not reached here.
    EXPECT_EQ(logo->position().x, 0);
    frames(1);
    EXPECT_EQ(logo->position().x, 7);
}

TEST_F(ActionTest, ChannelValuesBecomeNodeProperties) {
    auto p = player(R"({"actions": [{"symbol": "logo", "fps": 12, "transitions": {
        "rotation": {"0": [1, 90]}, "scale": {"0": [50, 200]}, "setAlpha": {"0": 50},
        "position": {"0": [10, -20]}, "z": {"0": 3}, "show": {"0": 1}, "setBrightness": {"0": 1.5}}},
      {"symbol": "star", "fps": 12, "transitions": {
        "scalex": {"0": 2}, "y": {"0": 8}, "setMaskColor": {"0": [0.5, 0.25, 1]}}}]})");
    p->playAction();
    frames(1);
    // A rotation key is a pair of full turns and degrees: [1, 90] is 360 + 90 = 450 degrees, which
    // the node holds in radians.
    EXPECT_NEAR(logo->rotation(), 450 * std::numbers::pi / 180, 1e-12);
    // "scale" and "setAlpha" count in percent, so 50 becomes 0.5 and 200 becomes 2, whereas
    // "scalex" below is a plain factor and 2 stays 2.
    EXPECT_DOUBLE_EQ(logo->scaleX(), 0.5);
    EXPECT_DOUBLE_EQ(logo->scaleY(), 2);
    EXPECT_DOUBLE_EQ(logo->alpha(), 0.5);
    EXPECT_EQ(logo->position().x, 10);
    EXPECT_EQ(logo->position().y, -20);
    EXPECT_EQ(logo->z(), 3);
    EXPECT_TRUE(logo->visible());
    EXPECT_DOUBLE_EQ(star->scaleX(), 2);
    // "scalex" touches one axis; the other keeps the node's own value.
    EXPECT_DOUBLE_EQ(star->scaleY(), 1);
    EXPECT_EQ(star->position().y, 8);
    EXPECT_EQ(star->maskColor(), (engine::Color{0.5f, 0.25f, 1, 1}));  // alpha defaults to 1
    EXPECT_FLOAT_EQ(logo->maskColor().r, 1.5f);                        // a node operation named as a channel
}

TEST_F(ActionTest, LinearChannelsInterpolateAndLeaveThePropertyBeforeTheirFirstKey) {
    logo->setPosition(3, 4);
    // The keys of x stand in the wrong order on purpose: they must be sorted by frame number, not
    // taken in the order of the table or compared as texts.
    auto p = player(R"({"showing": true, "actions": [{"symbol": "logo", "fps": 12, "transitions": {
        "x": {"12": 100, "0": 0}, "y": {"6": 40, "12": 80}}}]})");
    p->playAction();
    frames(1, 0.25);  // t = 0
    EXPECT_EQ(logo->position().x, 0);
    EXPECT_EQ(logo->position().y, 4);  // before y's first key
    // 0.5 s at 12 fps is frame 6: x is halfway from 0 to 100, and y sits exactly on its first key.
    frames(2, 0.25);                   // t = 0.5
    EXPECT_DOUBLE_EQ(logo->position().x, 50);
    EXPECT_DOUBLE_EQ(logo->position().y, 40);
    frames(1, 0.25);  // t = 0.75
    // 0.75 s is frame 9, so x is 100 * 9 / 12 = 75 and y is 40 + 40 * 3 / 6 = 60.
    EXPECT_DOUBLE_EQ(logo->position().x, 75);
    EXPECT_DOUBLE_EQ(logo->position().y, 60);
}

TEST_F(ActionTest, APassEndsOnTheFirstFrameAtOrPastItsLastKeyWithTheLastValues) {
    int passes = 0;
    auto p = player(R"({"actions": [{"symbol": "logo", "fps": 12, "transitions": {
        "x": {"0": 0, "12": 100}, "show": {"3": 1}}}]})");
    p->playAction("actions", [&] { ++passes; });
    // The last key, at frame 12, lies at 1 s, so the frames up to 0.75 s must not end the pass.
    frames(4, 0.25);  // t = 0 .. 0.75
    EXPECT_EQ(passes, 0);
    frames(1, 0.3);  // t = 1.0: the last key
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(logo->position().x, 100);
    // Without "isReplay" the player stops after one pass, so further frames must not call back
    // again.
    frames(10, 0.25);
    EXPECT_EQ(passes, 1);
}

TEST_F(ActionTest, ReplayCallsBackAfterEveryPassAndStepKeysActAgain) {
    int passes = 0;
    auto p = player(R"({"isReplay": true, "actions": [{"symbol": "logo", "fps": 4, "transitions": {
        "show": {"1": 1}, "hide": {"3": 1}, "audioPlay": {"2": "goal.mp3"}}}]})");
    p->playAction("actions", [&] { ++passes; });
    std::vector<bool> shownAt;
    // At 4 fps a step of 0.25 s is exactly one timeline frame, so the four entries of a pass are
    // frames 0 to 3: hidden, shown by key 1, still shown, hidden by key 3.
    for (int i = 0; i < 12; ++i) {
        frames(1, 0.25);
        shownAt.push_back(logo->visible());
    }
    // Each pass: t = 0, .25, .5, .75 (ends); the next starts one frame later.
    EXPECT_EQ(passes, 3);
    EXPECT_EQ(shownAt,
              (std::vector<bool>{false, true, true, false, false, true, true, false, false, true, true, false}));
    // The sound at frame 2 is heard once in each of the three passes, which shows that a new pass
    // forgets the step keys already used.
    EXPECT_EQ(sounds, (std::vector<std::string>{"goal.mp3@100", "goal.mp3@100", "goal.mp3@100"}));
}

TEST_F(ActionTest, StepKeysPassedWithinOneLongFrameApplyOnlyTheLatest) {
    auto p = player(R"({"actions": [{"symbol": "logo", "fps": 12, "transitions": {
        "audioPlay": {"1": "a.mp3", "2": ["b.mp3", 50]}, "scissor": {"0": [0, 0, 10, 10], "2": [5, 5, 20, 20]}}}]})");
    p->playAction();
    frames(2, 0.5);  // t = 0, then t = 0.5 past frames 1 and 2
    // Keys 1 and 2 were both passed in the second frame, yet a.mp3 is not played late; the latest
    // key wins. The scissor at key 0 had acted a frame earlier, so it does not count as skipped.
    EXPECT_EQ(sounds, (std::vector<std::string>{"b.mp3@50"}));
    // The second scissor key adds a second scissor; the first stays.
    ASSERT_EQ(logo->scissors().size(), 2u);
    EXPECT_EQ(logo->scissors()[0], (engine::Rect{0, 0, 10, 10}));
    // A scissor key gives x, y, width and height, while Rect holds the edges: [5, 5, 20, 20] ends
    // at 5 + 20 = 25.
    EXPECT_EQ(logo->scissors()[1], (engine::Rect{5, 5, 25, 25}));
}

// Each scissor key replaces the scissor it set in an earlier pass, so a
// looping timeline keeps one per key however long it runs; a scissor that
// something else put on the node stays.
TEST_F(ActionTest, AScissorKeyReplacesItsOwnScissorInEveryPass) {
    // This one belongs to no key, so it must outlive the passes and stay first in the node's list.
    logo->addScissor({-100, -100, 100, 100});
    int passes = 0;
    auto p = player(R"({"isReplay": true, "showing": true, "actions": [{"symbol": "logo", "fps": 4,
        "transitions": {"scissor": {"0": [0, 0, 10, 10], "2": [5, 5, 20, 20]}}}]})");
    p->playAction("actions", [&] { ++passes; });
    // The last key at frame 2 lies at 0.5 s, so a pass takes three frames and 40 frames hold about
    // 13 passes. Scissors that piled up would be plain to see by then.
    frames(40, 0.25);
    EXPECT_GE(passes, 5);
    p->playAction("actions", [&] { ++passes; });  // the same player started afresh
    frames(8, 0.25);
    // One foreign scissor plus one for each of the two keys. Starting the player afresh must also
    // find the scissors of its earlier run and replace them.
    ASSERT_EQ(logo->scissors().size(), 3u);
    EXPECT_EQ(logo->scissors()[0], (engine::Rect{-100, -100, 100, 100}));
    EXPECT_EQ(logo->scissors()[1], (engine::Rect{0, 0, 10, 10}));
    EXPECT_EQ(logo->scissors()[2], (engine::Rect{5, 5, 25, 25}));
}

TEST_F(ActionTest, PauseFreezesTheTimelineAndResumeGoesOnFromTheSameTime) {
    auto p = player(R"({"showing": true, "actions": [{"symbol": "logo", "fps": 12, "transitions": {
        "x": {"0": 0, "24": 200}}}]})");
    p->playAction();
    frames(3, 0.25);  // t = 0.5
    // The keys span 24 frames, or 2 s, so 0.5 s gives 200 * 0.5 / 2 = 50.
    EXPECT_DOUBLE_EQ(logo->position().x, 50);
    p->pause();
    frames(10, 0.25);
    EXPECT_DOUBLE_EQ(logo->position().x, 50);
    p->resume();
    frames(1, 0.25);  // t = 0.75
    // The ten paused frames, 2.5 s in all, count for nothing: one step from 0.5 s leads to 0.75 s
    // and x = 75.
    EXPECT_DOUBLE_EQ(logo->position().x, 75);
}

TEST_F(ActionTest, PlayingAnotherActionDropsTheRunningOneWithoutItsCallback) {
    int first = 0, second = 0;
    auto p = player(R"({"showing": true,
        "a": [{"symbol": "logo", "fps": 12, "transitions": {"x": {"0": 0, "12": 100}}}],
        "b": [{"symbol": "star", "fps": 12, "transitions": {"y": {"0": 0, "6": 10}}}]})");
    p->playAction("a", [&] { ++first; });
    frames(2, 0.25);
    // The first action has got to 0.25 s, or frame 3, where x is 25. Starting "b" ends it there: x
    // is neither reset nor moved to its last key, and its callback is dropped.
    p->playAction("b", [&] { ++second; });
    frames(20, 0.25);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_DOUBLE_EQ(logo->position().x, 25);  // stopped where it was
    EXPECT_EQ(star->position().y, 10);
}

TEST_F(ActionTest, OneTimelineTableServesManyPlayersAndStaysAsItWas) {
    auto data = timeline(R"({"actions": [{"symbol": "logo", "fps": 12, "transitions": {"x": {"0": 0, "12": 100}}}]})");
    auto a = Action::create(eng().root(), nullptr, data, layout);
    a->playAction();
    // Ten frames take the first player past its end at 1 s, so it no longer writes to the node
    // when the second one starts.
    frames(10, 0.25);
    auto b = Action::create(eng().root(), nullptr, data, layout);
    // The first player left x at 100; moving it back makes sure that the 50 below comes from the
    // second player.
    logo->setPosition(0, 0);
    b->playAction();
    frames(3, 0.25);
    EXPECT_DOUBLE_EQ(logo->position().x, 50);
    // The table is shared by both players, so what a player works out from it, such as sorted
    // keys, must not be written back into it.
    EXPECT_EQ(engine::json::stringify(data),
              R"({"actions":[{"symbol":"logo","fps":12,"transitions":{"x":{"0":0,"12":100}}}]})");
}

TEST_F(ActionTest, AMissingSymbolIsReportedAndItsLayerSkipped) {
    // Trouble is kept as small as it can be: an unknown symbol or a missing fps costs that layer,
    // an unknown channel or a bad key costs that channel, and x of logo still runs.
    auto p = player(R"({"actions": [{"symbol": "ghost", "fps": 12, "transitions": {"x": {"0": 1}}},
        {"symbol": "logo", "fps": 12, "transitions": {"x": {"0": 5}, "blink": {"0": 1}, "y": {"0": "high"}}},
        {"symbol": "star", "transitions": {"x": {"0": 5}}}]})");
    int passes = 0;
    p->playAction("actions", [&] { ++passes; });
    frames(2);
    EXPECT_TRUE(logContains("Warning: ghost 这个参数没有！"));
    EXPECT_TRUE(logContains("logo: no channel blink"));
    EXPECT_TRUE(logContains("logo: bad keyframe 0 of channel y"));
    EXPECT_TRUE(logContains("star: fps must be a positive number"));
    EXPECT_EQ(logo->position().x, 5);
    // Skipped layers do not hold up the pass, which ends at the last key that is left, frame 0.
    EXPECT_EQ(passes, 1);
    // An action name that the timeline does not have throws, unlike faulty data inside an action,
    // which is only logged.
    EXPECT_THROW(p->playAction("nothing"), velmora::ScriptError);
}

TEST_F(ActionTest, AGoneNodeIsNoLongerTouchedWhileSoundsStillPlay) {
    auto p = player(R"({"actions": [{"symbol": "logo", "fps": 12, "transitions": {
        "x": {"0": 0, "12": 100}, "audioPlay": {"6": ["whistle", 80]}}}]})");
    int passes = 0;
    p->playAction("actions", [&] { ++passes; });
    frames(1, 0.25);
    auto weak = engine::Node::Weak(logo);
    logo->remove();
    logo.reset();
    // The layout holds a pointer to the node as well, so it is emptied too; after this the test
    // itself no longer keeps the node alive.
    layout = {};
    frames(8, 0.25);
    // The player may still hold the node, but then it must count as removed.
    EXPECT_TRUE(weak.expired() || !weak.lock()->alive());
    // The sound key at frame 6 comes after the node has gone, and the pass still runs to its end
    // at frame 12.
    EXPECT_EQ(sounds, (std::vector<std::string>{"whistle@80"}));
    EXPECT_EQ(passes, 1);
}

TEST_F(ActionTest, RemovingAnAgentEndsThePlayer) {
    auto json =
        R"({"isReplay": true, "actions": [{"symbol": "logo", "fps": 12, "transitions": {"x": {"0": 0, "12": 100}}}]})";
    // An agent below the root stands for the caller, so it can be removed while the root goes on
    // running frames.
    auto caller = eng().root()->newAgent();
    int passes = 0;
    auto p = Action::create(caller, nullptr, timeline(json), layout);
    p->playAction("actions", [&] { ++passes; });
    frames(2, 0.25);
    caller->remove();
    EXPECT_TRUE(p->removed());
    EXPECT_EQ(std::count(logLines().begin(), logLines().end(), "action  rtAgent: destroy"), 1);
    frames(20, 0.25);
    EXPECT_EQ(passes, 0);

    // The first half left a destroy line in the log, which would spoil the check for silence
    // below.
    clearLog();
    auto q = Action::create(eng().root(), nullptr, timeline(json), layout);
    q->playAction("actions", [&] { ++passes; });
    q->agent()->remove();  // its own agent: silently
    EXPECT_TRUE(q->removed());
    EXPECT_FALSE(logContains("action  rtAgent: destroy"));
    q->remove();  // harmless
    frames(20, 0.25);
    EXPECT_EQ(passes, 0);
}

TEST_F(ActionTest, APlayerNobodyHoldsLivesOnItsAgentUntilRemoved) {
    int passes = 0;
    std::weak_ptr<Action> weak;
    {
        // The inner block drops the only strong pointer of the test, so from here on the agent has
        // to keep the player alive.
        auto p =
            player(R"({"isReplay": true, "actions": [{"symbol": "logo", "fps": 4, "transitions": {"x": {"1": 5}}}]})");
        weak = p;
        p->playAction("actions", [&] { ++passes; });
    }
    frames(4, 0.25);  // two passes of two frames each
    EXPECT_EQ(passes, 2);
    weak.lock()->remove();
    // The pointer made by lock() ends with its statement, so an expired one here shows that
    // remove() let go of the player's last owner.
    EXPECT_TRUE(weak.expired());
    frames(6, 0.25);
    EXPECT_EQ(passes, 2);
}

TEST_F(ActionTest, ALayoutNamedByTheTimelineIsLoadedAndRemovedWithThePlayer) {
    engine::Stage::Ptr loaded;
    std::string asked;
    velmora::action::setLayoutLoader([&](const engine::Agent::Ptr&, const engine::Stage::Ptr&, const std::string& uri) {
        asked = uri;
        auto st = engine::Stage2D::create();
        ActionLayout l{st, {{"logo", st->newNode()}}, engine::Value::table()};
        loaded = st;
        return l;
    });
    ActionLayout seen;
    // No symbols are passed in; the "ccb" entry makes the player ask the loader for a layout, and
    // the last argument receives that layout.
    auto p = Action::create(eng().root(), stage, timeline(R"({"ccb": "res://ui/fx.ccb", "actions": []})"), {},
                            [&](const ActionLayout& l) { seen = l; });
    EXPECT_EQ(asked, "res://ui/fx.ccb");
    EXPECT_EQ(seen.stage, loaded);
    EXPECT_EQ(seen.symbols.count("logo"), 1u);
    p->hide();
    EXPECT_FALSE(loaded->visible());
    p->show();
    EXPECT_TRUE(loaded->visible());
    p->remove();
    // A stage that was loaded for the player goes with it, as the player is its owner.
    EXPECT_TRUE(loaded->isRemoved());
    EXPECT_FALSE(stage->isRemoved());  // a stage the caller gave stays

    auto q = Action::create(eng().root(), nullptr, timeline(R"({"actions": []})"), {});
    // With neither a given nor a loaded stage there is nothing to hide, and the call is an error
    // rather than a silent no-op.
    EXPECT_THROW(q->hide(), velmora::ScriptError);
}

// Writes down the calls it gets, so a test can check their order as well as their number.
struct FakeSprite : velmora::LayerSprite {
    std::vector<std::string> calls;
    void play(const std::string& act) override { calls.push_back("play " + act); }
    void pause() override { calls.push_back("pause"); }
    void resume() override { calls.push_back("resume"); }
    void show() override { calls.push_back("show"); }
    void hide() override { calls.push_back("hide"); }
};

TEST_F(ActionTest, ASpriteLayerMakesOneSpritePerNodeAndDrivesItWithShowAndHide) {
    int made = 0;
    std::shared_ptr<FakeSprite> sprite;
    velmora::action::setSpriteMaker([&](const engine::Agent::Ptr&, const engine::Node::Ptr&, const std::string& plist,
                                        const std::string& act, double fps) {
        ++made;
        EXPECT_EQ(plist, "res://fx/star.plist");
        EXPECT_EQ(act, "burst");
        EXPECT_EQ(fps, 12);
        sprite = std::make_shared<FakeSprite>();
        return sprite;
    });
    auto json = R"({"actions": [{"symbol": "star", "fps": 12, "act": "burst", "plist": "res://fx/star.plist",
        "transitions": {"show": {"0": 1}, "hide": {"3": 1}}}]})";
    auto p = player(json);
    p->playAction();
    frames(2, 0.25);
    // The closing pause and hide come from the hide key at frame 3, which is 0.25 s and so the
    // second frame. What stands before them is done by the time the show key at 0 has acted.
    EXPECT_EQ(sprite->calls, (std::vector<std::string>{"pause", "play burst", "resume", "show", "pause", "hide"}));
    auto q = player(json);
    q->playAction();
    // The sprite belongs to the node, not to the player: a second player on star finds the
    // existing one and does not call the maker again.
    EXPECT_EQ(made, 1);
    EXPECT_EQ(velmora::action::spriteOf(star), sprite);
}

}  // namespace
