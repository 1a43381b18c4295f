/*
 * Checks plist::loadPlistSheet, which turns a sprite sheet description into numbered frames and
 * named frame sets. The small string helpers nest into one another to build the plist text, put()
 * writes it below the fixture's resource root, and the tests load it back by name and compare the
 * result. Frame numbers start at 1 while the frames vector starts at 0, so frame 5 is frames[4]. A
 * file must be in place before the load that reads it, and a description still held by an earlier
 * result is reused.
 */
#include <gtest/gtest.h>

#include "engine/Files.hpp"
#include "engine/Screen.hpp"
#include "kilnplugins/BplistBuilder.hpp"
#include "kilnplugins/plist.hpp"
#include "kilnplugins/resourceFilter.hpp"
#include "support/EngineFixture.hpp"

namespace {

using engine::Value;
namespace plist = velmora::plist;
namespace rf = velmora::resourceFilter;

std::string doc(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">" +
           body + "</plist>";
}

// Key and value go in unescaped, so neither may hold & or <.
std::string str(const std::string& k, const std::string& v) { return "<key>" + k + "</key><string>" + v + "</string>"; }

// The rectangles, offset and size stay plain text such as {{0,0},{32,30}}, position before extent,
// so a test can also pass a broken one like {1}.
std::string frame(const std::string& name, const std::string& rect, bool rotated, const std::string& offset,
                  const std::string& color, const std::string& size) {
    return "<key>" + name + "</key><dict>" + str("frame", rect) + "<key>rotated</key>" +
           (rotated ? "<true/>" : "<false/>") + str("offset", offset) + str("sourceColorRect", color) +
           str("sourceSize", size) + "</dict>";
}

// An empty meta still writes a metadata dictionary, which matters because a sheet without that key
// is refused.
std::string sheet(const std::string& frames, const std::string& meta) {
    return doc("<dict><key>frames</key><dict>" + frames + "</dict><key>metadata</key><dict>" + meta + "</dict></dict>");
}

class PlistSheet : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::files::setResRoot(dataDir() / "pkg");
    }
    // ASSERT_TRUE needs a void function and returns only from put(): a failed write is recorded,
    // but the calling test goes on.
    static void put(const std::string& uri, const std::string& text) { ASSERT_TRUE(engine::files::write(uri, text)); }
};

// The document order here differs from the byte order of the names, so numbering by position in
// the file would not pass.
const std::string kFrames = frame("hero_walk_01.png", "{{0,0},{32,30}}", false, "{0,0}", "{{1,2},{32,30}}", "{34,34}") +
                            frame("walk_2.png", "{{40,0},{62,60}}", true, "{2,-3}", "{{1,2},{62,60}}", "{66,64}") +
                            frame("walk_10.png", "{{0,40},{8,8}}", false, "{0,0}", "{{0,0},{8,8}}", "{8,8}") +
                            frame("run-fast_03.png", "{{0,50},{8,8}}", false, "{0,0}", "{{0,0},{8,8}}", "{8,8}") +
                            frame("idle.png", "{{0,60},{8,8}}", false, "{0,0}", "{{0,0},{8,8}}", "{8,8}");

TEST_F(PlistSheet, FrameRowsNumbersAndSets) {
    put("res://sheets/hero.plist", sheet(kFrames, str("realTextureFileName", "hero_tex.png")));
    // Rates are looked up by set name; idle has no entry and gets the default of 24 frames a
    // second.
    Value fps = Value::table();
    fps.set("walk", 12);
    auto s = plist::loadPlistSheet("sheets/hero.plist", fps);
    // The texture name in the metadata is taken relative to the sheet's own directory.
    EXPECT_EQ(s.texture, "res://sheets/hero_tex.png");
    // Byte order: walk_10 before walk_2, numbers from 1.
    EXPECT_EQ(
        s.frameMap,
        (std::map<std::string, int>{
            {"hero_walk_01.png", 1}, {"idle.png", 2}, {"run-fast_03.png", 3}, {"walk_2.png", 5}, {"walk_10.png", 4}}));
    ASSERT_EQ(s.frames.size(), 5u);
    const auto& plain = s.frames[0];
    // The draw box agrees with the colour rectangle measured from the middle of the source size: 1
    // - 34/2 = -16 and 2 - 34/2 = -15.
    EXPECT_EQ((std::vector<double>{plain.left, plain.top, plain.right, plain.bottom, plain.drawLeft, plain.drawTop,
                                   plain.drawRight, plain.drawBottom, plain.width, plain.height}),
              (std::vector<double>{0, 0, 32, 30, -16, -15, 16, 15, 34, 34}));
    EXPECT_EQ(plain.rotation, 0);
    // The rotated 62 x 60 frame is 60 wide and 62 high in the texture.
    const auto& rot = s.frames[4];
    // Width and height change places: right is 40 + 60 = 100, bottom is 0 + 62 = 62, and the
    // source size {66,64} comes out as 64 by 66.
    EXPECT_EQ((std::vector<double>{rot.left, rot.top, rot.right, rot.bottom, rot.drawLeft, rot.drawTop, rot.drawRight,
                                   rot.drawBottom, rot.width, rot.height}),
              (std::vector<double>{40, 0, 100, 62, -36, -32, 24, 30, 64, 66}));
    EXPECT_EQ(rot.rotation, 5);

    ASSERT_EQ(s.sets.size(), 3u);
    EXPECT_EQ(s.sets[0].name, "walk");
    // The set name is the word before the final number, without hero_ or run-, so frames 1, 4 and
    // 5 share walk. Sets follow their lowest frame number.
    EXPECT_EQ(s.sets[0].frames, (std::vector<int>{1, 4, 5}));
    EXPECT_DOUBLE_EQ(s.sets[0].delay, 1.0 / 12);
    EXPECT_EQ(s.sets[1].name, "idle");
    EXPECT_DOUBLE_EQ(s.sets[1].delay, 1.0 / 24);
    EXPECT_EQ(s.sets[2].name, "fast");
    EXPECT_EQ(s.sets[2].frames, (std::vector<int>{3}));
}

TEST_F(PlistSheet, FlagsArraysAndTheSecondForm) {
    std::string second = "<key>b_1.png</key><dict>" + str("textureRect", "{{4, 6},{10, 12}}") +
                         str("spriteColorRect", "{{1,1},{8,10}}") + str("spriteSourceSize", "{10,12}") + "</dict>";
    put("res://s/two.plist", sheet(second, ""));
    auto one = plist::loadPlistSheet("res://s/two.plist", 30, 0);
    // With no texture named in the metadata, the sheet's own name with .png is used.
    EXPECT_EQ(one.texture, "res://s/two.png");
    ASSERT_EQ(one.frames.size(), 1u);
    // A missing rotated key leaves the rotation unset, whereas an explicit false gives 0.
    EXPECT_FALSE(one.frames[0].rotation.has_value());
    EXPECT_EQ(one.frames[0].right, 14);
    EXPECT_EQ(one.frames[0].drawLeft, -4);
    ASSERT_EQ(one.sets.size(), 1u);
    EXPECT_EQ(one.sets[0].name, "b_1.png");
    // With 0 as the third argument the frame forms a set under its full file name, listed twice
    // with a delay of 1, and the rate of 30 has no effect.
    EXPECT_EQ(one.sets[0].frames, (std::vector<int>{1, 1}));
    EXPECT_EQ(one.sets[0].delay, 1);
    EXPECT_DOUBLE_EQ(plist::loadPlistSheet("res://s/two.plist", 30).sets[0].delay, 1.0 / 30);
    EXPECT_TRUE(plist::loadPlistSheet("res://s/two.plist", {}, 2).sets.empty());

    put("res://sheets/hero.plist", sheet(kFrames, ""));
    Value array = Value::table();
    // An explicit list gives the set's frames in its own order: walk_2.png is 5 and idle.png is 2.
    array.set("attack", Value::list({"walk_2.png", "idle.png"}));
    // This entry has a number for its key and an empty table for its value, and it adds no set.
    array.set(5, Value::table());
    auto picked = plist::loadPlistSheet("sheets/hero.plist", {}, 1, array);
    ASSERT_EQ(picked.sets.size(), 1u);
    EXPECT_EQ(picked.sets[0].name, "attack");
    EXPECT_EQ(picked.sets[0].frames, (std::vector<int>{5, 2}));
    array.set("bad", Value::list({"missing.png"}));
    EXPECT_THROW(plist::loadPlistSheet("sheets/hero.plist", {}, 1, array), plist::PlistError);
}

TEST_F(PlistSheet, MalformedDescriptionsFail) {
    put("res://m/nometa.plist", doc("<dict><key>frames</key><dict/></dict>"));
    EXPECT_THROW(plist::loadPlistSheet("m/nometa.plist"), plist::PlistError);
    put("res://m/rect.plist", sheet(frame("a.png", "{{0,0},{-1,2}}", false, "{0,0}", "{{0,0},{1,1}}", "{1,1}"), ""));
    EXPECT_THROW(plist::loadPlistSheet("m/rect.plist"), plist::PlistError);
    put("res://m/size.plist", sheet(frame("a.png", "{{0,0},{1,2}}", false, "{0,0}", "{{0,0},{1,1}}", "{1}"), ""));
    EXPECT_THROW(plist::loadPlistSheet("m/size.plist"), plist::PlistError);
    EXPECT_THROW(plist::loadPlistSheet("m/none.plist"), plist::PlistError);
    // A binary description whose dictionary holds itself: refused, and emptied so that it does not leak.
    testsupport::BplistBuilder loop;
    // Object 0 is a dictionary whose key is object 1, the string "frames", and whose value is
    // object 0 again.
    loop.dict({1}, {0});
    loop.str("frames");
    put("res://m/loop.plist", loop.build());
    try {
        plist::loadPlistSheet("m/loop.plist");
        ADD_FAILURE() << "a sheet that holds itself was read";
    } catch (const plist::PlistError& e) {
        EXPECT_NE(std::string(e.what()).find("refers to itself"), std::string::npos) << e.what();
    }
}

TEST_F(PlistSheet, ScaledVariantsAreDividedByTheirScale) {
    rf::setContentScaleSuffixFilter({{"@2x", 2}});
    engine::screen::setContentScale(2);
    // Only the @2x file exists, so asking for hd/a.plist has to find it through the suffix filter.
    put("res://hd/a@2x.plist",
        sheet(frame("a.png", "{{0,0},{64,32}}", false, "{0,0}", "{{0,0},{64,32}}", "{64,32}"), ""));
    put("res://hd/a.png", "packaged");
    auto s = plist::loadPlistSheet("hd/a.plist");
    ASSERT_EQ(s.frames.size(), 1u);
    // Description scale 2; the texture has no 2x variant, so its scale is 1.
    EXPECT_EQ(s.frames[0].width, 32);
    EXPECT_EQ(s.frames[0].right, 64);
    put("res://hd/a@2x.png", "hd");
    // Now the texture has scale 2 as well, so its right edge becomes 64 / 2 = 32.
    EXPECT_EQ(plist::loadPlistSheet("hd/a.plist").frames[0].right, 32);
}

TEST_F(PlistSheet, DescriptionsAreSharedWhileInUse) {
    put("res://c/x.plist", sheet(kFrames, ""));
    auto first = plist::loadPlistSheet("c/x.plist");
    put("res://c/x.plist", sheet(frame("z.png", "{{0,0},{1,1}}", false, "{0,0}", "{{0,0},{1,1}}", "{1,1}"), ""));
    // first still holds the description, so the longer spelling of the same name yields the old
    // five frames although the file now has one.
    auto again = plist::loadPlistSheet("res://c/x.plist");
    EXPECT_EQ(again.description, first.description);
    EXPECT_EQ(again.frames.size(), 5u);
    // Both results must let go before the changed file is read.
    first = {};
    again = {};
    EXPECT_EQ(plist::loadPlistSheet("c/x.plist").frames.size(), 1u);
}

}  // namespace
