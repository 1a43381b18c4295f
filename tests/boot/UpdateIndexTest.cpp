/*
 * Pins the text format of the update index: lines of a revision, a space and a path, closed by an
 * end line without which parse yields nothing. It also checks that parse reads back what write
 * produced, that parseEntries takes lines without an end line and drops bad ones, and which paths
 * count as plain and relative.
 */
#include "prelauncher/updateIndex.hpp"

#include <gtest/gtest.h>

namespace {

using namespace velmora::updateIndex;

TEST(UpdateIndex, ReadsEntriesUpToTheEndLine) {
    auto idx = parse("3 a.png\n7 dir/with space.json\r\n3 a.png\n0 *end*\n9 ignored\n");
    ASSERT_TRUE(idx);
    EXPECT_EQ(idx->size(), 2u);
    EXPECT_EQ(idx->at("a.png"), 3);
    EXPECT_EQ(idx->at("dir/with space.json"), 7);
}

TEST(UpdateIndex, WithoutTheEndLineThereIsNoIndex) {
    EXPECT_FALSE(parse(""));
    EXPECT_FALSE(parse("3 a.png\n"));
    EXPECT_FALSE(parse("3 a.png\n0 *end"));  // cut inside the end line
    EXPECT_TRUE(parse("3 a.png\n0 *end*"));  // a final end line without its line feed is whole
}

TEST(UpdateIndex, WriteReadsBackAndJournalLinesKeepTheLastRevision) {
    Index idx{{"b", 2}, {"a b", 10}};
    EXPECT_EQ(parse(write(idx)), idx);
    auto j = parseEntries("5 x\n7 x\nbad line\n");
    ASSERT_EQ(j.size(), 2u);
    Index replay;
    // Entries come in line order, so assigning by path lets the later line win: x is stored as 5,
    // then replaced by 7.
    for (auto& e : j) replay[e.path] = e.revision;
    EXPECT_EQ(replay.at("x"), 7);
}

TEST(UpdateIndex, OnlyPlainRelativePathsAreSafe) {
    struct Case {
        const char* path;
        bool safe;
    } cases[] = {
        {"launcher/main.png", true},
        {"a b/c.json", true},
        {"/etc/passwd", false},
        {"../x", false},
        {"a/../../x", false},
        {"a//b", false},
        {"http://h/x", false},
        {"a##b", false},
        {"a\\b", false},
        {"", false},
        {"./a", false},
        {"a\tb", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isPlainRelativePath(c.path), c.safe) << c.path;
}

}  // namespace
