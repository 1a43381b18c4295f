#include "engine/Files.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/Engine.hpp"
#include "support/EngineFixture.hpp"

namespace {

using testsupport::EngineFixture;
namespace files = engine::files;
class FilesTest : public EngineFixture {};

TEST_F(FilesTest, WriteReadExistsAndDirectories) {
    EXPECT_FALSE(files::exists("data://a/b.txt"));
    // The explicit length keeps the zero byte, which a plain literal would end at. The write also
    // creates the folder a.
    EXPECT_TRUE(files::write("data://a/b.txt", std::string("x\0y", 3)));
    EXPECT_EQ(*files::read("data://a/b.txt"), std::string("x\0y", 3));
    EXPECT_TRUE(files::isDirectory("data://a"));
    EXPECT_TRUE(files::makeDirectory("data://c/d"));
    EXPECT_EQ(files::list("data://"), (std::vector<std::string>{"a", "c"}));
    EXPECT_FALSE(files::read("data://missing").has_value());
    // A folder reads as no value, just as a missing file does.
    EXPECT_FALSE(files::read("data://a").has_value());
}

TEST_F(FilesTest, AtomicWriteLeavesNoTemporaryAndReplaces) {
    ASSERT_TRUE(files::write("data://f", "old"));
    ASSERT_TRUE(files::write("data://f", "new"));
    EXPECT_EQ(*files::read("data://f"), "new");
    EXPECT_EQ(files::list("data://"), (std::vector<std::string>{"f"}));
}

// A write killed half way leaves its temporary in the root's folder of
// temporaries, which no URI reaches; the next start removes it, and keeps
// those of a process still writing.
TEST_F(FilesTest, TemporariesOfAKilledWriterGoAtTheNextStart) {
    namespace fs = std::filesystem;
    ASSERT_TRUE(files::write("data://cache/x.png", "whole"));
    fs::path partial = dataDir() / ".velmora-partial";
    ASSERT_TRUE(fs::is_directory(partial));
    EXPECT_TRUE(fs::is_empty(partial));
    // Names begin with the writer's process id. 2147483646 is above the highest id Linux gives
    // out, while the parent of this test process is running, so one counts as dead and the other
    // as living.
    const std::string dead = "2147483646-1", living = std::to_string(::getppid()) + "-7";
    for (const auto& name : {dead, living}) std::ofstream(partial / name) << std::string(1000, 'h');
    EXPECT_FALSE(files::exists("data://.velmora-partial/" + dead));
    // This path stays inside the root after the .. is resolved, and must be refused all the same.
    EXPECT_FALSE(files::read("@data://cache/../.velmora-partial/" + dead));
    EXPECT_EQ(files::list("data://"), (std::vector<std::string>{"cache"}));
    files::setDataRoot(dataDir());  // as the client does when it starts
    EXPECT_FALSE(fs::exists(partial / dead));
    EXPECT_TRUE(fs::exists(partial / living));
    EXPECT_EQ(*files::read("data://cache/x.png"), "whole");
    fs::remove(partial / living);
    // With no temporary left to keep, setting the root removes the folder itself too.
    files::setDataRoot(dataDir());
    EXPECT_FALSE(fs::exists(partial));
}

TEST_F(FilesTest, PathsCannotLeaveTheirRoot) {
    EXPECT_FALSE(files::localPath("data://../x").has_value());
    // One step down and two up ends above the root; the next path, one down and one up, ends at x
    // inside it. What counts is where the path ends, not whether it contains a .. part.
    EXPECT_FALSE(files::localPath("data://a/../../x").has_value());
    EXPECT_TRUE(files::localPath("data://a/../x").has_value());
    EXPECT_FALSE(files::localPath("http://host/x").has_value());
    EXPECT_FALSE(files::write("data://../escape", "x"));
}

TEST(Random, SameSeedSameDrawsAndRangesHold) {
    engine::Random a(42), b(42);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(a.next64(), b.next64());
    engine::Random r(7);
    for (int i = 0; i < 1000; ++i) {
        auto v = r.range(-3, 3);
        EXPECT_GE(v, -3);
        EXPECT_LE(v, 3);
        double d = r.real();
        EXPECT_GE(d, 0.0);
        EXPECT_LT(d, 1.0);
    }
    // Draws of seed 5 are pinned: a standard-library change must not move them.
    engine::Random five(5);
    // Each draw moves the generator on, so the same call gives 43 and then 29.
    EXPECT_EQ(five.range(1, 100), 43);
    EXPECT_EQ(five.range(1, 100), 29);
}

}  // namespace
