// The main screen against the scripted server (tests/fixtures/hub.json): its
// entry, the routes through the gate, the menu, day and night, the energy
// countdown, the online gift, the badges, the entry checks and the hooks.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "HubFixture.hpp"
#include "engine/Audio.hpp"
#include "engine/Input.hpp"
#include "engine/Json.hpp"
#include "engine/Modules.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/gameui/Button3State.hpp"
#include "kilnplugins/ttffont.hpp"
#include "launcher/base.hpp"
#include "scripts/global.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/logic/autoRecSerMsg.hpp"
#include "scripts/logic/getNewApplyMsg.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/ui/component/smallPopups.hpp"
#include "scripts/ui/createShowAward.hpp"
#include "scripts/ui/mainui.hpp"
#include "scripts/ui/shared/eventCollection.hpp"
#include "scripts/uiManager.hpp"

namespace {

using engine::Value;
namespace mainui = velmora::mainui;
namespace uiManager = velmora::uiManager;
namespace userInfo = velmora::userInfo;
namespace msg = velmora::getNewApplyMsg;

Value reply(const std::string& text) { return engine::json::parse(text); }

// A screen that only records how it was opened.
class Recorded : public uiManager::Screen {
public:
    // Keeps a reference to the log and not a copy, so the log must outlive the screen. It is the
    // fixture's own list here.
    explicit Recorded(std::vector<std::pair<std::string, engine::Values>>& log, std::string name)
        : log_(log), name_(std::move(name)) {}
    // Notes the name and arguments and builds nothing, so a route can be checked without the real
    // screen's layout or requests.
    void show(const engine::Values& args) override { log_.push_back({name_, args}); }

protected:
    void onHide(const engine::Values&) override {}

private:
    std::vector<std::pair<std::string, engine::Values>>& log_;
    std::string name_;
};

// Enters the hub for each test and offers a way to see which screens it opens. Call
// recordScreens() before the first route is pressed, and before enter() when the entry itself may
// open a screen, as the lottery check does.
class MainScreen : public hubtest::HubTest {
protected:
    // Every screen a route may open records its opening.
    void recordScreens() {
        // Replaces the factory of each listed screen. The name is copied into the lambda, while
        // the log is reached through this, so the factories are usable only as long as this
        // fixture lives.
        for (const auto& [name, module] : uiManager::uiList())
            uiManager::setScreenModule(
                module, [this, n = name](const engine::Agent::Ptr&, const Value&, const engine::Values&) {
                    return std::make_shared<Recorded>(opened, n);
                });
    }

    // Loads the hub and waits for it to be filled, not just created: the gold label is empty until
    // the account display is written. The null check inside the wait lets a failed load end as a
    // failed expectation and not as a crash.
    mainui::HubPtr enter() {
        mainui::load();
        frames(1);
        auto hub = mainui::current();
        EXPECT_TRUE(hub);
        // The account display is filled once the account record arrives.
        EXPECT_TRUE(runUntil([&] { return hub && !hub->text("font_mainui_gold").empty(); }));
        frames(5);
        return hub;
    }

    // Turns the guideTrigger calls into "id/id2" strings such as "1/0" and leaves out other guide
    // calls. The call log keeps growing, so tests remember its size beforehand and compare what
    // was added.
    std::vector<std::string> triggers() const {
        std::vector<std::string> out;
        for (const auto& c : velmora::guideManager::calls())
            if (c.op == "guideTrigger") out.push_back(std::to_string(c.id) + "/" + std::to_string(c.id2));
        return out;
    }

    // A member that is missing, is not a Button3State or has no enabled value set counts as
    // disabled.
    static bool enabled(const mainui::HubPtr& hub, const char* member) {
        auto b = std::dynamic_pointer_cast<velmora::gameui::Button3State>(hub->layout.member(member));
        return b && b->enabled.value_or(false);
    }

    // Openings in the order they happened. Tests that loop over cases clear it themselves.
    std::vector<std::pair<std::string, engine::Values>> opened;
};

TEST_F(MainScreen, EntryFillsTheAccountDisplayAndRegistersWithTheTutorial) {
    auto hub = enter();
    ASSERT_TRUE(hub);
    EXPECT_EQ(hub->text("font_mainui_name"), "测试队");
    EXPECT_EQ(hub->text("font_mainui_lv"), "9");
    EXPECT_EQ(hub->text("font_mainui_physical"), "50/60");
    EXPECT_EQ(hub->text("font_mainui_gold"), "1000");
    EXPECT_EQ(hub->text("font_mainui_diamond"), "100");
    EXPECT_EQ(hub->text("font_mainui_news"), "测试队赢得了世界杯,恭喜他们");
    EXPECT_EQ(hub->text("font_mainui_frame_2_id"), "1001");
    // The maximum is taken from userInfo, so a change of the level table does not break this line.
    EXPECT_EQ(hub->text("font_mainui_frame_2_exp"), "400/" + std::to_string(userInfo::getMaxexp()));
    // Checks up to the slash, leaving the purchase limit open.
    EXPECT_TRUE(hub->text("font_mainui_frame_1_1").starts_with("已购买体力次数:1/"));
    EXPECT_EQ(hub->scenery.size(), 6u);
    for (const auto& p : hub->scenery) EXPECT_TRUE(p && p->alive());
    EXPECT_NE(velmora::guideManager::symbols(std::string(mainui::kGuideKey)), nullptr);
    EXPECT_TRUE(velmora::guideManager::hook(std::string(mainui::kHookMenu)));
    EXPECT_TRUE(velmora::guideManager::hook(std::string(mainui::kHookLottery)));
    EXPECT_FALSE(hub->shown("frame_mainui_frame_1"));
    EXPECT_FALSE(hub->menuOpen()) << "the layout starts with the menu closed";
    // Every member a guide names in the hub is in its layout.
    for (auto [layoutName, member] : velmora::tutorial::scriptMembers) {
        if (layoutName == mainui::kGuideKey) {
            // A member renamed in the layout but not in the guide scripts would leave a guide step
            // pointing at nothing; this catches it.
            EXPECT_TRUE(hub->layout.member(std::string(member))) << member;
        }
    }
}

TEST_F(MainScreen, EveryRouteOpensItsScreenAndClosesTheMenu) {
    recordScreens();
    auto hub = enter();
    ASSERT_TRUE(hub);
    // A route that opens a screen closes the menu, so each turn starts by opening it again. The
    // log is cleared as well, which makes the count of one opening belong to this route.
    for (const auto& r : mainui::routes()) {
        opened.clear();
        ASSERT_TRUE(hub->press("bt_switch_mainui_ball")) << "the switch opens the menu";
        advance(0.6);
        ASSERT_TRUE(hub->menuOpen());
        ASSERT_TRUE(hub->press(r.selector)) << r.selector;
        advance(0.5);  // a flash, then two frames of showUI
        // An empty screen name marks a route that opens nothing. It must also leave the menu open,
        // unlike the others.
        if (*r.screen == 0) {
            EXPECT_TRUE(opened.empty()) << r.selector << " opens nothing";
            EXPECT_TRUE(hub->menuOpen()) << r.selector;
        } else {
            ASSERT_EQ(opened.size(), 1u) << r.selector;
            EXPECT_EQ(opened[0].first, r.screen) << r.selector;
            // The gift button is the one route here that passes an argument, the number 3; the
            // rest open their screen with an empty list.
            EXPECT_EQ(opened[0].second,
                      std::string(r.selector) == "bt_mainui_gift" ? engine::Values{Value(3)} : engine::Values{})
                << r.selector;
            EXPECT_FALSE(hub->menuOpen()) << r.selector << " closes the menu";
        }
        // Without this, the switch at the start of the next turn would close the menu and not open
        // it.
        if (hub->menuOpen()) {
            hub->closeMenu();
            advance(0.6);
        }
    }
}

TEST_F(MainScreen, TheGateShowsTheLevelNoticeBelowTheLevelAndOpensAtIt) {
    recordScreens();
    auto hub = enter();
    ASSERT_TRUE(hub);
    // The level is changed in the record after the hub was built, so the gate has to read it at
    // the press and not keep the value from entry.
    userInfo::record().set("lv", 2);
    ASSERT_TRUE(hub->press("bt_mainui_mail"));
    advance(0.5);
    EXPECT_TRUE(opened.empty());
    auto popups = velmora::component::shownPopups();
    ASSERT_FALSE(popups.empty());
    // The notice says that the feature opens at level 3, one above the level just set.
    EXPECT_EQ(popups.back()->text(), "3级开启");
    userInfo::record().set("lv", 6);
    ASSERT_TRUE(hub->press("bt_mainui_calendar"));
    advance(0.5);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, "dailyQuest");
}

TEST_F(MainScreen, AScreenNotBuiltYetIsLoggedAndTheHubStaysUsable) {
    auto hub = enter();
    ASSERT_TRUE(hub);
    // The first route that opens a screen, with its module taken away.
    const mainui::Route* missing = nullptr;
    for (const auto& r : mainui::routes())
        if (*r.screen && !r.flash) {
            // Takes the first route that has a screen name and no flash, so the test does not
            // depend on one particular button.
            missing = &r;
            break;
        }
    ASSERT_TRUE(missing);
    // An empty factory takes the module away while the screen's name stays listed, which is the
    // state of a screen that is known but not built.
    uiManager::setScreenModule(*uiManager::moduleOf(missing->screen), {});
    ASSERT_FALSE(uiManager::hasScreenModule(*uiManager::moduleOf(missing->screen)));
    ASSERT_TRUE(hub->press(missing->selector));
    advance(0.5);
    EXPECT_TRUE(logContains(std::string("uiManager: showUI ") + missing->screen)) << missing->screen;
    // The failed opening must not leave the hub blocked, so the menu switch has to work straight
    // afterwards.
    EXPECT_TRUE(hub->press("bt_switch_mainui_ball"));
    advance(0.6);
    EXPECT_TRUE(hub->menuOpen());
}

TEST_F(MainScreen, TheMenuSwitchTurnsAQuarterAndSlidesTheItems) {
    auto hub = enter();
    ASSERT_TRUE(hub);
    auto sw = hub->layout.node("bt_switch_mainui_ball");
    ASSERT_TRUE(sw);
    hub->press("bt_switch_mainui_ball");
    advance(0.6);
    EXPECT_TRUE(hub->menuOpen());
    // The open menu has the switch at angle 0 and the closed one at a quarter turn, pi / 2. The
    // comparison waits 0.6 s so that the turn has ended.
    EXPECT_NEAR(sw->rotation(), 0, 1e-9);
    EXPECT_TRUE(hub->shown("bg_mainui_btmask"));
    for (const char* item : {"frame_mainui_gift_0", "bt_mainui_set", "frame_mainui_book_0"})
        EXPECT_TRUE(hub->shown(item));
    hub->press("bt_switch_mainui_ball");
    advance(0.6);
    EXPECT_FALSE(hub->menuOpen());
    EXPECT_NEAR(sw->rotation(), std::numbers::pi / 2, 1e-9);
    EXPECT_FALSE(hub->shown("bg_mainui_btmask"));
    EXPECT_FALSE(hub->shown("frame_mainui_gift_0"));
    // The tutorial's hook opens it again.
    velmora::guideManager::hook(std::string(mainui::kHookMenu))();
    advance(0.6);
    EXPECT_TRUE(hub->menuOpen());
}

TEST_F(MainScreen, DayAndNightFadeAndHoldForTheirFrameCounts) {
    auto hub = enter();
    ASSERT_TRUE(hub);
    // Run frame by frame and note when each phase begins.
    std::vector<std::pair<mainui::Phase, int>> changes;
    // Phases are followed by comparing with the previous frame's phase, so a change is recorded
    // with the frame on which it is first seen.
    mainui::Phase last = hub->phase;
    int dusks = 0, dawns = 0;
    std::shared_ptr<velmora::effects::EffectPlay> nightPlay;
    // One full cycle is 204 + 625 + 204 + 625 = 1658 frames and the limit is twice that, 3316. Six
    // changes starting by day need at most about 625 + 1862 = 2487, so the limit is reached only
    // if a phase gets stuck.
    for (int f = 1; f <= 2 * (625 + 204 * 2 + 625) && changes.size() < 6; ++f) {
        frames(1);
        if (hub->phase == last) {
            if (hub->phase == mainui::Phase::ToNight || hub->phase == mainui::Phase::HoldingNight) {
                // The same pointer through the dusk and the night shows that the effect is not
                // started again when the fade turns into the hold.
                EXPECT_EQ(hub->night, nightPlay) << "one night play a night, frame " << f;
            }
            continue;
        }
        changes.push_back({hub->phase, f});
        if (hub->phase == mainui::Phase::ToNight) {
            // The night's effects are checked one frame after the phase begins. That extra frame
            // is added to f as well; without it the fade would measure 203 frames and not 204.
            frames(1);
            ++f;
            ++dusks;
            ASSERT_TRUE(hub->streetLight && hub->nightReplay && hub->night);
            EXPECT_TRUE(hub->streetLight->alive() && hub->nightReplay->alive() && hub->night->alive());
            nightPlay = hub->night;
        }
        // Counts as a dawn only after a dusk was seen, since nightPlay is not set before that.
        if (hub->phase == mainui::Phase::HoldingDay && dusks > 0) {
            ++dawns;
            EXPECT_FALSE(hub->streetLight || hub->nightReplay || hub->night) << "removed at dawn";
            // The test holds its own pointer to the play, so it can see that the effect was ended
            // and not merely let go by the hub.
            EXPECT_FALSE(nightPlay->alive());
            EXPECT_EQ(hub->darkness, 0);
            EXPECT_NEAR(hub->layout.node("frame_mainui_action_night")->alpha(), 0, 0.01);
        }
        last = hub->phase;
    }
    // Five changes enclose four whole phases, one of each kind, so the loop below measures a full
    // cycle. The first hold is left out because it began before the counting.
    ASSERT_GE(changes.size(), 5u);
    // By day from the start; then each phase lasts its frames: a fade 204, a hold 625.
    EXPECT_EQ(changes[0].first, mainui::Phase::ToNight);
    auto following = [](mainui::Phase p) {
        switch (p) {
            case mainui::Phase::ToNight: return mainui::Phase::HoldingNight;
            case mainui::Phase::HoldingNight: return mainui::Phase::ToDay;
            case mainui::Phase::ToDay: return mainui::Phase::HoldingDay;
            // Breaks out to the return after the switch, so the day hold is followed by dusk and
            // the function returns a value on every path.
            case mainui::Phase::HoldingDay: break;
        }
        return mainui::Phase::ToNight;
    };
    for (std::size_t i = 1; i < changes.size(); ++i) {
        auto before = changes[i - 1].first;
        bool fade = before == mainui::Phase::ToNight || before == mainui::Phase::ToDay;
        EXPECT_EQ(changes[i].first, following(before)) << i;
        EXPECT_EQ(changes[i].second - changes[i - 1].second, fade ? 204 : 625) << i;
    }
    EXPECT_GE(dusks, 1);
    EXPECT_GE(dawns, 1);
}

TEST_F(MainScreen, TheEnergyCountdownAddsAPointAndCountsFrom600) {
    auto hub = enter();
    ASSERT_TRUE(hub);
    ASSERT_TRUE(hub->energyTimer);
    // Three ticks of a second change nothing yet; the fourth, below, brings the point.
    for (int tick = 1; tick <= 3; ++tick) {
        advance(1.0);
        EXPECT_EQ(hub->text("font_mainui_physical"), "50/60") << tick;
    }
    advance(1.0);
    EXPECT_EQ(hub->text("font_mainui_physical"), "51/60");
    // The zero text has a one-digit hour, while the running text has two digits, as in 00:09:59.
    // Both forms are compared literally.
    EXPECT_EQ(hub->text("font_mainui_frame_1_2"), "剩余时间:0:00:00");
    advance(1.0);
    // One tick after the refill, 600 - 1 = 599 seconds are left, which is 9 minutes and 59
    // seconds.
    EXPECT_EQ(hub->text("font_mainui_frame_1_2"), "剩余时间:00:09:59");
}

TEST_F(MainScreen, FullEnergyShowsNoRestAndRunsNoCountdown) {
    bool loaded = false;
    // The record has to be loaded before the hub is entered, because the energy entry changed
    // below does not exist until then.
    userInfo::updateUserInfo([&](const velmora::Error&) { loaded = true; });
    ASSERT_TRUE(runUntil([&] { return loaded; }));
    // Sets the count to 60, the maximum the display shows, so no point is left to wait for.
    userInfo::record().get("energy").set("count", 60);
    auto hub = enter();
    ASSERT_TRUE(hub);
    // A timer id of 0 stands for no running countdown.
    EXPECT_EQ(hub->energyTimer, 0u);
    EXPECT_EQ(hub->text("font_mainui_frame_1_2"), "剩余时间:0:00:00");
}

TEST_F(MainScreen, WithoutAnAccountRecordTheDisplayShowsZeroAndRoutesStillWork) {
    // The error must be scripted before the load, as the hub's account display depends on this
    // reply.
    server().answer("user.getinfo", reply(R"({"err": 99})"));
    recordScreens();
    mainui::load();
    frames(30);
    auto hub = mainui::current();
    ASSERT_TRUE(hub);
    // Numbers fall back to 0 and the name to an empty text, so a missing record does not stop the
    // display from being built.
    EXPECT_EQ(hub->text("font_mainui_gold"), "0");
    EXPECT_EQ(hub->text("font_mainui_name"), "");
    EXPECT_EQ(hub->energyTimer, 0u);
    hub->press("bt_mainui_set");
    advance(0.5);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, "setting");
}

TEST_F(MainScreen, ALevelUpFromARewardUpdatesTheTopBar) {
    auto hub = enter();
    ASSERT_TRUE(hub);
    // Gives exactly the experience still missing for the level, so the new level starts at 0% with
    // nothing carried over. The labels are read with no frame in between, which means the reward
    // updates them directly.
    userInfo::getLevelUp(static_cast<double>(userInfo::getMaxexp() - userInfo::getExp()));
    EXPECT_EQ(hub->text("font_mainui_lv"), "10");
    EXPECT_EQ(hub->text("font_mainui_frame_2_lv"), "10");
    EXPECT_EQ(hub->text("font_mainui_exp"), "0%");
}

TEST_F(MainScreen, TheOnlineGiftCountsDownGlowsAndAfterTheLastStepStaysHidden) {
    auto hub = enter();
    ASSERT_TRUE(hub && hub->gift);
    // Step 1 of 60 s with 58 counted: two seconds to go; ticks fall between the checks.
    advance(0.5);
    ASSERT_TRUE(hub->gift->secondsLeft());
    advance(1.0);
    // 1.5 s have passed and one tick has come, so 59 of the 60 seconds are counted and the button
    // is still disabled.
    EXPECT_TRUE(hub->shown("frame_mainui_countdown"));
    EXPECT_FALSE(enabled(hub, "bt_mainui_olgift"));
    advance(2.0);
    // At 3.5 s the step has been full for more than a second: the button is enabled and the glow
    // takes the countdown's place.
    EXPECT_TRUE(enabled(hub, "bt_mainui_olgift"));
    EXPECT_FALSE(hub->shown("frame_mainui_countdown"));
    EXPECT_TRUE(hub->shown("frame_olgift_action"));
    ASSERT_TRUE(hub->gift->glow() && hub->gift->glow()->alive());
    // Kept separately so that its end can still be seen after the claim, when the gift may no
    // longer hold it.
    auto glow = hub->gift->glow();
    advance(3.0);
    EXPECT_TRUE(glow->alive()) << "the glow replays until the claim";
    ASSERT_TRUE(hub->press("bt_mainui_olgift"));
    ASSERT_TRUE(runUntil([&] { return !velmora::createShowAward::showing().empty(); }));
    // The claim ends the glow itself and hides the frame around it; both have to go.
    EXPECT_FALSE(glow->alive());
    EXPECT_FALSE(hub->shown("frame_olgift_action"));
    // The second answer is past the last of the three steps.
    ASSERT_TRUE(runUntil([&] { return server().count("other.getBetaTestActiveInfo") >= 2; }));
    advance(3.0);
    EXPECT_FALSE(hub->shown("frame_mainui_countdown"));
    // The wait of three seconds would be long enough for several ticks, so a countdown wrongly
    // started from the second answer would show here.
    EXPECT_FALSE(hub->gift->counting());
}

TEST_F(MainScreen, TheOnlineGiftWithZeroSecondsLeftGlowsAtTheFirstTick) {
    server().answer("other.getBetaTestActiveInfo",
                    reply(R"({"retval": {"onlineTimerProgress": 1, "onlineTimeRecord": 60}})"));
    auto hub = enter();
    ASSERT_TRUE(hub);
    // The step's 60 seconds are already counted at entry, yet nothing glows until the timer has
    // ticked once. The 1.2 s below cover that first tick.
    EXPECT_FALSE(hub->gift->glow());
    advance(1.2);
    EXPECT_TRUE(enabled(hub, "bt_mainui_olgift"));
    EXPECT_TRUE(hub->gift->glow());
}

TEST_F(MainScreen, BadGiftProgressOrAFailedQueryStartsNoCountdown) {
    // A progress that is not a number, one that is absent and an error reply must all end the same
    // way, with neither a countdown nor a glow.
    for (const char* bad : {R"({"retval": {"onlineTimerProgress": "x", "onlineTimeRecord": 3}})",
                            R"({"retval": {"onlineTimeRecord": 3}})", R"({"err": 99})"}) {
        server().answer("other.getBetaTestActiveInfo", reply(bad));
        auto hub = enter();
        ASSERT_TRUE(hub);
        advance(2.0);
        EXPECT_FALSE(hub->gift->counting()) << bad;
        EXPECT_FALSE(hub->gift->glow()) << bad;
    }
}

TEST_F(MainScreen, PanelsShowOnlyWhileAFingerIsDown) {
    auto hub = enter();
    ASSERT_TRUE(hub);
    struct Case {
        const char* panel;
        double x, y;
    };
    // Each point lies on the part of the top bar that brings up its panel. The touch is ended
    // before the next case because both use finger 1, and two frames pass so that the input is
    // handled.
    for (const Case& c : {Case{"frame_mainui_frame_1", 420, 30}, Case{"frame_mainui_frame_2", 50, 46}}) {
        engine::input::injectTouch(1, engine::input::TouchPhase::Began, c.x, c.y);
        frames(2);
        EXPECT_TRUE(hub->shown(c.panel)) << c.panel;
        engine::input::injectTouch(1, engine::input::TouchPhase::Ended, c.x, c.y);
        frames(2);
        EXPECT_FALSE(hub->shown(c.panel)) << c.panel;
    }
}

TEST_F(MainScreen, BadgesFollowTheCountsAndThePushes) {
    bool fetched = false;
    // The counts are fetched before the hub is entered, so the badges can be right as soon as they
    // are checked.
    msg::reqNewCount([&](const velmora::Error&) { fetched = true; });
    ASSERT_TRUE(runUntil([&] { return fetched; }));
    auto hub = enter();
    ASSERT_TRUE(hub);
    // A slot may have no badge object at all, which counts as not shown.
    auto shownSlot = [](int slot) { return msg::badge(slot) && msg::badge(slot)->visible(); };
    EXPECT_TRUE(shownSlot(1)) << "two new mails";
    EXPECT_FALSE(shownSlot(2));
    EXPECT_FALSE(shownSlot(3));
    // Slot 4 covers friend requests and energy gifts together, so one gift is enough to show it
    // without any request.
    EXPECT_TRUE(shownSlot(4)) << "no request, one energy gift";
    // Waited for, unlike the other slots, because the sign-in state is not part of the counts
    // fetched above.
    ASSERT_TRUE(runUntil([&] { return shownSlot(5); })) << "a day to sign in";
    // The argument is added to the count and does not replace it: 1 - 1 = 0 hides the badge. In
    // the same way the mail count below goes 2 - 2 = 0.
    msg::setNewEnergyCount(-1);
    EXPECT_FALSE(shownSlot(4)) << "the gift collected";
    server().push("friend.newFriend");
    ASSERT_TRUE(runUntil([&] { return shownSlot(4); }));
    server().push("quest.award", reply(R"({"quantity": 2})"));
    ASSERT_TRUE(runUntil([&] { return shownSlot(3); }));
    msg::setNewMailCount(-2);
    EXPECT_FALSE(shownSlot(1));
    server().push("mail.newmail");
    ASSERT_TRUE(runUntil([&] { return shownSlot(1); }));
    // The sign-in event carries the badge's new state and takes effect within the call.
    velmora::eventCollection::evDailySign().fire(false);
    EXPECT_FALSE(shownSlot(5));
}

TEST_F(MainScreen, EntryChecksOpenADueLotteryOrFireTheTriggers) {
    recordScreens();
    struct Case {
        const char* name;
        const char* lottery;
        const char* guides;
        bool opens;
        std::vector<std::string> fired;
    };
    std::vector<std::string> all;
    // The full list is built from entryTriggers(), so an added trigger is expected here without
    // changing the test.
    for (const auto& [g, p] : mainui::entryTriggers()) all.push_back(std::to_string(g) + "/" + std::to_string(p));
    // A due lottery keeps the triggers from firing, and so does an error from either query. A
    // lottery reply without retval is no error and counts as nothing due, so the first guide still
    // fires. With guides 1 and 2 done, the whole trigger list is expected.
    const Case cases[] = {
        {"due lottery", R"({"retval": {"flag": 1, "lType": 2}})", R"({"retval": {}})", true, {}},
        {"new account", R"({"retval": {"flag": 0}})", R"({"retval": {}})", false, {"1/0"}},
        {"guides 1 and 2 done", R"({"retval": {"flag": 0}})", R"({"retval": {"1": 1, "2": 1}})", false, all},
        {"failed lottery", R"({"err": 99})", R"({"retval": {}})", false, {}},
        {"no retval", R"({"other": 1})", R"({"retval": {}})", false, {"1/0"}},
        {"failed progress map", R"({"retval": {"flag": 0}})", R"({"err": 99})", false, {}},
    };
    for (const Case& c : cases) {
        // Forgets the previous case's account data, so that the answers scripted for this case are
        // the ones in effect.
        userInfo::clear();
        server().answer("user.startDailyLottery", reply(c.lottery));
        server().answer("user.guideinfo", reply(c.guides));
        opened.clear();
        auto before = triggers().size();
        auto hub = enter();
        ASSERT_TRUE(hub) << c.name;
        advance(0.5);
        auto after = triggers();
        // Compares only the calls added since this case began; those of earlier cases are still at
        // the front of the log.
        EXPECT_EQ(std::vector<std::string>(after.begin() + static_cast<long>(before), after.end()), c.fired) << c.name;
        bool lottery = !opened.empty() && opened[0].first == "lottery";
        EXPECT_EQ(lottery, c.opens) << c.name;
        if (lottery) {
            // The lottery screen is handed the whole reply, with retval still inside, and not just
            // its contents.
            EXPECT_EQ(opened[0].second.at(0).get("retval").get("flag"), Value(1)) << c.name;
        }
    }
}

TEST_F(MainScreen, TheLotteryHookCallsBackBeforeTheReply) {
    recordScreens();
    auto hub = enter();
    ASSERT_TRUE(hub);
    // Scripted after the entry on purpose. Set earlier, it would make the entry's own check open
    // the lottery, and the empty log expected after the hook would fail.
    server().answer("user.startDailyLottery", reply(R"({"retval": {"flag": 1}})"));
    auto before = server().count("user.startDailyLottery");
    auto triggersBefore = triggers().size();
    velmora::guideManager::hook(std::string(mainui::kHookLottery))();
    EXPECT_TRUE(opened.empty()) << "the hook returns before the reply";
    ASSERT_TRUE(runUntil([&] { return !opened.empty(); }));
    EXPECT_EQ(opened[0].first, "lottery");
    EXPECT_EQ(server().count("user.startDailyLottery"), before + 1);
    // The entry check and the hook ask the same question, but the hook must not go on to fire the
    // tutorial's triggers.
    EXPECT_EQ(triggers().size(), triggersBefore) << "no triggers from the hook";
}

TEST_F(MainScreen, TheKeyGBuildsTheDeveloperPanelOnceThenToggles) {
    // Counters the module keeps beyond this test (the registry outlives it);
    // a panel built by then goes back in place at the end.
    auto built = std::make_shared<int>(0), toggled = std::make_shared<int>(0);
    // Puts the earlier module back in its destructor, so this also happens when an ASSERT leaves
    // the test early. With no earlier module, fn is empty and nothing is added.
    struct Restore {
        engine::modules::ModuleFn fn;
        ~Restore() {
            if (fn) engine::modules::add(mainui::kDeveloperPanel, fn);
        }
    } restore{engine::modules::has(mainui::kDeveloperPanel) ? engine::modules::compile(mainui::kDeveloperPanel)
                                                            : engine::modules::ModuleFn()};
    engine::modules::add(mainui::kDeveloperPanel, [built, toggled](std::span<const Value>) {
        ++*built;
        Value panel = Value::table();
        // The hub is expected to call tryshow on the table the module returned, which is what the
        // second counter sees.
        panel.set("tryshow", Value::function([toggled](std::span<const Value>) {
                      ++*toggled;
                      return Value();
                  }));
        return panel;
    });
    auto hub = enter();
    ASSERT_TRUE(hub);
    // The first press builds the panel and toggles it too, so three presses give one build and
    // three toggles. The H changes neither counter.
    for (int i = 0; i < 3; ++i) engine::input::injectKey("G");
    engine::input::injectKey("H");
    EXPECT_EQ(*built, 1);
    EXPECT_EQ(*toggled, 3);
}

}  // namespace

namespace {

TEST_F(MainScreen, ALotteryDueOnceOpensThenTheNextEntryFiresTheTriggers) {
    recordScreens();
    // The first entry gets flag 1 and the second flag 0, so one test sees both outcomes in a row.
    server().answerInTurn("user.startDailyLottery",
                          {reply(R"({"retval": {"flag": 1}})"), reply(R"({"retval": {"flag": 0}})")});
    auto before = triggers().size();
    ASSERT_TRUE(enter());
    advance(0.5);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, "lottery");
    EXPECT_EQ(triggers().size(), before) << "no tutorial at the entry with a lottery";
    ASSERT_TRUE(enter());
    advance(0.5);
    ASSERT_EQ(triggers().size(), before + 1);
    EXPECT_EQ(triggers().back(), "1/0");
    // The log is not cleared between the entries, so a size still at 1 shows that the second one
    // opened nothing.
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(MainScreen, AnEmptyDayRewardStateLeavesTheSignInBadgeAsItWas) {
    // The state is an empty array here and not a table with entries, so there is nothing to read a
    // sign-in day from.
    server().answer("user.getDailyRewardInfo", reply(R"({"retval": []})"));
    auto hub = enter();
    ASSERT_TRUE(hub);
    advance(0.5);
    // No badge object exists for the slot yet. The event below must therefore be able to create it
    // and not just show it.
    EXPECT_FALSE(msg::badge(5));
    velmora::eventCollection::evDailySign().fire(true);
    EXPECT_TRUE(msg::badge(5) && msg::badge(5)->visible()) << "the sign-in screen's event still shows it";
}

TEST_F(MainScreen, AFailedGiftClaimChangesNothing) {
    server().answer("other.getBetaTestActiveInfo",
                    reply(R"({"retval": {"onlineTimerProgress": 1, "onlineTimeRecord": 60}})"));
    // The progress query succeeds and the claim alone fails, which lets the glow appear before the
    // press.
    server().answer("other.getOnlineTimerAward", reply(R"({"err": 99})"));
    auto hub = enter();
    ASSERT_TRUE(hub);
    advance(1.2);
    auto glow = hub->gift->glow();
    ASSERT_TRUE(glow);
    ASSERT_TRUE(hub->press("bt_mainui_olgift"));
    ASSERT_TRUE(runUntil([&] { return server().count("other.getOnlineTimerAward") == 1; }));
    // The count rises when the request arrives, so these frames give the error reply time to be
    // handled before the checks.
    frames(10);
    EXPECT_TRUE(velmora::createShowAward::showing().empty());
    EXPECT_TRUE(glow->alive());
    EXPECT_TRUE(hub->shown("frame_olgift_action"));
    // A claim that succeeds asks for the progress again, as the countdown test shows. Here the
    // count stays at 1, so the gift can still be claimed.
    EXPECT_EQ(server().count("other.getBetaTestActiveInfo"), 1);
}

TEST_F(MainScreen, ABadEnergyRestStartsNoCountdownAndIsLogged) {
    // The raw string keeps its quotes, so the first case is the JSON text "x" and the second a
    // JSON null. Neither is a number of seconds.
    for (const char* rest : {R"("x")", "null"}) {
        // Drops the record of the previous case, so the reply with this case's rest is the one the
        // hub works from.
        userInfo::clear();
        server().answer("user.getinfo", reply(std::string(R"({"retval": {"userid": 1001, "lv": 9, "gold": 1000, )") +
                                              R"("energy": {"count": 50, "max": 60, "rest": )" + rest + "}}}"));
        // Without this, the message logged in the first case would let the second one pass.
        clearLog();
        auto hub = enter();
        ASSERT_TRUE(hub) << rest;
        EXPECT_EQ(hub->energyTimer, 0u) << rest;
        EXPECT_TRUE(logContains("no energy countdown")) << rest;
    }
}

}  // namespace
