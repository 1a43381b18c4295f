// The developer command panel against the scripted server
// (tests/fixtures/developer.json): the grid and its toggle through the main
// screen's "G", every row's command and arguments, the rows that read a
// reply, and no request without a session.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "HubFixture.hpp"
#include "engine/Input.hpp"
#include "engine/Json.hpp"
#include "engine/Modules.hpp"
#include "kilnplugins/Font.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/display_ex.hpp"
#include "launcher/base.hpp"
#include "scripts/ui/component/smallPopups.hpp"
#include "scripts/ui/mainui.hpp"
#include "scripts/ui/ui_gm.hpp"
#include "scripts/uiManager.hpp"

namespace {

using engine::Value;
namespace ui_gm = velmora::ui_gm;

// A screen that records the arguments it is shown with.
class Recorded : public velmora::uiManager::Screen {
public:
    // Only a reference to the log is kept, so the vector has to outlive the screen. The test can
    // then read the arguments after the manager has taken the screen over.
    explicit Recorded(std::vector<engine::Values>& log) : log_(log) {}
    void show(const engine::Values& args) override { log_.push_back(args); }

protected:
    void onHide(const engine::Values&) override {}

private:
    std::vector<engine::Values>& log_;
};

// Rows are tapped by their 1-based number, either directly or through labelled(). A tap works
// whether or not the grid is shown, so many tests never open it.
class DeveloperPanel : public hubtest::HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        server().loadScript(fixture("developer.json"));
    }
    // Running the module makes the panel that ui_gm::current() then returns. The EXPECT only
    // records a null panel, so each caller asserts the result again before using it.
    ui_gm::PanelPtr open() {
        agent = engine::Engine::get().root()->newAgent();
        // The main screen holds what the module gives; so does the test.
        panel = engine::modules::run(ui_gm::kModule, std::vector<Value>{Value(agent), Value::table()});
        auto p = ui_gm::current();
        EXPECT_TRUE(p);
        return p;
    }
    // Finds the first row with the label and turns its index into the 1-based number that tap()
    // and gridPosition() take. With duplicate labels the later row has to be searched for
    // separately. An unknown label records a failure and gives 1, so the caller still has a valid
    // row.
    int labelled(const std::string& label) {
        const auto& rows = ui_gm::rows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].label == label) return int(i) + 1;
        ADD_FAILURE() << "no row " << label;
        return 1;
    }
    engine::Agent::Ptr agent;
    Value panel;
};

TEST_F(DeveloperPanel, GOnTheMainScreenTogglesTheGridAtItsPositions) {
    velmora::mainui::load();
    ASSERT_TRUE(runUntil([] { return velmora::mainui::current() != nullptr; }));
    frames(5);
    engine::input::injectKey("G");
    auto p = ui_gm::current();
    ASSERT_TRUE(p && p->grid);
    EXPECT_TRUE(p->shown);
    ASSERT_EQ(ui_gm::rows().size(), 57u);
    // A button and its label per row.
    EXPECT_EQ(p->grid->children().size(), 2 * 57u);
    struct Case {
        int k;
        double x, y;
    };
    // The grid fills columns of 15, with 162 between columns and 42 between rows. Row 57 has index
    // 56, which is 3 full columns and 11 rows down: x is 82 + 3 * 162 = 568 and y is 18 + 11 * 42
    // = 480. Rows 15 and 16 check the step from one column to the next.
    for (auto [k, x, y] : {Case{1, 82, 18}, Case{15, 82, 606}, Case{16, 244, 18}, Case{57, 568, 480}}) {
        auto at = ui_gm::gridPosition(k);
        EXPECT_EQ(at.x, x) << k;
        EXPECT_EQ(at.y, y) << k;
        // Children come in pairs, the button first and its label after it, so row k has its button
        // at 2 * (k - 1) and its label one further. Row 57 has its button at 112.
        EXPECT_EQ(p->grid->children()[2 * (k - 1)]->position().x, x) << k;
    }
    engine::input::injectKey("G", false);
    EXPECT_TRUE(p->shown) << "key-up does nothing";
    engine::input::injectKey("G");
    EXPECT_FALSE(p->shown);
    // Hiding drops the grid itself, not just its visibility, so a grid pointer must not be
    // expected to survive a toggle.
    EXPECT_FALSE(p->grid);
    engine::input::injectKey("G");
    EXPECT_TRUE(p->shown);
    p->tap(57);
    EXPECT_FALSE(p->shown) << "the close row only closes";
}

TEST_F(DeveloperPanel, EveryLabelStaysInsideItsButtonWholeAndCentred) {
    auto p = open();
    ASSERT_TRUE(p);
    p->tryshow();
    ASSERT_TRUE(p->grid);
    const auto& rows = ui_gm::rows();
    int wrapped = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& node = p->grid->children().at(2 * i + 1);
        // The cast gives null when the node presents something other than text, and the assert
        // stops the test before the pointer is used.
        auto text = std::dynamic_pointer_cast<velmora::Text>(node->presentation());
        ASSERT_TRUE(text) << rows[i].label;
        EXPECT_EQ(text->text(), rows[i].label) << "nothing shortened";
        auto [w, h] = text->getSize();
        auto [ox, oy] = text->drawOffset();
        EXPECT_LE(w, ui_gm::kButtonW - 2 * ui_gm::kLabelMargin) << rows[i].label;
        EXPECT_LE(h, ui_gm::kButtonH) << rows[i].label;
        // An offset of minus half the size puts the middle of the text on the node's position,
        // which is the button's position too. A label 100 wide is drawn from -50 to 50.
        EXPECT_DOUBLE_EQ(ox, -w / 2) << rows[i].label;
        EXPECT_DOUBLE_EQ(oy, -h / 2) << rows[i].label;
        auto at = ui_gm::gridPosition(int(i) + 1);
        EXPECT_EQ(node->position().x, at.x) << rows[i].label;
        // A maximum width is set only on labels that have to wrap, so its presence serves as the
        // mark of a wrapped label.
        if (text->getMaxWidth()) ++wrapped;
    }
    // The two labels wider than a button, and only they, take two lines.
    EXPECT_EQ(wrapped, 2);
    for (const char* label : {"添加邮件自动发送问题", "小游戏结算配置信息"}) {
        auto text = std::dynamic_pointer_cast<velmora::Text>(
            p->grid->children().at(2 * (labelled(label) - 1) + 1)->presentation());
        ASSERT_TRUE(text && text->getMaxWidth()) << label;
        // The same text in the same font but without a maximum width gives the one-line size. It
        // must be too wide for the button, which shows that wrapping was needed, and the wrapped
        // height must exceed one and a half lines, which a single line could not reach.
        velmora::Text oneLine(text->font(), label);
        EXPECT_GT(oneLine.getSize()[0], ui_gm::kButtonW - 2 * ui_gm::kLabelMargin) << label;
        EXPECT_GT(text->getSize()[1], oneLine.getSize()[1] * 1.5) << label << " takes two lines";
    }
}

TEST_F(DeveloperPanel, TheActionPreviewPlaysOverTheHubAndRGoesToTheLogin) {
    velmora::mainui::load();
    ASSERT_TRUE(runUntil([] { return velmora::mainui::current() != nullptr; }));
    frames(5);
    engine::input::injectKey("G");
    auto p = ui_gm::current();
    ASSERT_TRUE(p);
    // The count is taken before the tap because the main screen may already have stages of its
    // own; only the two added ones matter.
    auto stages = velmora::display_ex::stageCount();
    p->tap(56);
    EXPECT_FALSE(p->shown);
    EXPECT_EQ(velmora::display_ex::stageCount(), stages + 2) << "the pitch layer and the end panel's";
    // The preview runs over the main screen without a change of module, so after 30 frames the
    // main screen must still be current. Only the R key leaves it.
    frames(30);
    EXPECT_TRUE(velmora::director::currentModule() == Value(velmora::mainui::kModule));
    engine::input::injectKey("R");
    ASSERT_TRUE(runUntil([] { return velmora::director::currentModule() == Value("ui.launcher"); }));
}

TEST_F(DeveloperPanel, EveryDirectRowSendsItsCommandAndCloses) {
    auto p = open();
    ASSERT_TRUE(p);
    struct Case {
        const char* label;
        const char* cmd;
        const char* args;
        int sends;
    };
    // Each case gives a label, the command it sends, the arguments that must be in the body and
    // how many requests one tap makes. The arguments are a subset: other members in the body are
    // not looked at, and "{}" checks the command alone.
    const Case cases[] = {
        {"查看球员装备", "cards.getRoleCardEquips", R"({"card_id":2})", 1},
        {"为球员装备物品", "equip.equip", R"({"cid":2,"eid":1,"pos":1})", 1},
        {"装备列表", "equip.getList", "{}", 1},
        {"装备信息", "equip.getEquipInfo", R"({"idx":9})", 1},
        {"处理邮件", "mail.process", R"({"id":38})", 1},
        {"卡牌强化", "cards.intsy", R"({"idx1":2,"idx2s":"11"})", 1},
        {"卡牌升级", "card.cardlvup", R"({"idx":12,"lv":40})", 1},
        {"卡牌觉醒", "card.awake", R"({"idx":15,"lv":60})", 1},
        {"卡牌满级", "card.cardmaxlv", R"({"idx":15})", 1},
        {"增加体力", "test.addenergy", R"({"value":20})", 1},
        {"获取随机卡牌", "test.addRandomCard", "{}", 1},
        {"获取指定卡牌", "test.addCard", R"({"idxs":[6210001]})", 2},
        {"获取阵法信息", "formation.getFormationRoles", "{}", 1},
        {"获得随机装备", "test.addRandomEquip", "{}", 1},
        {"添加钻石", "test.addCrystal", "{}", 1},
        {"添加金币", "test.addGold", "{}", 1},
        {"添加关卡跳过命令", "test.skipLevel", R"({"continent":1,"nation":102,"degree":1,"id":11102009})", 1},
        {"添加邮件自动发送问题", "test.sendMail", R"({"id":10001})", 1},
        {"获取经验卡牌", "test.addExpCard", "{}", 1},
        {"升级玩家等级", "test.lvUp", "{}", 1},
        {"指定添加4120001", "test.addCard", R"({"idxs":[4120001]})", 1},
        {"指定抽奖4120001", "card.guideLottery", R"({"flag":1})", 1},
        {"指定经验升级", "test.addexp", R"({"value":14900})", 1},
        {"跳过新手机引导", "test.finishAllGuide", "{}", 1},
        {"更改阵法位置", "formation.changePos", R"({"pos":1,"cid":12})", 1},
        {"升级阵型等级", "test.formlvup", R"({"formid":442})", 1},
        {"|cffffff00添加好友", "friend.add", R"({"userid":10076})", 1},
        {"|cff0000ff同意添加好友", "friend.agree", R"({"userid":10099})", 1},
        {"|cff00ffff拒绝添加好友", "friend.refuse", R"({"userid":10086})", 1},
        {"卡牌吞噬", "cards.eat", R"({"idx1":1,"idx2s":"4,5"})", 1},
        {"用户信息", "gameuser.getlvexp", "{}", 1},
    };
    for (const Case& c : cases) {
        // Counts are compared with the value before the tap because rows can share a command. The
        // first test.addCard row sends two, so the later one starts at 2 and waits for 3.
        int before = server().count(c.cmd);
        // The tap of the previous case closed the panel, so it is opened again; otherwise the
        // check that the tap closes it would prove nothing.
        p->tryshow();
        p->tap(labelled(c.label));
        EXPECT_FALSE(p->shown) << c.label;
        ASSERT_TRUE(runUntil([&] { return server().count(c.cmd) == before + c.sends; })) << c.label;
        Value body = server().last(c.cmd)->body;
        Value want = engine::json::parse(c.args);
        // Both sides are compared as JSON text, so a list such as idxs is matched by its content.
        want.asTable()->forEach([&](const Value& key, const Value& value) {
            EXPECT_EQ(engine::json::stringify(body.get(key)), engine::json::stringify(value)) << c.label;
        });
    }
    // The two rows of one label send different commands.
    int first = labelled("消耗体力");
    p->tap(first);
    ASSERT_TRUE(runUntil([&] { return server().count("test.costenergy") == 1; }));
    EXPECT_EQ(server().last("test.costenergy")->body.get("cost"), Value(200));
    const auto& rows = ui_gm::rows();
    int second = 0;
    // first is 1-based, so as an index it already points at the row after the first match. The
    // loop therefore finds the second row of that label, which must be number 30.
    for (std::size_t i = first; i < rows.size(); ++i)
        if (rows[i].label == "消耗体力") second = int(i) + 1;
    ASSERT_EQ(second, 30);
    p->tap(second);
    ASSERT_TRUE(runUntil([&] { return server().count("test.costTwoEnergy") == 1; }));
}

TEST_F(DeveloperPanel, RepliesArePrintedToTheirDepths) {
    auto p = open();
    ASSERT_TRUE(p);
    // Depth 5 reaches the energy record's fields; depth 1 only the reply's own.
    p->tap(16);
    ASSERT_TRUE(runUntil([&] { return logContains("\tcount\t=\t0"); }));
    // The log is emptied between rows so that a line printed for an earlier reply cannot satisfy
    // or spoil the next check.
    clearLog();
    p->tap(14);
    // Waiting for the retval line comes first: the missing maxlv line means something only once
    // the reply has been printed.
    ASSERT_TRUE(runUntil([&] { return logContains("\tretval\t=\t"); }));
    EXPECT_FALSE(logContains("\tmaxlv\t=\t60"));
    // Rows that print nothing of their reply.
    clearLog();
    p->tap(13);
    ASSERT_TRUE(runUntil([&] { return server().count("card.awake") == 1; }));
    // The server has the request at this point but its reply may still be on the way, so ten
    // frames pass before the log is searched for a line that must not be there.
    frames(10);
    EXPECT_FALSE(logContains("\tawakeLevel\t=\t1"));
}

TEST_F(DeveloperPanel, RowsThatReadTheirReplyOrDraw) {
    auto p = open();
    ASSERT_TRUE(p);
    // Two cards of 5410003; only the first reply's first card goes to level 40.
    p->tap(11);
    ASSERT_TRUE(runUntil([&] { return server().count("card.cardlvup") == 1; }));
    // The extra frames give a second level-up request time to arrive, so the count of 1 below
    // shows that the other reply caused none.
    frames(10);
    EXPECT_EQ(server().count("test.addCard"), 2);
    EXPECT_EQ(server().count("card.cardlvup"), 1);
    // Lists are read with 1-based keys, so get(1) is the first and here the wanted card.
    EXPECT_EQ(server().last("test.addCard")->body.get("idxs").get(1), Value(5410003));
    EXPECT_EQ(server().last("card.cardlvup")->body.get("idx"), Value(501));
    EXPECT_EQ(server().last("card.cardlvup")->body.get("lv"), Value(40));

    // One of four items, ten of it, its position printed first.
    clearLog();
    p->tap(22);
    ASSERT_TRUE(runUntil([&] { return server().count("test.addItem") == 1; }));
    // The item is drawn at random, so the test accepts each of the four ids and ties the printed
    // position to the one actually sent: for "1003" the log must hold "id:3", the last digit.
    std::string id = server().last("test.addItem")->body.get("id").asString();
    EXPECT_TRUE(id == "1001" || id == "1002" || id == "1003" || id == "1004") << id;
    EXPECT_EQ(server().last("test.addItem")->body.get("quantity"), Value(10));
    EXPECT_TRUE(logContains("------------id:" + std::string(1, id.back())));

    // The grade of game 10008 for 7.1, no request.
    clearLog();
    p->tap(53);
    EXPECT_TRUE(logContains("---------result--------- 1"));

    // Step 30 has no script: the manager stops and nothing breaks.
    p->tap(55);
    frames(5);
    EXPECT_TRUE(logContains("no tutorial step 30"));

    // The lottery opens only on flag 1.
    std::vector<engine::Values> lotteries;
    // The real lottery screen is replaced by one that logs its arguments, so an opening shows as
    // an entry in the list. The factory captures the list by reference, which is why it is
    // declared before the registration.
    velmora::uiManager::setScreenModule("ui.lottery",
                                        [&](const engine::Agent::Ptr&, const Value&, const engine::Values&) {
                                            return std::make_shared<Recorded>(lotteries);
                                        });
    // The replies are used up in order: the first tap gets flag 0 and the second flag 1. The same
    // row is tapped both times, so only the reply makes the difference.
    server().answerInTurn("user.startDailyLottery", {engine::json::parse(R"({"retval":{"flag":0}})"),
                                                     engine::json::parse(R"({"retval":{"flag":1}})")});
    p->tap(49);
    ASSERT_TRUE(runUntil([&] { return server().count("user.startDailyLottery") >= 1; }));
    // The wait above ends when the request arrives; these frames let the reply be handled before
    // the list is checked for being empty.
    frames(30);
    EXPECT_TRUE(lotteries.empty());
    p->tap(49);
    ASSERT_TRUE(runUntil([&] { return !lotteries.empty(); }));

    // The popups: the level-start notice.
    auto popups = velmora::component::shownPopups().size();
    p->tap(47);
    EXPECT_EQ(velmora::component::shownPopups().size(), popups + 1);
    // The swap panel, built with the first owned card on the panel's layer.
    auto built = [&] {
        std::vector<engine::Node::Ptr> out;
        for (const auto& n : p->layer->children())
            if (n != p->grid) out.push_back(n);
        return out;
    };
    auto nodes = built().size();
    p->tap(labelled("启动一个组件"));
    ASSERT_EQ(built().size(), nodes + 1);
    // The last child is taken as the new panel, which the count just above allows: exactly one
    // node was added.
    EXPECT_FALSE(built().back()->children().empty()) << "the panel's layout";
    // The row without a target prints and opens nothing.
    clearLog();
    p->tap(25);
    EXPECT_TRUE(logContains("no screen is named textCountry"));
}

TEST_F(DeveloperPanel, NoRequestWithoutASession) {
    // The connection is closed before the panel is made and the total is read afterwards, so
    // requests from the set-up are not counted.
    velmora::base::closeConnection();
    auto p = open();
    ASSERT_TRUE(p);
    int before = int(server().received().size());
    clearLog();
    p->tap(27);
    frames(30);
    EXPECT_EQ(server().count("test.addGold"), 0);
    // The total is compared as well as the one command, so a request of another kind, such as a
    // new login, would fail too.
    EXPECT_EQ(int(server().received().size()), before);
    EXPECT_TRUE(logContains("try to recovery when not ready")) << "the request path warns";
}

}  // namespace
