/*
 * Checks how buttons are held back by account level and tutorial progress, and how help buttons
 * open their text instead. The account comes from a scripted transport: account() sets the values,
 * asks for them through userInfo, and the gate then reads them from there. btOnSelector() attaches
 * to a dispatcher that press() fires, so the whole way from tap to handler or notice runs without
 * a layout. The decision falls at the tap and not when the handler is attached, so the account may
 * change in between.
 */
#include <gtest/gtest.h>

#include "FrameworkFixture.hpp"
#include "engine/Json.hpp"
#include "scripts/buttonOnSelector.hpp"
#include "scripts/global.hpp"
#include "scripts/logic/netHelper.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/ui/component/smallPopups.hpp"

namespace {

using engine::Value;
namespace gate = velmora::buttonOnSelector;
namespace component = velmora::component;
namespace netHelper = velmora::netHelper;
namespace userInfo = velmora::userInfo;

class ButtonGate : public testsupport::FrameworkFixture {
protected:
    // The transport reads lv and guides at the time of each request, so a test changes the account
    // by setting them and asking again. Replies come within the call itself; other commands get
    // none.
    void SetUp() override {
        FrameworkFixture::SetUp();
        netHelper::setTransport([this](const std::string& cmd, const Value&, netHelper::ReplyFn reply) {
            // With lv at 3 this gives {"retval": {"lv": 3}}.
            if (cmd == "user.getinfo") reply(engine::json::parse(R"({"retval": {"lv": )" + std::to_string(lv) + "}}"));
            if (cmd == "user.guideinfo") reply(engine::json::parse(R"({"retval": )" + guides + "}"));
        });
    }
    // The account as the server has it; the map only when `guides` is given.
    void account(long long level, const char* map = nullptr) {
        lv = level;
        // Drops what an earlier case left, above all its tutorial map; otherwise a case with
        // nullptr would still have one.
        userInfo::clear();
        userInfo::updateUserInfo();
        // Without a map the request is not made at all, which is different from an empty map "{}":
        // there the account has answered, with no steps done.
        if (map) {
            guides = map;
            userInfo::getGuideInfo();
        }
        frames(2);
        ASSERT_EQ(userInfo::getLV(), level);
    }
    // A selectors table with one tap dispatcher per name.
    velmora::gameui::Selectors selectorsFor(std::initializer_list<const char*> names) {
        // Each dispatcher is kept here and shared with the table, so press() reaches whatever the
        // gate attached. A name used again gets a new dispatcher, so handlers of an earlier case
        // no longer run.
        velmora::gameui::Selectors s;
        for (const char* n : names) {
            auto d = std::make_shared<engine::Dispatcher<>>();
            dispatchers[n] = d;
            s[n] = velmora::gameui::Selector::of(d);
        }
        return s;
    }
    // Works for names given to selectorsFor() only; at() throws for others. The frame afterwards
    // lets a popup appear.
    void press(const std::string& name) {
        (*dispatchers.at(name))();
        frames(1);
    }
    // The text of the newest small popup, "" for none.
    std::string popupText() {
        // The newest popup is at the back of the list.
        auto shown = component::shownPopups();
        return shown.empty() ? "" : shown.back()->text();
    }
    long long lv = 1;
    std::string guides = "{}";
    std::map<std::string, std::shared_ptr<engine::Dispatcher<>>> dispatchers;
};

TEST_F(ButtonGate, EachKindOfRowLocksAndOpensByTheAccountAtTapTime) {
    struct Case {
        const char* name;
        long long lv;
        const char* guides;  // nullptr: no map held yet
        bool runs;
        const char* notice;
    } cases[] = {
        // Level rows: below the level the row's text, at it the handler, whatever the tutorial.
        {"bt_mainui_mail", 2, "{\"21\": 1}", false, "3级开启"},
        {"bt_mainui_mail", 3, "{}", true, ""},
        {"bt_mainui_mail", 3, nullptr, true, ""},
        {"bt_mainui_calendar", 5, "{}", false, "6级开启"},
        {"bt_managecenter_2", 13, nullptr, true, ""},
        // A tutorial row: locked until its step is done, and while no map is held.
        {"bt_managecenter_4", 30, "{\"2\": 1}", false, "通关10个俱乐部后开启"},
        {"bt_managecenter_4", 30, nullptr, false, "通关10个俱乐部后开启"},
        {"bt_managecenter_4", 1, "{\"1\": 1}", true, ""},
        // Both: either failing keeps it locked.
        {"bt_switch_stadium_1", 10, "{}", false, "暂未开启"},
        {"bt_switch_stadium_1", 3, "{\"21\": 1}", false, "暂未开启"},
        {"bt_switch_stadium_1", 4, "{\"21\": 1}", true, ""},
        // Not gated at all.
        {"bt_plain", 1, nullptr, true, ""},
    };
    // bt_switch_stadium_1 shows both conditions at work: level 10 fails for want of step 21, level
    // 3 fails although the step is done, and level 4 with the step opens.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at level " + std::to_string(c.lv));
        account(c.lv, c.guides);
        int ran = 0;
        auto sel = selectorsFor({c.name});
        gate::btOnSelector(sel, c.name, [&] { ++ran; });
        // Popups of earlier cases may still be open, so the check is on the difference: one more
        // when locked, none when the handler runs.
        std::size_t before = component::shownPopups().size();
        press(c.name);
        EXPECT_EQ(ran, c.runs ? 1 : 0);
        EXPECT_EQ(component::shownPopups().size(), before + (c.runs ? 0 : 1));
        if (!c.runs) {
            EXPECT_EQ(popupText(), c.notice);
        }
    }
}

TEST_F(ButtonGate, ALevelReachedWhileTheScreenIsOpenUnlocksAtTheNextTap) {
    account(2, "{}");
    int ran = 0;
    auto sel = selectorsFor({"bt_mainui_stadium"});
    // Attached once, at level 2. The second press succeeds without attaching again, which is the
    // point of the test.
    gate::btOnSelector(sel, "bt_mainui_stadium", [&] { ++ran; });
    press("bt_mainui_stadium");
    EXPECT_EQ(ran, 0);
    // setLV() adds its argument to the level: 2 + 2 = 4.
    userInfo::setLV(2);
    ASSERT_EQ(userInfo::getLV(), 4);
    press("bt_mainui_stadium");
    EXPECT_EQ(ran, 1);
}

TEST_F(ButtonGate, AHelpButtonOpensItsTextAndNeverItsHandler) {
    int ran = 0;
    auto sel = selectorsFor({"bt_arena_q"});
    gate::btOnSelector(sel, "bt_arena_q", [&] { ++ran; });
    press("bt_arena_q");
    EXPECT_EQ(ran, 0);
    auto help = gate::helpOf("bt_arena_q");
    ASSERT_TRUE(help);
    EXPECT_EQ(popupText(), *help);
    auto shown = component::shownPopups();
    ASSERT_FALSE(shown.empty());
    // Tells the help window apart from the plain notice of a locked button, which is also in the
    // list of popups.
    EXPECT_NE(std::dynamic_pointer_cast<component::CreateInstructions>(shown.back()), nullptr);
}

TEST_F(ButtonGate, AGatedNameTheLayoutLacksIsWarnedAboutAndAttachesNothing) {
    auto sel = selectorsFor({"bt_other"});
    // One name of each kind: a level row, a tutorial row, a help button and a plain button. Each
    // path has to warn by itself.
    for (const char* name : {"bt_mainui_mail", "bt_managecenter_4", "bt_train_q", "bt_missing"}) {
        // Without this, the warning for an earlier name would stay in the log.
        clearLog();
        gate::btOnSelector(sel, name, [] {});
        EXPECT_TRUE(logContains(std::string("Cannot find selector ") + name)) << name;
    }
    // No handler has ended up on the one selector that does exist.
    EXPECT_EQ(sel.at("bt_other").size(), 0u);
}

TEST_F(ButtonGate, TheFiveHelpTextsAreParagraphsInTheTwoColours) {
    for (const char* name : {"bt_daily_question", "bt_arena_q", "bt_train_q", "bt_managecenter_q", "bt_dealcenter_q"}) {
        auto text = gate::helpOf(name);
        ASSERT_TRUE(text) << name;
        // rfind() from position 0 matches only at the very start, so this asks whether the text
        // begins with the first colour. The second colour and the blank line between paragraphs
        // may be anywhere.
        EXPECT_EQ(text->rfind("|cff10415d", 0), 0u) << name;
        EXPECT_NE(text->find("|cffff4800"), std::string::npos) << name;
        EXPECT_NE(text->find("\n\n"), std::string::npos) << name;
    }
}

}  // namespace
