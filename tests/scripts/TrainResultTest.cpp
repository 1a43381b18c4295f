// The training result screen: the kinds' blocks, the bars over the ceiling,
// the callback's one run and the closing.
#include <gtest/gtest.h>

#include "FrameworkFixture.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/actions/trainEndStarsAction.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/logic/CardClass.hpp"
#include "scripts/ui/traincenter/successBack.hpp"
#include "scripts/uiManager.hpp"

namespace {

namespace sb = velmora::successBack;
using engine::Value;

// Builds a card record with the fields the screen reads. Level, level limit, breakthrough and star
// count are free, because the kinds differ in which of them they show.
Value card(long long lv, long long maxLv, long long breakthlv, long long intsylv, double attr) {
    Value v = Value::table();
    v.set("id", Value(3110001LL));
    v.set("uuid", Value(9001LL));
    v.set("roleId", Value(3110001LL));
    v.set("resId", Value(3110001LL));
    v.set("quality", Value(3LL));
    v.set("location", Value(2LL));
    v.set("visibility", Value(1LL));
    v.set("name", Value("林海涛"));
    v.set("lv", Value(lv));
    v.set("maxLv", Value(maxLv));
    v.set("breakthlv", Value(breakthlv));
    v.set("intsylv", Value(intsylv));
    // Gives the nine rows different values with a fraction: with attr 50, row 1 is 51.75 and row 3
    // is 53.75. A swapped row or a rounded figure would then show.
    for (int i = 1; i <= 9; ++i) v.set(sb::rowField(i), Value(attr + i + 0.75));
    return v;
}

class TrainResult : public testsupport::FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        velmora::sysfonts::load();
    }
    // Opens the screen through the manager with the four arguments a presenter passes. The
    // callback counts its runs in calls, which the tests reset where they open several screens.
    std::shared_ptr<sb::SuccessBackScreen> open(const Value& before, const Value& after, const std::string& kind,
                                                bool withCallback = true) {
        auto s = std::dynamic_pointer_cast<sb::SuccessBackScreen>(
            velmora::uiManager::newUI(agent, Value::table(), "successback"));
        EXPECT_TRUE(s);
        Value cb;
        if (withCallback)
            cb = Value::function([this](std::span<const Value>) {
                ++calls;
                return Value();
            });
        s->show({before, after, Value(kind), cb});
        return s;
    }
    int calls = 0;
};

// Level training shows the old level alone and the new one with its limit, "5" and "12/LV40"; a
// breakthrough shows level and limit on both sides, "40/40" and "40/60". Star training hides the
// level block, and with the star count staying at 2 the third star is hidden.
TEST_F(TrainResult, EachKindShowsItsOwnBlock) {
    struct Case {
        const char* kind;
        Value before, after;
        std::vector<std::pair<const char*, std::string>> texts;
        std::vector<const char*> shown, hidden;
    } cases[] = {
        {"teamertrain",
         card(5, 40, 0, 0, 50),
         card(12, 40, 0, 0, 60),
         {{"font_trainfinish_lv_remove_before", "5"}, {"font_trainfinish_lv_remove_after", "12/LV40"}},
         {"frame_trainfinish_lv_remove"},
         {"frame_trainfinish_stars", "frame_trainfinish_lv_break"}},
        {"teamerbreak",
         card(40, 40, 0, 0, 50),
         card(40, 60, 1, 0, 60),
         {{"font_trainfinish_lv_break_before", "40/40"}, {"font_trainfinish_lv_break_after", "40/60"}},
         {"frame_trainfinish_lv_break"},
         {"frame_trainfinish_stars", "frame_trainfinish_lv_remove"}},
        {"teamerscoop",
         card(20, 40, 0, 2, 50),
         card(20, 40, 0, 2, 60),
         {},
         {"frame_trainfinish_stars", "bg_trainfinish_star_1", "bg_trainfinish_star_2"},
         {"frame_trainfinish_lv", "bg_trainfinish_star_3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        auto s = open(c.before, c.after, c.kind);
        EXPECT_EQ(s->textOf("font_trainfinish_name"), "林海涛");
        // The heading takes the level from the record before the training, even where the level
        // has risen.
        EXPECT_EQ(s->textOf("font_trainfinish_lv"), "LV:" + c.before.get("lv").toString());
        EXPECT_EQ(s->textOf("font_trainfinish_position"), "中锋");
        EXPECT_EQ(s->textOf("font_trainfinish_1_name"), "速度");
        EXPECT_EQ(s->textOf("font_trainfinish_9_name"), "扑救");
        EXPECT_EQ(s->textOf("font_trainfinish_1_before"), "51") << "the fraction dropped";
        for (const auto& [member, text] : c.texts) EXPECT_EQ(s->textOf(member), text) << member;
        for (const char* m : c.shown) EXPECT_TRUE(s->shown(m)) << m;
        for (const char* m : c.hidden) EXPECT_FALSE(s->shown(m)) << m;
        s->hide();
    }
}

TEST_F(TrainResult, BarsGrowFromBeforeToAfterOverTheCeilingUnclamped) {
    Value before = card(5, 40, 0, 0, 50), after = card(12, 40, 0, 0, 60);
    // Taken from the record after the training and used for both ends of a bar, so the two lengths
    // share one scale.
    double ceiling = sb::ceilingOf(after);
    ASSERT_GT(ceiling, 0);
    before.set("spe", Value(ceiling * 1.5));  // above the ceiling: a fraction above 1
    after.set("str", before.get("str"));      // unchanged
    auto s = open(before, after, "teamertrain");
    auto marker = s->node("bg_trainfinish_explight_2");
    // Read right after opening, when the marker already has its shifted start. Row 2 does not
    // change, so the marker must still be there once the bars have grown.
    double shifted = marker->position().x;
    EXPECT_DOUBLE_EQ(s->barValue(1), 1.5);
    // Half a second falls inside the growth, where row 3 must be strictly between 53.75 and 63.75
    // over the ceiling; by 1.1 seconds the bars have arrived.
    advance(0.5);
    double half = s->barValue(3);
    EXPECT_GT(half, before.get("sho").asNumber() / ceiling);
    EXPECT_LT(half, after.get("sho").asNumber() / ceiling);
    advance(0.6);
    EXPECT_DOUBLE_EQ(s->barValue(1), after.get("spe").asNumber() / ceiling);
    EXPECT_DOUBLE_EQ(s->barValue(3), after.get("sho").asNumber() / ceiling);
    EXPECT_DOUBLE_EQ(s->barValue(2), before.get("str").asNumber() / ceiling) << "an unchanged row keeps its length";
    EXPECT_DOUBLE_EQ(marker->position().x, shifted) << "and its marker only takes the shifted start";
}

// The callback is what refreshes the screen behind, so it must run exactly once whichever comes
// first, the end of the effect or the closing. Star training does not run it even when one is
// passed; its presenter reports back at the hand-over instead.
TEST_F(TrainResult, TheCallbackRunsOnceAtTheEndOfSuccessOrAtAnEarlyCloseAndNeverForStarTraining) {
    for (const char* kind : {"teamertrain", "teamerbreak"}) {
        SCOPED_TRACE(kind);
        calls = 0;
        auto s = open(card(5, 40, 0, 0, 50), card(12, 60, 1, 0, 60), kind);
        EXPECT_EQ(calls, 0);
        advance(3);
        EXPECT_EQ(calls, 1) << "at the end of success";
        s->hide();
        EXPECT_EQ(calls, 1);

        calls = 0;
        auto early = open(card(5, 40, 0, 0, 50), card(12, 60, 1, 0, 60), kind);
        advance(0.2);
        early->hide();
        EXPECT_EQ(calls, 1) << "the screen behind is refreshed though the effect was cut short";
        // Runs past the point where the effect would have ended, so a callback still pending after
        // the early close would be counted a second time.
        advance(3);
        EXPECT_EQ(calls, 1);
    }
    calls = 0;
    auto scoop = open(card(5, 40, 0, 2, 50), card(5, 40, 0, 3, 60), "teamerscoop");
    advance(3);
    scoop->hide();
    EXPECT_EQ(calls, 0);
}

// Success is read from the star count: 2 to 3 wins, while 2 to 2 loses even though the attributes
// rose from 50 to 60 in both.
TEST_F(TrainResult, StarTrainingShowsTheNewStarWhenItsActionEndsAndAFailureLoses) {
    auto s = open(card(5, 40, 0, 2, 50), card(5, 40, 0, 3, 60), "teamerscoop");
    EXPECT_TRUE(s->panel(sb::Panel::ScoopSuccess));
    EXPECT_TRUE(s->panel(sb::Panel::ScoopStar));
    EXPECT_FALSE(s->panel(sb::Panel::ScoopLose));
    // The new star stays hidden until the star action ends, so the result is not given away before
    // the effect has shown it.
    EXPECT_FALSE(s->shown("bg_trainfinish_star_3"));
    EXPECT_TRUE(velmora::trainEndStarsAction::current()) << "the stars run over the success panel";
    advance(3);
    EXPECT_TRUE(s->shown("bg_trainfinish_star_3"));
    EXPECT_FALSE(s->shown("bg_trainfinish_star_4"));
    s->hide();

    auto lose = open(card(5, 40, 0, 2, 50), card(5, 40, 0, 2, 60), "teamerscoop");
    EXPECT_TRUE(lose->panel(sb::Panel::ScoopLose));
    EXPECT_FALSE(lose->panel(sb::Panel::ScoopSuccess));
    advance(3);
    EXPECT_TRUE(lose->shown("bg_trainfinish_star_2"));
    EXPECT_FALSE(lose->shown("bg_trainfinish_star_3"));
}

TEST_F(TrainResult, HideRemovesThePanelsResumesStopsTheStarsAndEndsItsAgent) {
    auto s = open(card(5, 40, 0, 0, 50), card(12, 40, 0, 0, 60), "teamertrain");
    auto own = s->agent;
    ASSERT_TRUE(s->panel(sb::Panel::TrainSuccess));
    auto root = s->panel(sb::Panel::TrainSuccess)->root;
    ASSERT_TRUE(root && root->getNode()->stage());
    // The node is kept because the screen forgets its panel on closing; without it there would be
    // nothing left to ask whether it is off the stage.
    auto panelNode = root->getNode();
    auto resumes = [&] {
        std::size_t n = 0;
        // Counts resumes made on the test's own agent, the one that opened the screen, as the
        // screen's own agent ends with it.
        for (const auto& c : velmora::guideManager::calls()) n += c.op == "resume" && c.agent == agent.get();
        return n;
    };
    std::size_t before = resumes();
    s->press("bt_trainfinish_close");
    EXPECT_TRUE(s->hidden());
    EXPECT_FALSE(s->panel(sb::Panel::TrainSuccess));
    EXPECT_EQ(panelNode->stage(), nullptr) << "the panel is gone";
    EXPECT_EQ(resumes(), before + 1) << "on the opener's agent";
    // An action may still be recorded as the current one, but it must no longer be alive.
    EXPECT_FALSE(velmora::trainEndStarsAction::current() && velmora::trainEndStarsAction::current()->alive());
    EXPECT_TRUE(own->removed());
    EXPECT_EQ(calls, 1);
}

}  // namespace
