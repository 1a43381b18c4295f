// The cut-ins' timeline files against the cut-in table, their layouts and
// sheets, the keyframes the cut-ins are known by, and that every action of
// every file ends, also when played twice.

#include <gtest/gtest.h>

#include <set>

#include "FrameworkFixture.hpp"
#include "engine/DataTables.hpp"
#include "engine/Files.hpp"
#include "kilnplugins/action.hpp"
#include "scripts/actions/core/battleAction.hpp"
#include "scripts/actions/core/shotEffects.hpp"
#include "scripts/actions/timelines.hpp"
#include "scripts/aniCacher.hpp"
#include "scripts/core/tables.hpp"
#include "scripts/ui/component/popupLayout.hpp"

namespace {

namespace battleAction = velmora::battleAction;
namespace component = velmora::component;
namespace m = velmora::match;
using engine::Value;

// Holds the stored timeline files against everything that relies on them: the cut-in table's
// lengths, the layouts' member names and the sprite sheets' actions. The comparison runs both
// ways, from table rows to files and from the files in the folders back to the rows, so neither
// can gain an entry unnoticed. Selected keyframes are compared value by value. The last tests play
// the timelines, since data that looks right may still end at the wrong time or be altered by the
// first play.
constexpr double kFrame = 1.0 / 60;

// Rows name their file relative to the actions folder in dotted form, such as
// balance.battle_action_kick.
std::string timelineOf(const battleAction::Row& row) { return std::string("settings.actions.") + row.timeline; }

// The length of an action is its highest key over every channel of every layer. Frame numbers are
// stored as strings and must be converted, because as text "9" would sort after "16". An action
// without keys gives 0.
double lastKey(const Value& layers) {
    double last = 0;
    for (const Value& layer : layers.asTable()->listPart())
        for (const auto& [name, keys] : layer.get("transitions").asTable()->entries())
            for (const auto& [frame, v] : keys.asTable()->entries()) last = std::max(last, std::stod(frame.asString()));
    return last;
}

// Numbers by value, lists element by element.
bool same(const Value& a, const Value& b) {
    // A table against a plain value also ends here and compares unequal. Two tables are compared
    // by their list parts, so named entries would not be noticed.
    if (!a.isTable() || !b.isTable()) return a == b;
    const auto& x = a.asTable()->listPart();
    const auto& y = b.asTable()->listPart();
    // The sizes must agree before the loop, which indexes both lists with one counter.
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i)
        if (!same(x[i], y[i])) return false;
    return true;
}

class CutInTimelines : public testsupport::FrameworkFixture {};

TEST_F(CutInTimelines, EveryActionOfEveryFileMatchesTheCutInTableItsLayoutAndItsSheets) {
    const auto& table = m::tables::get()->cutIns;
    // Filled while walking the table and read by the folder sweep at the end, so the two loops
    // cannot change places.
    std::set<std::pair<std::string, std::string>> played;  // (file, action)
    for (const auto& row : battleAction::rows()) {
        SCOPED_TRACE(std::string(row.operation) + " " + row.name);
        Value data = velmora::timelines::load(timelineOf(row));
        ASSERT_TRUE(data.isTable());
        // This flag sits beside the actions in the same file, which is why the sweep below has to
        // skip it by name.
        EXPECT_FALSE(data.get("isReplay").truthy());
        EXPECT_TRUE(data.get("showing").isNil());
        EXPECT_TRUE(data.get("ccb").isNil()) << "the cut-in builds its layout itself";
        Value layers = data.get(row.action);
        ASSERT_TRUE(layers.isTable()) << "no action " << row.action;
        played.insert({row.timeline, row.action});
        // The table stores lengths in frames. A keyframe added behind the last one must be matched
        // there, or the cut-in would complete before its timeline has run out.
        EXPECT_EQ(lastKey(layers), table.frames.at(row.operation).at(row.name)) << "its length in the table";
        // Built just to resolve the symbols, on a stage of its own that is removed at the end of
        // each round.
        auto layout = component::buildOnOwnStage(agent, std::string(battleAction::kLayoutFolder) + row.layout, {});
        for (const Value& layer : layers.asTable()->listPart()) {
            std::string symbol = layer.get("symbol").asString();
            EXPECT_TRUE(layout.node(symbol)) << symbol << " is no member of " << row.layout;
            // The table's seconds and the twelfths used throughout the tests hold for this rate
            // alone.
            EXPECT_EQ(layer.get("fps").asNumber(), 12) << symbol;
            EXPECT_TRUE(layer.get("transitions").get("show").isTable()) << symbol;
            // Layers without "act" play no sheet and need no further check. For the others the
            // sheet must contain the named action.
            if (Value act = layer.get("act"); act.isString()) {
                auto ani = velmora::aniCacher::getAni(layer.get("plist").asString(), 12, 1);
                EXPECT_TRUE(ani->checkAction(act.asString())) << symbol << ": " << act.asString();
            }
        }
        layout.remove();
    }
    // Nothing in the files that the table does not play; the card tile's
    // entrance stars, the result screen's stars and the stage unlock share
    // the folder and are no cut-ins.
    const std::set<std::string> others = {"balance.new_card_stars", "balance.battle_finish_stars",
                                          "balance.match_mapicon"};
    // The opposite direction: an action that no row plays would be dead data, or a row that was
    // forgotten.
    for (const char* folder : {"balance", "activeSkill"})
        for (const auto& file : engine::files::list(std::string("res://settings/actions/") + folder)) {
            // Cuts the five characters of ".json", so battle_action_kick.json in balance becomes
            // balance.battle_action_kick, the same form the rows use.
            std::string name = std::string(folder) + "." + file.substr(0, file.size() - 5);
            if (others.count(name)) continue;
            for (const auto& [action, layers] :
                 velmora::timelines::load("settings.actions." + name).asTable()->entries())
                if (action.asString() != "isReplay") {
                    EXPECT_TRUE(played.count({name, action.asString()})) << name << " " << action.asString();
                }
        }
}

TEST_F(CutInTimelines, TheShotEffectsLastAsLongAsTheirSheetsPlay) {
    const auto& table = m::tables::get()->cutIns;
    for (const auto& e : velmora::shotEffects::effects()) {
        auto ani = velmora::aniCacher::getAni(e.plist, static_cast<int>(table.effectFps), 1);
        ASSERT_TRUE(ani->checkAction("action")) << e.plist;
        int frames = 0;
        // The comparison is a test for the prefix "action_" and adds 1 for each match, so pictures
        // of other names in the sheet are not counted.
        for (const auto& [name, index] : ani->frameMap()) frames += name.rfind("action_", 0) == 0;
        EXPECT_EQ(frames, table.effectFrames.at(e.name)) << e.name;
    }
}

// Keyframes the cut-ins are known by, as stored.
TEST_F(CutInTimelines, TheTimedLayersKeepTheirKeyframes) {
    struct Case {
        const char* file;
        const char* action;
        const char* symbol;
        const char* channel;
        std::vector<std::pair<int, Value>> keys;  // the channel's keys are exactly these
    } cases[] = {
        {"balance.battle_action_kick",
         "cornerkick",
         "bg_kick_bg",
         "position",
         {{1, Value::list({280, -310})}, {4, Value::list({470, -310})}}},
        {"balance.battle_action_kick", "goalkick", "bg_kick_bg", "setAlpha", {{1, 0}, {4, 100}}},
        {"balance.battle_action_kick",
         "goalkick",
         "font_kick_goalkick",
         "scale",
         {{3, Value::list({80, 80})}, {5, Value::list({120, 120})}, {6, Value::list({100, 100})}}},
        {"balance.battle_action_kick", "cornerkick", "bg_kick_light_1", "setAlpha", {{4, 100}, {9, 100}, {12, 0}}},
        {"balance.battle_action_foul",
         "bg",
         "font_battle_action_foul_exclamation",
         "scale",
         {{7, Value::list({80, 80})}, {9, Value::list({120, 120})}, {10, Value::list({100, 100})}}},
        {"balance.battle_action_foul", "bg", "font_battle_action_foul_exclamation", "show", {{7, true}}},
        {"balance.battle_action_foul", "bg", "bg_battle_action_foul_light_2", "hide", {{16, true}}},
        {"balance.battle_action_foul", "bg", "frame_battle_action_foul_stars", "scale", {{10, Value::list({70, 70})}}},
        {"balance.battle_action_goal", "leftgoal", "frame_goal_flashlamp_1", "setAlpha", {{3, 100}, {7, 100}, {10, 0}}},
        {"balance.battle_action_goal", "leftgoal", "frame_goal_flashlamp_6", "hide", {{17, true}}},
        {"balance.battle_action_passive", "steal", "bg_passive_whitebg", "setAlpha", {{1, 100}, {16, 100}, {18, 20}}},
        {"balance.battle_action_end",
         "loss",
         "bg_end_loss_crown",
         "rotation",
         {{3, Value::list({0, 0})}, {5, Value::list({0, 10})}, {7, Value::list({0, 20})}}},
        {"activeSkill.skill_2", "skill", "frame_skill_2_ball_4", "show", {{9, true}}},
        {"activeSkill.skill_2", "skill", "frame_skill_2_ball_4", "hide", {{10, true}}},
        {"activeSkill.skill_3",
         "skill",
         "bg_skill_3_shot",
         "position",
         {{1, Value::list({829, -298})},
          {2, Value::list({879, -309})},
          {34, Value::list({711, -430})},
          {36, Value::list({871, -438})}}},
        {"activeSkill.skill_3",
         "skill",
         "bg_skill_3_lightning",
         "setMaskColor",
         {{1, Value::list({1, 1, 1})}, {2, Value::list({1, 1, 1})}, {4, Value::list({0.5, 0.5, 0.5})}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.action + " " + c.symbol + " " + c.channel);
        Value layers = velmora::timelines::load(std::string("settings.actions.") + c.file).get(c.action);
        // Stays nil if no layer carries the symbol, which the assertion after the loop reports.
        Value keys;
        for (const Value& layer : layers.asTable()->listPart())
            if (layer.get("symbol").asString() == c.symbol) keys = layer.get("transitions").get(c.channel);
        ASSERT_TRUE(keys.isTable());
        // Equal counts together with a match for each expected key leave no room for an extra key
        // in the file.
        EXPECT_EQ(keys.asTable()->entries().size(), c.keys.size());
        for (const auto& [frame, value] : c.keys)
            EXPECT_TRUE(same(keys.get(std::to_string(frame)), value)) << "frame " << frame;
    }
    // The boom's flash blinks every four frames up to 33 and fades to 30 % by 36 only.
    Value flash, boom = velmora::timelines::load("settings.actions.activeSkill.skill_3").get("skill");
    // Keeps the flash layer's alpha channel, whose keys alternate between 100 and 30.
    for (const Value& layer : boom.asTable()->listPart())
        if (layer.get("symbol").asString() == "bg_skill_3_flashbg") flash = layer.get("transitions").get("setAlpha");
    ASSERT_TRUE(flash.isTable());
    // Frames 1, 5 and so on to 33 are nine keys at 100.
    for (int f = 1; f <= 33; f += 4) EXPECT_EQ(flash.get(std::to_string(f)).asNumber(), 100) << f;
    for (int f = 3; f <= 31; f += 4) EXPECT_EQ(flash.get(std::to_string(f)).asNumber(), 30) << f;
    EXPECT_EQ(flash.get("36").asNumber(), 30);
    // Nine bright keys, eight dim ones from 3 to 31 and the one at 36 make 18. An additional key
    // after 33 would break the slow fade between 33 and 36.
    EXPECT_EQ(flash.asTable()->entries().size(), 18u) << "no key that would hold it still";
}

TEST_F(CutInTimelines, ABallFrameShowsForOneFrameOfTheTimeline) {
    battleAction::activeSkill(agent, "arc");
    auto ball = battleAction::current().layout.node("frame_skill_2_ball_4");
    ASSERT_TRUE(ball);
    double shown = 0;
    // Samples two seconds frame by frame, well past the ball's moment at key 9.
    for (int i = 0; i < 120; ++i) {
        frames(1);
        if (ball->visible()) shown += kFrame;
    }
    // The ball is shown at key 9 and hidden at key 10, so it is due for 1/12 s, which is five
    // samples of 1/60. Half a frame of tolerance lets neither four nor six pass.
    EXPECT_NEAR(shown, 1.0 / 12, kFrame / 2);
}

TEST_F(CutInTimelines, EveryActionEndsAndTwoPlaysOfASkillBothRunTheirWholeLength) {
    const auto& table = m::tables::get()->cutIns;
    for (const auto& row : battleAction::rows()) {
        SCOPED_TRACE(std::string(row.operation) + " " + row.name);
        auto layout = component::buildOnOwnStage(agent, std::string(battleAction::kLayoutFolder) + row.layout, {});
        // The player is created directly on the layout, without battleAction, so its own ending is
        // measured and not the one the cut-in reports.
        auto player = velmora::Action::create(
            agent, layout.stage, velmora::timelines::load(timelineOf(row)),
            velmora::ActionLayout{layout.stage, velmora::gameui::symbolNodes(layout.symbols), Value()});
        int ended = 0;
        player->playAction(row.action, [&] { ++ended; });
        double length = table.seconds(row.operation, row.name);
        advance(length - kFrame);
        EXPECT_EQ(ended, 0);
        // Moves from one frame before the end to two frames after it, and the callback must have
        // come exactly once.
        advance(3 * kFrame);
        EXPECT_EQ(ended, 1);
        // The player goes before the layout whose nodes it drives.
        player->remove();
        layout.remove();
    }
    // The player adjusts what it plays, so a second play of one skill must not find it used up.
    for (int play = 0; play < 2; ++play) {
        int done = 0;
        battleAction::activeSkill(agent, "boom", [&] { ++done; });
        // Each play builds a new layout, so the strip must be fetched again after the call.
        auto strip = battleAction::current().layout.node("frame_skill_3_bg_2");
        // Three seconds in, the strip must still show; 1/12 s and two frames later it must be
        // hidden and the skill complete. If the first play had used up shared keyframes, the
        // second would miss one of these moments.
        advance(36.0 / 12);
        EXPECT_TRUE(strip->visible()) << "play " << play;
        advance(1.0 / 12 + 2 * kFrame);
        EXPECT_FALSE(strip->visible()) << "play " << play;
        EXPECT_EQ(done, 1) << "play " << play;
    }
}

}  // namespace
