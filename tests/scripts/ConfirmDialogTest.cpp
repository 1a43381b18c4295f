/*
 * Runs the confirm dialog through its eight modes and through its failures. cc::create turns a
 * content value and a mode into a dialog on a stage of its own; the tests read its panel, texts
 * and icons, press a button by name and move the clock on to follow the pop-out. Depending on the
 * button, the callback comes at the press, after the pop-out or not at all. The fixture puts
 * recorders in place of the two screens that the shortcuts open, and the failure tests compare
 * stage counts to show that nothing stays behind.
 */
#include <gtest/gtest.h>

#include "FrameworkFixture.hpp"
#include "engine/Files.hpp"
#include "engine/Json.hpp"
#include "kilnplugins/gameui/ccb_converter.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "launcher/sessionLinks.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/ui/shared/createConfirm.hpp"
#include "scripts/uiManager.hpp"

namespace {

using engine::Value;
namespace cc = velmora::createConfirm;
namespace ui = velmora::uiManager;
namespace display_ex = velmora::display_ex;

Value json(const char* text) { return engine::json::parse(text); }

// Replaces the train centre and team member screens with recorders, so a shortcut can be followed
// without building the real screens.
class ConfirmDialogTest : public testsupport::FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        // The screens the card-bag shortcuts open.
        for (const char* name : {"traincenter", "teamMembers"})
            ui::setScreenModule(*ui::moduleOf(name), [this, name](const engine::Agent::Ptr& a, const Value& scene,
                                                                  const engine::Values&) {
                // The text tells three things at once: which screen, whether it got the dialog's
                // agent and whether its scene was an empty table. The first test compares it
                // whole, so a wrong agent or a filled scene shows up as a different string.
                opened.push_back(std::string(name) + (a == agent ? " on the dialog's agent" : " elsewhere") +
                                 (scene.isTable() && scene.asTable()->empty() ? "" : " with a scene"));
                // The screen manager still needs a screen to show, so it gets one that does
                // nothing.
                return std::make_shared<Plain>();
            });
    }
    struct Plain : ui::Screen {
        void show(const engine::Values&) override {}
        void onHide(const engine::Values&) override {}
    };
    // Filled in the order of opening and shared by all the rows of a test, which therefore has to
    // clear it.
    std::vector<std::string> opened;
};

TEST_F(ConfirmDialogTest, EveryModeShowsItsPanelTextsAndButtonsAndEachButtonDoesItsPart) {
    // When the callback is due: Before means at the press, with the dialog still popping out;
    // After means only once the dialog is hidden.
    enum When { Never, Before, After };
    // arg is the value the callback must receive, nil where the button passes none. opens names
    // the screen a shortcut leads to and stays null for other buttons.
    struct Press {
        const char* button;
        When callback;
        Value arg;
        const char* opens = nullptr;
    };
    using L = cc::ConfirmDialog::Line;
    auto dark = cc::kTextColour, blue = cc::kBlueColour;
    // One row for each kind of content. Mode 2 has two: quality 5 brings the S warning, quality 2
    // names the item and has no warning. Its price is sell where there is one (1200, although
    // sellnum is 9) and otherwise sellnum (300), and its callback gets the uuid, number or string.
    // Mode 3 prints 450.0 as 450 and passes nothing on. A colour of nullopt, as for the price in
    // mode 4, means that the dialog sets none.
    struct Case {
        int mode;
        Value content;
        const char* frame;
        std::vector<L> texts;
        std::vector<const char*> shown;  // icons and marks
        std::vector<Press> presses;
    } cases[] = {
        {1,
         Value("确定删除该好友？"),
         "frame_confirm_confirm",
         {{"font_confirm_detail", "确定删除该好友？", 20, dark}},
         {},
         {{"bt_confirm_yes", Before, Value()}, {"bt_confirm_no", Never, Value()}}},
        {2,
         json(R"({"quality": 5, "name": "战靴", "sell": 1200, "sellnum": 9, "uuid": 77})"),
         "frame_confirm_sellconfirm",
         {{"font_sellconfirm_detail", "这件装备品质是S级的，\n如果出售后则不可找回！", 18, dark},
          {"font_sellconfirm_price", "售价：1200", 18, dark}},
         {"frame_sellconfirm_warning"},
         {{"bt_sellconfirm_sell", Before, Value(77)}, {"bt_sellconfirm_back", Never, Value()}}},
        {2,
         json(R"({"quality": 2, "name": "护腿", "sellnum": 300, "uuid": "u1"})"),
         "frame_confirm_sellconfirm",
         {{"font_sellconfirm_detail", "是否出售装备:护腿，\n出售的装备不可找回！", 18, dark},
          {"font_sellconfirm_price", "售价：300", 18, dark}},
         {},
         {{"bt_sellconfirm_sell", Before, Value("u1")}}},
        {3,
         json(R"({"str": "是否出售选中的球员？", "sell": 450.0, "isHave": true})"),
         "frame_confirm_sellconfirm",
         {{"font_sellconfirm_detail", "是否出售选中的球员？", 18, dark},
          {"font_sellconfirm_price", "售价：450", 18, dark}},
         {},
         {{"bt_sellconfirm_sell", Before, Value()}, {"bt_sellconfirm_back", Never, Value()}}},
        {4,
         Value("是否增加挑战次数？"),
         "frame_confirm_increaseconfirm",
         {{"font_increaseconfirm_detail", "是否增加挑战次数？", 20, dark},
          {"font_increaseconfirm_price", "花费:50", 20, std::nullopt}},
         {"bg_increaseconfirm_diamond"},
         {{"bt_increaseconfirm_yes", Before, Value()}, {"bt_increaseconfirm_no", Never, Value()}}},
        {5,
         json(R"({"cost": 20, "energy": 60, "times": 1, "total": 3})"),
         "frame_confirm_buyphysicalconfirm",
         {{"font_buyphysicalconfirm_1", "花费：20", 18, blue},
          {"font_buyphysicalconfirm_2", "购买60点体力", 18, blue},
          {"font_buyphysicalconfirm_3", "是否继续购买？", 18, blue},
          {"font_buyphysicalconfirm_4", "（今日已购买1/3）", 18, dark}},
         {"bg_buyphysicalconfirm_diamond"},
         {{"bt_buyphysicalconfirm_yes", Before, Value()}, {"bt_buyphysicalconfirm_no", Never, Value()}}},
        {6,
         Value("您的钻石不足！"),
         "frame_confirm_0bt",
         {{"font_confirm_0bt", "您的钻石不足！", 20, dark}},
         {},
         {{"bt_confirm_0bt_close", After, Value()}}},
        {7,
         Value("球员背包已满"),
         "frame_confirm_cardfull",
         {{"font_cardfull_detail", "球员背包已满", 18, dark}},
         {},
         {{"bt_cardfull_train", Never, Value(), "traincenter"},
          {"bt_cardfull_sell", Never, Value(), "teamMembers"},
          {"bt_confirm_cardfull_close", After, Value()}}},
        {8,
         json(R"({"cost": 30, "times": 3, "buyTime": 1, "total": 5})"),
         "frame_confirm_arena_add",
         {{"font_confirm_arena_add_1", "是否花费：30", 18, blue},
          {"font_confirm_arena_add_2", "购买3次挑战次数?", 18, blue},
          {"font_confirm_arena_add_3", "（今日已购买1/5）", 18, dark}},
         {},
         {{"bt_confirm_arena_add_yes", After, Value()}, {"bt_confirm_arena_add_no", Never, Value()}}},
    };
    for (const auto& c : cases) {
        // A press closes the dialog, so every button gets a new one, and the texts and icons are
        // checked again each time.
        for (const auto& p : c.presses) {
            std::string label = "mode " + std::to_string(c.mode) + " " + p.button;
            std::vector<Value> got;
            auto d = cc::create(
                agent, [&](const Value& arg) { got.push_back(arg); }, c.content, c.mode);
            EXPECT_EQ(d->frame(), c.frame) << label;
            EXPECT_TRUE(d->symbols.at(c.frame)->getNode()->visible()) << label;
            // An assertion, because the loop below indexes both lists by the same position.
            ASSERT_EQ(d->texts().size(), c.texts.size()) << label;
            for (std::size_t i = 0; i < c.texts.size(); ++i) {
                const auto& want = c.texts[i];
                const auto& have = d->texts()[i];
                EXPECT_EQ(have.member, want.member) << label;
                EXPECT_EQ(have.text, want.text) << label;
                EXPECT_EQ(have.size, want.size) << label;
                EXPECT_EQ(have.colour, want.colour) << label << " " << want.member;
                // The dialog's own record of a line is not enough; the label in the layout must
                // carry the same text.
                auto shown = velmora::component::textOf(d->symbols.at(want.member));
                ASSERT_TRUE(shown) << label;
                EXPECT_EQ(shown->text(), want.text) << label;
            }
            for (const char* icon : c.shown) EXPECT_TRUE(d->symbols.at(icon)->getNode()->visible()) << label << icon;
            // An empty icon list is not checked by the loop above, so the plain mode 2 row looks
            // for the hidden warning here.
            if (c.shown.empty() && c.mode == 2) {
                EXPECT_FALSE(d->symbols.at("frame_sellconfirm_warning")->getNode()->visible()) << label;
            }
            advance(0.5);  // the pop-in
            ASSERT_TRUE(d->press(p.button)) << label;
            // The second press falls into the pop-out. It is accepted, but it must not call back
            // again, which the count after the pop-out shows.
            EXPECT_TRUE(d->press(p.button)) << label << ": a second press is taken";
            EXPECT_FALSE(d->press("bt_lottery_close")) << label << ": no such button";
            // Only a Before button has called back by now; an After button still has a count of 0.
            EXPECT_EQ(got.size(), p.callback == Before ? 1u : 0u) << label << ": at the press";
            EXPECT_TRUE(d->isShown()) << label << ": during the pop-out";
            EXPECT_TRUE(opened.empty()) << label;
            // Just long enough for the pop-out, in small steps so that its stages run one after
            // another.
            advance(0.31, 0.01);
            EXPECT_FALSE(d->isShown()) << label;
            EXPECT_FALSE(d->rootNode->getNode()->visible()) << label << ": hidden, not removed";
            EXPECT_EQ(got.size(), p.callback == Never ? 0u : 1u) << label << ": once, though pressed twice";
            if (!got.empty()) {
                EXPECT_EQ(got[0], p.arg) << label;
            }
            // The shortcut's screen is looked for a few frames after the dialog has gone; at the
            // press nothing was open yet.
            frames(3);
            std::vector<std::string> wanted;
            // For other buttons the wanted list stays empty, so a screen opened by mistake fails
            // as well.
            if (p.opens) wanted.push_back(std::string(p.opens) + " on the dialog's agent");
            EXPECT_EQ(opened, wanted) << label << ": only a shortcut opens a screen";
            opened.clear();
        }
    }
}

// Covers the defaults: no mode means mode 1, no agent means the current module's agent, and
// without a callback the yes button simply closes.
TEST_F(ConfirmDialogTest, ATextAloneIsAYesNoDialogOnTheCurrentAgentWhoseYesOnlyCloses) {
    std::size_t before = display_ex::stageCount();
    auto d = cc::create(nullptr, nullptr, "确定退出？");
    EXPECT_EQ(d->kind(), 1);
    EXPECT_EQ(d->rtAgent, velmora::sessionLinks::currentModuleAgent());
    EXPECT_EQ(d->buttons(), (std::vector<std::string>{"bt_confirm_yes", "bt_confirm_no"}));
    EXPECT_EQ(display_ex::stageCount(), before + 1) << "a stage of its own";
    auto second = cc::create(nullptr, nullptr, "再来一个？", 6);
    EXPECT_EQ(display_ex::stageCount(), before + 2) << "several at once, each on its own stage";
    EXPECT_EQ(cc::showing().size(), 2u);
    advance(0.5);
    EXPECT_TRUE(d->press("bt_confirm_yes"));
    // Covers the whole pop-out; only then does the dialog leave the showing list, while the second
    // one stays.
    advance(0.5);
    EXPECT_EQ(cc::showing(), (std::vector<cc::ConfirmDialogPtr>{second}));
}

// Follows the scale of the outer frame from 0 to 1 on opening and, on closing, up to 1.1 before it
// falls to 0.
TEST_F(ConfirmDialogTest, TheOuterFramePopsInAndOut) {
    auto d = cc::create(agent, nullptr, Value("提示"), 6);
    auto frame = d->symbols.at(cc::kFrame)->getNode();
    // Read before any time has passed, so the frame must start out at 0 and not flash up at full
    // size.
    EXPECT_EQ(frame->scaleX(), 0);
    advance(0.4, 0.01);
    EXPECT_EQ(frame->scaleX(), 1);
    d->press("bt_confirm_0bt_close");
    // Finer steps near the peak at about 0.1 s; the tolerance allows for a step that does not land
    // exactly on it.
    advance(0.1, 0.005);
    EXPECT_NEAR(frame->scaleX(), 1.1, 0.02);
    // Together with the 0.1 s before, this makes 0.32 s, by which the frame is back at 0.
    advance(0.22, 0.01);
    EXPECT_EQ(frame->scaleX(), 0);
}

TEST_F(ConfirmDialogTest, AModeWithoutItsTextOrRecordFailsItsAssertionAndLeavesNoStage) {
    std::size_t before = display_ex::stageCount();
    // Each mode is tried with nil and with the wrong kind of value: an empty table for modes 1, 4,
    // 6 and 7, which want a text, and the number 5 for modes 2, 3, 5 and 8, which want a record.
    // That makes 16 attempts, all of which must fail with the same message.
    for (int mode = 1; mode <= 8; ++mode) {
        for (const Value& content :
             {Value(), mode == 1 || mode == 4 || mode == 6 || mode == 7 ? Value::table() : Value(5)}) {
            try {
                cc::create(agent, nullptr, content, mode);
                // Reached only if create returned, so a mode that accepts bad content is named
                // together with that content.
                ADD_FAILURE() << "mode " << mode << " " << content.toString();
            } catch (const velmora::ScriptError& e) {
                EXPECT_STREQ(e.what(), cc::kMissing) << "mode " << mode;
            }
        }
    }
    // A mode outside 1 to 8 must throw too; only the type of the error is checked here.
    EXPECT_THROW(cc::create(agent, nullptr, Value("x"), 9), velmora::ScriptError);
    // After all the failed attempts the count is where it began, so a failed create may not leave
    // its stage up.
    EXPECT_EQ(display_ex::stageCount(), before);
    EXPECT_TRUE(cc::showing().empty());
}

TEST_F(ConfirmDialogTest, ALayoutWithoutAModesMemberIsReportedByMemberAndLeavesNoStage) {
    // Comes before the layout is written, so that the cut-down file is the one the dialog loads.
    useOwnResFolder();
    // The layout has the frames of mode 6 but not its text member, so building gets past the panel
    // and stops at font_confirm_0bt.
    writeBareLayout(cc::kLayout, "confirm", {{"frame_confirm", "frame_confirm_0bt"}});
    std::size_t before = display_ex::stageCount();
    try {
        cc::create(agent, nullptr, Value("提示"), 6);
        ADD_FAILURE() << "built without its text member";
    } catch (const velmora::LayoutError& e) {
        // The message gives the layout's full path and the member, which is what someone mending a
        // layout needs.
        EXPECT_STREQ(e.what(), "res://res/ui/Resources/confirm.ccb: no member font_confirm_0bt");
    }
    EXPECT_EQ(display_ex::stageCount(), before);
}

}  // namespace
