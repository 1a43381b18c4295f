// The result screen's presenter and the stage-map presenter over their
// packaged layouts, and the timelines they play.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "FrameworkFixture.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "scripts/actions/balanceLevelAction.hpp"
#include "scripts/actions/balanceaction.hpp"
#include "scripts/actions/timelines.hpp"

namespace {

using engine::Value;
namespace ba = velmora::balanceaction;
namespace bla = velmora::balanceLevelAction;
namespace gameui = velmora::gameui;

class ResultPresenters : public testsupport::FrameworkFixture {
protected:
    // Only the map from symbol names to loaded objects is kept, because the presenters look up the
    // nodes they animate by name.
    gameui::Symbols layout(const std::string& uri) {
        gameui::Symbols symbols;
        gameui::newCCB(agent, gameui::Father(), uri, &symbols);
        return symbols;
    }
    std::vector<std::string> music() const {
        std::vector<std::string> out;
        // The backend logs each call as text. The prefix "music.play " is 11 characters long, so
        // what remains is the track followed by its play mode, as in "<jingle> once 1".
        for (const auto& c : sound->calls())
            if (c.rfind("music.play ", 0) == 0) out.push_back(c.substr(11));
        return out;
    }
    static bool visible(const gameui::Symbols& s, const std::string& name) {
        // A name the layout lacks counts as not visible.
        auto it = s.find(name);
        return it != s.end() && it->second->getNode()->visible();
    }
};

TEST_F(ResultPresenters, ALossPlaysItsJingleOnceAndNoStars) {
    auto s = layout("res://res/ui/Resources/battle_finish.ccb");
    auto p = ba::create(agent);
    // The second argument is the outcome: 0 plays the loss, 1 the win.
    p->startAction(s, 0);
    advance(1.0);
    // The whole list is compared after a second of play, so a second start of the jingle would
    // fail here as well.
    EXPECT_EQ(music(), (std::vector<std::string>{std::string(ba::kLoseJingle) + " once 1"}));
    EXPECT_FALSE(p->starsRunning());
    EXPECT_TRUE(visible(s, "bg_battle_finish_loss_banner"));
    p->removeStarAction();  // nothing to stop
    EXPECT_EQ(p->players().size(), 2u);
}

TEST_F(ResultPresenters, AWinLoopsItsStarsUntilTheyAreRemoved) {
    auto s = layout("res://res/ui/Resources/battle_finish.ccb");
    auto p = ba::create(agent);
    p->startAction(s, 1);
    EXPECT_EQ(music(), (std::vector<std::string>{std::string(ba::kWinJingle) + " once 1"}));
    // The stars' timeline has the replay flag set, so time alone does not end it and only
    // removeStarAction does.
    advance(5.0);  // two passes of the stars and more
    EXPECT_TRUE(p->starsRunning());
    EXPECT_TRUE(visible(s, "bg_battle_finish_win_banner"));
    EXPECT_FALSE(visible(s, "bg_battle_finish_win_light_1")) << "the streaks hide at the end of the banner";
    p->removeStarAction();
    EXPECT_FALSE(p->starsRunning());
    // A win counts three players, one more than a loss, and the count is taken after the stars
    // have been stopped.
    EXPECT_EQ(p->players().size(), 3u);
}

TEST_F(ResultPresenters, OnlyTheLastStageUnlockPlays) {
    auto first = layout("res://res/ui/Resources/match_mapicon_selection.ccb");
    auto second = layout("res://res/ui/Resources/match_mapicon_selection.ccb");
    bla::balanceLevel(agent, 3, first);
    // Held in its own pointer because mapIconPlayer() returns the newer player after the next
    // call, and the old one must still be asked whether it was removed.
    auto firstPlayer = bla::mapIconPlayer();
    // There is a single slot for the unlock animation: starting one removes the one before it,
    // even when it runs on another layout.
    bla::balanceLevel(agent, 1, second);
    ASSERT_NE(bla::mapIconPlayer(), nullptr);
    EXPECT_TRUE(firstPlayer->removed());
    EXPECT_FALSE(bla::mapIconPlayer()->removed());
    advance(2.5);
    EXPECT_TRUE(visible(second, "font_icon_teamname_1_1")) << "the name label of quadrant 1 ends shown";
    EXPECT_FALSE(visible(second, "bg_icon_teamaction_golden"));
    bla::removeLevel();
    EXPECT_EQ(bla::mapIconPlayer(), nullptr);
}

TEST_F(ResultPresenters, TheChestGlowPlaysOnlyForADegreeNumber) {
    auto map = layout("res://res/ui/Resources/match_map.ccb");
    // Just outside the range 1 to 3 on both sides, a value that is not a number, and a fraction.
    for (Value degree : {Value(0), Value(4), Value("normal"), Value(1.5)}) {
        bla::boxOpenAction(agent, degree, map);
        // All three slots are checked, so a bad degree cannot have been rounded or mapped to a
        // valid one.
        for (int d = 1; d <= 3; ++d) EXPECT_EQ(bla::boxPlayer(d), nullptr) << degree.toString();
    }
    int passes = 0;
    // The callback runs after each pass of the looping glow, not once at the end, which is why it
    // counts.
    bla::boxOpenAction(agent, Value(2), map, [&] { ++passes; });
    EXPECT_TRUE(visible(map, "bg_diamond_2_2")) << "the box shows from the first frame";
    advance(2.6);
    EXPECT_EQ(passes, 2);
    bla::removeBoxAction();
    EXPECT_EQ(bla::boxPlayer(2), nullptr);
}

TEST_F(ResultPresenters, TheEmblemBlocksTapsAndCallsBackBeforeLettingThemThrough) {
    auto t = target();
    auto logo = layout("res://res/ui/Resources/match_national_team_logo.ccb");
    // Optional, so that a callback that never ran is told apart from one that ran with the taps
    // already let through.
    std::optional<bool> blockedAtCallback;
    // The block is sampled inside the callback because it is lifted right afterwards, and a check
    // after advance could not see the order.
    bla::openCountryAction(agent, logo, [&] { blockedAtCallback = bla::touchesBlocked(); });
    tap(t.node);
    EXPECT_EQ(*t.taps, 0) << "taps reach nothing while it plays";
    advance(2.2);
    ASSERT_TRUE(blockedAtCallback.has_value());
    EXPECT_TRUE(*blockedAtCallback);
    // Once the animation is over both the block and the player are gone, and the second tap is the
    // first one to count.
    EXPECT_FALSE(bla::touchesBlocked());
    EXPECT_EQ(bla::emblemPlayer(), nullptr);
    tap(t.node);
    EXPECT_EQ(*t.taps, 1);
}

// The last keyframe of an action, in frames.
double lengthOf(const Value& action) {
    // The keys of a channel are frame numbers held as text. They are compared as numbers, since as
    // text "8" would sort after "16", and taking the maximum makes the visiting order irrelevant.
    double last = 0;
    // Value lists count from 1, so the loop includes length() itself.
    for (std::size_t i = 1; i <= action.length(); ++i) {
        Value channels = action.get(Value(static_cast<long long>(i))).get("transitions");
        channels.asTable()->forEach([&](const Value&, const Value& keys) {
            keys.asTable()->forEach(
                [&](const Value& f, const Value&) { last = std::max(last, std::stod(f.asString())); });
        });
    }
    return last;
}

TEST_F(ResultPresenters, TimelinesHaveTheirLengthsAndReplayFlags) {
    struct Row {
        const char* timeline;
        bool replay;
        std::vector<std::pair<const char*, double>> actions;
    };
    // The two replaying rows are the stars and the chest glow, the timelines that the tests above
    // see loop until removed. The others run once.
    const std::vector<Row> rows{
        {"settings.actions.balance_action", false, {{"bg", 8}, {"win", 16}, {"fall", 10}}},
        {"settings.actions.balance.battle_finish_stars", true, {{"bg", 25}}},
        {"settings.actions.balance.match_mapicon", false, {{"LU", 23}, {"RU", 23}, {"RD", 23}, {"LD", 23}}},
        {"settings.actions.match_3box", true, {{"normal", 12}, {"difficult", 12}, {"verydifficult", 12}}},
        {"settings.actions.match_national_team_logo", false, {{"bg", 24}}},
    };
    for (const auto& r : rows) {
        Value data = velmora::timelines::load(r.timeline);
        ASSERT_TRUE(data.isTable()) << r.timeline;
        EXPECT_EQ(data.get("isReplay").truthy(), r.replay) << r.timeline;
        for (const auto& [name, frames] : r.actions)
            EXPECT_EQ(lengthOf(data.get(name)), frames) << r.timeline << " " << name;
    }
    EXPECT_TRUE(velmora::timelines::load("settings.actions.match_3box").get("showing").truthy());
}

}  // namespace
