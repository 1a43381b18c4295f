/*
 * Checks the club logo table and the random team-name maker against the shipped word lists. The
 * lists are read directly from the same table the maker uses, so each proposal can be split back
 * into one entry of each list. Every possible pair is held to the name rule, and a seeded run then
 * checks that an entry listed twice is drawn about twice as often. The last test swaps in broken
 * lists, which must be logged and give an empty name.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/DataTables.hpp"
#include "engine/Files.hpp"
#include "kilnplugins/lang_ex.hpp"
#include "scripts/getRandomName.hpp"
#include "scripts/teamIcon.hpp"
#include "support/EngineFixture.hpp"

namespace {

class TeamNamesTest : public testsupport::EngineFixture {};

// The team-name rule of the text entry: 2 to 6 characters, each a CJK
// ideograph from U+4E00 to U+9FBF, an ASCII digit or an ASCII letter.
bool nameRuleHolds(const std::string& name) {
    // Length is counted in characters, not bytes: 北京FC is 8 bytes in UTF-8 but 4 characters, so it
    // passes.
    auto points = velmora::utf8_2_unicode(name);
    if (points.size() < 2 || points.size() > 6) return false;
    for (auto c : points) {
        bool cjk = c >= 0x4E00 && c <= 0x9FBF;
        bool ascii = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!cjk && !ascii) return false;
    }
    return true;
}

std::vector<std::string> words(const char* member) {
    std::vector<std::string> out;
    for (const auto& v : engine::tables::load(velmora::getRandomName::kTable).get(member).asTable()->listPart())
        out.push_back(v.asString());
    return out;
}

TEST_F(TeamNamesTest, TheLogoTableByIndex) {
    EXPECT_EQ(velmora::teamIcon::count(), 7);
    for (int i = 1; i <= 7; ++i) {
        auto uri = velmora::teamIcon::logo(i);
        ASSERT_TRUE(uri) << i;
        EXPECT_EQ(*uri, "res://res/teamicon/bg_login_found_LOGO_" + std::to_string(i) + ".png");
        EXPECT_TRUE(engine::files::exists(*uri)) << *uri;
    }
    EXPECT_FALSE(velmora::teamIcon::logo(0));
    EXPECT_FALSE(velmora::teamIcon::logo(8));
}

TEST_F(TeamNamesTest, EveryPairOfTheListsPassesTheNameRule) {
    auto first = words("first"), second = words("second");
    EXPECT_EQ(first.size(), 78u);
    EXPECT_EQ(second.size(), 86u);
    for (const auto* list : {&first, &second}) {
        std::map<std::string, int> seen;
        for (const auto& w : *list) ++seen[w];
        int twice = 0;
        for (const auto& [w, n] : seen) twice += n == 2;
        // One distinct word fewer than entries means exactly one repeat, and the count below
        // confirms it is a single word listed twice.
        EXPECT_EQ(seen.size(), list->size() - 1) << "one entry listed twice";
        EXPECT_EQ(twice, 1);
    }
    EXPECT_NE(std::find(second.begin(), second.end(), "FC"), second.end()) << "the club abbreviation";
    for (const auto& a : first)
        for (const auto& b : second) {
            auto n = velmora::utf8_2_unicode(a + b).size();
            EXPECT_TRUE(n >= 4 && n <= 6 && nameRuleHolds(a + b)) << a + b;
        }
}

TEST_F(TeamNamesTest, ProposalsAreOneOfEachAndAListedTwiceEntryComesUpTwiceAsOften) {
    auto first = words("first"), second = words("second");
    std::map<std::string, int> count;
    for (const auto& w : first) ++count[w];
    // The last entry serves as the word listed once. The ratio below only means something while
    // that entry is not the repeated one.
    std::string twice, once = first.back();
    for (const auto& [w, n] : count)
        if (n == 2) twice = w;
    // A fixed seed makes the draws the same on each run, so the ratio check cannot fail by chance.
    eng().random().setSeed(1234);
    auto make = velmora::getRandomName::load();
    std::map<std::string, int> drawn;
    // 78 entries at 400 draws each is 31200, so a single entry comes up about 400 times and the
    // repeated one about 800.
    const int draws = 78 * 400;
    for (int i = 0; i < draws; ++i) {
        std::string name = make();
        ASSERT_TRUE(nameRuleHolds(name)) << name;
        bool split = false;
        for (const auto& a : first)
            if (name.rfind(a, 0) == 0 &&
                std::find(second.begin(), second.end(), name.substr(a.size())) != second.end()) {
                ++drawn[a];
                split = true;
                break;
            }
        ASSERT_TRUE(split) << name << " is a place and a team word";
    }
    double ratio = double(drawn[twice]) / drawn[once];
    // The expected ratio is 800 / 400 = 2; the bounds leave room for random spread but rule out
    // equal odds.
    EXPECT_GT(ratio, 1.6) << twice << " against " << once;
    EXPECT_LT(ratio, 2.5);
}

TEST_F(TeamNamesTest, UnreadableOrMisshapenListsAreReportedAndProposeNothing) {
    engine::files::setResRoot(dataDir());
    ASSERT_TRUE(engine::files::makeDirectory("data://settings"));
    // The position in a report counts from 1: in ["FC", 5] the number is entry 2.
    struct Case {
        const char* text;
        const char* reported;
    } cases[] = {{R"({"first": ["北京"], "second": ["FC", 5]})", "settings.teamName.second[2]: expected a text"},
                 {R"({"first": []})", "settings.teamName.first"},
                 {R"({"first": )", "is damaged"}};
    for (const auto& c : cases) {
        // The reset comes first in each round so that no list loaded earlier is reused, and both
        // roots are then set again.
        engine::resetAll();
        engine::files::setDataRoot(dataDir());
        engine::files::setResRoot(dataDir());
        ASSERT_TRUE(engine::files::write("data://settings/teamName.json", c.text));
        clearLog();
        auto make = velmora::getRandomName::load();
        EXPECT_EQ(make(), "") << c.text;
        EXPECT_TRUE(logContains("res://settings/teamName.json")) << c.text;
        EXPECT_TRUE(logContains(c.reported)) << c.text;
    }
}

}  // namespace
