/*
 * Covers the sliding notice bar, the changing tips and the text a player types. The marquee works
 * directly on the caller's list and takes a notice out once its turn is over, so the tests watch
 * that list together with the label and the panel; one test wires it to the app's own notice list
 * through evBigEventShow. Time is moved on with advance(), which drives the slides, timers and
 * popups. The text entry tests cover the name rule, the friend id and the popup whose field exists
 * only between its pop-in and its pop-out.
 */
#include <gtest/gtest.h>

#include "FrameworkFixture.hpp"
#include "engine/Json.hpp"
#include "engine/TextEntry.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "scripts/logic/getNewApplyMsg.hpp"
#include "scripts/ui/component/cardSubWidgets.hpp"
#include "scripts/ui/component/notices.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/ui/createTextView.hpp"
#include "scripts/ui/shared/createConfirm.hpp"
#include "scripts/ui/shared/eventCollection.hpp"

namespace {

using engine::Value;
namespace component = velmora::component;
namespace marquee = velmora::bigEventShow;
namespace textView = velmora::createTextView;

class Notices : public testsupport::FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        panel = velmora::gameui::newCCB(agent, velmora::gameui::Father(), component::kDotLayout).root;
        label = panel->self();
        auto symbols = velmora::gameui::Symbols();
        // A second copy of the layout goes under the panel and fills `symbols` with its named
        // widgets. The label is taken from there, so it sits inside the panel and can move on its
        // own.
        velmora::gameui::newCCB(agent, panel, component::kDotLayout, &symbols);
        label = symbols.at("bg_dot_base");
        // The resting place the slide is measured from: a notice enters at 100 + 450 = 550 and
        // stops at 100.
        label->setPosition(100, 0);
    }
    // Gives an empty string when the label carries no text yet, so a comparison fails plainly
    // instead of following a null pointer.
    std::string shownText() {
        auto t = component::textOf(label);
        return t ? t->text() : "";
    }
    velmora::gameui::WidgetPtr panel, label;
    // The marquee goes on using this list after noticeEffect returns, so it is a member and
    // outlives the test body.
    std::vector<std::string> queue;
};

TEST_F(Notices, EachNoticeTakesNineSecondsInTurnAndTheBarHidesAfterTheLast) {
    queue = {"一", "二", "三"};
    // Hidden first, so that the visible check below proves the marquee itself brings the bar up.
    panel->hide();
    marquee::noticeEffect(agent, label, panel, queue);
    EXPECT_TRUE(panel->getNode()->visible());
    EXPECT_EQ(shownText(), "一");
    EXPECT_NEAR(label->getNode()->position().x, 550, 1) << "enters from 450 to the right";
    // Each notice has nine seconds: the first from 0, the second from 9, the third from 18, the
    // fourth from 27, and the end is at 36. The steps land at 4.5, 9.1, 27.1 and 36.1, just past
    // each change.
    advance(4.5);
    EXPECT_NEAR(label->getNode()->position().x, 100, 1) << "holds at its place";
    queue.push_back("四");
    marquee::noticeEffect(agent, label, panel, queue);  // runs already: the run reaches it
    advance(4.6);
    EXPECT_EQ(shownText(), "二");
    // Three remain because one notice left and one was added during the run.
    EXPECT_EQ(queue.size(), 3u) << "the first left the queue once shown";
    advance(18);
    EXPECT_EQ(shownText(), "四");
    EXPECT_TRUE(panel->getNode()->visible());
    advance(9);
    EXPECT_TRUE(queue.empty());
    EXPECT_FALSE(panel->getNode()->visible());
    EXPECT_FALSE(marquee::running());
    queue.push_back("五");
    marquee::noticeEffect(agent, label, panel, queue);
    EXPECT_EQ(shownText(), "五") << "a notice while idle starts at once";
}

TEST_F(Notices, APushedNoticeWithBadColourMarkupShowsAsItIs) {
    queue = {"|cffzz坏的颜色|c"};
    // "zz" is no hexadecimal colour, so the markup can't be applied. The text must still appear,
    // and its turn must end like any other so the queue doesn't stall.
    marquee::noticeEffect(agent, label, panel, queue);
    EXPECT_EQ(shownText(), "|cffzz坏的颜色|c");
    advance(10);
    EXPECT_TRUE(queue.empty());
}

TEST_F(Notices, AMarqueeWhoseAgentWentStartsAgainAtTheNextNotice) {
    // The marquee runs on a child agent here, so that removing the child stops it in the middle of
    // a run.
    auto screen = agent->newAgent();
    queue = {"一", "二"};
    marquee::noticeEffect(screen, label, panel, queue);
    // Ten seconds is one past the first turn: the first notice has left the queue and the second
    // is on show. A notice leaves only after its full turn, so the second is still queued and
    // comes first in the new run.
    advance(10);
    screen->remove();
    EXPECT_FALSE(marquee::running());
    EXPECT_EQ(queue, std::vector<std::string>{"二"}) << "what it did not show stays queued";
    queue.push_back("三");
    marquee::noticeEffect(agent, label, panel, queue);
    EXPECT_EQ(shownText(), "二");
}

// A flood of pushed notices keeps the newest, never the one sliding across.
TEST_F(Notices, AFloodOfNoticesKeepsTheNewestAndTheOneOnShow) {
    namespace counts = velmora::getNewApplyMsg;
    auto name = [](int i) { return "通知" + std::to_string(i); };
    // 500 more than the list may hold, so names 0 to 499 fall out and name(500) becomes the front.
    const int flood = static_cast<int>(counts::kNoticeLimit) + 500;
    for (int i = 0; i < flood; ++i) counts::setBigNoticeInfo(name(i));
    ASSERT_EQ(counts::notices().size(), counts::kNoticeLimit) << "no marquee: the oldest went";
    EXPECT_EQ(counts::notices().front(), name(500));
    EXPECT_EQ(counts::notices().back(), name(flood - 1));

    // As the main screen wires it: each notice reaches the marquee, which runs over the list itself.
    counts::notices().clear();
    velmora::eventCollection::evBigEventShow().add(
        [this](std::vector<std::string>& list) { marquee::noticeEffect(agent, label, panel, list); });
    // The first notice starts the marquee and has to stay at the front while it slides. The 500
    // that go are therefore names 1 to 500, which puts name(501) right behind name(0).
    for (int i = 0; i < flood; ++i) counts::setBigNoticeInfo(name(i));
    ASSERT_EQ(counts::notices().size(), counts::kNoticeLimit);
    EXPECT_EQ(shownText(), name(0));
    EXPECT_EQ(counts::notices().front(), name(0)) << "the notice on show stays until it has been shown";
    EXPECT_EQ(counts::notices()[1], name(501));
    EXPECT_EQ(counts::notices().back(), name(flood - 1));
    // Past the nine seconds of name(0), which now leaves the list and makes it one shorter than
    // the limit.
    advance(9.1);
    EXPECT_EQ(shownText(), name(501)) << "then the oldest kept";
    EXPECT_EQ(counts::notices().size(), counts::kNoticeLimit - 1);
}

TEST_F(Notices, TipsChangeOnTheirTimerAndAtATap) {
    auto one = component::createSmallNotice(agent, label, {"唯一"});
    one->createNoticeInfo(5, 400, {1, 1, 1, 1}, nullptr);
    EXPECT_EQ(shownText(), "唯一");
    one->createChangeNoticeState();
    EXPECT_EQ(shownText(), "唯一") << "a one-tip list repeats its tip";

    auto tips = component::smallNotices();
    ASSERT_EQ(tips.size(), 12u);
    for (const auto& t : tips) EXPECT_EQ(t.find("|c"), std::string::npos) << t;
    auto n = component::createSmallNotice(agent, label, tips);
    n->createNoticeInfo(5, 400, {1, 1, 1, 1}, nullptr);
    // The order of the tips is not fixed, so only variety is checked: of the 25 readings, one at
    // the start, 12 by timer and 12 by tap, more than four must differ. A tip that never changed
    // would fail.
    std::set<std::string> seen{n->current()};
    for (int i = 0; i < 12; ++i) {
        advance(5);
        seen.insert(n->current());
    }
    for (int i = 0; i < 12; ++i) {
        n->createChangeNoticeState();
        seen.insert(n->current());
    }
    EXPECT_GT(seen.size(), 4u);
    EXPECT_EQ(shownText(), n->current());
}

// ---- text entry ----

class TextEntry : public testsupport::FrameworkFixture {
protected:
    // Flattens the lines of all open dialogs, so a second dialog or an extra line shows up as an
    // extra entry.
    std::vector<std::string> dialogTexts() {
        std::vector<std::string> out;
        for (auto& d : velmora::createConfirm::showing())
            for (auto& line : d->texts()) out.push_back(line.text);
        return out;
    }
};

TEST_F(TextEntry, TheNameRuleCountsCharactersAndGivesTheLengthTextFirst) {
    // The length is judged before the characters: seven emoji break both rules and get the length
    // text, while two emoji are long enough and get the character text. In these cases names of 2
    // to 6 characters pass the length check, and 0, 1, 7 and 8 fail it.
    struct Case {
        const char* name;
        const char* problem;  // none: passes
    } cases[] = {
        {"北京", nullptr},
        {"北京国安足球俱乐", textView::kLengthText},
        {"a", textView::kLengthText},
        {"", textView::kLengthText},
        {"北京 国安", textView::kCharacterText},
        {"北京，国安", textView::kCharacterText},
        {"ab上海FC", nullptr},
        {"é上海", textView::kCharacterText},   // a two-byte letter counts once and is no allowed letter
        {"éééééé", textView::kCharacterText},  // six two-byte letters are six characters, not four
        {"😀😀", textView::kCharacterText},      // four-byte characters count once each
        {"😀😀😀😀😀😀😀", textView::kLengthText},
        {"\xff\xfe", textView::kCharacterText},  // bytes that are no text
    };
    for (const auto& c : cases) {
        // An empty result means the name is accepted.
        auto got = textView::nameProblem(c.name);
        if (c.problem) {
            EXPECT_EQ(got, std::optional<std::string>(c.problem)) << c.name;
        } else {
            EXPECT_FALSE(got) << c.name;
        }
    }
    int passed = 0;
    // limitString runs the callback only for an accepted name and otherwise opens a notice. The
    // second name has one character, so `passed` stays at 1 and one dialog is left.
    textView::limitString("北京国安", [&] { ++passed; });
    textView::limitString("北", [&] { ++passed; });
    EXPECT_EQ(passed, 1);
    EXPECT_EQ(dialogTexts(), std::vector<std::string>{textView::kLengthText}) << "one notice, the length text";
}

TEST_F(TextEntry, TheAddFriendIdIsPlainDigitsOnly) {
    struct Case {
        const char* text;
        // Empty means refused. "007" is read as decimal 7, and the last text has 20 digits, more
        // than a long long can hold, so it must be refused and not wrapped round.
        std::optional<long long> id;
    } cases[] = {{"12345", 12345}, {"007", 7},   {"", {}},    {"-5", {}},   {"+5", {}},
                 {"1e5", {}},      {"0x1f", {}}, {" 12", {}}, {"12.0", {}}, {"99999999999999999999", {}}};
    for (const auto& c : cases) EXPECT_EQ(velmora::friendId(c.text), c.id) << c.text;
}

TEST_F(TextEntry, TheAddFriendPopupHandsOnTheTypedIdAndNothingBeforeItsField) {
    std::vector<std::optional<long long>> got;
    auto early = velmora::newAddFriend(agent, [&](std::optional<long long> id) { got.push_back(id); });
    EXPECT_FALSE(early->view()) << "the field comes when the pop-in ends";
    // Pressed while there is no field to read: the popup still closes and answers once, with an
    // empty id.
    early->add();
    advance(0.6);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FALSE(got[0]);
    EXPECT_FALSE(early->isShown());

    // The player types into the field as soon as it opens.
    engine::textentry::setResponder([](const engine::textentry::FieldPtr& f) { f->type("10086"); });
    // Limits the log check below to what the second popup writes.
    clearLog();
    auto p = velmora::newAddFriend(agent, [&](std::optional<long long> id) { got.push_back(id); });
    advance(0.6);
    ASSERT_TRUE(p->view());
    // The field's rectangle is in scaled screen units, so the layout's 210 is multiplied by the
    // content scale.
    EXPECT_EQ(p->view()->rect().width, 210 * engine::screen::contentScale());
    EXPECT_EQ(p->view()->text(), "10086");
    p->add();
    EXPECT_TRUE(p->view() == nullptr) << "the field goes before the pop-out";
    advance(0.6);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1], 10086);
    EXPECT_FALSE(logContains("10086")) << "a field's text is never logged";
    EXPECT_EQ(engine::textentry::fields().size(), 0u);
    // The responder is set through a free function and not held by the fixture, so it is taken out
    // here; otherwise it would go on typing into fields opened later.
    engine::textentry::setResponder({});
}

}  // namespace
