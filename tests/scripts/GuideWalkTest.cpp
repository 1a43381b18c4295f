// Guides walked end to end, as a player follows them: over the hub's entry,
// the real result screen, the contract doubles of the other screens and the
// scripted server. The player taps wherever the current step asks.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "ClubFixture.hpp"
#include "engine/Audio.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/global.hpp"
#include "scripts/guide/guide.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/logic/level.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/ui/balance.hpp"
#include "scripts/ui/mainui.hpp"
#include "support/Taps.hpp"
#include "support/TutorialDoubles.hpp"

namespace {

namespace gm = velmora::guideManager;
namespace guide = velmora::guide;
namespace td = testsupport::tutorialdoubles;
using engine::Value;

// Plays whole guides the way a player would, over the real hub and result screen, with doubles for
// the other screens and a scripted server. A test sets the completion map with withMap(), enters
// the hub or shows a won match so that the triggers start a guide, and hands its runner to
// follow(), which taps whatever the current step waits for. The marks the server received and the
// state of the runner then tell how the guide went. The map must be set before the hub or the
// result screen is shown, because their triggers read it to decide which guides start.
class GuideWalk : public clubtest::ClubTest {
protected:
    void SetUp() override {
        ClubTest::SetUp();
        sound = std::make_shared<engine::audio::NullBackend>();
        engine::audio::useBackend(sound);
        velmora::global::load();
        velmora::sysfonts::load();
        server().answer("user.guidedone", clubtest::json(R"({"retval": 1})"));
        server().answer("user.startDailyLottery", clubtest::json(R"({"retval": {"flag": 0}})"));
    }
    void TearDown() override {
        // The audio backend is global, so it is reset here and does not carry over into later
        // tests.
        engine::audio::useBackend(nullptr);
        ClubTest::TearDown();
    }
    void withMap(const std::string& json, td::Options o = {}) {
        // The cached user data goes first, so the map is read from the answer set on the next
        // line. The wait makes sure it has arrived before a trigger can ask for it.
        velmora::userInfo::clear();
        server().answer("user.guideinfo", clubtest::json(R"({"retval": )" + json + "}"));
        bool got = false;
        velmora::userInfo::getGuideInfo([&](const velmora::Error&, const Value&) { got = true; });
        ASSERT_TRUE(runUntil([&] { return got; }));
        td::install(o);
    }
    // The hub asks for the day's lottery before it fires its triggers.
    void enterHub() {
        velmora::mainui::load();
        ASSERT_TRUE(runUntil([&] {
            for (const auto& r : server().received())
                if (r.body.get("cmd") == Value("user.startDailyLottery")) return true;
            return false;
        }));
        // The request has only been sent at this point. These frames give the hub time to take the
        // reply and fire its triggers.
        frames(5);
    }
    // Looks only among the running guides, so null means not started or already over. A test that
    // wants to inspect a guide after its end has to fetch the pointer while it runs.
    guide::Runner::Ptr runnerOf(long long id) {
        for (auto& r : gm::running())
            if (r->guideId() == id) return r;
        return nullptr;
    }
    // The widget a waiting hook restricts touches to, in the doubles.
    static const std::map<std::string, std::pair<std::string, std::string>>& listTargets() {
        static const std::map<std::string, std::pair<std::string, std::string>> targets = {
            {"guidewaitButton", {"team", "bt_people_2_role_5"}},
            {"guideAddTapCallback", {"team", "bt_role_button_1"}},
            {"countinentsSelector", {"match_continents", "bt_main_normal_1"}},
            {"guideClub", {"club", "bt_frameclub_button_1"}},
            {"guidecountryChall", {"countryChallenge", "bt_frameclub_button_1"}},
            {"guideArena", {"arena", "bt_arena_team_selection_5"}},
            {"guideMailCallback", {"mail", "bt_framemail_bg_1"}},
            {"guidestadiumCallback", {"stadium", "bt_role_button_1"}},
        };
        return targets;
    }
    static bool waits(const std::string& op) {
        // These two hooks are missing from the table because their target depends on the step's
        // argument; hookTarget() builds the member's name instead.
        return listTargets().count(op) || op == "guidTrainCenter" || op == "guideDeal";
    }
    static engine::Node::Ptr hookTarget(const guide::Step& s) {
        // A missing argument counts as 0. With guideDeal and 3, the member becomes
        // bt_dealcenter_start_3.
        auto arg = [&](std::size_t i) { return i < s.args.size() ? s.args[i].asInt() : 0; };
        const auto& targets = listTargets();
        if (s.op == "guidTrainCenter")
            return td::find("train") ? td::find("train")->node("bt_frametrain_button_" + std::to_string(arg(0)))
                                     : nullptr;
        if (s.op == "guideDeal")
            return td::find("dealcenter")
                       ? td::find("dealcenter")->node("bt_dealcenter_start_" + std::to_string(arg(0)))
                       : nullptr;
        auto it = targets.find(s.op);
        // Null means that the operation has no target here or that its screen is not open yet.
        // follow() answers both by letting a frame pass and looking again.
        if (it == targets.end()) return nullptr;
        auto d = td::find(it->second.first);
        return d ? d->node(it->second.second) : nullptr;
    }
    // Follows the guide: taps where its step waits, lets time pass otherwise,
    // until `done` holds or the guide ends or stops. A guide that runs out of
    // steps must have held at every waiting hook of its script (over all the
    // follows of it): one that went on before its tap would have passed unseen.
    void follow(
        const guide::Runner::Ptr& r, const std::function<bool()>& done = [] { return false; }, int limit = 4000) {
        ASSERT_TRUE(r);
        // The set is kept per runner outside this call, so a guide followed in several stretches
        // is judged on all of them together.
        auto& heldAt = heldAt_[r.get()];
        // The limit ends the loop without a failure of its own. A caller that needs the guide to
        // be over has to check ended() afterwards.
        for (int i = 0; i < limit && !r->ended() && !done(); ++i) {
            const guide::Step* s = r->currentStep();
            // Between two steps there may be no current one; a frame lets the runner move on.
            if (!s) {
                frames(1);
                continue;
            }
            // Noted before the tap, since the tap may already move the guide to its next step.
            if (waits(s->op)) heldAt.insert(s->op);
            if (s->op == "showText" || s->op == "waitTap") {
                tapAt(5, 5);
            } else if (s->op == "waitButton") {
                // Found through the manager's registered symbols and not through the doubles, so
                // that it also works for the real hub and result screen.
                auto* table = gm::symbols(s->args.at(0).asString());
                ASSERT_TRUE(table) << s->args.at(0).asString();
                tap(table->at(s->args.at(1).asString())->getNode());
            } else if (auto n = hookTarget(*s)) {
                tap(n);
            } else {
                frames(1);
            }
        }
        // The check for skipped hooks needs a guide that ran through all its steps. One that is
        // still running, that stopped with a reason, or that has no positive id to load a script
        // by is left out.
        if (!r->ended() || !r->stopReason().empty() || r->guideId() <= 0) return;
        for (const auto& step : guide::loadScript(r->guideId()))
            if (waits(step.op)) {
                EXPECT_TRUE(heldAt.count(step.op)) << "guide " << r->guideId() << " went past " << step.op;
            }
    }
    static void tap(const engine::Node::Ptr& n) { testsupport::tapNode(n); }
    static void tapAt(double x, double y) { testsupport::tapAt(x, y); }
    std::vector<long long> marksSent() {
        std::vector<long long> out;
        // Collected in the order the server received them, so the tests can compare the order of
        // the marks as well.
        for (const auto& r : server().received())
            if (r.body.get("cmd") == Value("user.guidedone")) out.push_back(r.body.get("idx").asInt());
        return out;
    }
    std::shared_ptr<engine::audio::NullBackend> sound;
    std::map<const guide::Runner*, std::set<std::string>> heldAt_;  // the waiting hooks each guide was seen at
};

TEST_F(GuideWalk, Guide1LeadsANewAccountFromTheHubToTheVersusScreensStartButton) {
    withMap("{}");
    enterHub();
    auto r = runnerOf(1);
    ASSERT_TRUE(r) << "an empty map starts guide 1 at the hub's entry";
    EXPECT_EQ(gm::running().size(), 1u) << "no other hub trigger is tried";
    bool pressedStart = false;
    // follow() calls this before each step. It is used to attach a listener as soon as the versus
    // screen exists, with the flag keeping that to one time, and it returns false so that the
    // guide runs to its end.
    follow(r, [&] {
        if (auto vs = td::find("battle_prepare_teaminfo"); vs && !pressedStart) {
            vs->onTap("bt_vs_start", [&] { pressedStart = true; });
            pressedStart = true;  // listening from now on
        }
        return false;
    });
    EXPECT_TRUE(r->ended());
    EXPECT_TRUE(r->stopReason().empty()) << r->stopReason();
    EXPECT_FALSE(td::find("battle_prepare_teaminfo")->button("bt_vs_back")->enabled.value_or(true));
    EXPECT_TRUE(marksSent().empty()) << "guide 1 marks nothing";
    for (auto screen : {"team", "match", "match_continents", "match_map", "battle_prepare_teaminfo"})
        EXPECT_NE(std::find(td::world().log.begin(), td::world().log.end(), std::string("open ") + screen),
                  td::world().log.end())
            << screen;
}

TEST_F(GuideWalk, Guides3And4ChainThroughTheCardDrawAndTheLineUp) {
    // Guides 1 and 2 are done and 3 is not, which is what the trigger for guide 3 asks for.
    withMap(R"({"1": 1, "2": 1})");
    enterHub();
    auto g3 = runnerOf(3);
    ASSERT_TRUE(g3);
    follow(g3);
    EXPECT_TRUE(g3->ended());
    EXPECT_TRUE(g3->stopReason().empty()) << g3->stopReason();
    // Guide 4 can be looked up only now, because the end of guide 3 is what starts it.
    auto g4 = runnerOf(4);
    ASSERT_TRUE(g4) << "guide 3 ends by starting guide 4";
    follow(g4);
    EXPECT_TRUE(g4->stopReason().empty()) << g4->stopReason();
    EXPECT_TRUE(runnerOf(5)) << "and guide 4 starts guide 5";
    EXPECT_EQ(marksSent(), (std::vector<long long>{3, 4}));
}

TEST_F(GuideWalk, AtLevel3Guides202And302StartTogether) {
    // 201 and 301 are marked while 202 and 302 are not, so both follow-up guides are due at the
    // same hub entry.
    withMap(R"({"1": 1, "2": 1, "3": 1, "4": 1, "5": 1, "201": 1, "301": 1})");
    enterHub();
    std::set<long long> ids;
    for (auto& r : gm::running()) ids.insert(r->guideId());
    EXPECT_EQ(ids, (std::set<long long>{202, 302}));
    EXPECT_EQ(runnerOf(302), gm::running().back()) << "the slot holds the one started last";
}

TEST_F(GuideWalk, Guide302WaitsForGoodOverAnEmptyMailbox) {
    td::Options o;
    o.mails = 0;
    withMap(R"({"1": 1, "2": 1, "3": 1, "4": 1, "5": 1, "301": 1})", o);
    enterHub();
    auto r = runnerOf(302);
    ASSERT_TRUE(r);
    // Followed only until the mail screen opens. From there time alone passes, and five seconds
    // without a resume must neither end nor stop the guide.
    follow(r, [&] { return td::find("mail") != nullptr; });
    advance(5);
    EXPECT_FALSE(r->ended());
    EXPECT_EQ(r->currentOp(), "waitForResume");
    EXPECT_TRUE(marksSent().empty());
}

TEST_F(GuideWalk, Guide302ClaimsTheRewardMailAndMarksItself) {
    withMap(R"({"1": 1, "2": 1, "3": 1, "4": 1, "5": 1, "301": 1})");
    enterHub();
    auto r = runnerOf(302);
    ASSERT_TRUE(r);
    // The guide stands at a waitForResume before its mark too, as the empty mailbox shows, so the
    // operation alone would not tell the two apart. The mark must have been sent as well.
    follow(r, [&] { return r->currentOp() == "waitForResume" && !marksSent().empty(); });
    EXPECT_EQ(marksSent(), std::vector<long long>{302});
    ASSERT_TRUE(td::find("mail"));
    gm::resume(td::find("mail")->agent);  // the reward popup closes
    follow(r);
    EXPECT_TRUE(r->ended());
    EXPECT_TRUE(r->stopReason().empty()) << r->stopReason();
}

// The result screen: the start-of-game account, a campaign match held, a win.
class GuideAfterMatch : public GuideWalk {
protected:
    void SetUp() override {
        GuideWalk::SetUp();
        server().loadScript(fixture("startgame.json"));
        // Set again after the script is loaded, so that this is the reply in force whatever
        // startgame.json holds for the same request.
        server().answer("user.guidedone", clubtest::json(R"({"retval": 1})"));
        velmora::userInfo::clear();
        bool loaded = false;
        velmora::userInfo::updateUserInfo([&](const velmora::Error&) { loaded = true; });
        ASSERT_TRUE(runUntil([&] { return loaded; }));
        ASSERT_FALSE(settle([](auto cb) { velmora::cards::updateCardList(cb); }));
        // won() goes straight to the result screen, so the choice of level and the match data that
        // playing would have left behind are put in place by hand.
        velmora::level::setChallAreaId(1);
        velmora::level::setChallMode(1);
        velmora::level::setChallCountryId(102);
        velmora::level::setChallLevelId(11102003);
        Value prep = clubtest::fixtureJson("startgame.json").get("answers").get("level.prepare").get("retval");
        velmora::level::setPVData(std::make_shared<velmora::match::MatchInput>(velmora::match::readMatchInput(prep)));
    }
    // The two sides differ only in their score. The goal list stays empty even when the score is
    // above zero.
    static Value side(int score) {
        Value r = clubtest::json(R"({"goals": [], "shoot": 3, "steal": 0, "foul": 0, "corner": 0})");
        r.set("score", score);
        return r;
    }
    void won() {
        // The first side is the player's, so 2 to 1 is a win.
        velmora::director::load(Value(velmora::balance::kModule), Value::list({side(2), side(1)}),
                                clubtest::json(R"({"exp": 0, "gold": 10, "flag": "normal"})"), Value());
        frames(3);
    }
};

TEST_F(GuideAfterMatch, TheResultScreenPublishesItsLayoutAndCallsTheWonMatchTriggersInOrderWithoutResuming) {
    withMap(R"({"1": 1, "2": 1})");
    // The manager's call log keeps growing, so its length is noted here and only the calls made
    // from now on are examined.
    auto before = gm::calls().size();
    won();
    auto* table = gm::symbols("battle_finish");
    ASSERT_TRUE(table);
    EXPECT_TRUE(table->count("bt_balance_back") && table->count("bt_balance_continue"));
    std::vector<std::string> triggers;
    for (auto i = before; i < gm::calls().size(); ++i) {
        const auto& c = gm::calls()[i];
        EXPECT_NE(c.op, "resume");
        if (c.op == "guideTrigger") triggers.push_back(std::to_string(c.id) + "/" + std::to_string(c.id2));
    }
    // Each entry is a guide and its prerequisite, so "6/5" asks for guide 6 once 5 is done, and 0
    // stands for none. The order is part of the check.
    EXPECT_EQ(triggers, (std::vector<std::string>{"2/0", "6/5", "1003/1002", "15/13"}));
}

TEST_F(GuideAfterMatch, Guide2MarksTheFirstGuidesAndEndsOnTheHubWithItsStageOnTop) {
    withMap("{}");
    won();
    auto r = runnerOf(2);
    ASSERT_TRUE(r) << "the first won match starts guide 2";
    // Stops at the module switch, so that the guide can be examined on the hub before its last
    // step has run.
    follow(r, [&] { return velmora::director::currentModule() == Value("ui.mainui"); });
    EXPECT_EQ(velmora::director::currentModule(), Value("ui.mainui")) << "its back button led to the hub";
    ASSERT_FALSE(r->ended()) << "its last step runs after the switch";
    EXPECT_TRUE(velmora::display_ex::isTop(r->stage)) << "on top of the hub's stages";
    EXPECT_FALSE(runnerOf(1)) << "guide 1 is marked, so the hub does not start it again";
    follow(r);
    EXPECT_TRUE(r->ended());
    EXPECT_TRUE(r->stopReason().empty()) << r->stopReason();
    auto marks = marksSent();
    // The comparison below takes the first two marks by iterator, which would run past the end of
    // a shorter list. Later marks are left open.
    ASSERT_GE(marks.size(), 2u);
    EXPECT_EQ(std::vector<long long>(marks.begin(), marks.begin() + 2), (std::vector<long long>{1, 2}));
}

}  // namespace
