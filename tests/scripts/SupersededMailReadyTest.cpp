// The earlier mail detail panel and touch-to-start screen, against the
// scripted server (tests/fixtures/superseded.json over the club fixture).

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "ClubFixture.hpp"
#include "engine/Input.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/core/matchInput.hpp"
#include "scripts/global.hpp"
#include "scripts/logic/level.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/ui/mail.hpp"
#include "scripts/ui/mailInfo.hpp"
#include "scripts/ui/ready.hpp"
#include "scripts/ui/shared/tipbox.hpp"

namespace {

using clubtest::json;
using engine::Value;
namespace mi = velmora::uiMailInfo;
namespace um = velmora::uiMail;

// Shared set-up for both halves: the superseded script is loaded over the club server, fonts and
// globals are loaded, and one agent is made for the panel or screen under test to hang on.
class Superseded : public clubtest::ClubTest {
protected:
    void SetUp() override {
        ClubTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here before the server and engine are used.
        if (HasFatalFailure()) return;
        server().loadScript(fixture("superseded.json"));
        cases = clubtest::fixtureJson("superseded.json").get("cases");
        velmora::sysfonts::load();
        velmora::global::load();
        agent = eng().root()->newAgent();
    }
    void TearDown() override {
        if (HasFailure())
            for (const auto& l : logLines()) std::cerr << "log: " << l << "\n";
        // The input lock is reached through free functions and does not belong to the fixture, so
        // it is released here even when a test ends while a panel is still sliding.
        velmora::tipbox::unlockUI();
        ClubTest::TearDown();
    }
    // The condition never holds, so runUntil spends the whole frame budget. This gives scripted
    // replies and their callbacks time to arrive.
    void settle(int frameCount = 40) {
        runUntil([] { return false; }, frameCount);
    }
    engine::Agent::Ptr agent;
    Value cases;
};

// Builds the detail panel on its own stage with two list rows, for mails 21 and 22, and records
// each refresh the panel asks for.
class MailInfo : public Superseded {
protected:
    void SetUp() override {
        Superseded::SetUp();
        if (HasFatalFailure()) return;
        layout = velmora::component::buildOnOwnStage(agent, um::kLayout, {"frame_mailright"});
        panel = mi::MailInfo::make(agent, layout.symbols, layout.selectors);
        rows = Value::table();
        for (long long id : {21, 22}) {
            // The ids start at 21, so id - 20 gives the row numbers 1 and 2.
            auto row = um::createOneMail(agent, static_cast<int>(id - 20), layout.node("frame_mail_content"));
            row->initMailInfo(mail(id, false));
            // The same row goes into rowOf and into the table given to the panel. A claim removes
            // it from the table, and rowOf still lets a test read its badge.
            rowOf[id] = row;
            rows.set(Value(id), Value(row));
        }
        // Stands in for the list's refresh. It keeps the first argument, which should be the
        // fourth value handed to show: a panel shown with 2 calls back with 2.
        refresh = Value::function([this](std::span<const Value> a) {
            refreshed.push_back(a.empty() ? Value() : a[0]);
            return Value();
        });
    }
    // The record has neither content nor reward, which is what makes the panel fetch the detail.
    // Tests that want no fetch add the content themselves.
    static Value mail(long long id, bool done) {
        Value m = Value::table();
        m.set("id", id);
        m.set("title", "开赛礼包");
        m.set("read", 0);
        m.set("done", done);
        return m;
    }
    // Shown, slid in and filled.
    void showMail(const Value& m) {
        panel->show({m, rows, refresh, Value(2)});
        // The slide has to finish first; the frames after it let the detail reply come in and fill
        // the panel.
        advance(0.7);
        settle();
    }
    // One entry per icon, in icon order. An icon without the mark member reads "-", the same as
    // one whose mark is hidden.
    std::vector<std::string> takenMarks() const {
        std::vector<std::string> out;
        for (const auto& g : panel->icons) {
            auto w = g->member("bg_framelottery_get");
            out.push_back(w && w->getNode()->visible() ? "taken" : "-");
        }
        return out;
    }
    velmora::component::PopupLayout layout;
    std::shared_ptr<mi::MailInfo> panel;
    Value rows, refresh;
    std::map<long long, um::MailRowPtr> rowOf;
    std::vector<Value> refreshed;
};

TEST_F(MailInfo, AMailWithoutContentIsFetchedAndShowsOneIconPerKindButContracts) {
    Value m = mail(21, false);
    panel->show({m, rows, refresh, Value(2)});
    EXPECT_TRUE(velmora::tipbox::locked()) << "input is locked while the panel slides";
    // Checked before any time passes: the first entrance starts to the right of the resting place
    // at x = 0.
    EXPECT_GT(layout.node("frame_mailright")->position().x, 0);
    advance(0.7);
    settle();
    EXPECT_FALSE(velmora::tipbox::locked());
    EXPECT_DOUBLE_EQ(layout.node("frame_mailright")->position().x, 0);
    ASSERT_EQ(server().count("mail.getmaildetail"), 1);
    EXPECT_EQ(server().last("mail.getmaildetail")->body.get("id"), Value(21));
    EXPECT_EQ(velmora::component::textIn(layout, "font_mailright_theme"), "开赛礼包");
    EXPECT_EQ(velmora::component::textIn(layout, "font_mailright_name"), "系统");
    EXPECT_EQ(velmora::component::textIn(layout, "font_mailright_content"), "恭喜球队晋级！请收下附件里的奖励。");
    EXPECT_TRUE(velmora::component::shownIn(layout, "frame_mailright_receive"));
    ASSERT_EQ(panel->icons.size(), 2u) << "gold and crystals; the contract shows nothing";
    EXPECT_EQ(panel->icons[0]->index, Value("gold"));
    EXPECT_EQ(panel->icons[1]->index, Value("crystal"));
    EXPECT_EQ(takenMarks(), (std::vector<std::string>{"-", "-"}));

    // A later show slides out and back and fills from the record's own content.
    Value known = mail(22, false);
    known.set("content", "第二封");
    known.set("reward", json(R"({"contract": 2})"));
    panel->show({known, rows, refresh, Value(3)});
    advance(0.35);
    // The panel already stood at 0, so an x above 300 after 0.35 s shows it left before coming
    // back with the new mail.
    EXPECT_GT(layout.node("frame_mailright")->position().x, 300) << "out first";
    advance(0.5);
    settle();
    EXPECT_DOUBLE_EQ(layout.node("frame_mailright")->position().x, 0);
    // Still the one request of the first show: a record that carries its own content is not
    // fetched.
    EXPECT_EQ(server().count("mail.getmaildetail"), 1);
    EXPECT_EQ(velmora::component::textIn(layout, "font_mailright_content"), "第二封");
    EXPECT_TRUE(panel->icons.empty()) << "a contract-only mail shows no icon";
}

TEST_F(MailInfo, AContractOnlyMailShowsNoIconAndADoneMailClaimsNothing) {
    server().answer("mail.getmaildetail", json(R"({"retval": {"content": "合同", "reward": {"contract": 1}}})"));
    showMail(mail(21, false));
    EXPECT_TRUE(panel->icons.empty());

    server().answer("mail.getmaildetail", json(R"({"retval": {"content": "已领", "reward": {"gold": 10}}})"));
    Value done = mail(22, true);
    showMail(done);
    EXPECT_TRUE(panel->icons.empty()) << "a done mail shows no reward";
    ASSERT_TRUE(velmora::component::fireTap(layout.selectors, "bt_mailright_receive"));
    settle();
    // The tap on a done mail has to leave everything alone: no request, no refresh, the row still
    // in the table and its badge unchanged.
    EXPECT_EQ(server().count("mail.process"), 0);
    EXPECT_TRUE(refreshed.empty());
    EXPECT_FALSE(rows.get(Value(22)).isNil());
    EXPECT_EQ(std::string(rowOf[22]->badge()), "bg_framemail_accessory");
}

TEST_F(MailInfo, AClaimMarksAtTheTapAndIsDoneOnceTheServerTakesIt) {
    Value m = mail(21, false);
    showMail(m);
    ASSERT_EQ(panel->icons.size(), 2u);
    ASSERT_TRUE(velmora::component::fireTap(layout.selectors, "bt_mailright_receive"));
    // No frame has run since the tap, so the badge, the marks, the dropped row and the refresh all
    // come from the tap itself and not from the reply.
    EXPECT_EQ(std::string(rowOf[21]->badge()), "bg_framemail_read");
    EXPECT_EQ(takenMarks(), (std::vector<std::string>{"taken", "taken"}));
    EXPECT_TRUE(rows.get(Value(21)).isNil()) << "the row is dropped at the tap";
    ASSERT_EQ(refreshed.size(), 1u);
    EXPECT_EQ(refreshed[0], Value(2));
    // A second claim while the first is unanswered. The count of 1 after settling shows it sent
    // nothing.
    panel->removeAllAward();
    settle();
    ASSERT_EQ(server().count("mail.process"), 1) << "one claim in flight";
    EXPECT_EQ(server().last("mail.process")->body.get("id"), Value(21));
    // The panel writes done into the record the test still holds, so a later claim on it can be
    // turned away.
    EXPECT_TRUE(m.get("done").asBool());
    panel->removeAllAward();
    settle();
    EXPECT_EQ(server().count("mail.process"), 1) << "a claimed mail claims nothing more";
    EXPECT_EQ(std::string(rowOf[21]->badge()), "bg_framemail_read");
    EXPECT_EQ(refreshed.size(), 1u);
}

TEST_F(MailInfo, ARefusedClaimPutsTheMarksAndTheRowBack) {
    server().answer("mail.process", cases.get("mail.process error"));
    Value m = mail(21, false);
    showMail(m);
    ASSERT_TRUE(velmora::component::fireTap(layout.selectors, "bt_mailright_receive"));
    // The row is already gone before the refusal arrives, which makes the checks below a real test
    // of putting it back.
    EXPECT_TRUE(rows.get(Value(21)).isNil());
    settle();
    ASSERT_EQ(server().count("mail.process"), 1);
    EXPECT_EQ(std::string(rowOf[21]->badge()), "bg_framemail_accessory");
    EXPECT_EQ(takenMarks(), (std::vector<std::string>{"-", "-"}));
    // It must be the very same row object, not a rebuilt one.
    EXPECT_EQ(rows.get(Value(21)).as<um::CreateOneMail>(), rowOf[21]);
    // One refresh came from the tap and one from the rollback, both with the value given to show.
    ASSERT_EQ(refreshed.size(), 2u) << "the list is refreshed with the row back";
    EXPECT_EQ(refreshed[1], Value(2));
    EXPECT_FALSE(m.get("done").asBool());
    // The mail can be claimed again.
    server().answer("mail.process", json(R"({"retval": {"gold": 3000}})"));
    // The count goes from 1 to 2, so the refusal also ended the in-flight state that holds back a
    // second claim.
    panel->removeAllAward();
    settle();
    EXPECT_EQ(server().count("mail.process"), 2);
    EXPECT_TRUE(m.get("done").asBool());
}

TEST_F(MailInfo, HideSlidesOutThenHidesAndTheNextShowEntersAgain) {
    showMail(mail(21, false));
    ASSERT_TRUE(velmora::component::fireTap(layout.selectors, "bt_mailright_close"));
    advance(0.3);
    // The slide out has ended at x = 500 by 0.3 s, yet the panel stays visible for its extra
    // delay.
    EXPECT_DOUBLE_EQ(layout.node("frame_mailright")->position().x, 500);
    EXPECT_TRUE(panel->shownNow()) << "hidden 0.4 s after the slide";
    // 0.3 + 0.45 = 0.75 s since the tap. A slide over by 0.3 s plus the 0.4 s delay ends at 0.7 s
    // at the latest, so the panel must be hidden by now.
    advance(0.45);
    EXPECT_FALSE(panel->shownNow());
    // Hiding sets firstShow again, and the next show then picks the plain entrance.
    EXPECT_TRUE(panel->firstShow);
    panel->show({mail(22, false), rows, refresh, Value(1)});
    advance(0.1);
    double x = layout.node("frame_mailright")->position().x;
    EXPECT_GT(x, 0);
    EXPECT_LT(x, 500) << "the entrance from the right, not the out-and-back";
}

// ---- touch to start ----

class Ready : public Superseded {
protected:
    void SetUp() override {
        Superseded::SetUp();
        if (HasFatalFailure()) return;
        // Counts entries into the "scene" module, so a match started twice would show up as 2.
        velmora::director::enteringModule().add([this](const Value& m) {
            if (m == Value("scene")) ++scenes;
        });
    }
    // Puts a decoded match record where the start looks for one. Without this call a start only
    // logs the warning counted below.
    static void holdRecord() {
        velmora::level::setPVData(std::make_shared<velmora::match::MatchInput>(
            velmora::match::readMatchInput(clubtest::fixtureJson("match/input.json"))));
    }
    int warnings() const {
        int n = 0;
        for (const auto& l : logLines()) n += l.find("holds no match input record") != std::string::npos;
        return n;
    }
    static void touch() { engine::input::injectTouch(1, engine::input::TouchPhase::Began, 100, 100); }
    int scenes = 0;
};

TEST_F(Ready, WithoutARecordTheTimeoutLoadsNothingAndWarnsOnce) {
    auto ready = velmora::uiReady::ReadyScreen::make(agent);
    EXPECT_FALSE(ready->shownNow()) << "built hidden";
    // 1.9 s is just short of the timeout and 1.9 + 0.2 = 2.1 s just past it, which pins it near 2
    // s without relying on the exact frame.
    advance(1.9);
    EXPECT_FALSE(ready->started());
    advance(0.2);
    EXPECT_TRUE(ready->started());
    EXPECT_FALSE(ready->armed());
    // The screen has already started, so neither this touch nor more time may add a second
    // warning.
    touch();
    advance(3);
    EXPECT_EQ(warnings(), 1);
    EXPECT_EQ(scenes, 0);
}

TEST_F(Ready, TheFirstTouchStartsTheHeldMatchOnceAndDisarmsTheTimeout) {
    holdRecord();
    auto ready = velmora::uiReady::ReadyScreen::make(agent);
    advance(0.5);
    engine::input::injectTouch(1, engine::input::TouchPhase::Ended, 100, 100);
    frames(1);
    EXPECT_FALSE(ready->started()) << "only a touch going down starts";
    touch();
    // No frame runs between the touch and this check: the start is flagged while the touch is
    // being delivered.
    EXPECT_TRUE(ready->started());
    touch();
    ASSERT_TRUE(runUntil([&] { return scenes > 0; }, 600));
    // Long enough to pass the timeout of about 2 s, so a timer left armed would have had its
    // chance to start the match again.
    advance(3);
    EXPECT_EQ(scenes, 1) << "the timeout was disarmed";
    EXPECT_EQ(warnings(), 0);
    EXPECT_EQ(velmora::director::currentModule(), Value("scene"));
}

TEST_F(Ready, AScreenWhoseAgentGoesFirstStartsNothing) {
    holdRecord();
    auto ready = velmora::uiReady::ReadyScreen::make(agent);
    // The test still holds the screen, so it is the agent's removal, not the screen's destruction,
    // that has to silence both the touch and the timeout.
    agent->remove();
    touch();
    advance(3);
    EXPECT_FALSE(ready->started());
    EXPECT_EQ(scenes, 0);
}

}  // namespace
