// The match as the player sees it: the drawn scene plays exactly what the
// headless match plays, the footballers' and the ball's displays, and the
// in-match display with its skip.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "FrameworkFixture.hpp"
#include "engine/Modules.hpp"
#include "engine/Platform.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/resourceFilter.hpp"
#include "kilnplugins/sprite_ex.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/core/Keeper.hpp"
#include "scripts/core/Match.hpp"
#include "scripts/core/Role.hpp"
#include "scripts/core/Team.hpp"
#include "scripts/core/headlessMatch.hpp"
#include "scripts/core/headlessPorts.hpp"
#include "scripts/debugcfg.hpp"
#include "scripts/matchLinks.hpp"
#include "scripts/scene/scene.hpp"

namespace {

namespace m = velmora::match;
namespace sc = velmora::scene;
using engine::Value;

class MatchSceneTest : public testsupport::FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        velmora::sysfonts::load();
    }
    static velmora::level::MatchRecord sample(const char* name = "settings.offlinebattle") {
        return sc::inputOf(engine::modules::run(name));
    }
    // Enters the drawn scene as the director does, reporting to `report` and keeping what it hands the result screen.
    std::shared_ptr<sc::DrawnScene> enter(velmora::level::MatchRecord input, std::optional<int> flag = {},
                                          std::uint64_t seed = 5) {
        sc::SceneOptions o;
        o.seed = seed;
        o.report = report;
        if (lateReport) o.report = lateReport;
        o.loadBalance = [this](const m::BalanceArgs& a) { balances.push_back(a); };
        std::shared_ptr<sc::DrawnScene> s;
        velmora::director::load(Value::function([&](std::span<const Value> args) {
            s = sc::DrawnScene::enter(args[0].as<engine::Agent>(), input, flag, o);
            return Value();
        }));
        return s;
    }
    // Frames until the kick-off cut-in has ended and play runs.
    void untilPlay(sc::DrawnScene& s) {
        for (int i = 0; i < 600 && s.core().scene().rtAgent->paused(); ++i) frames(1);
        ASSERT_FALSE(s.core().scene().rtAgent->paused());
    }
    std::shared_ptr<m::UnansweredReport> report = std::make_shared<m::UnansweredReport>();
    std::vector<m::BalanceArgs> balances;
    // A report whose reply comes when the test gives it, in place of `report` when set.
    struct LateReport : m::ReportPort {
        void send(const std::string& cmd, std::function<void(const Value&)> done) override {
            sent.push_back(cmd);
            reply = std::move(done);
        }
        std::vector<std::string> sent;
        std::function<void(const Value&)> reply;
    };
    std::shared_ptr<LateReport> lateReport;
};

TEST_F(MatchSceneTest, TheDrawnMatchPlaysTheHeadlessTrace) {
    for (auto [name, seed] : std::vector<std::pair<const char*, std::uint64_t>>{
             {"settings.offlinebattle", 5}, {"settings.offlinebattle", 11}, {"settings.offlinebattle_pvp", 5}}) {
        auto headlessInput = sample(name);
        m::HeadlessResult headless = m::runHeadlessMatch(
            *headlessInput, seed, velmora::matchLinks::freshConfiguration(), m::SkillPolicy::never(), 1.0 / 60);
        ASSERT_TRUE(headless.balanced);

        auto s = enter(sample(name), {}, seed);
        ASSERT_TRUE(s->display());
        std::uint64_t frames = 0;
        while (balances.empty() && frames < 20000) {
            eng().frame(1.0 / 60);  // the stages' draw hook puts every display where play stands
            ++frames;
        }
        ASSERT_EQ(balances.size(), 1u);
        EXPECT_EQ(s->core().scene().trace.hash(), headless.traceHash) << name << " seed " << seed;
        EXPECT_EQ(*balances[0].records[0].score, headless.score.first);
        EXPECT_EQ(*balances[0].records[1].score, headless.score.second);
        EXPECT_EQ(balances[0].input, s->core().setup().input);
        balances.clear();
        velmora::director::load(Value::function([](std::span<const Value>) { return Value(); }));
    }
}

TEST_F(MatchSceneTest, AMissingSheetIsLoggedAndTheMatchPlaysOnUnchanged) {
    namespace rf = velmora::resourceFilter;
    // Two sheets damaged: another file in their place.
    auto hide = rf::addFilter(rf::makeFilter([](rf::Candidates c) {
        for (auto& x : c)
            if (x.path.find("Battle_Blue_Member") != std::string::npos ||
                x.path.find("battle_goal") != std::string::npos)
                x.path = "res://settings/channel.json";
        return c;
    }));
    auto s = enter(sample());
    while (balances.empty() && eng().time() < 400) frames(1);
    rf::removeFilter(hide);
    ASSERT_EQ(balances.size(), 1u);
    EXPECT_TRUE(logContains("Battle_Blue_Member.plist"));
    EXPECT_TRUE(logContains("battle_goal.plist"));
    EXPECT_TRUE(s->view().stages().goalFrames.empty());
    auto in = sample();
    EXPECT_EQ(s->core().scene().trace.hash(),
              m::runHeadlessMatch(*in, 5, velmora::matchLinks::freshConfiguration(), m::SkillPolicy::never(), 1.0 / 60)
                  .traceHash);
}

TEST_F(MatchSceneTest, AtKickOffEveryoneIsDrawnInHisSidesSheetWithTheLabelsHidden) {
    auto s = enter(sample());
    untilPlay(*s);
    sc::MatchView& v = s->view();
    int red = 0, blue = 0, keepers = 0;
    for (sc::FootballerNode* f : v.footballers()) {
        if (f->kind() == sc::FootballerNode::Kind::Referee) {
            EXPECT_FALSE(f->label());
            continue;
        }
        (f->role().team->initIndex == 1 ? red : blue)++;
        EXPECT_TRUE(f->directionSprite()) << f->role().index;
        EXPECT_FALSE(f->label()->visible()) << f->role().index;
        EXPECT_DOUBLE_EQ(f->sprite()->position().x, f->role().getScreenPosition().x);
        EXPECT_DOUBLE_EQ(f->sprite()->z(), f->role().getScreenPosition().y) << "nearer ones are drawn over farther";
        if (f->kind() == sc::FootballerNode::Kind::Keeper) {
            ++keepers;
            EXPECT_FALSE(f->star()) << "a keeper never has the star";
        } else {
            ASSERT_TRUE(f->star());
            EXPECT_EQ(f->star()->visible(), sc::FootballerNode::showsStar(f->role().id)) << f->role().index;
        }
    }
    EXPECT_EQ(red, 11);
    EXPECT_EQ(blue, 11);
    EXPECT_EQ(keepers, 2);
    EXPECT_EQ(sc::FootballerNode::sheetOf(sc::FootballerNode::Kind::Outfield, 1),
              "res://res/roles/Battle_Red_Member.plist");
    EXPECT_EQ(sc::FootballerNode::sheetOf(sc::FootballerNode::Kind::Keeper, 2),
              "res://res/roles/Battle_Blue_Keeper.plist");
    EXPECT_EQ(s->view().stages().goalFrames.size(), 4u);
    ASSERT_TRUE(s->buttonPos());
}

TEST_F(MatchSceneTest, TheFootballerDisplaysRules) {
    // The facing: the best dot product, a tie to the earlier row, the right-hand rows mirrored.
    auto s = enter(sample());
    sc::FootballerNode& f = *s->view().footballers().front();
    const auto& table = sc::FootballerNode::directions();
    ASSERT_EQ(table.size(), 8u);
    struct Facing {
        double x, y;
        const char* suffix;
        bool mirrored;
    } facings[] = {{0, 5, "DD", false},    {-3, 3, "LD", false}, {-1, 0.2, "LL", false}, {-2, -2.5, "LU", false},
                   {0.1, -1, "UU", false}, {1, 1.2, "LD", true}, {4, 0, "LL", true},     {1, -1, "LU", true},
                   {-0.3, 1, "DD", false}};  // nearer down than down-left once both are unit vectors
    for (const Facing& d : facings) {
        f.role().setDirection(d.x, d.y);
        f.sync();
        ASSERT_TRUE(f.directionSprite()->direction()) << d.x << "," << d.y;
        const auto& row = table[*f.directionSprite()->direction()];
        EXPECT_EQ(row.suffix, d.suffix) << d.x << "," << d.y;
        EXPECT_EQ(row.flipx, d.mirrored) << d.x << "," << d.y;
    }
    // No facing at all ties every row: the first, down.
    f.directionSprite()->setDirection(0, 0);
    EXPECT_EQ(f.directionSprite()->direction(), 0u);
    // Label backgrounds: 42 under a text narrower than 32, else the text's width and 10.
    for (auto [text, bg] : std::vector<std::pair<double, double>>{{20, 42}, {31.5, 42}, {32, 42}, {50, 60}})
        EXPECT_DOUBLE_EQ(sc::FootballerNode::labelWidth(text), bg) << text;
    // The star: quality 5 and 6 only.
    for (auto [id, star] : std::vector<std::pair<std::optional<std::int64_t>, bool>>{
             {std::nullopt, false}, {1040004, false}, {4110001, false}, {5110003, true}, {6110001, true}})
        EXPECT_EQ(sc::FootballerNode::showsStar(id), star) << id.value_or(0);
    // The ball and its shadow by height.
    EXPECT_DOUBLE_EQ(sc::BallNode::spriteScale(0), 0.6);
    EXPECT_DOUBLE_EQ(sc::BallNode::spriteScale(100), 0.6 * 1.5);
    EXPECT_DOUBLE_EQ(sc::BallNode::shadowScale(0), 0.6 * 1.2);
    EXPECT_DOUBLE_EQ(sc::BallNode::shadowScale(150), 0.6 * 0.5);
}

TEST_F(MatchSceneTest, ASlidesAfterImagesComeAndFade) {
    auto s = enter(sample());
    untilPlay(*s);
    // The opponent's keeper, who stands waiting while the kick-off is played.
    sc::FootballerNode* f = nullptr;
    for (sc::FootballerNode* n : s->view().footballers())
        if (n->kind() == sc::FootballerNode::Kind::Keeper && n->role().team->initIndex == 2) f = n;
    ASSERT_TRUE(f);
    f->releaseShadow("Tackling");
    EXPECT_EQ(f->heldAfterImages(), 6u);
    advance(0.25);  // two let go, every 0.1 s of play
    EXPECT_EQ(f->heldAfterImages(), 4u);
    EXPECT_EQ(f->fadingAfterImages(), 2u);
    advance(0.45);  // all six let go; the first ones have faded by 0.4 s
    EXPECT_EQ(f->heldAfterImages(), 0u);
    EXPECT_LE(f->fadingAfterImages(), 4u);
    advance(0.5);
    EXPECT_EQ(f->fadingAfterImages(), 0u);
    f->releaseShadow("Tackling");
    f->stopReleaseShadow();
    EXPECT_EQ(f->heldAfterImages(), 0u);
    advance(0.3);
    EXPECT_EQ(f->fadingAfterImages(), 0u) << "those not yet shown are discarded";
}

// The skip for a fixed win, by the score at the tap: a lead grows or holds,
// a deficit turns into a win by one to three.
TEST_F(MatchSceneTest, TheSkipCompletesTheScoreReportsOnceAndStopsPlay) {
    struct Case {
        int player, opponent;
        int minPlayer, maxPlayer;
        bool swapped;  // the player on side 2, as after half time
    } cases[] = {{1, 0, 1, 3, false}, {0, 2, 3, 5, false}, {1, 0, 1, 3, true}};
    for (const Case& c : cases) {
        auto input = sample();
        input->enemys.power = 1;  // the player wins without a toss
        auto s = enter(input);
        untilPlay(*s);
        ASSERT_EQ(s->core().scene().result[0], "win");
        if (c.swapped) s->onKey("C");  // the sides swapped, as at half time
        if (c.swapped)
            s->core().match().score = {c.opponent, c.player};
        else
            s->core().match().score = {c.player, c.opponent};
        ASSERT_TRUE(s->display()->press("bt_ingame_jumpover"));
        ASSERT_TRUE(s->display()->press("bt_ingame_jumpover"));
        frames(5);
        ASSERT_EQ(balances.size(), 1u);
        ASSERT_EQ(report->sent, std::vector<std::string>{"level.win"});
        int p = *balances[0].records[0].score, o = *balances[0].records[1].score;
        EXPECT_GE(p, c.minPlayer);
        EXPECT_LE(p, c.maxPlayer);
        EXPECT_GT(p, o);
        EXPECT_GE(o, c.opponent);
        EXPECT_FALSE(balances[0].withReward) << "no reply: the result screen without a reward";
        for (const auto& g : balances[0].records[0].goals) {
            // The clock's form: the minute, a colon and two-digit seconds.
            auto colon = g.time.find(':');
            ASSERT_NE(colon, std::string::npos) << g.time;
            EXPECT_EQ(g.time.size() - colon, 3u) << g.time;
            EXPECT_TRUE(std::all_of(g.time.begin(), g.time.end(), [](char ch) {
                return ch == ':' || std::isdigit(static_cast<unsigned char>(ch));
            })) << g.time;
        }
        // Play stands, so nothing after the skip changes the reported score.
        EXPECT_TRUE(s->core().scene().rtAgent->paused());
        report->sent.clear();
        balances.clear();
    }
}

// A skip under a goal's cut-in counts that goal, so the result screen lists
// as many scorers as goals; under a restart's cut-in, whose end would
// resume play, nothing plays on while the reply is awaited.
TEST_F(MatchSceneTest, ASkipUnderACutInListsAsManyScorersAsGoalsAndNothingPlaysOnBeforeTheReply) {
    for (const std::string what : {"the opponent's goal", "a throw-in"}) {
        lateReport = std::make_shared<LateReport>();
        balances.clear();
        auto input = sample();
        input->enemys.power = 1;  // the player wins without a toss
        auto s = enter(input);
        untilPlay(*s);
        m::Match& match = s->core().match();
        if (what == "a throw-in") {
            match.outField(200, 1000);
        } else {
            match.goal(3 - match.playerSide());  // at 0:0 its point comes when its cut-in ends
        }
        frames(2);
        ASSERT_TRUE(s->display()->press("bt_ingame_jumpover"));
        auto clock = match.clockSteps();
        auto score = match.score;
        advance(8);
        EXPECT_EQ(match.clockSteps(), clock) << what;
        EXPECT_EQ(match.score, score) << what;
        ASSERT_EQ(lateReport->sent, std::vector<std::string>{"level.win"}) << what;
        EXPECT_TRUE(balances.empty()) << what;
        lateReport->reply(Value());
        frames(2);
        ASSERT_EQ(balances.size(), 1u) << what;
        const auto& records = balances[0].records;
        EXPECT_GT(*records[0].score, *records[1].score) << what;
        for (const auto& r : records) EXPECT_EQ(r.goals.size(), static_cast<std::size_t>(*r.score)) << what;
    }
    lateReport.reset();
}

TEST_F(MatchSceneTest, ADecidedMatchsSkipWithoutFlagReportsNothing) {
    auto s = enter(sample("settings.offlinebattle_pvp"));
    untilPlay(*s);
    s->display()->skip();
    frames(2);
    ASSERT_EQ(balances.size(), 1u);
    EXPECT_TRUE(report->sent.empty());
    EXPECT_TRUE(balances[0].withReward);
    EXPECT_TRUE(balances[0].reward.isTable());
    EXPECT_EQ(balances[0].reward.length(), 0u);
}

TEST_F(MatchSceneTest, TheInMatchDisplay) {
    auto s = enter(sample());
    auto& d = *s->display();
    // The desktop set shows the skip group from the start; the phone set hides it until 50:00.
    ASSERT_TRUE(d.member("Node_RT_battle"));
    EXPECT_TRUE(d.member("Node_RT_battle")->getNode()->visible());
    EXPECT_EQ(d.textOf("font_ingame_leftname"), s->input().player.name);
    EXPECT_EQ(d.textOf("font_ingame_left"), "0");
    // The speed buttons change nothing.
    double ratio = s->core().scene().rootAgent->timeRatio();
    EXPECT_TRUE(d.press("bt_ingame_speed"));
    EXPECT_TRUE(d.press("bt_ingame_speedup"));
    EXPECT_EQ(s->core().scene().rootAgent->timeRatio(), ratio);
    // The white flash: the first callback at full white, the second once it has faded.
    double atWhite = -1, faded = -1, start = eng().time();
    d.highLight([&] { atWhite = eng().time() - start; }, [&] { faded = eng().time() - start; });
    advance(0.7);
    EXPECT_NEAR(atWhite, 0.3, 0.02);
    EXPECT_NEAR(faded, 0.6, 0.02);
    // After half time the opponent is on the left, the second-half badge shows.
    s->core().scene().exchangeFieldName();
    EXPECT_EQ(d.textOf("font_ingame_leftname"), s->input().enemys.name);
    EXPECT_TRUE(d.member("bg_ingame_secondhalf")->getNode()->visible());
    EXPECT_FALSE(d.member("bg_ingame_half")->getNode()->visible());
}

TEST_F(MatchSceneTest, OnPhonesTheSkipGroupComesAfterFiftyMinutes) {
    engine::platform::setOsName("android");
    auto s = enter(sample());
    auto& d = *s->display();
    EXPECT_FALSE(d.member("Node_RT_battle")->getNode()->visible());
    untilPlay(*s);
    while (s->core().match().time() / 2 <= 49.9) frames(10);
    EXPECT_FALSE(d.member("Node_RT_battle")->getNode()->visible());
    while (s->core().match().time() / 2 <= 50.1) frames(1);
    EXPECT_TRUE(d.member("Node_RT_battle")->getNode()->visible());
}

}  // namespace
