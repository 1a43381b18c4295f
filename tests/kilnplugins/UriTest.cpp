#include "kilnplugins/uri.hpp"

#include <gtest/gtest.h>

#include "engine/Files.hpp"
#include "support/EngineFixture.hpp"

namespace {

namespace uri = velmora::uri;
using Pair = std::pair<std::string, std::string>;

// An address is absolute when it starts with a slash or with a non-empty protocol name followed by
// "://". A leading "@" makes it relative, and a drive letter alone does not count.
TEST(Uri, Isabs) {
    EXPECT_TRUE(uri::isabs("/a"));
    EXPECT_TRUE(uri::isabs("res://a"));
    EXPECT_TRUE(uri::isabs("x9://"));
    EXPECT_FALSE(uri::isabs("@data://options.dat"));
    EXPECT_FALSE(uri::isabs("C:/dir/file"));
    EXPECT_FALSE(uri::isabs("a/b"));
    EXPECT_FALSE(uri::isabs("://a"));
}

TEST(Uri, SplitProtocolAndArchive) {
    auto p = uri::splitprotocol("@data://cache/a");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->head, "@data");
    EXPECT_EQ(p->separator, "://");
    EXPECT_EQ(p->tail, "cache/a");
    // The cut is made at the first "://", so the second one stays in the tail. The head is only
    // the unbroken name right before it: the space and the hyphen end it, leaving "res".
    auto q = uri::splitprotocol("x y-res://a://b");
    ASSERT_TRUE(q);
    EXPECT_EQ(q->head, "res");
    EXPECT_EQ(q->tail, "a://b");
    EXPECT_FALSE(uri::splitprotocol("a/b"));
    EXPECT_FALSE(uri::splitprotocol("-://a"));

    // With two "##" marks the last one is the cut, and the mark itself appears in neither half.
    auto a = uri::splitarchieve("res://a.zip##x##/b");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->head, "res://a.zip##x");
    EXPECT_EQ(a->tail, "/b");
    EXPECT_FALSE(uri::splitarchieve("res://a"));
}

TEST(Uri, Normalize) {
    const std::vector<Pair> cases = {
        {"", "."},
        {".", "."},
        {"..", ".."},
        {"a/./b/../c", "a/c"},
        {"../a", "../a"},
        {"a/..", "."},
        {"a/../..", ".."},
        {"../../a/../b", "../../b"},
        {"/../a", "/a"},
        {"res://a/../../b", "res://b"},
        {"res://a/", "res://a"},
        {"res://a//b", "res://a/b"},
        {"res://", "res://"},
        {"res://x/../y.zip##/a/./b", "res://y.zip##/a/b"},
        {"@data://cache/./a/../b.png", "@data://cache/b.png"},
        {"file:///home/u/../v", "file:///home/v"},
        {"file:///../v", "file:///v"},
        {"file://C:/a/../../b", "file://C:/b"},
        {"a/b/../../../c", "../c"},
        {"/a/b/../..", "/"},
        {"res://a/b/../../../c/./d", "res://c/d"},
        {"./../a/..", ".."},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(uri::normalize(in), out) << in;
}

TEST(Uri, JoinAndNormjoin) {
    EXPECT_EQ(uri::join("a", "b"), "./a/b");
    EXPECT_EQ(uri::join("res://", "a/b"), "res:///a/b");
    EXPECT_EQ(uri::normjoin("res://", "a/b"), "res://a/b");
    EXPECT_EQ(uri::join("res://a", "data://b", "c"), "data://b/c");
    EXPECT_EQ(uri::join("res://a/b", "/c"), "res://c");
    EXPECT_EQ(uri::join("/a", "b"), "/a/b");
    EXPECT_EQ(uri::normjoin("data://cache", "x/../y.png"), "data://cache/y.png");
    // "@" URIs are relative parts: callers put the "@" in front of the joined result.
    EXPECT_EQ(uri::join("res://a", "@data://b"), "res://a/@data://b");
}

TEST(Uri, Split) {
    const std::vector<std::pair<std::string, Pair>> cases = {
        {"a/b", {"a", "b"}},
        {"a//b", {"a", "b"}},
        {"/a", {"/", "a"}},
        {"res://a/b", {"res://a", "b"}},
        {"res://a", {"res://", "a"}},
        {"res://", {"res://", ""}},
        {"a/", {"a", ""}},
        {"a", {"", "a"}},
        {"res://a.zip##/b", {"res://a.zip##/", "b"}},
        {"@data://cache/a/b.png", {"@data://cache/a", "b.png"}},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(uri::split(in), out) << in;
        EXPECT_EQ(uri::dirname(in), out.first) << in;
        EXPECT_EQ(uri::basename(in), out.second) << in;
    }
}

// Only a dot in the last component counts, and it must have something after it, so "name." has no
// extension. Unlike Python's splitext, a leading dot does start one: ".hidden" is all extension.
// Both halves put together give the input back.
TEST(Uri, Splitext) {
    const std::vector<std::pair<std::string, Pair>> cases = {
        {"a/b.png", {"a/b", ".png"}},
        {"a.tar.gz", {"a.tar", ".gz"}},
        {"a.b/c", {"a.b/c", ""}},
        {"name.", {"name.", ""}},
        {"res://x/.hidden", {"res://x/", ".hidden"}},
        {"a.zip##b", {"a.zip##b", ""}},
        {"noext", {"noext", ""}},
        {".", {".", ""}},
        {"", {"", ""}},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(uri::splitext(in), out) << in;
        EXPECT_EQ(uri::extension(in), out.second) << in;
    }
}

TEST(Uri, AbsoluteAndReluri) {
    const std::vector<Pair> abs = {{"a/b.png", "res://a/b.png"}, {"/a/b.png", "res://a/b.png"},
                                   {"res://x/./y", "res://x/y"}, {"data://a/../b", "data://b"},
                                   {"../a", "res://a"},          {"data://cache/x", "data://cache/x"}};
    for (const auto& [in, out] : abs) EXPECT_EQ(uri::absolute(in, 2), out) << in;

    EXPECT_EQ(uri::reluri("res://a/b.png"), "a/b.png");
    EXPECT_EQ(uri::reluri("a/b.png"), "a/b.png");
    EXPECT_EQ(uri::reluri("res://"), ".");
    EXPECT_EQ(uri::reluri("data://x"), "data://x");
    // The second argument is taken as a directory, not as a file in one: from a/x one step up
    // reaches a, and b/c follows.
    EXPECT_EQ(uri::reluri("res://a/b/c", "res://a/x"), "../b/c");
    EXPECT_EQ(uri::reluri("res://", "res://a/b"), "../..");
    EXPECT_EQ(uri::reluri("res://a/x", "res://a/x"), ".");
}

class UriFiles : public testsupport::EngineFixture {};

TEST_F(UriFiles, MkdirRecursivelyCreatesAncestorsAndWorksOnMarkedUris) {
    EXPECT_TRUE(uri::mkdirRecursively("data://a/b/c"));
    EXPECT_TRUE(engine::files::isDirectory("data://a/b/c"));
    EXPECT_TRUE(uri::mkdirRecursively("@data://cache/x/y"));
    EXPECT_TRUE(engine::files::isDirectory("data://cache/x/y"));
    // An existing directory is fine; a path that climbs out of its root is not.
    EXPECT_TRUE(uri::mkdirRecursively("data://a/b"));
    EXPECT_FALSE(uri::mkdirRecursively("data://../../outside"));
    EXPECT_FALSE(uri::mkdirRecursively("relative"));
}

}  // namespace
