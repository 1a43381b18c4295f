/*
 * Drives the mail screen through a scripted server and checks its rows, badges, tabs, selection,
 * claims, deletions and guide hook. A test that needs its own mailbox scripts the mail.getmails
 * answer before it calls open(), which shows the screen and lets the list reply arrive. From there
 * the tests act on the screen object, let time and requests run on, and compare the rows, the
 * selection and the requests the server counted. Checks placed directly after an action, with no
 * time run in between, pin what happens at the tap and not at the reply.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CardSocialFixture.hpp"
#include "kilnplugins/gameui/ButtonSwitch.hpp"
#include "scripts/logic/mail.hpp"
#include "scripts/ui/createShowAward.hpp"
#include "scripts/ui/mail.hpp"
#include "scripts/uiManager.hpp"

namespace {

using clubtest::json;
using engine::Value;
namespace um = velmora::uiMail;
namespace confirm = velmora::createConfirm;

class MailScreen : public cardsocial::CardSocialTest {
protected:
    // Shows the screen and hands it back once its opening time has passed and the list request is
    // settled. A missing screen is reported with EXPECT because gtest's ASSERT macros cannot be
    // used in a function that returns a value.
    std::shared_ptr<um::MailScreen> open() {
        velmora::uiManager::showUI(agent, Value(), Value("mail"));
        frames(3);
        auto s = um::current();
        EXPECT_TRUE(s);
        advance(0.8);
        settleRequests(60);
        return s;
    }
    // Pairs each row's y with its id and sorts the pairs, so the ids come back from the smallest y
    // to the largest, the order on the screen. Rows at the same y would be ordered by id.
    std::vector<long long> rowIds(const std::shared_ptr<um::MailScreen>& s) {
        std::vector<std::pair<double, long long>> at;
        for (auto& [id, row] : s->rows) at.push_back({row->y(), id});
        std::sort(at.begin(), at.end());
        std::vector<long long> out;
        for (auto& [y, id] : at) out.push_back(id);
        return out;
    }
    // Opens a mail from its row's data, then waits for the animation and the detail request. The
    // id must be among the current rows, since at() throws otherwise, so a tab that filters the
    // mail out has to be left first.
    void openRow(const std::shared_ptr<um::MailScreen>& s, long long id) {
        s->openMail(s->rows.at(id)->data);
        advance(0.7);
        settleRequests(40);
    }
};

// The second argument decides first: when it is false the attachment badge shows whatever the read
// flag is. The read flag matters only when it is true.
TEST(MailBadges, ByReadAndDone) {
    EXPECT_STREQ(um::badgeOf(0, true), "bg_framemail_unread");
    EXPECT_STREQ(um::badgeOf(0, false), "bg_framemail_accessory");
    EXPECT_STREQ(um::badgeOf(1, true), "bg_framemail_read");
    EXPECT_STREQ(um::badgeOf(1, false), "bg_framemail_accessory");
}

TEST_F(MailScreen, OpensWithEveryMailUnreadFirstAndResumesTheTutorial) {
    auto s = open();
    auto ids = rowIds(s);
    ASSERT_EQ(ids.size(), 4u);
    std::map<long long, std::string> badges;
    for (auto& [id, row] : s->rows) badges[id] = row->badge();
    EXPECT_EQ(badges[11], "bg_framemail_read");
    EXPECT_EQ(badges[12], "bg_framemail_accessory");
    EXPECT_EQ(badges[13], "bg_framemail_unread");
    EXPECT_EQ(badges[14], "bg_framemail_accessory");
    // Mail 12 is unread and still wears the attachment badge, so the badge alone does not tell
    // whether a mail was read. This is why the order check below looks at the data.
    EXPECT_EQ(s->rows.at(12)->data.get("read"), Value(0));
    EXPECT_EQ(s->rows.at(ids[0])->data.get("read"), Value(0)) << "unread first";
    EXPECT_FALSE(s->deleteEnabled());
    int resumes = 0;
    // Adds the comparison as 0 or 1, which counts the resume calls among all guide calls.
    for (const auto& c : velmora::guideManager::calls()) resumes += c.op == "resume";
    EXPECT_EQ(resumes, 1);
    EXPECT_TRUE(velmora::guideManager::symbols("mail"));
}

TEST_F(MailScreen, AnEmptyMailboxShowsNothingAndNeverResumes) {
    // Has to be set before open(), because opening the screen is what asks for the list.
    server().answer("mail.getmails", json(R"({"retval": {}})"));
    auto s = open();
    EXPECT_TRUE(s->rows.empty());
    s->selectAll(true);
    EXPECT_TRUE(s->selection.empty());
    EXPECT_FALSE(s->deleteEnabled());
    for (const auto& c : velmora::guideManager::calls()) EXPECT_NE(c.op, "resume");
    int stopped = 0;
    // The second callback is the one for a guide that cannot go on. It runs inside the call, as no
    // frame passes before the check.
    s->guideMailCallback([] {}, [&] { ++stopped; });
    EXPECT_EQ(stopped, 1) << "no first row: the guide stops";
}

TEST_F(MailScreen, TabsFilterAndClearTheSelection) {
    auto s = open();
    // Mail 11 is not among the rows of tab 1. A selection kept across the change would leave the
    // delete button acting on a mail that is no longer listed.
    s->rows.at(11)->setSelected(true);
    EXPECT_TRUE(s->deleteEnabled());
    s->chooseTab(1);
    EXPECT_EQ(rowIds(s), (std::vector<long long>{12, 13}));
    EXPECT_TRUE(s->selection.empty());
    EXPECT_FALSE(s->deleteEnabled());
    s->chooseTab(2);
    EXPECT_EQ(rowIds(s).size(), 2u);
}

TEST_F(MailScreen, OpeningAMailFetchesItsDetailOnceAndShowsItsRewards) {
    auto s = open();
    openRow(s, 12);
    EXPECT_EQ(s->textOf("font_mailright_content"), "欢迎来到联赛");
    EXPECT_EQ(s->textOf("font_mailright_name"), "系统");
    EXPECT_TRUE(s->shown("frame_mailright_receive"));
    EXPECT_EQ(s->icons.size(), 2u) << "gold and crystals";
    EXPECT_EQ(server().count("mail.getmaildetail"), 1);
    // Mail 12 is still the open one, so this must neither fetch nor rebuild. The count stays at 1
    // even after requests had time to run.
    s->openMail(s->rows.at(12)->data);
    settleRequests(20);
    EXPECT_EQ(server().count("mail.getmaildetail"), 1) << "the open mail again does nothing";
    // An unread mail with nothing to claim turns read on its row at the tap.
    s->openMail(s->rows.at(13)->data);
    // Checked before any time passes, so the badge cannot be waiting for the detail reply.
    EXPECT_STREQ(s->rows.at(13)->badge(), "bg_framemail_read");
    advance(0.7);
    settleRequests(40);
    EXPECT_TRUE(s->icons.empty()) << "a done mail shows no rewards";
}

TEST_F(MailScreen, AClaimOpensThePopupDropsTheMailAndRebuildsOnClose) {
    auto s = open();
    openRow(s, 12);
    s->claim();
    // The box is shown empty at once, ahead of the server's answer; the refused claim below checks
    // that this is taken back.
    EXPECT_STREQ(s->rows.at(12)->badge(), "bg_framemail_emptybox");
    settleRequests(40);
    auto popups = velmora::createShowAward::showing();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_TRUE(s->open.isNil());
    // With no mail open any more, this claim has nothing to send and the request count stays at 1.
    s->claim();
    settleRequests(20);
    EXPECT_EQ(server().count("mail.process"), 1) << "a second tap does nothing";
    advance(3);
    popups.front()->close();
    settleRequests(20);
    // The row goes when the popup closes, which leaves three of the four mails.
    EXPECT_FALSE(s->rows.count(12)) << "gone once the popup closed";
    EXPECT_EQ(s->rows.size(), 3u);
    EXPECT_EQ(server().count("mail.delete"), 0) << "a claimed mail is not deleted on the server";
}

TEST_F(MailScreen, ARefusedClaimShowsTheAttachmentAgain) {
    server().answer("mail.process", json(R"({"err": 5555})"));
    auto s = open();
    openRow(s, 14);
    s->claim();
    settleRequests(40);
    // After the tap the badge was the empty box; the error reply must bring the attachment badge
    // back and keep all four rows.
    EXPECT_STREQ(s->rows.at(14)->badge(), "bg_framemail_accessory");
    EXPECT_TRUE(velmora::createShowAward::showing().empty());
    EXPECT_EQ(s->rows.size(), 4u);
}

TEST_F(MailScreen, DeletingAttachmentsAsksFirstAndAFailedDeleteKeepsTheMails) {
    // The refused round comes first and must leave all 4 mails, then the taken round removes 2 of
    // them.
    for (bool fails : {true, false}) {
        SCOPED_TRACE(fails ? "refused" : "taken");
        server().answer("mail.delete", json(fails ? R"({"err": 5555})" : R"({"retval": {}})"));
        auto s = open();
        s->rows.at(11)->setSelected(true);
        // Mail 11 has no attachment and mail 12 has one, so a single attachment in the selection
        // is enough to raise the question.
        s->rows.at(12)->setSelected(true);
        s->deleteSelected();
        auto dialogs = confirm::showing();
        ASSERT_FALSE(dialogs.empty()) << "mail 12 has attachments";
        EXPECT_EQ(dialogs.back()->text(), um::kDeleteQuestion);
        dialogs.back()->press("bt_confirm_yes");
        settleRequests(40);
        auto sent = server().last("mail.delete")->body.get("ids");
        EXPECT_EQ(sent.length(), 2u);
        EXPECT_EQ(s->rows.size(), fails ? 4u : 2u);
        // The rows and the list behind them have to agree, otherwise a rebuild would bring deleted
        // mails back or lose kept ones.
        EXPECT_EQ(velmora::mail::list().length(), fails ? 4u : 2u);
        // Closes this round's screen so that the next round opens a new one.
        s->hide();
        advance(1);
    }
}

TEST_F(MailScreen, SelectAllMarksOnlyTheRowsOnView) {
    Value many = Value::table();
    for (int i = 1; i <= 12; ++i) {
        Value m = json(R"({"title": "邮件", "read": 0, "status": "done", "type": 0})");
        // The ids are string keys from "101" to "112", twelve rows, more than fit in the view.
        many.set(Value(std::to_string(100 + i)), m);
    }
    Value reply = Value::table();
    reply.set("retval", many);
    server().answer("mail.getmails", reply);
    auto s = open();
    ASSERT_EQ(s->rows.size(), 12u);
    s->selectAll(true);
    // Row tops are 85 apart, so the sixth lies 425 below the first and the seventh 510 below it.
    // Even with the first top at -40, the seventh would be at 470, outside the range.
    EXPECT_EQ(s->selection.size(), 6u) << "rows whose top lies in [-40, 460): six of 85";
    EXPECT_TRUE(s->shown("bg_mail_all"));
    s->deleteSelected();
    EXPECT_TRUE(confirm::showing().empty()) << "no attachments: no question";
    settleRequests(40);
    // The six rows out of view were never selected, so 12 - 6 = 6 remain.
    EXPECT_EQ(s->rows.size(), 6u);
    EXPECT_FALSE(s->deleteEnabled());
}

TEST_F(MailScreen, TheGuideHookWaitsForTheFirstRowsTap) {
    auto s = open();
    int next = 0;
    s->guideMailCallback([&] { ++next; });
    // While the guide waits, a tap on the close button must be swallowed.
    tap(s->layout.node("bt_mail_close"));
    EXPECT_TRUE(s->shownNow()) << "touches go only to the first row";
    auto first = s->builtSinceOpen.front();
    // The tap does two things: it calls the guide's callback and opens the mail as usual, which
    // lastPicked confirms.
    tap(first->member("bt_framemail_bg")->getNode());
    EXPECT_EQ(next, 1);
    advance(0.7);
    settleRequests(40);
    EXPECT_EQ(s->lastPicked, first->data.get("id").asInt());
}

}  // namespace
