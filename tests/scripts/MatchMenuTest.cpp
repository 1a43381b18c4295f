// The match menu and the two activity challenges against the scripted
// server (tests/fixtures/matchmenu.json over the match road's script): the
// tiles' gates, entry and closing, the stage cards on the vertical stack,
// the start of a stage with its checks, the tutorial's hooks, and the roads
// from the menu to the versus screen and through the arena to the match.

#include <gtest/gtest.h>

#include <algorithm>

#include "MatchRoadFixture.hpp"
#include "MatchRoadStandIns.hpp"
#include "StandIns.hpp"
#include "engine/Input.hpp"
#include "engine/Json.hpp"
#include "scripts/guide/guide.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/scene/scene.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/ui/component/smallPopups.hpp"
#include "scripts/ui/match/activityChallenge.hpp"
#include "scripts/ui/match/arena.hpp"
#include "scripts/ui/match/arenaWidgets.hpp"
#include "scripts/ui/match/choice.hpp"
#include "scripts/ui/match/garenaVs.hpp"
#include "scripts/ui/shared/createConfirm.hpp"
#include "scripts/ui/shared/eventCollection.hpp"
#include "scripts/ui/shared/tipbox.hpp"

namespace {

using engine::Value;
namespace ac = velmora::activityChallenge;
namespace ch = velmora::choice;
namespace level = velmora::level;
namespace stages = velmora::activityStages;

// Drives the match menu and the two challenge screens in simulated time. The helpers create a
// screen through uiManager; the tests then advance the clock, tap, drag or run a tutorial hook,
// and read back the screen's own state, the recorded shows and the commands the server received.
// Loops that reopen a screen hide it and advance a second first, so that one round's closing does
// not run into the next.
class MatchMenu : public matchroad::MatchRoadTest {
protected:
    void SetUp() override {
        MatchRoadTest::SetUp();
        server().loadScript(fixture("matchmenu.json"));
    }
    void setLevel(long long lv) {
        // setLV adds to the current level, so it is given the difference: 4 to get from 9 to 13,
        // and a negative number when the start-button cases go back from 64 to 19 for the second
        // twin.
        velmora::userInfo::setLV(static_cast<double>(lv - velmora::userInfo::getLV()));
        frames(3);
        ASSERT_EQ(velmora::userInfo::getLV(), lv);
    }
    // The four screens the tiles open, as recording stand-ins.
    static void tileStandIns() {
        // useStandIns already covers worldTourChallenge; the loop adds the other three. The name
        // is captured by value because the factory runs long after the loop has ended.
        matchroad::useStandIns();
        for (auto [name, module] :
             {std::pair{"club", "ui.match.club"}, std::pair{"countryChallenge", "ui.match.countryChallenge"},
              std::pair{"arena", "ui.match.arena"}})
            velmora::uiManager::setScreenModule(
                module, [n = std::string(name)](const engine::Agent::Ptr&, const Value&, const engine::Values&) {
                    return std::make_shared<velmora::standIns::StandInScreen>(n, 0);
                });
    }
    // Names in the order shown. The list keeps growing during a test, so callers compare its size
    // before and after a tap.
    static std::vector<std::string> opened() {
        std::vector<std::string> out;
        for (const auto& s : velmora::standIns::shows()) out.push_back(s.name);
        return out;
    }
    ch::ChoiceScreenPtr openMenu(Value close = Value()) {
        auto s =
            std::dynamic_pointer_cast<ch::ChoiceScreen>(velmora::uiManager::newUI(host, Value(), Value(ch::kName)));
        // A function that returns a value cannot use ASSERT, so a failed cast is recorded here and
        // the caller receives null.
        EXPECT_TRUE(s);
        if (s) s->show({close});
        return s;
    }
    // Opened as its openers do, its cards built and slid in.
    ac::ChallengeScreenPtr openChallenge(const ac::Twin& twin, Value close = Value()) {
        auto s =
            std::dynamic_pointer_cast<ac::ChallengeScreen>(velmora::uiManager::newUI(host, Value(), Value(twin.name)));
        EXPECT_TRUE(s);
        if (!s) return s;
        s->show({close});
        // The cards are built from the tries record, which arrives from the server, hence the wait
        // before the 0.6 s for the slide. A test whose record is refused must not use this helper,
        // as no card would ever appear.
        EXPECT_TRUE(runUntil([&] { return !s->cards().empty(); }));
        advance(0.6);
        return s;
    }
    static Value counter(int& n) {
        // The function holds a reference to n, so the counter has to outlive the screen that was
        // given the callback.
        return Value::function([&n](std::span<const Value>) {
            ++n;
            return Value();
        });
    }
    std::shared_ptr<velmora::guide::Runner> runHook(const std::string& script) {
        // The script is a JSON list of steps, each a list with the hook's name first and its
        // arguments after it. The returned runner tells whether the hook has ended or still holds
        // the tutorial.
        return velmora::guide::Runner::start(host, velmora::guide::readScript(engine::json::parse(script), "test"), {},
                                             0);
    }
    // A finger drag on the screen from y0 to y1 at x 480, a frame between each move.
    void drag(double y0, double y1) {
        using engine::input::TouchPhase;
        engine::input::injectTouch(1, TouchPhase::Began, 480, y0);
        frames(1);
        // Four equal moves: a drag from 400 to 250 passes 362.5, 325 and 287.5 before it reaches
        // 250. Each event gets its own frame so that they are handled one at a time.
        for (int k = 1; k <= 4; ++k) {
            engine::input::injectTouch(1, TouchPhase::Moved, 480, y0 + (y1 - y0) * k / 4);
            frames(1);
        }
        engine::input::injectTouch(1, TouchPhase::Ended, 480, y1);
        frames(1);
    }
    // One flag per card in stack order; a resting stack shows a single true, at the front card.
    static std::vector<bool> startsShown(const ac::ChallengeScreenPtr& s) {
        std::vector<bool> out;
        for (const auto& c : s->cards()) out.push_back(c->shown(velmora::clubBlueComp::kStartButton));
        return out;
    }
    static const ac::Twin* twins[2];
};
const ac::Twin* MatchMenu::twins[2] = {&ac::club(), &ac::country()};

std::string lastNotice() {
    auto notices = velmora::component::shownPopups();
    // With no popup the result is an empty string, so a comparison with an expected notice fails
    // instead of reading from an empty list.
    return notices.empty() ? "" : notices.back()->text();
}

}  // namespace

// ---- the menu ----

TEST_F(MatchMenu, EachTileOpensItsScreenFromItsLevelAndOtherwiseShowsItsLockedText) {
    tileStandIns();
    struct Case {
        long long lv;
        const char* expect[4];  // the screen opened, or the notice shown
    };
    // The levels lie on both sides of each gate: 9 and 10 for the club and country tiles, 12 and
    // 13 for the arena.
    const Case cases[] = {
        {1, {"worldTourChallenge", "10级开启", "10级开启", "13级开启"}},
        {9, {"worldTourChallenge", "10级开启", "10级开启", "13级开启"}},
        {10, {"worldTourChallenge", "club", "countryChallenge", "13级开启"}},
        {12, {"worldTourChallenge", "club", "countryChallenge", "13级开启"}},
        {13, {"worldTourChallenge", "club", "countryChallenge", "arena"}},
    };
    for (const Case& c : cases) {
        setLevel(c.lv);
        auto menu = openMenu();
        advance(0.5);
        for (int k = 1; k <= 4; ++k) {
            SCOPED_TRACE(std::to_string(c.lv) + "/" + std::to_string(k));
            auto before = opened().size();
            auto tile = menu->tiles()[static_cast<std::size_t>(k - 1)];
            ASSERT_TRUE(velmora::component::fireTap(tile->selectors, "bt_framestage_button"));
            EXPECT_TRUE(velmora::tipbox::locked()) << "the press effect holds input";
            frames(3);
            EXPECT_GT(tile->rootNode->getNode()->maskColor().r, 1.0f) << "the tile brightens";
            // Long enough for the flash to fade and for the tile's action to follow it; the notice
            // or the new screen is looked for after this.
            advance(0.25);
            EXPECT_EQ(tile->rootNode->getNode()->maskColor().r, 1.0f);
            std::string want = c.expect[k - 1];
            // One table column holds both kinds of expectation: a text with this ending is a
            // notice, and anything else is the name of a screen.
            if (want.find("级开启") != std::string::npos) {
                EXPECT_EQ(lastNotice(), want);
                EXPECT_EQ(opened().size(), before);
            } else {
                ASSERT_EQ(opened().size(), before + 1);
                EXPECT_EQ(opened().back(), want);
                EXPECT_TRUE(velmora::standIns::shows().back().args.empty()) << "opened without arguments";
            }
        }
        menu->hide();
        advance(1);
    }
}

TEST_F(MatchMenu, TheTilesSlideInOneAfterAnotherWithInputLockedUntilTheFourthHasStarted) {
    // Counted before the menu opens, because the fixture's own start may already have resumed the
    // guide; the checks below look for exactly one more call.
    auto resumes = guideCalls("resume").size();
    auto menu = openMenu();
    auto x = [&](int k) { return menu->tiles()[static_cast<std::size_t>(k - 1)]->rootNode->getNode()->position().x; };
    ASSERT_EQ(menu->tiles().size(), 4u);
    EXPECT_TRUE(velmora::tipbox::locked());
    for (int k = 2; k <= 4; ++k) EXPECT_EQ(x(k), ch::kTileStart) << k;
    advance(0.13);  // tiles 1 to 3 have started, 4 waits
    EXPECT_LT(x(1), x(2));
    EXPECT_LT(x(3), ch::kTileStart);
    EXPECT_EQ(x(4), ch::kTileStart);
    EXPECT_TRUE(velmora::tipbox::locked());
    EXPECT_EQ(guideCalls("resume").size(), resumes);
    // The clock now stands at 0.13 + 0.12 = 0.25 s, past the 0.15 + 0.05 = 0.20 s at which the
    // input is released, while the tiles may still be moving.
    advance(0.12);  // tile 4 started at 0.15 and its 0.05 s have passed
    EXPECT_FALSE(velmora::tipbox::locked());
    EXPECT_EQ(guideCalls("resume").size(), resumes + 1) << "the tutorial resumes after the entry";
    advance(0.4);
    // The gaps are 224, 229 and 237, so the resting places are listed rather than computed from a
    // step.
    const double rest[4] = {0, 224, 453, 690};
    for (int k = 1; k <= 4; ++k) EXPECT_DOUBLE_EQ(x(k), rest[k - 1]) << k;
    // The tint and the colour frame of each tile.
    const char* frames[4] = {"frame_framestage_green", "frame_framestage_blue", "frame_framestage_yellow",
                             "frame_framestage_purple"};
    for (int k = 1; k <= 4; ++k) {
        auto tile = menu->tiles()[static_cast<std::size_t>(k - 1)];
        // Each tile carries all four colour frames and must show its own alone; tile 2 shows the
        // blue one at f = 1 and hides the other three.
        for (int f = 0; f < 4; ++f) EXPECT_EQ(tile->shown(frames[f]), f == k - 1) << k << frames[f];
        auto tint = tile->member("bt_framestage_button")->getNode()->maskColor();
        EXPECT_NEAR(tint.g * 255, ch::tileOf(k).g, 0.01);
        EXPECT_NEAR(tint.b * 255, ch::tileOf(k).b, 0.01);
    }
    auto father = menu->layout().node("frame_stage_content_father");
    ASSERT_EQ(father->scissors().size(), 1u);
    EXPECT_EQ(father->scissors()[0].width(), 960);
    EXPECT_EQ(father->scissors()[0].height(), 640);
}

TEST_F(MatchMenu, ClosingSlidesTheTilesOutAndCallsBackHalfASecondLaterBehindTheOverlay) {
    int closed = 0;
    auto menu = openMenu(counter(closed));
    advance(0.6);
    auto content = menu->layout().node("frame_stage_content");
    ASSERT_TRUE(menu->press("bt_stage_close"));
    EXPECT_TRUE(velmora::tipbox::shown());
    advance(0.1);
    EXPECT_NEAR(content->position().x, 120, 2) << "from 135 toward 105";
    advance(0.3);
    // The tiles first lean to the left and then leave to the right: 1095 is the resting 135 plus
    // the 960 of the clipped width.
    EXPECT_DOUBLE_EQ(content->position().x, 1095);
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(menu->layout().stage->visible());
    // That makes 0.1 + 0.3 + 0.15 = 0.55 s since the press, just past the half second; at 0.4 s
    // the callback had not run and the stage was still visible.
    advance(0.15);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(velmora::tipbox::shown());
    EXPECT_FALSE(menu->layout().stage->visible());
    EXPECT_TRUE(menu->tiles().empty());
    // Hiding a menu that has already closed must not run the callback a second time.
    menu->hide();
    advance(1);
    EXPECT_EQ(closed, 1) << "a closed menu closes once";
}

TEST_F(MatchMenu, TheTutorialOpensTheNamedScreenAndGoesOn) {
    tileStandIns();
    auto menu = openMenu();
    advance(0.5);
    // Opening the menu registers its symbols under "match", which is how a tutorial script can
    // find the close button by name.
    ASSERT_TRUE(velmora::guideManager::symbols("match"));
    EXPECT_TRUE(velmora::guideManager::symbols("match")->count("bt_stage_close"));
    for (const char* name : {"worldTourChallenge", "club", "countryChallenge", "arena"}) {
        // For the club this builds [["guidMatchChoice", "club"]], a script of one step with one
        // argument.
        auto r = runHook(std::string(R"([["guidMatchChoice", ")") + name + R"("]])");
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->ended() && r->stopReason().empty()) << name << r->stopReason();
        ASSERT_FALSE(opened().empty());
        EXPECT_EQ(opened().back(), name) << "at once, not two frames later";
    }
}

// ---- the challenges ----

TEST_F(MatchMenu, TheFiveCardsRestOnTheStackWithEvenCardsMirrored) {
    for (const ac::Twin* t : twins) {
        SCOPED_TRACE(t->name);
        auto s = openChallenge(*t);
        ASSERT_EQ(s->cards().size(), 5u);
        const char* tries[5] = {"0/3", "2/3", "3/3", "0/3", "1/3"};
        const char* colours[5] = {"green", "blue", "yellow", "red", "purple"};
        // Both twins' cards carry the club and the country frames, so each check that the own
        // frame shows is paired with one that the other's is hidden. Kind 2 is the club and kind 1
        // the country.
        std::string own = t->kind == 2 ? "frame_frameclub_" : "frame_framecountry_";
        std::string other = t->kind == 2 ? "frame_framecountry_" : "frame_frameclub_";
        for (int k = 1; k <= 5; ++k) {
            SCOPED_TRACE(k);
            auto holder = s->holders()[static_cast<std::size_t>(k - 1)];
            auto card = s->cards()[static_cast<std::size_t>(k - 1)];
            EXPECT_DOUBLE_EQ(holder->position().x, 0);
            // The cards lie 200 apart from -170 for the first to 630 for the fifth, while z falls
            // from 5 to 1, so a nearer card covers the one behind it.
            EXPECT_DOUBLE_EQ(holder->position().y, -170 + 200 * (k - 1));
            EXPECT_EQ(holder->z(), 6 - k);
            EXPECT_FLOAT_EQ(holder->maskColor().r, k == 1 ? 1.0f : 0.5f);
            EXPECT_EQ(card->textOf("font_framecountry_remain"), tries[k - 1]);
            EXPECT_EQ(card->args.stageId, t->stages()[static_cast<std::size_t>(k - 1)].stageId);
            EXPECT_TRUE(card->shown(own + colours[k - 1]));
            EXPECT_FALSE(card->shown(other + colours[k - 1]));
            EXPECT_EQ(card->shown("frame_frameclub_demand"), t->kind == 2);
            EXPECT_EQ(card->shown("frame_framecountry_demand"), t->kind == 1);
            auto button = card->member("frame_frameclub_button")->getNode();
            // Cards 2 and 4 flip the button with a negative x scale. The flip moves what is drawn,
            // so the parts around it have x positions of their own on these cards.
            bool even = k % 2 == 0;
            EXPECT_EQ(button->scaleX(), even ? -1 : 1);
            if (even) {
                EXPECT_EQ(button->position().x, 157);
                EXPECT_EQ(card->member("frame_frameclub_rolename")->getNode()->position().x, 492);
                EXPECT_EQ(card->member("frame_framecountry_move")->getNode()->position().x, 1125);
                EXPECT_EQ(card->member(own + colours[k - 1])->getNode()->position().x, -120);
            }
            auto fonts = card->member("frame_framecountry_fonts")->getNode()->position().x;
            // Compared with card 1 instead of a fixed number: what matters is the shift of 8 to
            // the left on even cards.
            EXPECT_EQ(fonts,
                      s->cards()[0]->member("frame_framecountry_fonts")->getNode()->position().x - (even ? 8 : 0));
            auto tint = card->member("bg_frameclub_button")->getNode()->maskColor();
            EXPECT_NEAR(tint.r * 255, velmora::clubBlueComp::lookOf(k).r, 0.01);
            EXPECT_NEAR(tint.b * 255, velmora::clubBlueComp::lookOf(k).b, 0.01);
            EXPECT_EQ(card->plates.size(), 11u);
        }
        EXPECT_EQ(startsShown(s), (std::vector<bool>{true, false, false, false, false}));
        EXPECT_EQ(s->layout().node(t->content)->scissors().size(), 1u);
        EXPECT_EQ(velmora::component::textIn(s->layout(), t->energy), "50/60");
        velmora::userInfo::costEnergyCount(5);
        EXPECT_EQ(velmora::component::textIn(s->layout(), t->energy), "45/60") << "each energy change shows";
        // Gives back the 5 spent above, because the second twin also expects to start from 50/60.
        velmora::userInfo::addEnergyCount(5);
        s->hide();
        advance(1);
    }
}

TEST_F(MatchMenu, ACardShowsItsStageAndTheOpponentsLines) {
    auto s = openChallenge(ac::club());
    auto card = s->cards()[3];  // 24104004: formation 532
    EXPECT_EQ(card->textOf("font_framecountry_formation"), "5-3-2");
    EXPECT_EQ(card->textOf("font_framecountry_energy"), std::to_string(card->args.power));
    EXPECT_EQ(card->textOf("font_framecountry_fight"), std::to_string(card->args.gs));
    const auto& first = card->args.enemies[0];
    EXPECT_EQ(card->plates[0]->textOf("font_framerolename_name"), first.name);
    EXPECT_TRUE(card->plates[0]->shown(stages::lineIcon(first.position)));
    EXPECT_EQ(card->plates[10]->member("font_framerolename_name")->getNode()->maskColor().r, 0.0f) << "masked black";
    // The eleventh plate lies ten steps from the first, 10 * 26 = 260.
    EXPECT_DOUBLE_EQ(card->plates[10]->member("font_framerolename_name")->getNode()->parent()->position().y, 260)
        << "26 apart";
    struct Line {
        const char* pos;
        const char* icon;
    };
    // An unknown position gives an empty icon name and no error; the test of the ten activity
    // stages relies on this to find a bad position in the data.
    for (Line l : {Line{"LW", "frame_framerolename_cf"}, Line{"ST", "frame_framerolename_cf"},
                   Line{"CDM", "frame_framerolename_mf"}, Line{"RWB", "frame_framerolename_df"},
                   Line{"GK", "frame_framerolename_gk"}, Line{"XX", ""}})
        EXPECT_EQ(stages::lineIcon(l.pos), l.icon) << l.pos;
    EXPECT_EQ(stages::formationLabel(433), "4-3-3");
    EXPECT_EQ(stages::formationLabel(541), "5-4-1");
}

TEST_F(MatchMenu, ACardStartsOnlyFromItsPlacesLevelAndWithTriesLeft) {
    struct Case {
        long long lv;
        int card;            // its tries: 0, 2, 3, missing, 1
        const char* notice;  // the level notice, the refusal, or none: it starts
    };
    // The cards open at different levels: the first is open at 19, the second needs 20, the third
    // 35 and the fifth 65, while 64 is enough for the fourth. Card 3 appears twice, at 19 and at
    // 40, to show which of its two refusals comes first.
    const Case cases[] = {
        {19, 1, nullptr},
        {19, 2, "20级开启！"},  // 2/3, yet too low
        {19, 3, "35级开启！"},  // 3/3: the level is checked first
        {40, 3, level::kNoTriesText},
        {40, 2, nullptr},
        {64, 4, nullptr},  // no count: 0/3
        {64, 5, "65级开启！"},
    };
    matchroad::useStandIns();
    for (const ac::Twin* t : twins) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(t->name) + " lv " + std::to_string(c.lv) + " card " + std::to_string(c.card));
            setLevel(c.lv);
            // Forgets the stage chosen in the case before, so that an empty id after a refusal
            // proves this tap chose nothing.
            level::forgetChallLevel();
            // The second of delay opens a gap between request and reply, in which the chosen stage
            // can be checked while no versus screen has opened yet.
            server().delay("level.prepare", 1.0);
            // The script lists several answers for this command, and a later one is an error.
            // Setting the first again before each case gives every start that goes through a good
            // record.
            server().answer("level.prepare",
                            clubtest::fixtureJson("matchmenu.json").get("answers").get("level.prepare").get(1LL));
            auto s = openChallenge(*t);
            int sent = server().count("level.prepare");
            auto shows = velmora::standIns::shows().size();
            auto card = s->cards()[static_cast<std::size_t>(c.card - 1)];
            ASSERT_TRUE(velmora::component::fireTap(card->selectors, velmora::clubBlueComp::kStartButton));
            advance(0.2);  // the press effect
            if (c.notice && std::string(c.notice) == level::kNoTriesText) {
                auto dialogs = velmora::createConfirm::showing();
                ASSERT_FALSE(dialogs.empty());
                EXPECT_EQ(dialogs.back()->text(), level::kNoTriesText);
                EXPECT_EQ(dialogs.back()->kind(), 6);
                // Closed here so that a later case does not find this dialog still showing.
                dialogs.back()->press("bt_confirm_0bt_close");
            } else if (c.notice) {
                EXPECT_EQ(lastNotice(), c.notice);
            }
            if (c.notice) {
                // Longer than the reply's delay of 1.0 s, so a request sent by mistake would have
                // had time to show its effect as well.
                advance(1.5);
                EXPECT_EQ(server().count("level.prepare"), sent) << "nothing is sent";
                EXPECT_FALSE(level::getChallLevelId());
            } else {
                ASSERT_TRUE(runUntil([&] { return server().count("level.prepare") == sent + 1; }));
                Value body = server().last("level.prepare")->body;
                EXPECT_EQ(body.get("continent"), Value(6));
                EXPECT_EQ(body.get("nation"), Value(t->nation));
                EXPECT_EQ(body.get("degree"), Value(1));
                EXPECT_EQ(body.get("id"), Value(card->args.stageId));
                // The choice is stored when the request goes out and mirrors its body: area is the
                // continent, mode the nation, country the degree and stage the id.
                auto chosen = level::getChallLevel();  // before the reply
                EXPECT_EQ(chosen.area, 6);
                EXPECT_EQ(chosen.mode, t->nation);
                EXPECT_EQ(chosen.country, 1);
                EXPECT_EQ(chosen.stage, card->args.stageId);
                EXPECT_EQ(velmora::standIns::shows().size(), shows);
                // Passes the delay of 1.0 s, after which the reply opens the versus screen.
                advance(1.2);
                ASSERT_EQ(velmora::standIns::shows().size(), shows + 1);
                const auto& vs = velmora::standIns::shows().back();
                EXPECT_EQ(vs.name, "garenaVs");
                ASSERT_EQ(vs.args.size(), 3u);
                EXPECT_EQ(vs.args[0], Value(card->args.stageId));
                EXPECT_EQ(vs.args[1], Value(1));
                EXPECT_FALSE(vs.args[2].isNil()) << "the record";
            }
            s->hide();
            advance(1);
        }
    }
}

TEST_F(MatchMenu, NothingOpensWithoutARecord) {
    matchroad::useStandIns();
    // High enough for the first card, so the outcome of each start depends on the server's answer
    // alone.
    setLevel(30);
    auto s = openChallenge(ac::club());
    auto start = [&] {
        velmora::component::fireTap(s->cards()[0]->selectors, velmora::clubBlueComp::kStartButton);
        advance(1);
    };
    start();  // the fixture's record
    ASSERT_EQ(velmora::standIns::shows().size(), 1u);
    start();  // an error outside the table
    start();  // a record that fails its check
    // All three starts reached the server, so the two that opened nothing failed on their replies
    // and not on a check made before sending.
    EXPECT_EQ(server().count("level.prepare"), 3);
    EXPECT_EQ(velmora::standIns::shows().size(), 1u) << "neither opens the versus screen";
    EXPECT_TRUE(logContains("club: level.prepare refused"));
    server().answer("level.prepare", clubtest::json(R"({"err": 100005})"));
    start();  // a code of the table: its message, and nothing more
    EXPECT_EQ(velmora::standIns::shows().size(), 1u);
}

TEST_F(MatchMenu, ATriesRecordRefusedLeavesTheScreenWithoutCards) {
    // Two error codes and a retval whose count is the text "x" where a number belongs; all three
    // must end the same way.
    for (const char* reply : {R"({"err": 30003})", R"({"err": 99902})", R"({"retval": {"21101001": "x"}})"}) {
        SCOPED_TRACE(reply);
        server().answer("level.getAllActLevelInfo", clubtest::json(reply));
        // Opened by hand, since openChallenge would wait for cards that do not come.
        auto s =
            std::dynamic_pointer_cast<ac::ChallengeScreen>(velmora::uiManager::newUI(host, Value(), Value("club")));
        s->show({});
        advance(1);
        EXPECT_TRUE(s->cards().empty());
        EXPECT_FALSE(s->carousel());
        s->hide();
        advance(1);
    }
}

TEST_F(MatchMenu, DraggingUpOnTheFirstCardAdvancesAndOnlyTheFrontCardsStartButtonShows) {
    auto s = openChallenge(ac::club());
    auto c = s->carousel();
    auto stack = s->stack();
    ASSERT_TRUE(c && stack);
    EXPECT_DOUBLE_EQ(c->step(), 200);
    drag(400, 250);  // real touches, upward
    EXPECT_FALSE(c->idle());
    EXPECT_EQ(startsShown(s), std::vector<bool>(5, false)) << "none during a step";
    // The step is still running, so this pair must change nothing. Were it taken as a second
    // upward drag, the stack would end on card 3 and not on card 2 as checked below.
    s->carousel()->dragBegin(400);
    s->carousel()->dragEnd(100);  // released during the step: ignored
    advance(0.25);
    EXPECT_TRUE(c->idle());
    EXPECT_EQ(c->current(), 2);
    // Advancing moves the whole stack by one step of 200, so card 2 ends up where card 1 was.
    EXPECT_DOUBLE_EQ(stack->position().y, -200);
    EXPECT_DOUBLE_EQ(c->restY(), -200);
    // upz and downz move in opposite directions: 1 and 5 on the first card, 2 and 4 on the second,
    // and back again on a step down.
    EXPECT_EQ(c->upz(), 2);
    EXPECT_EQ(c->downz(), 4);
    EXPECT_EQ(s->holders()[0]->z(), 1) << "the card left behind";
    EXPECT_EQ(s->holders()[1]->z(), 5) << "the front z";
    // Card 2 rests at -170 + 200 = 30 within the stack. It hops during the step, and the stack's
    // own movement does not change this value.
    EXPECT_DOUBLE_EQ(s->holders()[1]->position().y, 30) << "back from its hop";
    EXPECT_FLOAT_EQ(s->holders()[0]->maskColor().r, 0.5f);
    EXPECT_FLOAT_EQ(s->holders()[1]->maskColor().r, 1.0f);
    EXPECT_EQ(startsShown(s), (std::vector<bool>{false, true, false, false, false}));

    // Down steps back, the counters return.
    c->dragBegin(200);
    c->dragEnd(260);
    advance(0.25);
    EXPECT_EQ(c->current(), 1);
    EXPECT_EQ(c->upz(), 1);
    EXPECT_EQ(c->downz(), 5);
    // After stepping back, card 2 returns to z 4, its place behind the front card, rather than to
    // the 1 given to a card left behind on the way up.
    EXPECT_EQ(s->holders()[1]->z(), 4);
    EXPECT_EQ(s->holders()[0]->z(), 5);
    EXPECT_DOUBLE_EQ(stack->position().y, 0);
    EXPECT_EQ(startsShown(s), (std::vector<bool>{true, false, false, false, false}));

    // A release where the drag began counts as upward.
    c->dragBegin(300);
    c->dragEnd(300);
    advance(0.25);
    EXPECT_EQ(c->current(), 2);
    int cues = 0;
    for (const auto& p : played()) cues += p == "res://res/sound/sound/sound_universal_002.ogg";
    // The four releases are the real drag, the one ignored during the step, the drag down and the
    // one of zero length.
    EXPECT_EQ(cues, 4) << "every release plays the cue";
}

TEST_F(MatchMenu, ThePullsAtBothEndsGoAtMost500AndSpringBack) {
    auto s = openChallenge(ac::country());
    auto c = s->carousel();
    auto stack = s->stack();
    // Down on the first card: the holder follows, at most 500.
    c->dragBegin(100);
    // The stack follows by the distance from the start: 300 - 100 = 200. At 900 the distance is
    // 800 and is held at 500; at 50 it is -50 and is held at 0.
    c->dragging(300);
    EXPECT_DOUBLE_EQ(stack->position().y, 200);
    c->dragging(900);
    EXPECT_DOUBLE_EQ(stack->position().y, 500);
    c->dragging(50);
    EXPECT_DOUBLE_EQ(stack->position().y, 0) << "not above where it began";
    // Pulls to the limit again, so the spring starts from 500 and passes about 250 after half of
    // its 0.2 s.
    c->dragging(700);
    c->dragEnd(700);
    EXPECT_EQ(c->current(), 1);
    advance(0.1);
    EXPECT_NEAR(stack->position().y, 250, 20) << "half way back";
    advance(0.15);
    EXPECT_DOUBLE_EQ(stack->position().y, 0);
    // Between the ends nothing follows the finger.
    c->dragBegin(400);
    // An upward release on the first card, which brings the stack to card 2 at -200.
    c->dragEnd(300);
    advance(0.25);
    c->dragBegin(400);
    c->dragging(100);
    EXPECT_DOUBLE_EQ(stack->position().y, -200);
    c->dragEnd(100);
    advance(0.25);
    // The release just above already led to card 3, so two of these drags reach card 5 and the
    // third meets the end and springs back.
    for (int k = 3; k <= 5; ++k) {
        c->dragBegin(400);
        c->dragEnd(300);
        advance(0.25);
    }
    ASSERT_EQ(c->current(), 5);
    double rest = c->restY();
    // Four steps of 200 separate the first card from the last.
    EXPECT_DOUBLE_EQ(rest, -800);
    // Up on the last card: pulled at most 500, then back.
    c->dragBegin(600);
    c->dragging(0);
    // The finger has gone 800 up from 600, but the stack goes no further than 500 past its rest,
    // to -1300.
    c->dragging(-200);
    EXPECT_DOUBLE_EQ(stack->position().y, rest - 500);
    c->dragEnd(-200);
    advance(0.25);
    EXPECT_DOUBLE_EQ(stack->position().y, rest);
    EXPECT_EQ(c->current(), 5);
    c->dragBegin(300);
    c->dragEnd(300);  // zero length on the last card: springs back too
    advance(0.25);
    EXPECT_EQ(c->current(), 5);
    EXPECT_EQ(startsShown(s), (std::vector<bool>{false, false, false, false, true}));
}

TEST_F(MatchMenu, ClosingSlidesTheCardsOutCallsBackAndRefreshesTheDailyQuests) {
    int refreshed = 0, closed = 0;
    velmora::eventCollection::evRefreshDailyQuest().add([&] { ++refreshed; });
    for (const ac::Twin* t : twins) {
        SCOPED_TRACE(t->name);
        auto s = openChallenge(*t, counter(closed));
        // The counter runs on across both twins, so each round compares with its own starting
        // value.
        int before = closed;
        ASSERT_TRUE(s->press(t->close));
        EXPECT_TRUE(velmora::tipbox::shown());
        EXPECT_TRUE(velmora::tipbox::locked());
        // Between 0.5 s and 0.65 s lies the gap this test pins down: the cards are already out,
        // but the callback, the overlay and the lock are still pending.
        advance(0.5);
        EXPECT_EQ(closed, before);
        // The cards leave to alternate sides, the odd ones to the left at -800 and the even ones
        // to the right at 960.
        for (int k = 1; k <= 5; ++k)
            EXPECT_DOUBLE_EQ(s->holders()[static_cast<std::size_t>(k - 1)]->position().x, k % 2 ? -800 : 960) << k;
        advance(0.15);
        EXPECT_EQ(closed, before + 1);
        EXPECT_FALSE(velmora::tipbox::shown());
        EXPECT_FALSE(velmora::tipbox::locked());
        EXPECT_FALSE(s->layout().stage->visible());
        // The carousel must give up its touch handler on closing, or drags would still reach a
        // stack that is no longer in view.
        EXPECT_TRUE(s->carousel()->touchRemoved());
    }
    // One refresh for each of the two closings.
    EXPECT_EQ(refreshed, 2);
}

TEST_F(MatchMenu, TheHooksFreezeTheStackAndHoldTheGuideUntilTheFirstStart) {
    matchroad::useStandIns();
    for (const ac::Twin* t : twins) {
        SCOPED_TRACE(t->name);
        auto s = openChallenge(*t);
        EXPECT_FALSE(guideCalls("resume").empty());
        // The first hook ends at once but leaves the carousel deaf to touches, which the drag
        // below confirms: upward, it would otherwise have led to card 2.
        auto r = runHook(std::string(R"([[")") + t->effectHook + R"("]])");
        ASSERT_TRUE(r && r->ended() && r->stopReason().empty());
        EXPECT_FALSE(s->carousel()->listening());
        drag(400, 200);
        advance(0.3);
        EXPECT_EQ(s->carousel()->current(), 1) << "the stack stays";

        int sent = server().count("level.prepare");
        r = runHook(std::string(R"([[")") + t->waitHook + R"("]])");
        // Unlike the first hook this one must still be running, as it waits for the start button
        // of the first card.
        ASSERT_TRUE(r && !r->ended());
        tap(s->layout().node(t->close));
        advance(1);
        EXPECT_TRUE(s->layout().stage->visible()) << "only the first start button passes";
        // A single tap does two things: it ends the hook and also reaches the card's own handler,
        // so the request count rises by one.
        tap(s->cards()[0]->member(velmora::clubBlueComp::kStartButton)->getNode());
        EXPECT_TRUE(r->ended() && r->stopReason().empty()) << r->stopReason();
        advance(0.5);
        EXPECT_EQ(server().count("level.prepare"), sent + 1) << "the card's own start runs";
        s->hide();
        advance(1);
    }
}

TEST_F(MatchMenu, ThePlusOfACardBuysNothing) {
    auto s = openChallenge(ac::club());
    // Counts commands of every kind, so a purchase under any name would be noticed.
    auto before = server().receivedCommands().size();
    ASSERT_TRUE(velmora::component::fireTap(s->cards()[1]->selectors, "bt_framecountry_increase"));
    auto dialogs = velmora::createConfirm::showing();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs.back()->kind(), 4);
    EXPECT_EQ(dialogs.back()->text(), velmora::clubBlueComp::kIncreaseText);
    EXPECT_TRUE(dialogs.back()->press("bt_increaseconfirm_yes"));
    advance(1);
    EXPECT_TRUE(velmora::createConfirm::showing().empty());
    EXPECT_EQ(server().receivedCommands().size(), before) << "nothing is sent";
    EXPECT_EQ(s->cards()[1]->textOf("font_framecountry_remain"), "2/3");
    // The screen's own plus button must send nothing either, which the count below covers together
    // with the card's.
    EXPECT_TRUE(s->press("bt_match_club_add"));
    advance(0.5);
    EXPECT_EQ(server().receivedCommands().size(), before);
}

TEST_F(MatchMenu, TheTenActivityStagesCarryEveryFieldACardReads) {
    for (auto* list : {&velmora::theTrebleData::stages(), &velmora::theWorldChampionData::stages()}) {
        ASSERT_EQ(list->size(), 5u);
        for (const auto& st : *list) {
            EXPECT_GT(st.power, 0) << st.stageId;
            // formationLabel shows a three-digit number as three lines, such as 433 as 4-3-3, so a
            // smaller number would not make a label.
            EXPECT_GE(st.formation, 100);
            EXPECT_GT(st.gs, 0);
            for (const auto& e : st.enemies) {
                EXPECT_FALSE(stages::lineIcon(e.position).empty()) << st.stageId << " " << e.position;
                EXPECT_FALSE(e.name.empty());
            }
        }
    }
    // Compares addresses, not contents: both calls must return the same list.
    EXPECT_EQ(&velmora::theTrebleData::stages(), &velmora::theTrebleData::stages()) << "read once";
    EXPECT_EQ(velmora::theTrebleData::stages()[2].stageId, 23103003);
    EXPECT_EQ(velmora::theWorldChampionData::stages()[4].stageId, 25205005);
    // A record without a field names it.
    try {
        stages::readStage(engine::record::Field(engine::json::parse(R"({"stageId": 1, "power": 5, "formation": 433,
                                                                       "gs": 9, "enemy_01": ["GK", 1]})"),
                                                "stage"));
        // Reached if readStage accepts the record, so a missing exception fails the test instead
        // of passing unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const engine::record::Error& e) {
        EXPECT_NE(std::string(e.what()).find("enemy_01"), std::string::npos) << e.what();
    }
}

// ---- the road ----

TEST_F(MatchMenu, FromTheMenuThroughTheClubChallengeToTheVersusScreen) {
    // No recording screens are installed in this test, so the real menu, challenge and versus
    // screens follow one another.
    velmora::uiManager::showUI(host, Value(), Value(ch::kName));  // as the main screen's task button
    ASSERT_TRUE(runUntil([&] { return ch::current() && ch::current()->layout().stage->visible(); }));
    // Waits out the entry, because taps are locked while the tiles start to slide in.
    advance(0.6);
    tap(ch::current()->tiles()[1]->member("bt_framestage_button")->getNode());
    ASSERT_TRUE(runUntil([&] { return ac::current(ac::club()) && !ac::current(ac::club())->cards().empty(); }));
    advance(0.6);
    auto s = ac::current(ac::club());
    EXPECT_TRUE(ch::current()->layout().stage->visible()) << "the menu stays in view behind it";
    tap(s->cards()[0]->member(velmora::clubBlueComp::kStartButton)->getNode());
    ASSERT_TRUE(runUntil([&] { return velmora::garenaVs::current() && velmora::garenaVs::current()->visible(); }));
    EXPECT_EQ(server().last("level.prepare")->body.get("continent"), Value(6));
    EXPECT_EQ(server().last("level.prepare")->body.get("id"), Value(21101001));
    // The flag kept with the level data marks the match as an activity stage; the arena road below
    // leaves "pvp" in the same place.
    EXPECT_EQ(level::getSerLeveData()->flag.value_or(""), "active1");
}

TEST_F(MatchMenu, FromTheMenuThroughTheArenaToTheMatchScene) {
    server().loadScript(fixture("arena.json"));
    Value times = Value::table();
    times.set("rest", 5);
    times.set("buytimes", 0);
    // The arena's tries are put into the user record before the menu opens, with 5 left and none
    // bought, so that the challenge is not stopped for want of tries.
    velmora::userInfo::record().set("arenaTimes", times);
    // Above the 13 that the arena tile asks for.
    setLevel(15);
    velmora::uiManager::showUI(host, Value(), Value(ch::kName));
    ASSERT_TRUE(runUntil([&] { return ch::current() && ch::current()->layout().stage->visible(); }));
    advance(0.6);
    tap(ch::current()->tiles()[3]->member("bt_framestage_button")->getNode());
    namespace arena = velmora::arenaScreen;
    ASSERT_TRUE(
        runUntil([&] { return arena::current() && arena::current()->rank && !arena::current()->cards.empty(); }));
    auto s = arena::current();
    // The rank of 12 before the challenge is checked so that the 8 afterwards can be seen to come
    // from the reply.
    EXPECT_EQ(*s->rank, 12);
    // The first opponent ranks 10, above the player.
    ASSERT_TRUE(velmora::component::fireTap(s->cards[0]->selectors, "bt_arena_team_selection"));
    ASSERT_TRUE(runUntil([&] { return velmora::garenaVs::current() && velmora::garenaVs::current()->visible(); }));
    EXPECT_EQ(server().count("arena.challenge"), 1);
    EXPECT_EQ(*s->rank, 8) << "the won challenge's rank";
    EXPECT_EQ(level::getSerLeveData()->flag.value_or(""), "pvp");
    // No start button: the versus screen starts by itself.
    ASSERT_TRUE(runUntil([&] { return sceneLoads == 1; }, 600));
    ASSERT_EQ(sceneArgs.size(), 3u);
    // The scene must receive the very input that the level data holds, not another one built along
    // the way.
    EXPECT_EQ(velmora::scene::inputOf(sceneArgs[1]), level::getSerLeveData());
    EXPECT_EQ(sceneArgs[2], Value(1)) << "the match reports nothing";
    // Together with the flag 1 in the scene's arguments this shows that an arena match sends no
    // start to the level commands.
    EXPECT_EQ(server().count("level.start"), 0);
}
