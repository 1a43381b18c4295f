// The 28 step scripts as data: each reads, names only what the screens
// publish, has its step count, sets its marks where its guide says, and
// each bubble's text fills the lines its frame is sized for.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "FrameworkFixture.hpp"
#include "kilnplugins/Font.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/guide/guide.hpp"
#include "scripts/guide/tutorialContract.hpp"

namespace {

namespace guide = velmora::guide;
namespace tc = velmora::tutorial;
using engine::Value;

// Checks the guides' step scripts as data, without running a guide. kSteps gives the expected
// length of each script and is also the list of ids that two of the tests walk, so a new script is
// covered by them only once it has an entry here. The steps' names are matched against the lists
// in the tutorial contract, their completion marks against a table of guides, and their bubble
// heights against text measured with the system font.
const std::map<long long, std::size_t> kSteps = {
    {1, 91},   {2, 12},   {3, 37},   {4, 65},    {5, 38},    {6, 29},    {11, 5},   {12, 29},  {13, 30},  {14, 19},
    {15, 17},  {16, 69},  {201, 12}, {202, 60},  {203, 34},  {301, 12},  {302, 39}, {401, 10}, {402, 21}, {501, 13},
    {502, 27}, {503, 24}, {1001, 9}, {1002, 32}, {1003, 12}, {1004, 31}, {1301, 9}, {1302, 26}};

class GuideScripts : public testsupport::FrameworkFixture {};

// Script arguments are texts or numbers. Both are turned into plain text so that they can be
// joined into keys, such as "guideDeal 3" from an operation and its number.
std::string text(const Value& v) { return v.isString() ? v.asString() : v.toString(); }

TEST_F(GuideScripts, EveryScriptHasItsCatalogueLengthAndNamesOnlyWhatTheContractHolds) {
    std::set<std::string> layouts, members, hooks;
    for (auto l : tc::layout::all) layouts.emplace(l);
    // Layout and member are joined into one key, so a member that exists but is named under the
    // wrong layout is still reported.
    for (auto [l, m] : tc::scriptMembers) members.emplace(std::string(l) + "/" + std::string(m));
    for (auto h : tc::hook::called) hooks.emplace(h);
    std::size_t total = 0;
    std::set<std::string> used;
    for (auto [id, count] : kSteps) {
        SCOPED_TRACE(id);
        const guide::Script& s = guide::loadScript(id);
        EXPECT_EQ(s.size(), count);
        total += s.size();
        for (const auto& step : s) {
            bool builtIn = guide::builtIn(step.op) != nullptr;
            EXPECT_TRUE(builtIn || hooks.count(step.op)) << step.op;
            // Only operations that are not built in are collected; they are compared with the
            // contract's hooks at the end.
            if (!builtIn) used.insert(step.op);
            if (step.op == "waitButton" || step.op == "lockButton" || step.op == "unlockButton") {
                EXPECT_TRUE(members.count(text(step.args.at(0)) + "/" + text(step.args.at(1))))
                    << step.op << " " << text(step.args.at(0)) << " " << text(step.args.at(1));
            }
            if (step.op == "waitUI") {
                EXPECT_TRUE(layouts.count(text(step.args.at(0)))) << text(step.args.at(0));
            }
            if (step.op == "guidMatchChoice") {
                EXPECT_TRUE(std::set<std::string>({"worldTourChallenge", "club", "countryChallenge", "arena"})
                                .count(text(step.args.at(0))));
            }
        }
    }
    // This is the sum of the counts in kSteps, so changing a script's length means changing both
    // its entry and this number.
    EXPECT_EQ(total, 812u);
    // Equality checks both directions: no script calls a hook the contract does not list, and no
    // listed hook is left without a caller.
    EXPECT_EQ(used, hooks) << "every hook the contract lists as called is called by some script";
}

TEST_F(GuideScripts, EachGuideSetsItsMarksAtTheStepItsWalkNames) {
    // guide, its marks in order, and the step its first mark follows (a
    // pointer's tail of hideTouchMask and clearSprites skipped); empty: its first step.
    struct Case {
        long long id;
        std::vector<long long> marks;
        std::string after;
    };
    const Case cases[] = {
        {1, {}, ""},
        {2, {1, 2}, ""},
        {3, {3}, "guideDeal 3"},
        {4, {4}, "waitButton lineup bt_lineup_replace"},
        {5, {5}, "waitButton battle_prepare_teaminfo bt_vs_start"},
        {6, {6}, ""},
        {11, {}, ""},
        {12, {}, ""},
        {13, {13}, "waitButton match_map bt_match_map_diamond"},
        {14, {}, ""},
        {15, {11, 14, 15}, ""},
        {16, {16}, "guideEquip"},
        {201, {6, 201}, ""},
        {202, {202}, "waitButton train_remove bt_trainremove_start"},
        {203, {203}, "waitButton mainui bt_mainui_task"},
        {301, {203, 301}, ""},
        {302, {302}, "waitButton mail bt_mailright_receive"},
        {401, {401}, ""},
        {402, {402}, ""},
        {501, {402, 501}, ""},
        {502, {502}, "showText"},  // after the bubble on the draw's result
        {503, {503}, "guidTrainCenter 3"},
        {1001, {1001}, ""},
        {1002, {1002}, "waitButton battle_prepare_teaminfo bt_vs_start"},
        {1003, {1003}, ""},
        {1004, {1004}, "waitButton battle_prepare_teaminfo bt_vs_start"},
        {1301, {1301}, ""},
        {1302, {1302}, "guidMatchChoice arena"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const guide::Script& s = guide::loadScript(c.id);
        std::vector<long long> marks;
        // The dash stands for a script without marks. It keeps that case apart from the empty
        // text, which means that the mark is at the very first step.
        std::string after = "-";
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (s[i].op != "triggerGuide") continue;
            if (marks.empty()) {
                // Walks back from the first mark over the cleanup steps. For guide 3 it comes to
                // rest behind guideDeal with the argument 3, which gives "guideDeal 3". Later
                // marks do not change the result.
                std::size_t k = i;
                while (k > 0 && (s[k - 1].op == "hideTouchMask" || s[k - 1].op == "clearSprites")) --k;
                after = k == 0 ? "" : s[k - 1].op;
                // A showText step is recorded by name alone, which is why guide 502 expects just
                // "showText" and not the wording of its bubble.
                if (k > 0 && s[k - 1].op != "showText")
                    for (const auto& a : s[k - 1].args) after += " " + text(a);
            }
            marks.push_back(s[i].args.at(0).asInt());
        }
        EXPECT_EQ(marks, c.marks);
        if (!c.marks.empty()) {
            EXPECT_EQ(after, c.after);
        }
    }
}

TEST_F(GuideScripts, EveryBubbleTextFillsTheLinesItsFrameIsSizedFor) {
    velmora::sysfonts::load();
    auto font = velmora::sysfonts::sysfont20();
    ASSERT_TRUE(font);
    // Two heights, 90 and 96, both stand for two lines. A height that is not in this table fails
    // the test.
    const std::map<double, int> linesOfHeight = {{70, 1}, {90, 2}, {96, 2}, {116, 3}, {138, 4}, {158, 5}};
    // A single character gives the height of one line, the unit by which the wrapped texts are
    // divided.
    velmora::Text one(font, "字");
    double lineHeight = one.getSize()[1];
    int bubbles = 0;
    for (auto [id, count] : kSteps) {
        const guide::Script& s = guide::loadScript(id);
        // Begins at the second step because the frame is read from the step before the text.
        for (std::size_t i = 1; i < s.size(); ++i) {
            if (s[i].op != "showText") continue;
            SCOPED_TRACE(std::to_string(id) + " step " + std::to_string(i + 1));
            ASSERT_EQ(s[i - 1].op, "showScale9Mode") << "a text follows its frame";
            double height = s[i - 1].args.at(5).asNumber();
            ASSERT_TRUE(linesOfHeight.count(height)) << height;
            velmora::Text t(font, s[i].args.at(0).asString());
            // The text wraps at the width its own step asks for, argument 3. The frame's height is
            // argument 5 of the step before.
            t.setMaxWidth(s[i].args.at(3).asNumber());
            // Rounding absorbs small differences between the measured height and a whole multiple
            // of one line.
            int lines = static_cast<int>(std::lround(t.getSize()[1] / lineHeight));
            EXPECT_EQ(lines, linesOfHeight.at(height)) << s[i].args.at(0).asString();
            // rfind with position 0 matches only at the start, so this checks the prefix.
            EXPECT_EQ(s[i].args.at(0).asString().rfind("|cff10415d", 0), 0u) << "dark blue";
            ++bubbles;
        }
    }
    // Keeps the test from passing on an empty loop, should the operation's name no longer match.
    EXPECT_GT(bubbles, 60);
}

}  // namespace
