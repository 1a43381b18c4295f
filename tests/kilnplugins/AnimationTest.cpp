#include <gtest/gtest.h>

#include "kilnplugins/MotionFixtures.hpp"
#include "kilnplugins/animation.hpp"
#include "kilnplugins/cacheManager.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/sprite_ex.hpp"
#include "support/EngineFixture.hpp"

namespace {

using velmora::Animation;
using velmora::DirectionTable;
using velmora::DSprite;
using velmora::ScriptError;
namespace animation = velmora::animation;

// The match's eight directions from five drawn sets, y growing downward.
DirectionTable matchTable() {
    return {{0, 1, "DD"},  {-1, 1, "LD"},      {-1, 0, "LL"},      {-1, -1, "LU"},
            {0, -1, "UU"}, {1, 1, "LD", true}, {1, 0, "LL", true}, {1, -1, "LU", true}};
}

class AnimationTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        uri = motionfixtures::heroSheet();
        agent = eng().root()->newAgent();
    }
    // Frames of a quarter second: four frames a second step one frame each.
    void quarters(int n) { frames(n, 0.25); }
    Animation::Ptr directed() { return Animation::newWithPlist(uri, 4)->WithDirections(matchTable()); }
    std::shared_ptr<DSprite> dsprite(const Animation::Ptr& ani, const velmora::SpriteAction& action) {
        return std::dynamic_pointer_cast<DSprite>(animation::newSpriteWith(agent, ani, action));
    }
    std::string uri;
    engine::Agent::Ptr agent;
};

TEST_F(AnimationTest, ReadsOncePerSheetAndFlag) {
    auto slow = Animation::newWithPlist(uri, 12);
    auto fast = Animation::newWithPlist(uri, 24);
    int run = slow->spriteSet()->find("Run_DD");
    ASSERT_NE(run, 0);
    EXPECT_DOUBLE_EQ(slow->spriteSet()->set(run)->delay, 1.0 / 12);
    EXPECT_EQ(fast->spriteSet(), slow->spriteSet());  // the first read's delays hold
    EXPECT_EQ(fast->sheet(), slow->sheet());          // one sheet for the live animations of a read...
    slow->sheet()->texture()->unload();
    auto later = Animation::newWithPlist(uri, 12);
    EXPECT_NE(later->sheet(), slow->sheet());  // ...while its texture is the one the texture cache gives
    EXPECT_NE(later->sheet()->texture(), slow->sheet()->texture());
    EXPECT_EQ(later->sheet()->size(), slow->sheet()->size());
    EXPECT_EQ(slow->uri, "data://sheets/hero.plist");

    auto single = Animation::newWithPlist(uri, 12, 0);
    EXPECT_NE(single->spriteSet(), slow->spriteSet());
    EXPECT_EQ(single->getActionsList().size(), 16u);  // one action per frame
    EXPECT_TRUE(single->checkAction("hero_Kick_DD_01.png"));
    EXPECT_EQ(slow->getActionsList().size(), 9u);  // eight sets and "flag"
    EXPECT_TRUE(slow->checkAction("Kick_DD"));     // the base name "hero_" dropped
    EXPECT_FALSE(slow->checkAction("Kick"));
    EXPECT_EQ(&slow->getActionsList(), &slow->getActionsList());

    auto picked = Animation::newWithArray(uri, engine::Value::table());
    EXPECT_TRUE(picked->getActionsList().empty());  // exactly the array's sets
}

TEST_F(AnimationTest, SizesOfFramesAndTheRotatedFrameUpright) {
    auto single = Animation::newWithPlist(uri, 12, 0);
    EXPECT_EQ(single->getSize("flag_01.png"), (std::array<double, 2>{24, 16}));
    EXPECT_EQ(single->getSize("Run_DD_01.png"), (std::array<double, 2>{32, 32}));
    auto grouped = Animation::newWithPlist(uri);
    EXPECT_EQ(grouped->getSize("Run_DD"), (std::array<double, 2>{32, 32}));  // frame 1

    auto img = animation::newImageRectWithAni(grouped, "flag_01.png");
    EXPECT_EQ(img->getSize(), (std::array<double, 2>{16, 24}));  // the drawn rectangle as stored
    EXPECT_EQ(img->orientation(), 5);
    img->setFlip(true, false);  // rotated: the stored image flips by (not flipY, flipX)
    EXPECT_TRUE(img->flipX());
    EXPECT_TRUE(img->flipY());
    auto plain = animation::newImageRectWithAni(grouped, "Run_DD_01.png");
    plain->setFlip(true, false);
    EXPECT_TRUE(plain->flipX());
    EXPECT_FALSE(plain->flipY());
}

TEST_F(AnimationTest, ErrorsAndWarnings) {
    try {
        velmora::requireClass("animation")->construct("new");
        FAIL();
    } catch (const ScriptError& e) {
        EXPECT_STREQ(e.what(), "Use newWith/newWithPlist/newWithData instead!");
    }
    try {
        Animation::newWithPlist(engine::Value(5));
        FAIL();
    } catch (const ScriptError& e) {
        EXPECT_STREQ(e.what(), "Animation with plist need string uri");
    }
    auto ani = Animation::newWithPlist(uri);
    try {
        animation::newImageRectWithAni(ani, "nosuch.png");
        FAIL();
    } catch (const ScriptError& e) {
        EXPECT_STREQ(e.what(), "Can not find action: nosuch.png");
    }
    EXPECT_THROW(Animation::newWithPlist("data://sheets/missing.plist"), std::exception);

    EXPECT_EQ(animation::newSpriteWith(agent, engine::Value("hero"), {}), nullptr);
    EXPECT_NE(animation::newSpriteWith(agent, engine::Value(ani), {}), nullptr);
    auto s = animation::newSpriteWith(agent, ani, std::string("Nope"));
    ASSERT_NE(s, nullptr);  // still made
    EXPECT_TRUE(logContains("can not find action:Nope,name:data://sheets/hero.plist"));
}

TEST_F(AnimationTest, SpritePlaysFramesAndAZeroRateHoldsTheFirst) {
    auto ani = Animation::newWithPlist(uri, 4);
    auto s = animation::newSpriteWith(agent, ani, std::string("Run_DD"));
    int f1 = s->currentFrame();
    quarters(1);
    EXPECT_EQ(s->currentFrame(), f1 + 1);
    quarters(1);
    EXPECT_EQ(s->currentFrame(), f1);  // loops
    EXPECT_EQ(s->getSize(), (std::array<double, 2>{32, 32}));

    // A zero rate is an endless delay.
    auto still = Animation::newWithArray(uri, [] {
        auto a = engine::Value::table();
        a.set("Run", engine::Value::list({"Run_DD_01.png", "Run_DD_02.png"}));
        return a;
    }());
    auto frozen = Animation::newWith(
        still->sheet(),
        std::make_shared<engine::SpriteSet>(std::vector<engine::SpriteSet::Entry>{{"Run", {1, 2}, 1.0 / 0.0}}),
        still->frames(), still->frameMap(), still->imageUri());
    auto fs = animation::newSpriteWith(agent, frozen, std::string("Run"));
    quarters(8);
    EXPECT_EQ(fs->currentFrame(), 1);
}

TEST_F(AnimationTest, DirectionResolverTable) {
    auto ani = directed();
    auto set = ani->spriteSet();
    struct Case {
        double x, y;
        const char* set;
        bool flipx;
    };
    Case cases[] = {
        {1, 0, "Run_LL", true},  {0.1, 1, "Run_DD", false}, {0, 0, "Run_DD", false},  {-1, -1, "Run_LU", false},
        {1, -1, "Run_LU", true}, {0, -1, "Run_UU", false},  {-3, 2, "Run_LD", false}, {5, 4, "Run_LD", true},
    };
    for (const auto& c : cases) {
        auto s = dsprite(ani, std::string("Run"));
        s->setDirection(c.x, c.y);
        EXPECT_EQ(s->currentName(), c.set) << c.x << "," << c.y;
        EXPECT_EQ(s->flipX(), c.flipx) << c.x << "," << c.y;
        EXPECT_FALSE(s->flipY());
    }
    // Made facing (1, 0): "Run" starts mirrored on its LL set.
    auto s = dsprite(ani, std::string("Run"));
    EXPECT_EQ(s->currentName(), "Run_LL");
    EXPECT_TRUE(s->flipX());
    // A group with only some directions picks the nearest of those.
    s->setDirection(0, -1);
    s->changeAction(std::string("Kick"));
    EXPECT_EQ(s->currentName(), "Kick_LL");  // DD has product −1, LL 0
    // A name of nothing resolves to set 0; a number is the set itself.
    s->changeAction(std::string("Dance"));
    EXPECT_EQ(s->currentSet(), 0);
    s->changeAction(set->find("Run_UU"));
    EXPECT_EQ(s->currentName(), "Run_UU");
    EXPECT_FALSE(s->flipX());
}

TEST_F(AnimationTest, SetDirectionKeepsTheRunCycleAndLeavesPlainActionsAlone) {
    auto ani = directed();
    auto s = dsprite(ani, std::string("Run"));
    s->setDirection(0, 1);
    quarters(1);  // second frame of Run_DD
    int dd2 = s->currentFrame();
    s->setDirection(-1, 0);
    EXPECT_EQ(s->currentName(), "Run_LL");
    EXPECT_EQ(s->currentFrame(), ani->frameMap().at("Run_LL_02.png"));  // not restarted
    EXPECT_NE(dd2, s->currentFrame());

    auto idle = dsprite(ani, std::string("Idle"));
    EXPECT_EQ(idle->currentName(), "Idle");
    EXPECT_FALSE(idle->flipX());
    idle->setFlipX(true);
    idle->setDirection(1, 0);
    EXPECT_EQ(idle->currentName(), "Idle");
    EXPECT_FALSE(idle->flipX());  // flips cleared
}

TEST_F(AnimationTest, OneShotsReturnToTheRunFacingTheCurrentDirection) {
    auto ani = directed();
    auto s = dsprite(ani, std::string("Run"));
    s->setDirection(0, 1);
    int overs = 0;
    s->playAction(std::string("Kick"), [&] { ++overs; });
    EXPECT_EQ(s->currentName(), "Kick_DD");
    quarters(1);
    s->setDirection(-1, 0);  // turns during the kick: the kick goes on, now as LL
    EXPECT_EQ(s->currentName(), "Kick_LL");
    quarters(1);
    EXPECT_EQ(overs, 1);
    EXPECT_EQ(s->currentName(), "Run_LL");
    EXPECT_FALSE(s->isOver());

    // A chain: the first one-shot's end starts a second; back to Run only after it.
    s->playAction(std::string("Kick"), [&] { s->playAction(std::string("Kick")); });
    quarters(2);
    EXPECT_EQ(s->currentName(), "Kick_LL");
    quarters(2);
    EXPECT_EQ(s->currentName(), "Run_LL");

    // A completion call that changes the action keeps that change.
    s->playAction(std::string("Kick"), [&] { s->changeAction(std::string("Idle")); });
    quarters(2);
    EXPECT_EQ(s->currentName(), "Idle");
}

TEST_F(AnimationTest, SpriteStopsWithItsNodeAndItsAgent) {
    auto stage = engine::Stage2D::create();
    auto ani = Animation::newWithPlist(uri, 4);
    auto node = animation::newSpriteWith(stage, agent, ani, std::string("Run_DD"));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(agent->enterFrame.size(), 1u);
    node->remove();
    node.reset();
    EXPECT_EQ(agent->enterFrame.size(), 0u);  // the sprite went with its node

    auto s = animation::newSpriteWith(agent, ani, std::string("Run_DD"));
    int f = s->currentFrame();
    agent->remove();
    quarters(3);
    EXPECT_EQ(s->currentFrame(), f);
}

TEST_F(AnimationTest, FrameSlicedPreloaderBuildsAnimations) {
    animation::installPreloadBuilder();  // as at start-up (another suite may have replaced it)
    bool done = false;
    velmora::cacheManager::cacheAni2({uri}, [&] { done = true; });
    frames(3);
    ASSERT_TRUE(done);
    auto ani = velmora::cacheManager::loadedAni().at(uri).as<Animation>();
    ASSERT_NE(ani, nullptr);
    EXPECT_TRUE(ani->checkAction("flag_01.png"));  // flags 0: one action per frame
}

}  // namespace
