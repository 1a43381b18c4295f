/*
 * Checks which sound files the game's cues hand to the audio layer. The cue table, the functions
 * named after cues, the close rule and the timeline player are each triggered in turn, and the
 * recorded list of played files is read back. Most checks compare that list's length before and
 * after, so an extra sound fails as surely as a missing one.
 */
#include <gtest/gtest.h>

#include "FrameworkFixture.hpp"
#include "engine/Files.hpp"
#include "engine/Json.hpp"
#include "kilnplugins/action.hpp"
#include "kilnplugins/audioManager.hpp"
#include "scripts/ui/soundDispose.hpp"

namespace {

namespace sd = velmora::soundDispose;

class SoundCueTest : public testsupport::FrameworkFixture {};

TEST_F(SoundCueTest, EveryCuePlaysItsFileOfTheSoundFolderAndTheSilentOnesNothing) {
    // Pins the size of the table, so a cue added or dropped has to be acknowledged here.
    ASSERT_EQ(sd::cues().size(), 48u);
    for (const auto& c : sd::cues()) {
        std::size_t before = played().size();
        c.play();
        auto now = played();
        std::string file = c.file;
        // An empty file name marks a cue that exists but makes no sound; playing it must leave the
        // record unchanged.
        if (file.empty()) {
            EXPECT_EQ(now.size(), before) << c.name << " is silent";
            continue;
        }
        ASSERT_EQ(now.size(), before + 1) << c.name;
        EXPECT_EQ(now.back(), "res://res/sound/sound/" + file) << c.name;
        EXPECT_TRUE(engine::files::exists("res://res/sound/sound/" + file)) << c.name << ": a packaged file";
    }
    // The operations by name are the table's.
    for (auto [fn, file] : {std::pair{&sd::buttomClick, "buttomClick.ogg"},
                            {&sd::levelslip, "sound_universal_skip2.ogg"},
                            {&sd::skill_light, "sound_battle_skill_light.ogg"},
                            {&sd::train_5, "sound_train_5.ogg"}}) {
        fn();
        EXPECT_EQ(played().back(), std::string("res://res/sound/sound/") + file);
    }
    EXPECT_TRUE(sd::play("battle_goal"));
    EXPECT_FALSE(sd::play("menu_bar_fly"));
}

// The match is on "close" anywhere in the name and respects case: "bt_encloser" plays because it
// contains the word, "bt_Close" and "bt_clos" do not.
TEST_F(SoundCueTest, CloseSoundsForEveryNameHoldingTheWord) {
    struct Case {
        const char* name;
        bool plays;
    } cases[] = {{"bt_setting_close", true},
                 {"bt_confirm_0bt_close", true},
                 {"bt_encloser", true},
                 {"closed", true},
                 {"bt_Close", false},
                 {"bt_clos", false},
                 {"", false}};
    for (const auto& c : cases) {
        std::size_t before = played().size();
        sd::close(c.name);
        auto now = played();
        EXPECT_EQ(now.size(), before + (c.plays ? 1 : 0)) << c.name;
        if (c.plays) {
            EXPECT_EQ(now.back(), "res://res/sound/sound/sound_universal_003.ogg") << c.name;
        }
    }
}

TEST_F(SoundCueTest, ACuePlayedWhileSoundIsOffIsNeverPlayedLater) {
    velmora::audioManager::setSoundOn(false);
    sd::battle_goal();
    velmora::playSound("sound_battle_pass.ogg");
    velmora::audioManager::setSoundOn(true);
    // Gives a queued sound a full second to come out after the switch is back on. The cue after it
    // shows that sound does work again.
    advance(1);
    EXPECT_TRUE(played().empty());
    sd::battle_goal();
    EXPECT_EQ(played().size(), 1u);
}

TEST_F(SoundCueTest, PlaySoundPutsTheFolderFirstAndPassesNoVolumeOn) {
    velmora::playSound("sound_battle_shoot.ogg", 80);
    velmora::playSound("sound_battle_shoot.ogg");
    ASSERT_EQ(sound->calls().size(), 3u);  // one load, two plays
    EXPECT_EQ(sound->calls()[1], sound->calls()[2]) << "the same volume whatever is asked";
    // The timeline player's sounds and the list fly-in's cue come here.
    auto node = engine::Node::create();
    // A one-layer timeline at 12 frames a second with a sound on frame 1, so 0.3 s is ample for it
    // to fire. The data gives a bare file name; the folder is added on the way.
    auto player = velmora::Action::create(
        agent, nullptr,
        engine::json::parse(
            R"({"a": [{"symbol": "n", "fps": 12, "transitions": {"audioPlay": {"1": ["sound_train_1.ogg", 30]}}}]})"),
        velmora::ActionLayout{nullptr, {{"n", node}}, {}});
    player->playAction("a");
    advance(0.3);
    EXPECT_EQ(played().back(), "res://res/sound/sound/sound_train_1.ogg");
}

}  // namespace
