// Golden trace hashes of whole headless matches of the samples. The hashes
// were made by this code and their matches read once for plausibility; a
// change of play changes them, so they are updated with the change, after
// reading the new summary that the failure prints.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "match/Samples.hpp"
#include "scripts/core/headlessMatch.hpp"
#include "support/EngineFixture.hpp"

namespace {

namespace m = velmora::match;

std::string hex(std::uint64_t h) {
    char s[24];
    std::snprintf(s, sizeof s, "%016llx", static_cast<unsigned long long>(h));
    return s;
}

// Score, scorers, shots and restarts, for reading.
std::string summary(const m::HeadlessResult& r) {
    std::ostringstream out;
    out << r.score.first << ":" << r.score.second << " (" << r.result[0] << ")";
    for (int side = 0; side < 2; ++side) {
        out << (side ? " | opponent" : " | player") << " shots " << r.records[side].shoot << " steals "
            << r.records[side].steal << " fouls " << r.records[side].foul << " corners " << r.records[side].corner
            << " goals";
        for (const auto& g : r.records[side].goals) out << " " << g.name << "@" << g.time;
    }
    std::map<std::string, int> restarts;
    std::istringstream lines(r.traceText);
    for (std::string line; std::getline(lines, line);) {
        std::size_t at = line.find(" restart ");
        if (at != std::string::npos) ++restarts[line.substr(at + 9, line.find(' ', at + 9) - at - 9)];
    }
    out << " | restarts";
    for (const auto& [kind, n] : restarts) out << " " << kind << " " << n;
    out << " | steps " << r.steps << " entries " << r.traceEntries;
    return out.str();
}

class GoldenTest : public testsupport::EngineFixture {
protected:
    m::HeadlessResult run(const std::string& sample, m::MatchDebug config, std::uint64_t seed = 5) {
        m::MatchInput in = matchtest::sampleInput(sample);
        m::HeadlessOptions o;
        o.keepTraceText = true;
        return m::runHeadlessMatch(in, seed, config, m::SkillPolicy::never(), 1.0 / 60, o);
    }
};

m::MatchDebug rolled() {
    m::MatchDebug c = m::MatchDebug::desktop();
    c.debugRole = false;
    return c;
}

TEST_F(GoldenTest, TheSamplesPlayTheirPinnedMatches) {
    struct Case {
        const char* sample;
        m::MatchDebug config;
        const char* name;
        const char* hash;
    } cases[] = {
        // 3:1, RW 26:02, CF 38:12, LW 62:03 against 85:19; a goal kick and six kick-offs.
        {"offlinebattle", m::MatchDebug::desktop(), "desktop", "6a645a0ab361a878"},
        // 3:0, LM 10:40, LW 25:46, RW 38:29, two rolled shots saved or wide; the opponent never shoots.
        {"offlinebattle", rolled(), "debugRole off", "6105c03f48fce632"},
        // The desktop match but for its end: no skills, no end cut-in, no report.
        {"offlinebattle_pvp", m::MatchDebug::desktop(), "decided", "3698bce18d35fa89"},
    };
    for (const Case& c : cases) {
        m::HeadlessResult r = run(c.sample, c.config);
        ASSERT_TRUE(r.balanced) << c.name;
        EXPECT_EQ(hex(r.traceHash), c.hash) << c.name << ": " << summary(r);
    }
}

// The README quotes what a headless run of the desktop sample prints at its end.
TEST_F(GoldenTest, TheReadmesSampleLineIsWhatTheHeadlessRunPrints) {
    std::ifstream in(testsupport::sourceDir() / "README.md");
    std::stringstream text;
    text << in.rdbuf();
    std::string readme = text.str();
    // The quoted line: "match over: seed N, score A:B, trace" and 16 hex digits.
    const std::string head = "match over: seed ";
    auto at = readme.find(head);
    ASSERT_NE(at, std::string::npos) << "the README quotes no line of a match's end";
    auto traceAt = readme.find(", trace ", at);
    ASSERT_NE(traceAt, std::string::npos) << "the README's match line has no trace";
    std::string quoted = readme.substr(at, traceAt + 8 + 16 - at);
    std::uint64_t seed = std::stoull(readme.substr(at + head.size()));
    m::HeadlessResult r = run("offlinebattle", m::MatchDebug::desktop(), seed);
    std::string printed = "match over: seed " + std::to_string(seed) + ", score " + std::to_string(r.score.first) +
                          ":" + std::to_string(r.score.second) + ", trace " + hex(r.traceHash);
    EXPECT_EQ(quoted, printed);
}

TEST_F(GoldenTest, TheSameSeedInputConfigurationPolicyAndFrameLengthRepeatTheMatch) {
    m::HeadlessResult a = run("offlinebattle", m::MatchDebug::desktop());
    m::HeadlessResult b = run("offlinebattle", m::MatchDebug::desktop());
    EXPECT_EQ(a.traceHash, b.traceHash);
    EXPECT_EQ(a.traceText, b.traceText);
    EXPECT_EQ(a.steps, b.steps);
    EXPECT_EQ(a.music, (std::vector<std::string>{m::MatchScene::kMusic}));
    EXPECT_EQ(a.cues.front(), "battle_start");
    EXPECT_NE(std::find(a.cues.begin(), a.cues.end(), "battle_end"), a.cues.end());
    EXPECT_NE(std::find(a.cues.begin(), a.cues.end(), "battle_goal"), a.cues.end());
    // The desktop build's scene seed is the fixed one.
    EXPECT_EQ(m::sceneSeed(), 5u);
    // Another seed, configuration or frame length is another match.
    EXPECT_NE(run("offlinebattle", m::MatchDebug::desktop(), 6).traceHash, a.traceHash);
    EXPECT_NE(run("offlinebattle", rolled()).traceHash, a.traceHash);
    m::MatchInput in = matchtest::sampleInput("offlinebattle");
    EXPECT_NE(m::runHeadlessMatch(in, 5, m::MatchDebug::desktop(), m::SkillPolicy::never(), 1.0 / 30).traceHash,
              a.traceHash);
}

}  // namespace
