// The match's cut-ins: what each builds and plays, what it writes into its
// layout, when it completes, what a second one does to the first, the
// passive captions over footballers, the shot effects, and what a broken
// timeline or a scorer without a card does.

#include <gtest/gtest.h>

#include <cmath>

#include "FrameworkFixture.hpp"
#include "engine/Files.hpp"
#include "kilnplugins/gameui/CCB.hpp"
#include "kilnplugins/resourceFilter.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/actions/core/battleAction.hpp"
#include "scripts/actions/core/shotEffects.hpp"
#include "scripts/core/tables.hpp"
#include "scripts/logic/initCardPrototype.hpp"
#include "scripts/ui/component/popupLayout.hpp"

namespace {

namespace battleAction = velmora::battleAction;
namespace component = velmora::component;
namespace m = velmora::match;

// Plays the cut-ins through the battleAction calls and reads the outcome from the shared current()
// slot, the list of played sounds, the log and counters raised by the completion callbacks. Tests
// usually start a cut-in, advance the clock by twelfths of a second, which is the timelines' frame
// rate, and look at what is visible then. Expected ends come from the cut-in table, so a length
// changed there moves the checks with it. The next cut-in replaces the slot's content, so a layout
// needed afterwards has to be copied first. A derived fixture lays broken timeline files over the
// real ones to show that completion does not depend on them.
constexpr double kFrame = 1.0 / 60;

class CutIns : public testsupport::FrameworkFixture {
protected:
    // Keys are the operation and the row's name. A passive caption is started by number but looked
    // up by name, as with 10007 and "steal" below.
    static double seconds(const char* operation, const char* name) {
        return m::tables::get()->cutIns.seconds(operation, name);
    }
    // Refers to the slot itself, so what it shows changes as soon as another cut-in starts.
    static const component::PopupLayout& shown() { return battleAction::current().layout; }
    // A node counts as visible when no ancestor up to the root is hidden, because a shown caption
    // inside a hidden parent is not on screen. The node must exist, since alive() is called on it
    // whatever the loop did.
    static bool visible(const engine::Node::Ptr& n) {
        for (auto p = n; p; p = p->parent())
            if (!p->visible()) return false;
        return n->alive();
    }
    // The placeholder turns a member without text into a readable mismatch instead of a null
    // access.
    static std::string text(const char* member) {
        auto t = component::textOf(shown().member(member));
        return t ? t->text() : "(no text)";
    }
    // Earlier plays stay in the list, so callers take the count before and after a call and
    // compare the difference.
    int count(const std::string& file) const {
        int n = 0;
        for (const auto& f : played()) n += f == "res://res/sound/sound/" + file;
        return n;
    }
    // Advances to just before `length` seconds from now, then past it.
    void acrossTheEnd(double length, int& calls, int before, int after) {
        // Time runs from now, so a caller that has already advanced subtracts that part first. For
        // a length of 2 s the checks fall at 2 - 1/60 and 2 + 1/60, and the clock is left one
        // frame past the end. The counter is a reference because the callback raises it during the
        // advance.
        advance(length - kFrame);
        EXPECT_EQ(calls, before) << "a frame before its end";
        advance(2 * kFrame);
        EXPECT_EQ(calls, after) << "a frame after its end";
    }
};

TEST_F(CutIns, SetPiecesShowTheirCaptionAndWhistleButTheKickOff) {
    const char* captions[] = {"cornerkick", "goalkick", "freekick", "throwin", "kickoff", "halftime"};
    for (const char* name : captions) {
        int whistles = count("sound_battle_foul.ogg");
        int done = 0;
        battleAction::cutScenes(agent, name, [&] { ++done; });
        // The whistle is due at the call itself, before any time has passed. Five of the six
        // captions add one, the kick-off none.
        EXPECT_EQ(count("sound_battle_foul.ogg") - whistles, std::string(name) == "kickoff" ? 0 : 1) << name;
        ASSERT_TRUE(shown().root) << name;
        EXPECT_EQ(shown().root->shorturi, "res://res/ui/Resources/battle_action_kick.ccb");
        advance(6.0 / 12);
        // The six captions are members of one layout, so starting one must also leave the other
        // five hidden.
        for (const char* other : captions)
            EXPECT_EQ(visible(shown().node(std::string("font_kick_") + other)), other == name) << name << ": " << other;
        EXPECT_TRUE(visible(shown().node("bg_kick_referee"))) << name;
        // Half a second of the banner has already run and is taken off its length.
        acrossTheEnd(seconds("cutScenes", name) - 6.0 / 12, done, 0, 1);
    }
    // The foul has a layout of its own and so is checked apart from the shared banner, though it
    // blows the same whistle.
    int whistles = count("sound_battle_foul.ogg");
    battleAction::cutScenes(agent, "foul");
    EXPECT_EQ(count("sound_battle_foul.ogg") - whistles, 1);
    EXPECT_EQ(shown().root->shorturi, "res://res/ui/Resources/battle_action_foul.ccb");
}

TEST_F(CutIns, EveryCutInCompletesAfterItsLengthInTheTableAndStaysShown) {
    for (const auto& row : battleAction::rows()) {
        std::string op = row.operation;
        // Passive captions hang on a footballer, stay out of the slot and remove themselves, so
        // none of the checks below fit them.
        if (op == "passiveSkills") continue;
        int done = 0;
        auto cb = [&] { ++done; };
        // Operations differ in their arguments, hence one branch for each. A row of an operation
        // not listed here would start nothing, and the count after the end would fail because done
        // stays 0.
        if (op == "cutScenes") battleAction::cutScenes(agent, row.name, cb);
        if (op == "goal") battleAction::goal(agent, row.name, {0, 0}, nullptr, cb);
        if (op == "battleEnd") battleAction::battleEnd(agent, row.name, {"甲", 0, "乙", 0}, cb);
        if (op == "activeSkill") battleAction::activeSkill(agent, row.name, cb);
        ASSERT_TRUE(shown().root) << row.name;
        ASSERT_TRUE(battleAction::current().player) << row.name;
        acrossTheEnd(seconds(row.operation, row.name), done, 0, 1);
        // A further second shows that the completion is not repeated while the layout is still
        // standing.
        advance(1);
        EXPECT_EQ(done, 1) << row.name;
        // The layout stays until the next one; the end panel hides itself.
        EXPECT_TRUE(shown().stage && !shown().stage->isRemoved()) << row.name;
        // Hidden is not removed: the end panel's stage passes the check above and fails to be
        // visible here.
        EXPECT_EQ(shown().stage->visible(), op != "battleEnd") << row.name;
    }
}

TEST_F(CutIns, ASecondCutInEndsTheFirstAtOnceAndTheFirstCompletesOnce) {
    int goal = 0, half = 0;
    battleAction::goal(agent, "leftgoal", {0, 0}, nullptr, [&] { ++goal; });
    // This copies the layout out of the slot. A reference would follow the slot to the banner, and
    // the removal checks below would look at the wrong layout.
    auto first = shown();
    advance(0.5);
    // The goal's point is not lost to the banner that replaces it.
    battleAction::cutScenes(agent, "halftime", [&] {
        // By the time the banner completes, the goal it cut off must already have been counted.
        ++half;
        EXPECT_EQ(goal, 1);
    });
    // No time has passed since the banner was started, so the goal's completion has to run inside
    // that call.
    EXPECT_EQ(goal, 1);
    EXPECT_TRUE(first.stage->isRemoved()) << "the first layout goes at once";
    // The handle outlives its node, which is how the copy can still be asked whether the node is
    // gone.
    EXPECT_FALSE(first.root->getNode());
    EXPECT_EQ(shown().root->shorturi, "res://res/ui/Resources/battle_action_kick.ccb");
    acrossTheEnd(seconds("cutScenes", "halftime"), half, 0, 1);
    // Long enough for the goal's own end to come round, had it still been pending; a second
    // completion would make the count 2.
    advance(3);
    EXPECT_EQ(goal, 1);
    EXPECT_EQ(half, 1);
}

// Starting the goal kick ends the throw-in, whose callback starts a free kick in the middle of
// that call. The goal kick was asked for last, so it must end the free kick too and keep the slot.
TEST_F(CutIns, ACompletionThatStartsAnotherCutInIsEndedByTheOneStartedLast) {
    int first = 0, nested = 0, last = 0;
    battleAction::cutScenes(agent, "throwin", [&] {
        ++first;
        battleAction::cutScenes(agent, "freekick", [&] { ++nested; });
    });
    battleAction::cutScenes(agent, "goalkick", [&] { ++last; });
    // Both are counted before the clock moves, so neither may wait for a later frame.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(shown().root->shorturi, "res://res/ui/Resources/battle_action_kick.ccb");
    advance(4);
    // The three captions share one layout file, so it is this count that shows the goal kick ran
    // to its end.
    EXPECT_EQ(last, 1);
    EXPECT_EQ(first + nested, 2);
}

TEST_F(CutIns, AGoalWritesTheScoresOfTheScoringSide) {
    const char* all[] = {"left_before", "left_after", "left_unchg", "right_before", "right_after", "right_unchg"};
    struct Case {
        const char* name;
        // The score as it stood before the goal; the cut-in adds the point itself. With "leftgoal"
        // and 2 to 1, the left side turns from 2 to 3 and the right stays 1. The 9 in the last
        // case checks the step to two digits.
        int left, right;
        std::map<std::string, std::string> texts;  // the others stay hidden
    } cases[] = {
        {"leftgoal", 2, 1, {{"left_before", "2"}, {"left_after", "3"}, {"right_unchg", "1"}}},
        {"rightgoal", 2, 1, {{"left_unchg", "2"}, {"right_before", "1"}, {"right_after", "2"}}},
        {"rightgoal", 0, 9, {{"left_unchg", "0"}, {"right_before", "9"}, {"right_after", "10"}}},
    };
    for (const Case& c : cases) {
        int goals = count("sound_battle_goal.ogg");
        battleAction::goal(agent, c.name, {c.left, c.right}, nullptr);
        EXPECT_EQ(count("sound_battle_goal.ogg") - goals, 1);
        advance(8.0 / 12);  // the scores are in, "before" not yet turned
        for (const char* which : all) {
            std::string member = std::string("font_battle_action_goal_") + which;
            auto it = c.texts.find(which);
            if (it == c.texts.end()) {
                // Members outside the case's map belong to the other side's goal, and a stale one
                // would put two scores on top of each other.
                EXPECT_FALSE(visible(shown().node(member))) << c.name << ": " << which;
                continue;
            }
            EXPECT_EQ(text(member.c_str()), it->second) << c.name << ": " << which;
            // The new score already has its text at this point but stays hidden until the turn, so
            // its text is checked while its visibility must be false.
            EXPECT_EQ(visible(shown().node(member)), std::string(which).find("after") == std::string::npos)
                << c.name << ": " << which;
        }
        // Now 16 frames in: the old and the new score must have changed places.
        advance(8.0 / 12);  // now the new score shows
        std::string side = std::string(c.name) == "leftgoal" ? "left" : "right";
        EXPECT_TRUE(visible(shown().node("font_battle_action_goal_" + side + "_after"))) << c.name;
        EXPECT_FALSE(visible(shown().node("font_battle_action_goal_" + side + "_before"))) << c.name;
    }
}

TEST_F(CutIns, TheScorersCardComesFromItsPictureIdAloneAndWithoutOneTheCutInStillPlays) {
    auto proto = velmora::initCardPrototype::find(5120001);
    ASSERT_TRUE(proto);
    battleAction::goal(agent, "leftgoal", {0, 0}, proto);
    auto holder = shown().node("bg_battle_action_goal_player");
    ASSERT_TRUE(holder);
    ASSERT_EQ(holder->children().size(), 1u) << "the card";
    // No quality frame: the card holds its portrait alone, one picture for a quality above 3.
    auto card = holder->children()[0];
    // The chain is holder, card, portrait, picture, with a single child at each step. A frame or a
    // second picture would raise one of these counts.
    ASSERT_EQ(card->children().size(), 1u);
    EXPECT_EQ(card->children()[0]->children().size(), 1u);

    int done = 0;
    battleAction::goal(agent, "rightgoal", {0, 0}, nullptr, [&] { ++done; });
    // The holder is looked up again because this goal built a new layout; the earlier card must
    // not carry over.
    EXPECT_TRUE(shown().node("bg_battle_action_goal_player")->children().empty());
    EXPECT_TRUE(battleAction::current().player);
    advance(seconds("goal", "rightgoal") + kFrame);
    EXPECT_EQ(done, 1);
}

TEST_F(CutIns, TheEndPanelWritesTheTeamsInTheEighteenPixelFontAndHidesBeforeItCallsBack) {
    // The system fonts are loaded before the panel is built, so that the names' font can be
    // compared with sysfont18() below.
    velmora::sysfonts::load();
    // Starts false, so the test also fails if the callback is not called. The visibility is read
    // inside the callback because the order of hiding and calling back cannot be seen afterwards.
    bool hiddenFirst = false;
    battleAction::battleEnd(agent, "loss", {"皇家马德里", 1, "巴塞罗那", 1},
                            [&] { hiddenFirst = !shown().stage->visible(); });
    for (const char* name : {"font_end_teamname_1", "font_end_teamname_2"}) {
        auto t = component::textOf(shown().member(name));
        ASSERT_TRUE(t) << name;
        EXPECT_EQ(t->font(), velmora::sysfonts::sysfont18()) << name << " keeps no font of the layout";
    }
    EXPECT_EQ(text("font_end_teamname_1"), "皇家马德里");
    EXPECT_EQ(text("font_end_teamname_2"), "巴塞罗那");
    EXPECT_EQ(text("font_end_left_score"), "1");
    EXPECT_EQ(text("font_end_right_score"), "1");
    // The scores keep the layout's own digits.
    EXPECT_NE(component::textOf(shown().member("font_end_left_score"))->font(), velmora::sysfonts::sysfont18());
    advance(seconds("battleEnd", "loss") + kFrame);
    EXPECT_TRUE(hiddenFirst);
}

TEST_F(CutIns, EachActiveSkillPlaysItsOwnShot) {
    struct Case {
        const char* name;
        const char* layout;
        const char* cue;
        const char* ownLayer;  // a layer of that file alone
    } cases[] = {
        {"elevator", "skill_action_5_elevator.ccb", "sound_battle_skill5.ogg", "frame_skill_5_bg_1"},
        {"arc", "skill_action_2_arc.ccb", "sound_battle_skill2.ogg", "frame_skill_2_bg_1"},
        {"boom", "skill_action_3_boom.ccb", "sound_battle_skill3.ogg", "bg_skill_3_flashbg"},
        {"turn", "skill_action_1_turn.ccb", "sound_battle_skill1.ogg", "bg_skill_1_shot"},
        {"sliding", "skill_action_4_sliding.ccb", "sound_battle_skill4.ogg", "bg_skill_4_shot"},
    };
    for (const Case& c : cases) {
        int cues = count(c.cue);
        battleAction::activeSkill(agent, c.name);
        // The cue belongs to the start of the shot and is counted before any time passes.
        EXPECT_EQ(count(c.cue) - cues, 1) << c.name;
        EXPECT_EQ(shown().root->shorturi, std::string("res://res/ui/Resources/") + c.layout);
        advance(3.0 / 12);
        EXPECT_TRUE(visible(shown().node(c.ownLayer))) << c.name;
    }
}

TEST_F(CutIns, APassiveCaptionFollowsItsFootballerAndRemovesItself) {
    auto stage = velmora::display_ex::newStage2D();
    auto pitch = engine::Node::create();
    stage->addChild(pitch);
    // Each anchor sits on a sprite of its own, so moving one footballer leaves the other's caption
    // alone.
    engine::Node::Ptr anchors[2];
    int done[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        auto sprite = engine::Node::create();
        pitch->addChild(sprite);
        sprite->setPosition(200 + 300 * i, 400);
        anchors[i] = engine::Node::create();
        sprite->addChild(anchors[i]);
    }
    // Something must occupy the slot first, otherwise a caption that wrongly took it over could
    // not be noticed.
    battleAction::cutScenes(agent, "throwin");
    auto slot = shown().root;
    battleAction::passiveSkills(agent, anchors[0], 10007, [&] { ++done[0]; });
    // The half second between the starts separates the two ends, so that each completion can be
    // tied to its own caption.
    advance(0.5);
    battleAction::passiveSkills(agent, anchors[1], 10002, [&] { ++done[1]; });
    EXPECT_EQ(shown().root, slot) << "the captions keep out of the slot";
    ASSERT_EQ(anchors[0]->children().size(), 1u) << "the first stays while the second plays";
    ASSERT_EQ(anchors[1]->children().size(), 1u);
    // 30 above the anchor, and with the footballer wherever he runs.
    auto holder = anchors[0]->children()[0];
    EXPECT_EQ(holder->position().y, -30);
    auto before = holder->localToStage({0, 0});
    // The sprite goes from (200, 400) to (260, 380), so the caption must shift by 60 and -20 on
    // the stage.
    anchors[0]->parent()->setPosition(260, 380);
    auto after = holder->localToStage({0, 0});
    EXPECT_DOUBLE_EQ(after.x - before.x, 60);
    EXPECT_DOUBLE_EQ(after.y - before.y, -20);
    advance(4.0 / 12);
    // Every picture shown stands just over the footballer's head (y grows downward).
    auto feet = anchors[0]->localToStage({0, 0});
    int pictures = 0;
    // Walks the whole tree under the holder with a stack. Nodes that draw nothing or are hidden
    // are passed over, but their children are still visited.
    std::vector<engine::Node::Ptr> todo{holder};
    while (!todo.empty()) {
        auto n = todo.back();
        todo.pop_back();
        for (const auto& c : n->children()) todo.push_back(c);
        if (!n->presentation() || !visible(n) || n == holder) continue;
        ++pictures;
        auto at = n->localToStage({0, 0});
        EXPECT_NEAR(at.x, feet.x, 40);
        // With the feet at y 380, pictures must lie between 250 and 350.
        EXPECT_GT(at.y, feet.y - 130);
        EXPECT_LT(at.y, feet.y - 30);
    }
    EXPECT_EQ(pictures, 3) << "the plate, the caption and the exclamation mark";
    // The first caption has already run for the half second before the second one and the four
    // frames since.
    acrossTheEnd(seconds("passiveSkills", "steal") - 0.5 - 4.0 / 12, done[0], 0, 1);
    EXPECT_TRUE(anchors[0]->children().empty()) << "gone at its end";
    // The second started half a second later and must not be ended along with the first.
    EXPECT_EQ(done[1], 0);
    advance(0.5);
    EXPECT_EQ(done[1], 1);
    EXPECT_TRUE(anchors[1]->children().empty());
}

TEST_F(CutIns, ShotEffectsPlayOnTheFootballerAndEndAfterTheirLength) {
    auto stage = velmora::display_ex::newStage2D();
    auto footballer = engine::Node::create();
    stage->addChild(footballer);
    struct Case {
        const char* name;
        double scale;
    } cases[] = {{"ingame_effect_light", 2}, {"shooting_spotlight", 1}};
    for (const Case& c : cases) {
        int done = 0;
        // The effect is hung on the footballer directly and returned to the caller; it does not
        // pass through the slot.
        auto sprite = velmora::shotEffects::play(agent, footballer, c.name, [&] { ++done; });
        ASSERT_TRUE(sprite) << c.name;
        EXPECT_EQ(sprite->parent(), footballer);
        EXPECT_EQ(sprite->scaleX(), c.scale);
        ASSERT_TRUE(sprite->presentation()) << c.name;
        acrossTheEnd(m::tables::get()->cutIns.effectSeconds(c.name), done, 0, 1);
        EXPECT_FALSE(sprite->alive()) << c.name;
    }
}

class BrokenCutIns : public CutIns {
protected:
    void SetUp() override {
        CutIns::SetUp();
        // Files found in the download cache now take the place of the shipped ones, which is what
        // lets download() swap a timeline.
        velmora::resourceFilter::addFilter(velmora::resourceFilter::downloadedFilesFilter());
    }
    // The path is relative to the actions folder, and the loader's dotted name follows from it:
    // balance/battle_action_foul.json is read as settings.actions.balance.battle_action_foul.
    static void download(const std::string& path, const std::string& text) {
        engine::files::write("data://cache/settings/actions/" + path, text);
    }
};

TEST_F(BrokenCutIns, ABrokenTimelineIsLoggedByFileAndMemberAndTheCutInStillCompletesOnTime) {
    // The cases fail at three depths: a file that does not parse, a file without the action, and
    // an action naming a member the layout lacks. Each replaces a different file, so one case's
    // download does not affect the next.
    struct Case {
        const char* what;
        const char* file;
        const char* text;
        const char* operation;
        const char* name;
        const char* logged;
    } cases[] = {
        {"not JSON", "balance/battle_action_foul.json", "{\"bg\": [", "cutScenes", "foul",
         "settings.actions.balance.battle_action_foul cannot be played"},
        {"no such action", "balance/battle_action_kick.json", R"({"goalkick": []})", "cutScenes", "cornerkick",
         "settings.actions.balance.battle_action_kick has no action cornerkick"},
        {"an unknown member", "activeSkill/skill_1.json",
         R"({"skill": [{"symbol": "bg_skill_1_nothing", "fps": 12, "transitions": {"show": {"1": true}}}]})",
         "activeSkill", "turn", "skill_action_1_turn.ccb has no member \"bg_skill_1_nothing\""},
    };
    for (const Case& c : cases) {
        download(c.file, c.text);
        // Without this, a message from an earlier case could satisfy the check.
        clearLog();
        int done = 0;
        if (std::string(c.operation) == "cutScenes")
            battleAction::cutScenes(agent, c.name, [&] { ++done; });
        else
            battleAction::activeSkill(agent, c.name, [&] { ++done; });
        EXPECT_TRUE(logContains(c.logged)) << c.what;
        // The length comes from the table and not from the timeline, so a broken file must not
        // shorten or stretch the cut-in.
        acrossTheEnd(seconds(c.operation, c.name), done, 0, 1);
    }
}

TEST_F(BrokenCutIns, AMissingLayoutIsLoggedAndThePassiveCaptionStillEnds) {
    double length = seconds("activeSkill", "boom");  // the tables, read before the folder goes
    useOwnResFolder();                               // no layouts and no timelines at all
    auto anchor = engine::Node::create();
    int done = 0, passive = 0;
    battleAction::activeSkill(agent, "boom", [&] { ++done; });
    EXPECT_TRUE(logContains("skill_action_3_boom.ccb"));
    // The slot has no layout to show, yet the completion below is still due.
    EXPECT_FALSE(shown().root);
    battleAction::passiveSkills(agent, anchor, 10003, [&] { ++passive; });
    // One advance over the boom's length has to cover the passive caption's end as well.
    advance(length + kFrame);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(passive, 1);
    EXPECT_TRUE(anchor->children().empty());
}

}  // namespace
