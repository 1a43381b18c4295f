// The match result screen against the scripted server: what it shows from
// the match records and the reward, what it applies, and where its buttons
// lead.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ClubFixture.hpp"
#include "MatchRoadStandIns.hpp"
#include "StandIns.hpp"
#include "engine/Audio.hpp"
#include "engine/Json.hpp"
#include "kilnplugins/cacheManager.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/loading.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/global.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/logic/equip.hpp"
#include "scripts/logic/level.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/ui/balance.hpp"
#include "scripts/ui/levelUp.hpp"
#include "scripts/ui/shared/createConfirm.hpp"
#include "scripts/uiManager.hpp"

namespace {

using clubtest::json;
using engine::Value;
namespace balance = velmora::balance;
namespace level = velmora::level;

// Sets up what a finished match leaves behind, so the result screen can be opened without playing:
// an account, its cards, the chosen stage and a held match record. Tests then vary the record
// through hold() and the scores and reward through open().
class ResultScreen : public clubtest::ClubTest {
protected:
    void SetUp() override {
        ClubTest::SetUp();
        server().loadScript(fixture("startgame.json"));
        // A backend that plays nothing, so the jingles need no audio device.
        sound = std::make_shared<engine::audio::NullBackend>();
        engine::audio::useBackend(sound);
        velmora::global::load();
        velmora::sysfonts::load();
        // A fresh account of the start-of-game fixture: level 9, 800 of the 836 experience it needs.
        velmora::userInfo::clear();
        bool loaded = false;
        // The reply comes back over later frames, so the set-up waits for the flag. The level and
        // experience figures in the tests rest on this account being in place.
        velmora::userInfo::updateUserInfo([&](const velmora::Error&) { loaded = true; });
        ASSERT_TRUE(runUntil([&] { return loaded; }));
        // The cards must be loaded before a reward is applied, as tests compare the number owned
        // before and after.
        ASSERT_FALSE(settle([](auto cb) { velmora::cards::updateCardList(cb); }));
        level::setChallAreaId(1);
        level::setChallMode(1);
        level::setChallCountryId(102);
        // This stage id comes back in the analytics labels and as the first argument of the versus
        // screen.
        level::setChallLevelId(11102003);
        hold(campaignRecord());
        // The match road's screens as recording stand-ins: what the result screen hands them is the question here.
        matchroad::useStandIns();
        matchroad::useMenuStandIns();
    }
    void TearDown() override {
        // The backend is shared by the whole process, so it is taken out before the next test sets
        // its own.
        engine::audio::useBackend(nullptr);
        ClubTest::TearDown();
    }

    static Value campaignRecord() {
        // The scripted reply to level.prepare holds the record a match starts from. Callers may
        // change its flag before passing it to hold().
        Value prep = clubtest::fixtureJson("startgame.json").get("answers").get("level.prepare").get("retval");
        return prep;
    }
    static void hold(const Value& record) {
        // The screen takes the match's flag from this held input, so a test that wants another
        // kind of match has to call hold() before open().
        level::setPVData(std::make_shared<velmora::match::MatchInput>(velmora::match::readMatchInput(record)));
    }
    // Builds one team's match record. The goals are spliced in as raw JSON text, so they have to
    // be a valid array.
    static Value side(int score, const std::string& goals = "[]", int steal = 0, int foul = 0, int corner = 0) {
        Value r = json(R"({"goals": )" + goals + "}");
        r.set("score", score);
        // A value that cannot be mistaken for the real figure: the screen works out its shots from
        // the goals, and a 99 on show would mean it had read this field.
        r.set("shoot", 99);
        r.set("steal", steal);
        r.set("foul", foul);
        r.set("corner", corner);
        return r;
    }
    balance::BalanceScreenPtr open(Value mine, Value theirs, Value reward) {
        // The player's side comes first and the opponent's second, and stats() keeps that order. A
        // nil reward makes the screen fall back on the one in the held record, as the arena test
        // relies on.
        velmora::director::load(Value(balance::kModule), Value::list({mine, theirs}), reward, Value());
        auto s = balance::current();
        EXPECT_NE(s, nullptr);
        // Lets the first frames run, so that whatever the screen starts on opening is under way
        // before a test looks at it.
        advance(0.1);
        return s;
    }
    // The default score, 2 to 1, is a win.
    balance::BalanceScreenPtr openWithReward(const std::string& reward, int mine = 2, int theirs = 1) {
        return open(side(mine), side(theirs), json(reward));
    }
    static std::vector<std::string> guides() {
        std::vector<std::string> out;
        // The call log grows over the whole test, so a test that opens several screens has to
        // remember where its own calls begin. An entry reads "id/id2", as in "6/5".
        for (const auto& c : velmora::guideManager::calls())
            if (c.op == "guideTrigger") out.push_back(std::to_string(c.id) + "/" + std::to_string(c.id2));
        return out;
    }
    static std::vector<std::string> shownScreens() {
        std::vector<std::string> out;
        for (const auto& s : velmora::standIns::shows()) out.push_back(s.name);
        return out;
    }
    std::shared_ptr<velmora::standIns::StandInScreen> standIn(const std::string& name) {
        return std::dynamic_pointer_cast<velmora::standIns::StandInScreen>(velmora::uiManager::registered(name));
    }
    std::shared_ptr<engine::audio::NullBackend> sound;
};

TEST_F(ResultScreen, ADrawShowsTheLossHeadingPanelAndTexts) {
    // One goal each: anything short of a win gets the loss heading.
    auto s = openWithReward(R"({"exp": 0, "gold": 0, "flag": "normal"})", 1, 1);
    EXPECT_TRUE(s->shown("frame_balance_fail"));
    EXPECT_FALSE(s->shown("frame_balance_win"));
    EXPECT_TRUE(s->shown("frame_battle_finish_3bt"));
    EXPECT_EQ(s->textOf("font_battle_finish_fail_1"), balance::kFailText1);
    EXPECT_EQ(s->textOf("font_battle_finish_fail_2"), balance::kFailText2);
    EXPECT_FALSE(s->presenter()->starsRunning());
    EXPECT_TRUE(guides().empty()) << "a draw opens no guide";
    // Pressing the empty area closes the panel of three buttons that lies over a lost result.
    s->press("bt_battle_finish_empty");
    EXPECT_FALSE(s->shown("frame_battle_finish_3bt"));
}

TEST_F(ResultScreen, StatisticsAreMadeUpAsTheClientDoesAndScorersAppearInOrder) {
    // Two goals, 4 steals, 1 foul and 3 corners against no goals, no steals, 2 fouls and no
    // corners.
    auto s = open(side(2, R"([{"name": "王一", "time": "12:00"}, {"name": "李二", "time": "77:30"}])", 4, 1, 3),
                  side(0, "[]", 0, 2, 0), json(R"({"exp": 0, "flag": "normal"})"));
    const auto& st = s->stats();
    EXPECT_EQ(st[0][0], 2);
    EXPECT_GE(st[0][1], 3);
    EXPECT_LE(st[0][1], 5) << "shots are the goals and 1 to 3";
    // Steals, fouls and corners are shown one higher than recorded: 4 becomes 5, 1 becomes 2 and 3
    // becomes 4. A recorded zero therefore shows as 1.
    EXPECT_EQ(st[0][2], 5);
    EXPECT_EQ(st[0][3], 2);
    EXPECT_EQ(st[0][4], 4);
    EXPECT_EQ(st[1][0], 0);
    EXPECT_GE(st[1][1], 1);
    EXPECT_LE(st[1][1], 3);
    EXPECT_EQ(st[1][4], 1) << "a side that never took a corner shows 1";
    // Text names count rows from 1 and stats() from 0, so left_5 shows stats()[0][4] and right_4
    // the opponent's fouls, 2 + 1 = 3.
    EXPECT_EQ(s->textOf("font_balance_left_5"), "4");
    EXPECT_EQ(s->textOf("font_balance_right_4"), "3");
    // Each goal adds one line to both texts, ending in a newline, so a time and its scorer stay on
    // the same row.
    EXPECT_EQ(s->textOf("font_balance_left_time"), "12:00\n77:30\n");
    EXPECT_EQ(s->textOf("font_balance_left_name"), "王一\n李二\n");
    EXPECT_EQ(s->textOf("font_balance_right_name"), "") << "no goals leave the texts as they were";
    // The bars fill over time, so their values are read only once the animation has run out.
    advance(2.1);
    // A bar is full at 25, so the 5 shown for steals fills a fifth of it.
    EXPECT_DOUBLE_EQ(s->statBar(0, 2)->getValue(), 5.0 / 25);
    EXPECT_DOUBLE_EQ(s->statBar(1, 4)->getValue(), 1.0 / 25);
    EXPECT_TRUE(s->shown("frame_balance_win"));
    EXPECT_FALSE(s->shown("frame_battle_finish_3bt"));
    EXPECT_TRUE(s->presenter()->starsRunning());
    // A win triggers these four guides in this order. A draw triggers none.
    EXPECT_EQ(guides(), (std::vector<std::string>{"2/0", "6/5", "1003/1002", "15/13"}));
}

TEST_F(ResultScreen, ExperienceLevelsUpToAGuideOrThePopupAndTheBarFollows) {
    // The start values are written into the account and the rest is expected. Experience beyond
    // what a level needs carries over: 800 + 136 = 936, less the 836 of level 9, leaves 100 of the
    // 964 level 10 needs, shown as 10%. Likewise 400 + 104 - 404 leaves 100 of 500, or 20%.
    struct Case {
        const char* what;
        long long lv, nexp, gained;
        long long lvAfter;
        // A level-up leads either to a guide or to the popup. Empty means that no guide is
        // expected.
        std::optional<std::string> guide;
        bool popup;
        double barFrom, barTo;
        std::string percent;
    };
    // Level 9 needs 836, level 10 964, level 5 404, level 6 500.
    std::vector<Case> cases{
        {"no level-up", 9, 400, 18, 9, std::nullopt, false, 400.0 / 836, 418.0 / 836, "50%"},
        {"up to 10 starts its guide", 9, 800, 136, 10, "1001/0", false, 0, 100.0 / 964, "10%"},
        {"up to 6 opens the popup", 5, 400, 104, 6, std::nullopt, true, 0, 100.0 / 500, "20%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Written straight into the account, so that a case does not depend on the level the one
        // before it ended with.
        velmora::userInfo::record().set("lv", c.lv);
        velmora::userInfo::record().set("nexp", c.nexp);
        // Marks the end of the call log, so that only guides started by this case are compared.
        auto before = velmora::guideManager::calls().size();
        // A 0 to 1 defeat keeps the guides of a win out of the comparison.
        auto s = open(side(0), side(1), json(R"({"exp": )" + std::to_string(c.gained) + R"(, "flag": "normal"})"));
        // The texts show the final level and percentage as soon as the screen is open. The bar is
        // checked later because it still has to run.
        EXPECT_EQ(s->textOf("font_balance_lv"), std::to_string(c.lvAfter));
        EXPECT_EQ(s->textOf("font_balance_exp"), c.percent);
        std::vector<std::string> started;
        for (auto i = before; i < velmora::guideManager::calls().size(); ++i)
            if (velmora::guideManager::calls()[i].op == "guideTrigger")
                started.push_back(std::to_string(velmora::guideManager::calls()[i].id) + "/0");
        EXPECT_EQ(started, c.guide ? std::vector<std::string>{*c.guide} : std::vector<std::string>{});
        advance(0.1);
        auto popup =
            std::dynamic_pointer_cast<velmora::levelUp::LevelUpScreen>(velmora::uiManager::registered("levelUp"));
        // The popup may stay registered without being on view, so both the pointer and its shown
        // state are checked.
        EXPECT_EQ(popup != nullptr && popup->shown(), c.popup);
        if (c.popup) {
            EXPECT_EQ(popup->level, c.lvAfter);
        }
        advance(1.0);
        EXPECT_NEAR(s->expBar()->getValue(), c.barTo, 1e-9);
    }
}

TEST_F(ResultScreen, TheGoldChestShowsOnlyForGoldWithoutItems) {
    struct Case {
        const char* reward;
        bool chest;
    };
    // The chest needs gold above zero and a reward with no card or equipment list at all: an empty
    // list is already enough to suppress it.
    for (const Case& c : {Case{R"({"gold": 500, "flag": "normal"})", true},
                          Case{R"({"gold": 500, "flag": "normal", "cards": []})", false},
                          Case{R"({"gold": 500, "flag": "nation", "equips": []})", false},
                          Case{R"({"gold": 0, "flag": "normal"})", false}, Case{R"({"flag": "normal"})", false}}) {
        auto goldBefore = velmora::userInfo::getGold();
        auto s = openWithReward(c.reward);
        EXPECT_EQ(s->shown("bg_game_balance_box"), c.chest) << c.reward;
        // The gold is credited whether or not the chest shows, so the gain is measured afresh for
        // each case against the screen's own data.
        EXPECT_EQ(velmora::userInfo::getGold() - goldBefore, s->data().get("gold").asInt()) << c.reward;
    }
}

TEST_F(ResultScreen, RewardItemsStandAtTheirSpacingWithTheirAnalytics) {
    auto cardsBefore = velmora::cards::getMyCardsNum();
    auto s = openWithReward(R"({"exp": 0, "flag": "normal", "cards": [{"id": 3110016, "uuid": 901, "lv": 2},
                                                                    {"id": 5110003, "uuid": 902, "lv": 7}]})");
    ASSERT_EQ(s->items().size(), 2u);
    EXPECT_EQ(s->items()[0].x, 0);
    // Cards stand 155 apart, counted from 0.
    EXPECT_EQ(s->items()[1].x, 155);
    EXPECT_EQ(s->layout().node("frame_game_balance_get")->position().x, 330 - 80) << "the row moves left by 40 a card";
    // The reward is applied to the account as the screen opens, with no button pressed.
    EXPECT_EQ(velmora::cards::getMyCardsNum(), cardsBefore + 2);
    auto ev = sentOf("event_8");
    // One event goes out per card. Its label carries the stage id, its key the card's uuid as
    // text, and its value the card's id and level.
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].label, "关卡id11102003");
    EXPECT_EQ(ev[0].key, Value("901"));
    EXPECT_EQ(ev[0].value, Value("id3110016,LV:2"));

    // The same test opens a second screen, now with equipment, which has its own spacing of 134
    // and its own event.
    auto n = openWithReward(
        R"({"exp": 0, "flag": "nation", "equips": [{"id": 3010001, "uuid": 77, "attrs": [1], "belong": 0},
                                                                     {"id": 4020002, "uuid": 78, "attrs": [2], "belong": 0},
                                                                     {"id": 1040004, "uuid": 79, "attrs": [9], "belong": 0}]})");
    ASSERT_EQ(n->items().size(), 3u);
    EXPECT_EQ(n->items()[2].x, 2 * 134);
    // The row moves by 40 an item here too: three items make 120, so it stands at 210.
    EXPECT_EQ(n->layout().node("frame_game_balance_get")->position().x, 330 - 120);
    // The equipment store is keyed by uuid, not by equipment id.
    EXPECT_TRUE(velmora::equip::store().count(79));
    auto eq = sentOf("event_9");
    ASSERT_EQ(eq.size(), 3u);
    EXPECT_EQ(eq[0].label, "装备关卡id11102003");
    EXPECT_EQ(eq[0].value, Value("equipId:3010001"));
}

TEST_F(ResultScreen, ActivityCardsAreGroupedWithTheirBadges) {
    Value record = campaignRecord();
    // The held record is marked as an activity match as well, because the screen's behaviour
    // follows the record and not only the reward.
    record.set("flag", "active1");
    hold(record);
    auto s = openWithReward(R"({"exp": 0, "flag": "active1", "cards": [
        {"id": 7000001, "uuid": 801, "lv": 1}, {"id": 3110016, "uuid": 802, "lv": 3}, {"id": 7000003, "uuid": 803, "lv": 1},
        {"id": 7000001, "uuid": 804, "lv": 1}, {"id": 7000004, "uuid": 805, "lv": 1}, {"id": 5110003, "uuid": 806, "lv": 9}]})");
    const auto& items = s->items();
    // Six cards become four items. The two of id 7000001 share one with a count of 2, 7000003 and
    // 7000004 stand alone, and the ordinary cards 3110016 and 5110003 are gathered into one item
    // at the end.
    ASSERT_EQ(items.size(), 4u);
    std::vector<std::pair<long long, long long>> shown;
    for (const auto& i : items) shown.push_back({i.entry.get("id").asInt(), i.count});
    EXPECT_EQ(shown,
              (std::vector<std::pair<long long, long long>>{{7000001, 2}, {7000003, 1}, {7000004, 1}, {5110003, 2}}));
    EXPECT_EQ(items[3].entry.get("uuid"), Value(806)) << "the ordinary group is drawn from its last card";
    auto ev = sentOf("event_8");
    // Analytics still count cards rather than groups, so six events go out, and their text names
    // the card's id without its level.
    ASSERT_EQ(ev.size(), 6u);
    EXPECT_EQ(ev[1].value, Value("获得卡牌3110016"));
    EXPECT_FALSE(s->shown("frame_balance_again")) << "activity stages are not played again from here";
}

TEST_F(ResultScreen, AfterAnArenaMatchTheRewardComesFromTheRecordAndNoItemsShow) {
    // The arena record brings its own reward, which is why open() gets nil in its place.
    hold(clubtest::fixtureJson("match/arena.json"));
    velmora::userInfo::record().set("nexp", 0);  // no level-up, whose gold would count too
    auto goldBefore = velmora::userInfo::getGold();
    auto s = open(side(1), side(0), Value());
    EXPECT_EQ(s->textOf("font_game_balance_exp"), "120");
    EXPECT_EQ(s->textOf("font_game_balance_gold"), "800");
    // The gold from the record is credited just like a reward the server sends.
    EXPECT_EQ(velmora::userInfo::getGold() - goldBefore, 800);
    EXPECT_TRUE(s->items().empty());
    EXPECT_FALSE(s->shown("bg_game_balance_box")) << "the record carries an empty card list";
}

TEST_F(ResultScreen, ARewardOfTheWrongShapeShowsWhatItCanAndTheButtonsStillWork) {
    // An experience that is not a number counts as 0 and a card list that is not a list is logged
    // and skipped, while the well-formed gold is still shown.
    auto s = openWithReward(R"({"exp": "lots", "gold": 50, "flag": "normal", "cards": 5})");
    EXPECT_EQ(s->textOf("font_game_balance_gold"), "50");
    EXPECT_EQ(s->textOf("font_game_balance_exp"), "0");
    EXPECT_TRUE(s->items().empty());
    EXPECT_TRUE(logContains("balance: cards is not a list: 5"));
    s->press("bt_balance_back");
    EXPECT_EQ(velmora::director::currentModule(), Value("ui.mainui"));
}

TEST_F(ResultScreen, PlayAgainWithAFullBagShowsTheNoticeWithTheStarsStopped) {
    // Eighty cards on top of those the account already has are enough to fill the bag. They differ
    // only in uuid, 5000 to 5079.
    for (int i = 0; i < 80; ++i)
        velmora::cards::insertMyCard(json(R"({"id": 3110016, "lv": 1, "uuid": )" + std::to_string(5000 + i) + "}"));
    auto s = openWithReward(R"({"exp": 0, "flag": "normal"})");
    ASSERT_TRUE(s->presenter()->starsRunning());
    s->press("bt_balance_again");
    // The win's stars loop until removed, so they have to be stopped before the notice comes up
    // over them.
    EXPECT_FALSE(s->presenter()->starsRunning());
    auto dialogs = velmora::createConfirm::showing();
    ASSERT_EQ(dialogs.size(), 1u);
    // A few frames pass first, so that a request sent with a delay would be counted too.
    frames(5);
    EXPECT_EQ(server().count("level.prepare"), 0);
}

TEST_F(ResultScreen, PlayAgainPreparesTheStageAndItsVersusScreenLeadsToTheStageMap) {
    auto s = openWithReward(R"({"exp": 0, "flag": "normal"})");
    s->press("bt_balance_again");
    // The versus screen opens only after the server's reply. Until then nothing is registered
    // under its name, so the lookup is repeated inside the condition.
    ASSERT_TRUE(runUntil([&] { return standIn("garenaVs") && standIn("garenaVs")->shown; }));
    const auto* sent = server().last("level.prepare");
    ASSERT_NE(sent, nullptr);
    auto vs = standIn("garenaVs");
    ASSERT_EQ(vs->shownWith.size(), 5u);
    EXPECT_EQ(vs->shownWith[0], Value(11102003));
    EXPECT_EQ(vs->shownWith[1], Value(1));
    EXPECT_TRUE(vs->shownWith[2].isObject()) << "the reply's match input record";
    EXPECT_TRUE(vs->shownWith[3].isNil()) << "no match flag";
    vs->hide();
    advance(0.2);
    auto map = standIn("matchLevel");
    ASSERT_TRUE(map && map->shown);
    EXPECT_EQ(map->shownWith[0], Value(1));
    EXPECT_EQ(map->shownWith[1], Value(1));
}

TEST_F(ResultScreen, EachFlagContinuesToItsScreen) {
    struct Case {
        const char* flag;
        std::vector<std::string> screens;  // shown along the road as each closes
    };
    // The flag "elsewhere" stands for a value the screen does not know, and it takes the same road
    // as active2.
    std::vector<Case> cases{
        {"normal", {"matchLevel", "worldTourChallenge", "choice"}},
        {"nation", {"matchLevel", "worldTourChallenge", "choice"}},
        {"active1", {"club", "choice"}},
        {"pvp", {"arena", "choice"}},
        {"active2", {"countryChallenge", "choice"}},
        {"elsewhere", {"countryChallenge", "choice"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        Value record = campaignRecord();
        // The reward opened below carries no flag, so the record alone decides where the button
        // leads.
        record.set("flag", c.flag);
        hold(record);
        // The list of shown screens keeps growing from case to case, so each case looks only at
        // the entries after this point.
        auto firstShow = velmora::standIns::shows().size();
        auto s = openWithReward(R"({"exp": 0})");
        s->press("bt_balance_continue");
        // Each screen opens the next one as it closes, so the road has to be walked in order,
        // hiding one before waiting for the next.
        for (const auto& name : c.screens) {
            ASSERT_TRUE(runUntil([&] { return standIn(name) && standIn(name)->shown; }, 30)) << name;
            standIn(name)->hide();
        }
        std::vector<std::string> shown(velmora::standIns::shows().size() - firstShow);
        for (std::size_t i = 0; i < shown.size(); ++i) shown[i] = velmora::standIns::shows()[firstShow + i].name;
        // The full list is compared, so a screen that appears in addition fails the case even if
        // the expected ones all came.
        EXPECT_EQ(shown, c.screens);
        EXPECT_EQ(velmora::director::currentModule(), Value("ui.mainui"));
    }
}

TEST_F(ResultScreen, AFriendMatchContinuesToTheMainScreenAndThenTheFriends) {
    hold(clubtest::fixtureJson("match/friend.json"));
    auto s = open(side(0), side(3), Value());
    EXPECT_FALSE(s->shown("frame_balance_again"));
    s->press("bt_balance_continue");
    EXPECT_EQ(velmora::director::currentModule(), Value("ui.mainui"));
    // The main module is in place as soon as the button is pressed, but the friends screen follows
    // later and has to be waited for.
    ASSERT_TRUE(runUntil([&] { return velmora::uiManager::registered("friends") != nullptr; }, 30));
}

TEST_F(ResultScreen, BackLoadsTheMainScreenAndReleasesTheMatchCaches) {
    auto s = openWithReward(R"({"exp": 0, "flag": "normal"})");
    s->press("bt_battle_finish_train");
    ASSERT_TRUE(runUntil([&] { return velmora::uiManager::registered("traincenter") != nullptr; }, 30));
    EXPECT_TRUE(s->presenter()->starsRunning()) << "the training centre leaves the stars on";
    // Puts something into the current batch, so that finding it empty at the end shows that going
    // back cleared it.
    velmora::loading::startLoad({"res://res/ui/Resources/battle/bg_balance_red.png"});
    // Pressed while the training centre is still registered, which lets the check below show that
    // leaving drops the screen instances too.
    s->press("bt_balance_back");
    EXPECT_EQ(velmora::director::currentModule(), Value("ui.mainui"));
    EXPECT_EQ(velmora::uiManager::registered("traincenter"), nullptr) << "the screen instances are forgotten";
    EXPECT_TRUE(velmora::cacheManager::loadedCCB().empty());
    EXPECT_TRUE(velmora::cacheManager::loadedAni().empty());
    EXPECT_TRUE(velmora::loading::current().empty()) << "an empty batch lets go of the match's resources";
}

}  // namespace
