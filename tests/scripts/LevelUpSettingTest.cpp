// The level-up popup and the settings screen against the scripted server
// (tests/fixtures/hub.json), opened over the main screen.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "HubFixture.hpp"
#include "SDKLoginHelper.hpp"
#include "engine/Audio.hpp"
#include "engine/Modules.hpp"
#include "engine/NumberText.hpp"
#include "engine/Platform.hpp"
#include "kilnplugins/audioManager.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/ttffont.hpp"
#include "launcher/base.hpp"
#include "options.hpp"
#include "scripts/createShowShare.hpp"
#include "scripts/global.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/login.hpp"
#include "scripts/ui/levelUp.hpp"
#include "scripts/ui/mainui.hpp"
#include "scripts/ui/setting.hpp"
#include "scripts/uiManager.hpp"

namespace {

using engine::Value;
namespace userInfo = velmora::userInfo;
namespace levelUp = velmora::levelUp;
namespace setting = velmora::setting;

// Each test starts on a running main screen with the account's record loaded, and opens its popup
// from that screen's agent.
class OverTheHub : public hubtest::HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        velmora::mainui::load();
        // The main screen and the user record arrive over several frames, so both are awaited. If
        // they never come, the fatal failure ends the set-up and the test body is not run.
        ASSERT_TRUE(runUntil([] { return velmora::mainui::current() && !userInfo::record().isNil(); }));
        frames(3);
        agent = velmora::mainui::current()->agent;
    }
    // Fetches the popup and shows it in two steps, because the level is handed to show. The level
    // is just what the popup is told; the account's own level is not changed here. The result is
    // null when the popup is of another type, so callers assert it.
    levelUp::LevelUpPtr openLevelUp(long long level) {
        auto s = std::dynamic_pointer_cast<levelUp::LevelUpScreen>(
            velmora::uiManager::getUI(agent, Value::table(), Value("levelUp")));
        EXPECT_TRUE(s);
        if (s) s->show({Value(level)});
        return s;
    }
    // Gives the screen three frames to come up before asking for the current one, which callers
    // assert as it may be null.
    setting::SettingPtr openSetting() {
        velmora::uiManager::showUI(agent, Value::table(), Value("setting"));
        frames(3);
        return setting::current();
    }
    engine::Agent::Ptr agent;
};

TEST_F(OverTheHub, TheDeveloperPanelsLevelSixShowsItsTextsAndLeadership) {
    auto s = openLevelUp(6);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->shown());
    EXPECT_EQ(s->text("font_team_upgrade_newlv"), "等级提升至6级");
    EXPECT_EQ(s->text("font_team_upgrade_l_1"), "体力值恢复:");
    EXPECT_EQ(s->text("font_team_upgrade_r_1"), "35--50") << "the energy now and 15 before";
    // A level with no leadership value is expected to read as "0".
    auto lead = [](std::optional<double> v) { return v ? engine::numberText(*v) : std::string("0"); };
    // The left number is looked up for level 5, one below the level shown; the right one is the
    // account's present leadership.
    EXPECT_EQ(s->text("font_team_upgrade_r_2"),
              lead(userInfo::getLeaderShipWithLv(5)) + "--" + lead(userInfo::getLeaderShip()));
    EXPECT_EQ(s->text("font_team_upgrade_r_3"), "+20000");
    EXPECT_EQ(s->text("font_team_upgrade_r_4"), "+20");
    EXPECT_FALSE(velmora::createShowShare::button()) << "no share offer on the desktop";
}

// Energy stands at 50 before any gain, as the level six test shows. Two levels of 15 bring it to
// 80, yet the popup starts from 65, one level back, and not from 50.
TEST_F(OverTheHub, TwoLevelsAtOnceShowTheFinalLevelAndOneLevelsEnergy) {
    // Gives exactly the experience missing from this level, so the next call can give one whole
    // level. The maximum is read again there because it belongs to the new level.
    userInfo::getLevelUp(static_cast<double>(userInfo::getMaxexp() - userInfo::getExp()));
    userInfo::getLevelUp(static_cast<double>(userInfo::getMaxexp()));
    auto s = openLevelUp(userInfo::getLV());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->text("font_team_upgrade_newlv"), "等级提升至11级");
    EXPECT_EQ(s->text("font_team_upgrade_r_1"), "65--80");
}

TEST_F(OverTheHub, TheCloseButtonDoesNothingBeforeTheEffectEnds) {
    auto s = openLevelUp(7);
    ASSERT_TRUE(s);
    // The two waits bracket the effect's end: at 1.0 s the press is ignored, and at 1.8 s it
    // closes the popup and the effect is gone.
    advance(1.0);
    EXPECT_FALSE(s->closable());
    s->press(levelUp::kClose);
    EXPECT_TRUE(s->shown());
    advance(0.8);
    EXPECT_TRUE(s->closable());
    s->press(levelUp::kClose);
    EXPECT_FALSE(s->shown());
    EXPECT_FALSE(s->effect);
}

TEST_F(OverTheHub, APhoneBuildOfTheSharingChannelOffersTheShareButtonAtLevelTen) {
    // The platform and channel are set before the popup opens. They stay the same for both levels,
    // so level ten alone accounts for the button.
    engine::platform::setOsName("android");
    velmora::SDKLoginHelper::setChannel("QiHoo360");
    auto s = openLevelUp(9);
    EXPECT_FALSE(velmora::createShowShare::button());
    s = openLevelUp(10);
    EXPECT_TRUE(velmora::createShowShare::button());
}

TEST_F(OverTheHub, TheSettingsShowTheBuildAndTheIdAndTheSwitchesFollowTheOptions) {
    // The two options are set to opposite values before the screen opens, so a switch that
    // followed the wrong option would show.
    velmora::options::option().set("musicSet", 1);
    velmora::options::option().set("soundSet", 0);
    auto s = openSetting();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->text("font_setting_versionnumber"), "2015032401");
    EXPECT_EQ(s->text("font_setting_idnumber"), "1001");
    EXPECT_EQ(s->text("font_setting_version"), "|cff10415d版本号:");
    EXPECT_TRUE(s->shown("bg_setting_music"));
    EXPECT_FALSE(s->shown("bg_setting_sound"));
}

TEST_F(OverTheHub, MusicAndSoundTogglesAreSavedAndSurviveARestart) {
    velmora::options::option().set("musicSet", 1);
    velmora::options::option().set("soundSet", 1);
    // Puts a known starting state in the file. The sound value of 0 read back later can then have
    // come only from the toggle's own save.
    velmora::options::save();
    auto s = openSetting();
    ASSERT_TRUE(s);
    advance(0.6);
    s->press("bt_setting_music");
    s->press("bt_setting_music");
    EXPECT_TRUE(s->shown("bg_setting_music"));
    EXPECT_EQ(velmora::options::option().get("musicSet"), Value(1)) << "two taps leave it as it was";
    s->press("bt_setting_sound");
    EXPECT_FALSE(s->shown("bg_setting_sound"));
    EXPECT_FALSE(velmora::audioManager::isSoundOn());
    EXPECT_TRUE(velmora::audioManager::isMusicOn()) << "the music keeps playing";
    // As a new run reads the options file.
    Value saved = velmora::options::loadRecord("data://options.dat");
    EXPECT_EQ(saved.get("soundSet"), Value(0));
    EXPECT_EQ(saved.get("musicSet"), Value(1));
}

TEST_F(OverTheHub, BackToLoginClosesTheSessionEmptiesTheCachesAndRunsTheLauncher) {
    // The count is shared with the module function, which keeps its own copy of the pointer while
    // it stays in the registry.
    auto launched = std::make_shared<int>(0);
    // The registry outlives the test: the launcher goes back in place at its end.
    auto real = engine::modules::compile(setting::kLauncher);
    // The destructor puts the launcher back even when a failed assertion leaves the test early. It
    // holds the function compiled before the replacement below.
    struct Restore {
        engine::modules::ModuleFn fn;
        ~Restore() { engine::modules::add(setting::kLauncher, fn); }
    } restore{real};
    engine::modules::add(setting::kLauncher, [launched](std::span<const Value>) {
        ++*launched;
        return Value();
    });
    auto s = openSetting();
    ASSERT_TRUE(s);
    advance(0.6);
    // Checked first so that the nil after the press means the guide index was emptied, not that it
    // had never been there.
    ASSERT_TRUE(userInfo::getGuideIndex().isTable());
    s->press("bt_setting_back");
    EXPECT_EQ(*launched, 1);
    EXPECT_FALSE(velmora::base::isLogined());
    EXPECT_TRUE(userInfo::record().isNil());
    EXPECT_TRUE(userInfo::getGuideIndex().isNil());
    // The next login fetches the account, the cards and the formations again.
    int info = server().count("user.getinfo"), cards = server().count("card.getlist"),
        forms = server().count("form.getformroles");
    logIn();
    bool done = false;
    // The callback ends the wait whatever error it is given, so it is the three counts that prove
    // the fetch. One more request of each kind means none was answered from a cache left by the
    // old session.
    velmora::login::fetchInfo([](int) {}, [&](const velmora::Error&) { done = true; });
    ASSERT_TRUE(runUntil([&] { return done; }, 900));
    EXPECT_EQ(server().count("user.getinfo"), info + 1);
    EXPECT_EQ(server().count("card.getlist"), cards + 1);
    EXPECT_EQ(server().count("form.getformroles"), forms + 1);
}

}  // namespace
