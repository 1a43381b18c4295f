// The arena against the scripted server: the own side and the opponents'
// cards, the rank rule and the tries before it, the challenge settled at its
// reply, the cool-down across a reopening, the purchase of tries, the news
// rows, the music, the close and the tutorial's hook.

#include <gtest/gtest.h>

#include <algorithm>

#include "ArenaFixture.hpp"
#include "engine/Json.hpp"
#include "scripts/guide/guide.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/support/functions.hpp"
#include "scripts/ui/shared/createConfirm.hpp"
#include "scripts/ui/shared/eventCollection.hpp"

namespace {

using engine::Value;
namespace as = velmora::arenaScreen;
namespace aw = velmora::arenaWidgets;
namespace createConfirm = velmora::createConfirm;

// Adds taps, notices, versus shows and music to the arena fixture. Shows and music are read from
// recordings that grow as a test runs, so tests compare with a count taken beforehand or look at
// the last entry.
class ArenaScreen : public arenatest::ArenaTest {
protected:
    // Fires the button's tap by its name instead of touching a point on the screen. A failed
    // ASSERT_TRUE leaves only this helper, and the calling test runs on.
    static void tapCard(const aw::CardPtr& card) {
        ASSERT_TRUE(velmora::component::fireTap(card->selectors, "bt_arena_team_selection"));
    }
    // Text of the last open dialogue, or an empty string with none open, so a case without a
    // refusal can be compared with "".
    static std::string lastNotice() {
        auto shown = createConfirm::showing();
        return shown.empty() ? std::string() : shown.back()->text();
    }
    // Presses the close button of plain notices. The purchase question has its own yes and no
    // buttons and is answered by those.
    static void closeNotices() {
        for (auto& d : createConfirm::showing()) d->press("bt_confirm_0bt_close");
    }
    // Counts over the whole recording, so callers compare with the number before their step.
    int versusShows() const {
        auto& shows = velmora::standIns::shows();
        return static_cast<int>(
            std::count_if(shows.begin(), shows.end(), [](const auto& s) { return s.name == "garenaVs"; }));
    }
    // The prefix "music.play " is 11 characters long, so the name starts at index 11 and ends
    // before the next space. With no further space the length is far too large and substr stops at
    // the end of the text.
    std::vector<std::string> music() const {
        std::vector<std::string> out;
        for (const auto& c : sound->calls())
            if (c.rfind("music.play ", 0) == 0) out.push_back(c.substr(11, c.find(' ', 11) - 11));
        return out;
    }
};

}  // namespace

TEST_F(ArenaScreen, TheOwnSideAndTheOpponentsCards) {
    auto s = openArena();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->layout.stage->visible(), true);
    using velmora::component::textIn;
    EXPECT_EQ(textIn(s->layout, "font_arena_rank"), "12");
    EXPECT_EQ(textIn(s->layout, "font_arena_remainder"), "5");
    EXPECT_EQ(textIn(s->layout, "font_arena_lv"), "15");
    EXPECT_EQ(textIn(s->layout, "font_arena_physical"), "50/60");
    EXPECT_FALSE(textIn(s->layout, "font_arena_teamname").empty());
    // In rank order, 190 apart from the holder's origin, all but the first at 0.95.
    ASSERT_EQ(s->cards.size(), 5u);
    // The own rank is 12, so the card at index 3 is level with it and the one at index 4 is below
    // it. The challenge tests build on these positions.
    const long long ranks[5] = {3, 6, 10, 12, 13};
    for (std::size_t k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        auto node = s->cards[k]->rootNode->getNode();
        // The cards stand at x = 0, 190, 380, 570 and 760.
        EXPECT_DOUBLE_EQ(node->position().x, 190.0 * static_cast<double>(k));
        EXPECT_DOUBLE_EQ(node->position().y, 0);
        EXPECT_DOUBLE_EQ(node->scaleX(), k == 0 ? 1 : 0.95);
        EXPECT_EQ(s->cards[k]->textOf("font_arenasel_rank"), std::to_string(ranks[k]));
    }
    // Entries without a power show a made-up whole number from 300 to 500.
    for (std::size_t k : {0u, 3u}) {
        auto power = std::stoll(s->cards[k]->textOf("font_arenasel_ability"));
        EXPECT_GE(power, 300);
        EXPECT_LE(power, 500);
    }
    EXPECT_EQ(s->cards[1]->textOf("font_arenasel_ability"), "700");
    EXPECT_EQ(s->cards[1]->textOf("font_arenasel_name"), "烈火队");
    EXPECT_EQ(guideCalls("resume").size(), 1u) << "the tutorial resumes once the list is built";
}

TEST_F(ArenaScreen, TriesComeBeforeTheRankAndOnlyHigherOrEqualRanksCanBeChallenged) {
    // No reply comes back, so a challenge that is sent changes neither rank nor tries, and each
    // case depends on account() alone.
    server().silence("arena.challenge");
    auto s = openArena();
    ASSERT_TRUE(s);
    struct Case {
        double rest;
        std::size_t card;     // ranks 3, 6, 10, 12, 13
        const char* refusal;  // none: sent
    };
    // Against the own rank 12, cards 2 (rank 10) and 3 (rank 12) may be challenged and card 4
    // (rank 13) may not. With no tries left card 4 gets the tries text instead, which shows that
    // the tries are checked first. A negative count is refused like 0.
    const Case cases[] = {{5, 2, nullptr},          {5, 3, nullptr},          {5, 4, as::kLowerRankText},
                          {0, 0, as::kNoTriesText}, {0, 4, as::kNoTriesText}, {-1, 2, as::kNoTriesText}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rest) + " tries, card " + std::to_string(c.card));
        account(c.rest, 15);
        int sent = requests("arena.challenge");
        tapCard(s->cards[c.card]);
        EXPECT_EQ(requests("arena.challenge"), sent + (c.refusal ? 0 : 1));
        EXPECT_EQ(lastNotice(), c.refusal ? c.refusal : "");
        // The notice is closed and given half a second to go, or lastNotice() would still find it
        // in the next case.
        closeNotices();
        advance(0.5);
    }
    // The last challenge sent was the second case, so 702 is the id of the opponent at rank 12.
    EXPECT_EQ(server().last("arena.challenge")->body.get("id"), Value(702));
}

TEST_F(ArenaScreen, AChallengeReplyOpensTheVersusScreenAndSettlesTheTryAtOnce) {
    auto s = openArena();
    ASSERT_TRUE(s);
    struct Case {
        const char* what;
        long long reply;  // the scripted reply in turn
        bool opens;
        const char* rank;
        const char* tries;
    };
    // Won with rank 8, lost, refused by the error table, refused with an unknown code.
    const Case cases[] = {{"won", 1, true, "8", "4"},
                          {"lost", 2, true, "8", "3"},
                          {"table error", 3, false, "8", "3"},
                          {"unknown error", 4, false, "8", "3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int shown = versusShows();
        int sent = requests("arena.challenge");
        tapCard(s->cards[0]);
        ASSERT_TRUE(runUntil([&] { return server().count("arena.challenge") > sent; }));
        if (c.opens) {
            ASSERT_TRUE(runUntil([&] { return versusShows() > shown; }));
        } else {
            // A refusal has no event to wait for, so 30 frames give a wrongly opened screen time
            // to appear.
            frames(30);
        }
        EXPECT_EQ(versusShows(), shown + (c.opens ? 1 : 0));
        EXPECT_EQ(velmora::component::textIn(s->layout, "font_arena_rank"), c.rank);
        EXPECT_EQ(velmora::component::textIn(s->layout, "font_arena_remainder"), c.tries);
        EXPECT_EQ(velmora::userInfo::getArenaRest(), std::stoll(c.tries));
        // After a refusal the last recorded show belongs to an earlier case, so its arguments say
        // nothing here.
        if (!c.opens) continue;
        const auto& args = velmora::standIns::shows().back().args;
        ASSERT_GE(args.size(), 4u);
        EXPECT_TRUE(args[0].isNil()) << "no stage id";
        EXPECT_TRUE(args[1].isNil()) << "no degree";
        EXPECT_EQ(args[3], Value(1)) << "the match reports nothing";
        // The third argument carries the match; an empty result would mean that it held none.
        auto record = velmora::scene::inputOf(args[2]);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->flag, std::optional<std::string>("pvp"));
    }
    EXPECT_TRUE(logContains("arena.challenge refused with 8080")) << "the unknown code is written out";
}

TEST_F(ArenaScreen, AChallengeBeforeTheOwnRankHasArrivedSendsNothing) {
    // Without a rank reply openArena must not wait for one, hence settled = false below; only the
    // cards are waited for.
    server().silence("arena.getrank");
    auto s = openArena(Value(), false);
    ASSERT_TRUE(runUntil([&] { return !s->cards.empty(); }));
    tapCard(s->cards[0]);
    EXPECT_EQ(requests("arena.challenge"), 0);
    // The player sees no notice in this case; the log line is the only trace.
    EXPECT_TRUE(createConfirm::showing().empty());
    EXPECT_TRUE(logContains("the own rank has not arrived"));
}

TEST_F(ArenaScreen, TheCoolDownResumesAcrossAReopeningAndHoldsTheRefreshButton) {
    auto s = openArena();
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->updateEnabled());
    EXPECT_FALSE(velmora::component::shownIn(s->layout, "font_arena_update_time"));
    // Opening the screen already asked for both once, so the refresh is measured against these
    // counts.
    int lists = requests("arena.getlist"), ranks = requests("arena.getrank");
    // The device clock stands still until the test sets it, while advance() moves the engine's
    // virtual time. The cool-down is measured from this 5000 and lasts 600 seconds.
    clock = 5000;
    s->press("bt_arena_update");
    EXPECT_EQ(velmora::userInfo::getArenaRefreshLastTime(), 5000);
    EXPECT_FALSE(s->updateEnabled());
    EXPECT_EQ(requests("arena.getlist"), lists + 1) << "the opponents are asked for again";
    EXPECT_EQ(requests("arena.getrank"), ranks + 1);
    s->press("bt_arena_close");

    // Seconds after the opening, on the virtual clock.
    double opened = 0;
    // The clock is set before the opening, because the seconds left are worked out then. Waiting
    // for the replies would use up virtual time and spoil the counts below, so settled is false.
    auto reopen = [&](long long at) {
        clock = at;
        opened = eng().time();
        s = openArena(Value(), false);
    };
    // Moves to t seconds after the opening, whatever has passed already: until(1.05) after
    // until(0.25) advances by 0.8.
    auto until = [&](double t) { advance(opened + t - eng().time()); };

    // Reopened 100 s later: 500 s left, the first text one second on showing 499.
    reopen(5100);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->left, 500);
    EXPECT_FALSE(s->updateEnabled());
    auto moved = s->layout.node("bt_arena_update_move");
    double rest = s->layout.node("bt_arena_update")->position().y;
    // The 0.2 s tween is over and the first tick, at one second, is still to come: the button has
    // moved by 30 and the text is shown but empty.
    until(0.25);
    EXPECT_DOUBLE_EQ(moved->position().y, rest - 30);
    EXPECT_TRUE(velmora::component::shownIn(s->layout, "font_arena_update_time"));
    EXPECT_EQ(velmora::component::textIn(s->layout, "font_arena_update_time"), "");
    until(1.05);
    EXPECT_EQ(velmora::component::textIn(s->layout, "font_arena_update_time"),
              "剩余时间\n" + velmora::funcs::formatTime(499));

    // Two seconds left: the end comes a second after reaching 0, then the 0.2 s tween.
    reopen(5000 + 598);
    EXPECT_EQ(s->left, 2);
    // Fetched again, since s now refers to the reopened screen.
    moved = s->layout.node("bt_arena_update_move");
    until(2.95);
    EXPECT_FALSE(s->updateEnabled());
    EXPECT_TRUE(velmora::component::shownIn(s->layout, "font_arena_update_time"));
    until(3.1);
    EXPECT_FALSE(velmora::component::shownIn(s->layout, "font_arena_update_time"));
    EXPECT_FALSE(s->updateEnabled()) << "still going back down";
    until(3.3);
    EXPECT_TRUE(s->updateEnabled());
    EXPECT_DOUBLE_EQ(moved->position().y, rest);

    // More than 600 s on: no countdown at all.
    reopen(5000 + 601);
    EXPECT_TRUE(s->updateEnabled());
    // A countdown of 0 means that no timer is running.
    EXPECT_EQ(s->countdown, 0u);
}

TEST_F(ArenaScreen, PurchasesOfTriesRefuseOrAskAndShowTheNewCount) {
    auto s = openArena();
    ASSERT_TRUE(s);
    struct Refusal {
        double rest;
        long long bought, crystals;
        const char* text;
    };
    // Four purchases a day without VIP, the first for 20 crystals.
    const Refusal refusals[] = {{5, 0, 100, "您的挑战次数还没消耗完，无法购买！"},
                                {0, 4, 100, "您的购买次数已用完，无法继续购买！"},
                                {0, 0, 19, "您的钻石不足，无法继续购买！"}};
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.text);
        account(r.rest, 15, r.bought);
        // account() sets the tries, the level and the purchases but not the crystals, so they are
        // set here.
        Value acc = velmora::userInfo::record();
        acc.set("crystal", r.crystals);
        s->press("bt_arena_remainder_add");
        EXPECT_EQ(lastNotice(), r.text);
        closeNotices();
        advance(0.5);
    }
    EXPECT_EQ(requests("arena.buy"), 0);

    account(0, 15);
    Value acc = velmora::userInfo::record();
    acc.set("crystal", 100);
    s->press("bt_arena_remainder_add");
    auto shown = createConfirm::showing();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->kind(), 8);
    auto lines = shown[0]->lines();
    // The lines are joined so that the search does not depend on which line holds a text.
    std::string all;
    for (const auto& l : lines) all += l + "|";
    EXPECT_NE(all.find("次挑战次数?"), std::string::npos) << all;
    EXPECT_NE(all.find("（今日已购买0/"), std::string::npos) << all;
    shown[0]->press("bt_confirm_arena_add_yes");
    ASSERT_TRUE(runUntil([&] { return velmora::userInfo::getArenaRest() == 5; }));
    EXPECT_EQ(velmora::component::textIn(s->layout, "font_arena_remainder"), "5");
    EXPECT_EQ(requests("arena.buy"), 1);
}

TEST_F(ArenaScreen, FiveNewsRowsComeFromTheSeededGenerator) {
    std::vector<std::string> first;
    for (int pass = 0; pass < 2; ++pass) {
        // Seeded again before each opening, because building the rows draws from the generator.
        // The second pass must then repeat the texts of the first.
        eng().random().setSeed(77);
        auto s = openArena();
        ASSERT_TRUE(s);
        ASSERT_EQ(s->news.size(), 5u);
        std::vector<std::string> texts;
        for (std::size_t k = 0; k < 5; ++k) {
            const auto& row = s->news[k];
            Value r = row->record;
            EXPECT_DOUBLE_EQ(row->rootNode->getNode()->position().y, 35.0 * static_cast<double>(k));
            EXPECT_NE(std::find(aw::kNewsNames.begin(), aw::kNewsNames.end(), r.get("nick").asString()),
                      aw::kNewsNames.end());
            EXPECT_GE(r.get("rank").asInt(), 400);
            EXPECT_LE(r.get("rank").asInt(), 2000);
            bool lost = r.get("win") == Value(0);
            EXPECT_EQ(row->shown("frame_arenasel_showbt"), lost) << "a lost row shows the fight-back";
            // This only ties the row to newsText; the two fixed records after the loop check the
            // wording itself.
            EXPECT_EQ(row->textOf("font_arenasel_news"), aw::newsText(r));
            texts.push_back(row->textOf("font_arenasel_news"));
        }
        if (pass == 0)
            first = texts;
        else
            EXPECT_EQ(texts, first);
        s->hide();
    }
    // A loss names the new rank, while a win leaves it out even though the record holds 432.
    EXPECT_EQ(aw::newsText(clubtest::json(R"({"nick": "北京战队", "win": 0, "rank": 432})")),
              "北京战队向你发起了挑战，你战败了，排名降至432位");
    EXPECT_EQ(aw::newsText(clubtest::json(R"({"nick": "大连战队", "win": 1, "rank": 432})")),
              "大连战队向你发起了挑战，你胜利了，排名不变");
}

TEST_F(ArenaScreen, OpeningAndClosingSwitchTheMusicAndClosingCallsBack) {
    int closed = 0, refreshed = 0;
    velmora::eventCollection::evRefreshDailyQuest().add([&] { ++refreshed; });
    // The close callback travels as the first argument of show and must run exactly once.
    auto s = openArena(Value::function([&](std::span<const Value>) {
        ++closed;
        return Value();
    }));
    ASSERT_TRUE(s);
    // Asserted first, since back() on an empty list is undefined.
    ASSERT_FALSE(music().empty());
    EXPECT_NE(music().back().find("music_battle_pvp.ogg"), std::string::npos);
    s->press("bt_arena_close");
    EXPECT_FALSE(s->layout.stage->visible());
    EXPECT_NE(music().back().find("music_main_mainui.ogg"), std::string::npos);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(refreshed, 1);
    EXPECT_TRUE(s->cards.empty());
}

TEST_F(ArenaScreen, TheRankingButtonIsGatedAndOpensTheArenaTab) {
    account(5, 12);
    auto s = openArena();
    ASSERT_TRUE(s);
    s->press("bt_arena_rank");
    // Half a second for a ranking wrongly opened at level 12 to register.
    advance(0.5);
    EXPECT_FALSE(velmora::uiManager::registered("rank")) << "below level 13";
    // The level changes while the arena is open, so the button has to read it at the press and not
    // at the opening.
    account(5, 13);
    s->press("bt_arena_rank");
    ASSERT_TRUE(runUntil([] { return velmora::uiManager::registered("rank") != nullptr; }));
}

TEST_F(ArenaScreen, TheTutorialHookWaitsForTheFifthOpponent) {
    auto s = openArena();
    ASSERT_TRUE(s);
    auto r = velmora::guide::Runner::start(
        host, velmora::guide::readScript(engine::json::parse(R"([["guideArena"]])"), "test"), {}, 0);
    ASSERT_TRUE(r);
    // A real touch, unlike press() in the other tests, so the tutorial can hold it back and the
    // arena stays open.
    tap(s->layout.node("bt_arena_close"));
    EXPECT_TRUE(s->layout.stage->visible()) << "touches reach only the fifth card";
    EXPECT_EQ(r->currentOp(), "guideArena");
    tap(s->cards[4]->member("bt_arena_team_selection")->getNode());
    // Ended with an empty reason means that the script ran through and was not broken off.
    EXPECT_TRUE(r->ended() && r->stopReason().empty()) << r->stopReason();
    // The fifth opponent has rank 13, below the own 12, so this tap is refused.
    EXPECT_EQ(lastNotice(), as::kLowerRankText) << "the tap challenges as any tap does";
}
