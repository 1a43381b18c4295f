// Walks every timeline file the client ships and checks it against what its
// players and layouts need: it reads, every layer runs at 12 frames a second,
// every channel is one the player knows (or a numeric setter), each action
// ends where it must and replays as it must, every symbol is a member of the
// layout it is played over and every sprite animation is in its sheet.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "FrameworkFixture.hpp"
#include "engine/Files.hpp"
#include "engine/Json.hpp"
#include "kilnplugins/animation.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "scripts/aniCacher.hpp"

namespace {

namespace fs = std::filesystem;

// What one shipped file must satisfy. faultsOf takes it by pointer, and a null rule leaves only
// the checks that need no row.
struct FileRule {
    const char* layout;  // the layout its symbols live in; null where nothing fixes it
    // Enforced both ways: a file that replays without being marked so here is as much a fault as
    // the reverse.
    bool replays;
    // Each action named here must also exist in the file. An empty map therefore asks for no
    // action and times none.
    std::map<std::string, int> lengths;  // action -> last keyframe; an action absent here is not timed
};

// Layouts that several rows share, named once so that those rows cannot drift apart.
const char* const kCard = "res://res/ui/Resources/universal_role_selection.ccb";
const char* const kGameEnd = "res://res/ui/Resources/stadium_games_action_second.ccb";
const char* const kDeal = "res://res/ui/Resources/dealcenter_action.ccb";
const char* const kTen = "res://res/ui/Resources/dealcenter_action_tencards.ccb";
const char* const kScoop = "res://res/ui/Resources/train_action_scoop.ccb";
const char* const kThird = "res://res/ui/Resources/train_action_third.ccb";
const char* const kQualities[] = {"white", "green", "blue", "purple", "yellow"};

// Every quality of a single draw ends once the card holder has opened.
std::map<std::string, int> eggLengths() {
    std::map<std::string, int> out;
    // A draw file has one action per quality, named by the bare quality, and all five end at frame
    // 18.
    for (const char* q : kQualities) out[q] = 18;
    return out;
}
// Slot k's reveal ends 3 (k - 1) frames after slot 1's, at frame 15.
std::map<std::string, int> tenLengths() {
    std::map<std::string, int> out;
    // Slot 1 ends at 15, slot 2 at 18 and slot 10 at 15 + 3 * 9 = 42. With five qualities each,
    // that makes 50 actions with names such as mode_10_white.
    for (int k = 1; k <= 10; ++k)
        for (const char* q : kQualities) out["mode_" + std::to_string(k) + "_" + q] = 15 + 3 * (k - 1);
    return out;
}
const char* const kFinish = "res://res/ui/Resources/battle_finish.ccb";
const char* const kHub = "res://res/ui/Resources/mainui.ccb";

// File (path under settings/actions, no extension) -> what it must be.
const std::map<std::string, FileRule>& rules() {
    // Built on the first call and kept for the rest of the run, so iterators and rule pointers
    // taken from it stay valid.
    static const std::map<std::string, FileRule> r = {
        {"activeSkill/skill_1", {"res://res/ui/Resources/skill_action_1_turn.ccb", false, {}}},
        {"activeSkill/skill_2", {"res://res/ui/Resources/skill_action_2_arc.ccb", false, {{"skill", 37}}}},
        {"activeSkill/skill_3", {"res://res/ui/Resources/skill_action_3_boom.ccb", false, {{"skill", 37}}}},
        {"activeSkill/skill_4", {"res://res/ui/Resources/skill_action_4_sliding.ccb", false, {}}},
        {"activeSkill/skill_5", {"res://res/ui/Resources/skill_action_5_elevator.ccb", false, {}}},
        {"balance/battle_action_end",
         {"res://res/ui/Resources/battle_action_end.ccb", false, {{"win", 16}, {"loss", 7}}}},
        {"balance/battle_action_foul", {"res://res/ui/Resources/battle_action_foul.ccb", false, {{"bg", 19}}}},
        {"balance/battle_action_goal", {"res://res/ui/Resources/battle_action_goal.ccb", false, {}}},
        {"balance/battle_action_kick",
         {"res://res/ui/Resources/battle_action_kick.ccb", false, {{"cornerkick", 19}, {"goalkick", 19}}}},
        {"balance/battle_action_passive",
         {"res://res/ui/Resources/battle_action_passive.ccb",
          false,
          {{"marsellesa", 19}, {"save", 19}, {"steal", 19}, {"volley", 19}}}},
        {"balance/new_card_stars", {kCard, true, {{"bg", 12}}}},
        {"games/gamesendstar", {"res://res/ui/Resources/universal_action_stars.ccb", true, {{"stars", 25}}}},
        {"loading_pre", {"res://res/ui/Resources/loading_pre.ccb", false, {{"bg", 1}}}},
        {"launcher/launcherEffect", {"res://res/ui/Resources/launcher.ccb", false, {{"purple", 17}}}},
        {"launcher/entergameEffect", {nullptr, false, {{"enterGame", 8}}}},
        {"daily_4gift",
         {"res://res/ui/Resources/daily.ccb", true, {{"gift_1", 12}, {"gift_2", 12}, {"gift_3", 12}, {"gift_4", 12}}}},
        {"new_card", {kCard, true, {{"bg", 33}}}},
        {"obtain", {"res://res/ui/Resources/obtain.ccb", false, {{"bg", 8}}}},
        {"obtain_award", {"res://res/ui/Resources/activity_giftsignin_selection.ccb", false, {{"bg", 7}}}},
        {"people_action", {"res://res/ui/Resources/universal_role_card_famous.ccb", false, {{"movie", 6}}}},
        {"role_action", {kCard, false, {{"frame", 7}}}},
        {"equip_card", {"res://res/ui/Resources/universal_equip_selection.ccb", false, {{"equip", 6}}}},
        {"managecenter_first", {"res://res/ui/Resources/team.ccb", false, {{"movie", 4}}}},
        {"stadium_upgrade", {"res://res/ui/Resources/stadium_selection.ccb", false, {{"frame", 25}}}},
        {"traincenterEffect/train_stars", {kThird, true, {{"bg", 25}}}},
        {"universal_obtain_stars", {nullptr, true, {{"bg", 14}}}},
        {"team_upgrade", {"res://res/ui/Resources/universal_action_team_upgrade.ccb", false, {{"bg", 18}}}},
        {"uiAction/honorEffect", {nullptr, false, {{"appear", 4}, {"out", 4}}}},
        {"games/gamesstart", {"res://res/ui/Resources/stadium_games_action_first.ccb", false, {{"gamesstart", 33}}}},
        {"games/gamesend", {kGameEnd, false, {{"gameEnd", 12}}}},
        {"games/gamesassess",
         {kGameEnd, false, {{"assess_d", 13}, {"assess_a", 13}, {"assess_s", 13}, {"assess_sss", 13}}}},
        {"games/stadium_first", {nullptr, false, {{"movie", 4}}}},
        {"games/stadium_second", {nullptr, false, {{"movie", 16}}}},
        {"games/stadium_third", {nullptr, false, {{"movie", 16}}}},
        {"games/stadium_fourth", {nullptr, false, {{"movie", 10}}}},
        {"girl", {"res://res/ui/Resources/guide.ccb", true, {{"Girl_left", 36}, {"Girl_right", 36}}}},
        {"greenegg_effect", {kDeal, false, eggLengths()}},
        {"blueegg_effect", {kDeal, false, eggLengths()}},
        {"yellowegg_effect", {kDeal, false, eggLengths()}},
        {"tenEffect/ten_cards_effect", {kTen, false, tenLengths()}},
        {"tenEffect/ten_light_effect", {kTen, false, {{"powerful", 43}}}},
        {"traincenterEffect/teamerbreakEffect",
         {"res://res/ui/Resources/train_action_break.ccb", false, {{"light", 10}}}},
        {"traincenterEffect/teamerscoopEffect", {kScoop, false, {{"light", 13}}}},
        {"traincenterEffect/teamertrainEffect", {kScoop, false, {}}},
        {"traincenterEffect/teamerawakeEffect",
         {"res://res/ui/Resources/train_action_awake.ccb", false, {{"success", 30}}}},
        {"traincenterEffect/teamertrainSuccEffect", {kThird, false, {{"success", 11}}}},
        {"traincenterEffect/teamerbreakSuccEffect", {kThird, false, {{"success", 19}}}},
        {"traincenterEffect/teamerscoopSuccEffect",
         {kThird, false, {{"success", 11}, {"star1", 23}, {"star2", 23}, {"star3", 23}, {"star4", 23}, {"star5", 23}}}},
        {"traincenterEffect/teamerscoopLoseEffect", {kThird, false, {{"lose", 23}}}},
        {"balance_action", {kFinish, false, {{"bg", 8}, {"win", 16}, {"fall", 10}}}},
        {"balance/battle_finish_stars", {kFinish, true, {{"bg", 25}}}},
        {"balance/match_mapicon", {"res://res/ui/Resources/match_mapicon_selection.ccb", false, {{"LU", 23}}}},
        {"match_3box",
         {"res://res/ui/Resources/match_map.ccb", true, {{"normal", 12}, {"difficult", 12}, {"verydifficult", 12}}}},
        {"match_national_team_logo", {nullptr, false, {{"bg", 24}}}},
        {"mainui", {kHub, false, {{"mainUi", 1}, {"streetLight", 1}, {"icon", 6}}}},
        {"mainui_icon", {kHub, false, {{"icon", 6}}}},
        {"mainui_day", {kHub, false, {{"day", 3}}}},
        {"mainui_day_replay", {kHub, true, {{"dayReplay", 20}}}},
        {"mainui_night", {kHub, false, {{"night", 1}}}},
        {"mainui_night_replay", {kHub, true, {{"nightReplay", 20}}}},
        {"mainui_boat", {kHub, false, {{"frame", 201}}}},
        {"mainui_car1", {kHub, false, {{"frame", 41}}}},
        {"mainui_car2", {kHub, false, {{"frame", 51}}}},
        {"mainui_button", {kHub, false, {{"open", 6}, {"close", 6}}}},
        {"mainui_activity_bt", {kHub, true, {{"activityBt", 24}}}},
        {"mainui_recharge_bt", {kHub, true, {{"rechargeBt", 24}}}},
        {"mainui_olgift_bt", {kHub, true, {{"olgiftBt", 24}}}},
    };
    return r;
}

// These channels may hold values of any kind, such as true for show. A channel with another name
// passes only if its values are numbers, since it is then taken as a numeric setter.
const std::set<std::string> kChannels = {"position", "scale",  "rotation", "setAlpha",     "x",
                                         "y",        "scalex", "scaley",   "setMaskColor", "z",
                                         "show",     "hide",   "scissor",  "audioPlay"};

// Needs the framework fixture because layouts are really built on its agent and sprite sheets
// really loaded to learn which names they hold.
class TimelineFilesTest : public testsupport::FrameworkFixture {
protected:
    // Every fault of one file, each naming file, action and layer.
    std::vector<std::string> faultsOf(const fs::path& file, const std::string& key, const FileRule* rule) {
        // Faults are gathered, not thrown, so one run lists everything wrong with a file. Their
        // order follows the checks, and the planted-fault test relies on it by looking at the
        // first one.
        std::vector<std::string> faults;
        // With no place given the text is "x: must not replay"; with one it is "x equip layer 1:
        // has no symbol".
        auto fault = [&](const std::string& where, const std::string& what) {
            faults.push_back(key + (where.empty() ? "" : " " + where) + ": " + what);
        };
        engine::Value data;
        try {
            std::ifstream in(file, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            data = engine::json::parse(text.str());
        } catch (const std::exception& e) {
            fault("", std::string("does not read: ") + e.what());
            // Nothing below can run without parsed data, so an unreadable file gives just this one
            // fault.
            return faults;
        }
        if (!data.isTable()) {
            fault("", "is not a table");
            return faults;
        }
        // A file without isReplay counts as not replaying.
        if (rule && data.get("isReplay").truthy() != rule->replays)
            fault("", rule->replays ? "must replay" : "must not replay");
        std::set<std::string> members;
        // Stays false when no layout is known or it could not be built, and symbols are then not
        // compared with anything.
        bool haveLayout = false;
        // The row's layout is used only when the file names none in "ccb"; the file's own choice
        // comes first.
        if (rule && rule->layout && !data.get("ccb").isString()) haveLayout = membersOf(rule->layout, members);
        if (data.get("ccb").isString()) haveLayout = membersOf(data.get("ccb").asString(), members);
        std::set<std::string> actions;
        for (const auto& [k, list] : data.asTable()->entries()) {
            // Settings such as isReplay and ccb sit beside the actions at the top level. They are
            // not tables, and that is how they are told apart.
            if (!k.isString() || !list.isTable()) continue;
            std::string action = k.asString();
            actions.insert(action);
            // An action is either the list of layers itself or a table that holds the list under
            // "layers".
            engine::Value layers = list.get("layers").isTable() ? list.get("layers") : list;
            // The highest keyframe over all layers and channels of the action, because the action
            // lasts as long as its longest layer.
            double last = 0;
            int index = 0;
            for (const auto& layer : layers.asTable()->listPart()) {
                // Raised before use, so reports count layers from 1.
                ++index;
                std::string sym = layer.get("symbol").isString() ? layer.get("symbol").asString() : "";
                std::string where = action + " layer " + std::to_string(index) + (sym.empty() ? "" : " " + sym);
                if (sym.empty())
                    fault(where, "has no symbol");
                else if (haveLayout && !members.count(sym))
                    fault(where, "is not a member of its layout");
                // A layer without fps reads as 0 and is reported too.
                if (layer.get("fps").asNumber(0) != 12) fault(where, "does not run at 12 frames a second");
                if (layer.get("act").isString()) {
                    // A layer that plays an animation but names no sheet is looked up with an
                    // empty name and reported as not found in it.
                    std::string plist = layer.get("plist").isString() ? layer.get("plist").asString() : "";
                    if (!hasAnimation(plist, layer.get("act").asString()))
                        fault(where, "animation " + layer.get("act").asString() + " is not in " + plist);
                }
                engine::Value tr = layer.get("transitions");
                // A layer without transitions is allowed. It adds no keyframe, so it cannot
                // lengthen the action.
                if (!tr.isTable()) continue;
                for (const auto& [ck, keys] : tr.asTable()->entries()) {
                    std::string ch = ck.isString() ? ck.asString() : ck.toString();
                    bool known = kChannels.count(ch) > 0;
                    if (!keys.isTable()) {
                        fault(where, "channel " + ch + " has no keys");
                        continue;
                    }
                    for (const auto& [fk, v] : keys.asTable()->entries()) {
                        // JSON object keys are text, so "6" is turned into 6; a list-shaped
                        // channel gives number keys directly. A key that is neither becomes -1 and
                        // cannot raise last, which starts at 0.
                        double frame = fk.isString() ? std::atof(fk.asString().c_str()) : fk.asNumber(-1);
                        // Done before the channel is judged, so keys of an unknown channel still
                        // count towards the end frame.
                        if (frame > last) last = frame;
                        // Reported once for each bad key, so one wrong channel can give several
                        // faults.
                        if (!known && !v.isNumber()) fault(where, "channel " + ch + " is neither known nor a number");
                    }
                }
            }
            if (rule) {
                auto it = rule->lengths.find(action);
                // The match has to be exact: an action that runs longer than its row says is
                // reported as well as one that ends early. An action without keyframes ends at 0.
                if (it != rule->lengths.end() && last != it->second)
                    fault(action, "ends at frame " + std::to_string(int(last)) + ", not " + std::to_string(it->second));
            }
        }
        // The loop above sees only actions the file has, so this one goes the other way and finds
        // those the row expects but the file lacks.
        if (rule)
            for (const auto& [action, _] : rule->lengths)
                if (!actions.count(action)) fault(action, "is missing");
        return faults;
    }
    // Builds the layout under the fixture's agent and collects the names of the symbols it
    // registers. False means the layout does not exist or did not build, and faultsOf then skips
    // the symbol check.
    bool membersOf(const std::string& uri, std::set<std::string>& out) {
        if (!engine::files::exists(uri)) return false;
        velmora::gameui::Symbols symbols;
        try {
            velmora::gameui::newCCB(agent, velmora::gameui::Father(), uri, &symbols);
        } catch (const std::exception&) {
            return false;
        }
        for (const auto& [name, _] : symbols) out.insert(name);
        return true;
    }
    // An exception while loading the sheet counts the same as a missing animation, so either way
    // the caller reports one fault for the layer and goes on.
    bool hasAnimation(const std::string& plist, const std::string& act) {
        try {
            return velmora::aniCacher::getAni(plist, 12, 1)->checkAction(act);
        } catch (const std::exception&) {
            return false;
        }
    }
    // Walks the source tree itself, not the engine's resource lookup, so a file nobody refers to
    // is found too.
    static fs::path root() { return fs::path(VELMORA_SOURCE_DIR) / "res" / "settings" / "actions"; }
    // Turns a path into a rule name: games/gamesend.json under the root becomes games/gamesend.
    // The generic form keeps forward slashes on Windows, where the table would otherwise not
    // match.
    static std::string keyOf(const fs::path& p) {
        auto rel = fs::relative(p, root());
        rel.replace_extension();
        return rel.generic_string();
    }
};

TEST_F(TimelineFilesTest, EveryShippedTimelineFileHoldsWhatItsPlayersNeed) {
    std::set<std::string> seen;
    for (const auto& e : fs::recursive_directory_iterator(root())) {
        // Only .json files are taken; directories and other files in the tree need no row.
        if (!e.is_regular_file() || e.path().extension() != ".json") continue;
        std::string key = keyOf(e.path());
        seen.insert(key);
        auto it = rules().find(key);
        // A file without a row is still read and checked for symbols, frame rate and channels, and
        // then fails below for the missing row.
        for (const auto& f : faultsOf(e.path(), key, it == rules().end() ? nullptr : &it->second)) ADD_FAILURE() << f;
        EXPECT_NE(it, rules().end()) << key << " has no row in the table";
    }
    // The other direction: a row whose file was renamed or deleted fails here, so table and
    // directory must match exactly.
    for (const auto& [key, _] : rules()) EXPECT_TRUE(seen.count(key)) << key << " is missing";
}

// Shows that the walk above can fail: each case plants one kind of fault and expects the report to
// name its place.
TEST_F(TimelineFilesTest, APlantedFaultIsReportedWithItsPlace) {
    auto dir = dataDir() / "planted";
    fs::create_directories(dir);
    auto write = [&](const std::string& name, const std::string& text) {
        auto p = dir / (name + ".json");
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before faultsOf opens the file.
        std::ofstream(p) << text;
        return p;
    };
    // Without a layout symbols are not compared, so the made-up symbol "a" adds no fault of its
    // own to the cases.
    const FileRule rule{nullptr, false, {{"equip", 6}}};
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"{not json", "x: does not read"},
        {R"({"equip": [{"fps": 12, "transitions": {"show": {"6": true}}}]})", "x equip layer 1: has no symbol"},
        {R"({"equip": [{"symbol": "a", "fps": 24, "transitions": {"show": {"6": true}}}]})",
         "x equip layer 1 a: does not run at 12 frames a second"},
        {R"({"equip": [{"symbol": "a", "fps": 12, "transitions": {"wobble": {"6": [1, 2]}}}]})",
         "x equip layer 1 a: channel wobble is neither known nor a number"},
        {R"({"equip": [{"symbol": "a", "fps": 12, "transitions": {"show": {"5": true}}}]})",
         "x equip: ends at frame 5, not 6"},
        {R"({"isReplay": true, "equip": [{"symbol": "a", "fps": 12, "transitions": {"show": {"6": true}}}]})",
         "x: must not replay"},
        {R"({"equip": [{"symbol": "a", "fps": 12, "act": "nope", "plist": "res://res/ui/Resources/loading/loading_pre_action.plist", "transitions": {"show": {"6": true}}}]})",
         "x equip layer 1 a: animation nope is not in"},
    };
    for (const auto& c : cases) {
        auto faults = faultsOf(write("x", c.text), "x", &rule);
        ASSERT_FALSE(faults.empty()) << c.text;
        // rfind from position 0 is a prefix test. The expected text may stop early, which leaves
        // out the parser's message and the sheet's path.
        EXPECT_EQ(faults.front().rfind(c.expected, 0), 0u) << faults.front();
    }
    // A symbol missing from the layout, against a shipped layout.
    const FileRule withLayout{"res://res/ui/Resources/loading_pre.ccb", false, {}};
    auto faults = faultsOf(write("x", R"({"bg": [{"symbol": "frame_loading_pre_nothing", "fps": 12,
        "transitions": {"show": {"1": true}}}]})"),
                           "x", &withLayout);
    // The planted layer is right in all other respects (12 frames a second, a known channel) and
    // the rule times no action, so exactly one fault may remain.
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0], "x bg layer 1 frame_loading_pre_nothing: is not a member of its layout");
}

}  // namespace
