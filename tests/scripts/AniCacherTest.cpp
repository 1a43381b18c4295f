#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Files.hpp"
#include "engine/Image.hpp"
#include "kilnplugins/MotionFixtures.hpp"
#include "kilnplugins/sprite_ex.hpp"
#include "scripts/aniCacher.hpp"
#include "support/EngineFixture.hpp"
#include "support/TestImages.hpp"

namespace {

namespace cacher = velmora::aniCacher;
namespace mf = motionfixtures;
using velmora::Animation;

// A sheet of 8 × 8 frames in one row, written to data://sheets/<name>.plist.
std::string writeSheet(const std::string& name, const std::vector<std::string>& frames) {
    // Three frames give an image 24 wide and 8 high, and frame i starts at x = 8 * i.
    engine::Image img(static_cast<int>(frames.size()) * 8, 8);
    std::string entries;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        int x = static_cast<int>(i) * 8;
        // The first colour component rises by 20 a frame (40, 60, 80), so neighbours differ. It
        // wraps past 255 from the twelfth frame on, where 260 becomes 4.
        mf::fill(img, x, 0, 8, 8, {std::uint8_t(40 + 20 * i), 80, 160});
        // Zero offset, no rotation and a source rectangle as large as the source size describe an
        // untrimmed frame.
        entries += mf::key(frames[i]) + "<dict>" + mf::str("frame", "{{" + std::to_string(x) + ",0},{8,8}}") +
                   mf::str("offset", "{0,0}") + mf::key("rotated") + "<false/>" +
                   mf::str("sourceColorRect", "{{0,0},{8,8}}") + mf::str("sourceSize", "{8,8}") + "</dict>\n";
    }
    std::string doc = mf::plistDoc("<dict>" + mf::key("frames") + "<dict>\n" + entries + "</dict>" +
                                   mf::key("metadata") + "<dict>" + mf::key("format") + "<integer>2</integer>" +
                                   mf::str("realTextureFileName", name + ".png") + "</dict></dict>\n");
    engine::files::write("data://sheets/" + name + ".png", testsupport::pngBytes(img));
    engine::files::write("data://sheets/" + name + ".plist", doc);
    return "data://sheets/" + name + ".plist";
}

class AniCacherTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        uri = writeSheet("icons", {"glow_01.png", "glow_02.png", "star_01.png"});
    }
    // Seconds per frame of the named set, or -1 if there is no such set, which no expected delay
    // can equal.
    double delayOf(const Animation::Ptr& ani, const std::string& set) {
        const auto* e = ani->spriteSet()->set(ani->spriteSet()->find(set));
        return e ? e->delay : -1;
    }
    std::string uri;
};

TEST_F(AniCacherTest, OneAnimationPerUriAndRate) {
    auto at12 = cacher::getAni(uri, 12);
    auto at16 = cacher::getAni(uri, 16);
    ASSERT_TRUE(at12 && at16);
    EXPECT_NE(at12, at16) << "another rate is another animation";
    EXPECT_EQ(cacher::getAni(uri, 12), at12);
    EXPECT_EQ(cacher::getAni(uri, 16), at16);
    EXPECT_DOUBLE_EQ(delayOf(at12, "glow"), 1.0 / 12);

    // The frame name is one that icons has too, so only the uri sets the two requests apart.
    auto other = writeSheet("other", {"glow_01.png"});
    EXPECT_NE(cacher::getAni(other, 12), at12) << "another sheet at the same rate";
}

TEST_F(AniCacherTest, TheFirstRequestsFlagHoldsForItsUriAndRate) {
    struct Case {
        int first, second;
        bool stillFrames;  // every frame an action of its own
    };
    // Flag 0 leaves every frame an action of its own, 1 groups frames by the name before the
    // number. In {0, 1} the second request asks for grouping and still gets the still frames of
    // the first.
    const Case cases[] = {{0, 1, true}, {1, 0, false}, {0, 0, true}, {1, 1, false}};
    for (const auto& c : cases) {
        // Without this the animation of the first case would answer all the later ones.
        cacher::clear();
        auto first = cacher::getAni(uri, 12, c.first);
        auto second = cacher::getAni(uri, 12, c.second);
        EXPECT_EQ(second, first) << c.first << " then " << c.second;
        EXPECT_EQ(second->checkAction("glow_01.png"), c.stillFrames) << c.first << " then " << c.second;
        EXPECT_EQ(second->checkAction("glow"), !c.stillFrames) << c.first << " then " << c.second;
    }
}

TEST_F(AniCacherTest, NoRateMeansTwentyFour) {
    auto plain = cacher::getAni(uri);
    EXPECT_EQ(cacher::getAni(uri, 24), plain) << "kept under the key ending _24";
    EXPECT_NE(cacher::getAni(uri, 12), plain);
    EXPECT_DOUBLE_EQ(delayOf(plain, "glow"), 1.0 / 24);
    EXPECT_TRUE(plain->checkAction("glow")) << "grouped by default";
    EXPECT_EQ(plain->uri, "data://sheets/icons.plist");
}

TEST_F(AniCacherTest, ClearAndAnEngineResetMakeTheNextRequestBuildAgain) {
    auto before = cacher::getAni(uri, 12, 0);
    cacher::clear();
    // The flag changes from 0 to 1, so a kept animation would show in its actions as well as in
    // the pointer.
    auto after = cacher::getAni(uri, 12, 1);
    EXPECT_NE(after, before);
    EXPECT_TRUE(after->checkAction("glow")) << "the flag of the first request after the clear";

    engine::resetAll();
    EXPECT_NE(cacher::getAni(uri, 12), after) << "an engine reset empties it too";
}

TEST_F(AniCacherTest, AnUnreadableSheetThrowsAndLeavesNothingBehind) {
    const std::string later = "data://sheets/later.plist";
    EXPECT_THROW(cacher::getAni(later, 16), std::exception);
    engine::files::write(later, "<plist><dict><key>frames</key>");  // cut short
    EXPECT_THROW(cacher::getAni(later, 16), std::exception);
    EXPECT_THROW(cacher::getAniWithDirection(later), std::exception);

    // Replaces the broken plist under the same uri, so a failure remembered for that key would
    // show here.
    writeSheet("later", {"action_01.png", "action_02.png"});
    Animation::Ptr ani;
    ASSERT_NO_THROW(ani = cacher::getAni(later, 16)) << "the failures were not kept";
    EXPECT_TRUE(ani->checkAction("action"));
    EXPECT_NO_THROW(cacher::getAniWithDirection(later));
}

TEST_F(AniCacherTest, TheDirectedAnimationIsKeptUnderTheUriAlone) {
    // Only down, up and the three left-hand facings have frames; the other three directions have
    // to come from these.
    auto walk = writeSheet("walk", {"run_down_01.png", "run_leftdown_01.png", "run_left_01.png", "run_leftup_01.png",
                                    "run_up_01.png", "run_left_02.png"});
    auto directed = cacher::getAniWithDirection(walk, 12);
    ASSERT_TRUE(directed);
    EXPECT_EQ(cacher::getAniWithDirection(walk, 24), directed) << "the rate is not part of its key";
    EXPECT_NE(cacher::getAni(walk, 12), directed);
    EXPECT_FALSE(cacher::getAni(walk, 12)->directions());
    ASSERT_TRUE(directed->directions());
    ASSERT_EQ(directed->directions()->size(), 8u);

    // The right-hand directions play the left-hand sets mirrored.
    struct Case {
        double x, y;
        const char* set;
        bool mirrored;
    };
    // y grows downwards, so {0, 1} faces down. {1, -1} is up and to the right, and plays
    // run_leftup flipped.
    const Case cases[] = {{0, 1, "run_down", false},     {-1, 1, "run_leftdown", false}, {-1, 0, "run_left", false},
                          {-1, -1, "run_leftup", false}, {0, -1, "run_up", false},       {1, 1, "run_leftdown", true},
                          {1, 0, "run_left", true},      {1, -1, "run_leftup", true}};
    auto agent = eng().root()->newAgent();
    for (const auto& c : cases) {
        auto sprite = std::dynamic_pointer_cast<velmora::DSprite>(velmora::animation::newSpriteWith(agent, directed));
        ASSERT_TRUE(sprite);
        // The facing is set before the action, so the plain name "run" resolves to the set of that
        // facing, such as run_left.
        sprite->setDirection(c.x, c.y);
        sprite->changeAction(std::string("run"));
        EXPECT_EQ(sprite->currentName(), c.set) << c.x << "," << c.y;
        EXPECT_EQ(sprite->flipX(), c.mirrored) << c.x << "," << c.y;
    }
}

}  // namespace
