/*
 * Draws a grid of buttons from a fixed table of labelled rows and runs a row's action when its
 * button is tapped. The registered module function builds a Panel with its own layer and returns
 * closures that own it, while the module state keeps only a weak reference for current(). A tap
 * runs from the gesture event through Panel::tap() to the action and then to tryshow(), which
 * takes the grid down. Server actions hand over a callback for the reply. The testAction part
 * stages an animation on its own child agent and layer.
 */
#include "scripts/ui/ui_gm.hpp"

#include <cmath>
#include <exception>

#include "engine/Engine.hpp"
#include "engine/Input.hpp"
#include "engine/Json.hpp"
#include "engine/Log.hpp"
#include "engine/Memory.hpp"
#include "engine/Modules.hpp"
#include "engine/NumberText.hpp"
#include "kilnplugins/Font.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/gameui/UIBase.hpp"
#include "kilnplugins/lang_ex.hpp"
#include "kilnplugins/ttffont.hpp"
#include "kilnplugins/ui/gestures.hpp"
#include "kilnplugins/ui/ui.hpp"
#include "scripts/actions/effectPlay.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/logic/equip.hpp"
#include "scripts/logic/formation.hpp"
#include "scripts/logic/friends.hpp"
#include "scripts/logic/netHelper.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/main.hpp"
#include "scripts/scene/stages.hpp"
#include "scripts/ui/component/smallPopups.hpp"
#include "scripts/ui/createTextView.hpp"
#include "scripts/ui/managecenter/lineup.hpp"
#include "scripts/ui/match/countryMap.hpp"
#include "scripts/ui/shared/createConfirm.hpp"
#include "scripts/uiManager.hpp"
#include "settings/actions/games/gamesResult.hpp"

namespace velmora::ui_gm {

using engine::Value;

namespace {

// Weak, because the functions in the table run() returns own the panel: a strong pointer here
// would keep it alive after its users let it go.
struct State {
    std::weak_ptr<Panel> last;
};
State& state() { return engine::moduleState<State>(); }

void say(const std::string& text) { engine::log::print(text); }

// A command with its fixed test arguments; the reply printed to `depth` (0: not printed).
std::function<void(Panel&)> send(const char* cmd, const char* args, int depth = 3, const char* heading = nullptr) {
    // The closure keeps the bare pointers, so cmd, args and heading must outlive the row table, as
    // the string literals below do. The arguments are parsed at each tap, not when the table is
    // built.
    return [cmd, args, depth, heading](Panel&) {
        sendRequest(cmd, engine::json::parse(args), [depth, heading](const Value& reply) {
            if (!depth) return;
            if (heading) say(heading);
            printTable(reply, depth);
        });
    };
}

void printError(const Error& err) {
    if (err) say("ui_gm: " + err.text());
}

// Row 11: two cards of the breakthrough prototype; the first reply's first card goes to level 40.
void addBreakCards(Panel&) {
    // The level request needs the uuid the server gives the new card, so it is sent from inside
    // this reply. The second card below waits for nothing and is requested even when this one
    // fails.
    sendRequest("test.addCard", engine::json::parse(R"({"idxs":[5410003]})"), [](const Value& reply) {
        Value first = reply.get("retval").get(1);
        if (reply.get("err").truthy() || !first.isTable()) return;
        Value args = Value::table();
        args.set("idx", first.get("uuid"));
        args.set("lv", Value(40));
        sendRequest("card.cardlvup", args, [](const Value& r) { printTable(r); });
    });
    sendRequest("test.addCard", engine::json::parse(R"({"idxs":[5410003]})"));
}

void cardInfo(Panel&) {
    Value list = Value::table();
    for (const auto& card : cards::getMyCards()) list.push(card->record());
    say("....... " + engine::json::stringify(list) + " " + std::to_string(list.length()));
    printTable(list, 2);
}

void equipData(Panel&) {
    equip::getList([](const Error& err, const equip::Store& store) {
        printError(err);
        say("------------equipData-------------");
        Value map = Value::table();
        for (const auto& [uuid, e] : store) {
            Value entry = Value::table();
            entry.set("id", Value(e->id));
            entry.set("uuid", Value(e->uuid));
            entry.set("belong", Value(e->belong));
            map.set(Value(uuid), entry);
        }
        printTable(map, 3);
    });
}

void addItem(Panel&) {
    static const char* kItems[] = {"1001", "1002", "1003", "1004"};
    // k counts from 1, hence the k - 1 below: a draw of 3 sends "1003". Adding an id to the array
    // also means raising the upper bound.
    auto k = engine::Engine::get().random().range(1, 4);
    say("------------id:" + std::to_string(k));
    Value args = Value::table();
    args.set("id", Value(kItems[k - 1]));
    args.set("quantity", Value(10));
    sendRequest("test.addItem", args, [](const Value& r) { printTable(r); });
}

// The swap panel of the management centre, with the first owned card or none.
void lineUpWidget(Panel& p) {
    const auto& owned = cards::getMyCards();
    createLineup(p.agent, p.newNode(), owned.empty() ? nullptr : owned.front());
}

void oldCountryMap(Panel& p) {
    try {
        matchMap::createOldCountry(p.agent, p.newNode(), 1, 101);
    } catch (const std::exception& e) {
        say(std::string("ui_gm: the country map: ") + e.what());
    }
}

void friendList(Panel&) {
    friends::getList([](const Error& err, const Value& list) {
        say("----------tbc---------- " + (err ? err.text() : std::string("nil")));
        printTable(list, 2);
    });
}

void lottery(Panel& p) {
    // The reply may come after the agent has gone, so the callback holds it weakly and gives up if
    // it is gone or removed. A failed request ends there too, without a message.
    std::weak_ptr<engine::Agent> weak = p.agent;
    userInfo::startDailyLottery([weak](const Error& err, const Value& reply) {
        auto agent = weak.lock();
        if (!agent || agent->removed() || err) return;
        if (reply.get("retval").get("flag") == Value(1))
            uiManager::showUI(agent, Value::table(), Value("lottery"), {reply});
    });
}

void levelUpScreen(Panel& p) {
    if (auto s = uiManager::newUI(p.agent, Value::table(), Value("levelUp"))) s->show({Value(6)});
}

void grade(Panel&) {
    auto g = gamesResult::conversionResult(10008, 7.1);
    say("---------result--------- " + (g ? std::to_string(*g) : std::string("nil")));
}

void formationInfo(Panel&) {
    formation::getFormationInfo([](const Error& err, const formation::LineUpPtr& lineUp) {
        printError(err);
        if (!lineUp) return;
        Value ids = Value::table();
        for (auto id : lineUp->Ids) ids.push(Value(id));
        Value record = Value::table();
        record.set("fid", Value(lineUp->fid));
        record.set("Ids", ids);
        printTable(record, 2);
    });
}

void guideStep(Panel& p) {
    // Step 30 has no step script: the manager stops and nothing starts.
    if (!guideManager::check(p.agent, 30)) say("ui_gm: no tutorial step 30");
}

// Lets one adapter serve each friend operation with this signature; the user id is bound when the
// table is built. Only an error is printed, so a call that succeeds leaves no line here.
std::function<void(Panel&)> withFriend(void (*op)(friends::Callback, const Value&), long long user) {
    return [op, user](Panel&) { op([](const Error& err, const Value&) { printError(err); }, Value(user)); };
}

// A row's place in this list decides its place in the grid and the number its tap carries, so
// inserting one shifts each row after it.
std::vector<Row> makeRows() {
    const std::string cut = "|cffff0000---分割线---";
    return {
        {cut + "通用", nullptr},
        {"重载", [](Panel&) { director::load(Value("ui.mainui")); }},
        {"查看球员装备", send("cards.getRoleCardEquips", R"({"card_id":2})")},
        {"为球员装备物品", send("equip.equip", R"({"cid":2,"eid":1,"pos":1})")},
        {"装备列表", send("equip.getList", "{}")},
        {"装备信息", send("equip.getEquipInfo", R"({"idx":9})")},
        {"处理邮件", send("mail.process", R"({"id":38})")},
        {"卡牌强化", send("cards.intsy", R"({"idx1":2,"idx2s":"11"})")},
        {cut + "卡牌", nullptr},
        {"卡牌信息", cardInfo},
        {"获取突破卡牌", addBreakCards},
        {"卡牌升级", send("card.cardlvup", R"({"idx":12,"lv":40})")},
        {"卡牌觉醒", send("card.awake", R"({"idx":15,"lv":60})", 0)},
        {"卡牌满级", send("card.cardmaxlv", R"({"idx":15})", 1)},
        {"增加体力", send("test.addenergy", R"({"value":20})", 5)},
        {"消耗体力", send("test.costenergy", R"({"cost":200})", 5)},
        {"获取随机卡牌", send("test.addRandomCard", "{}")},
        {"获取指定卡牌",
         [](Panel& p) {
             send("test.addCard", R"({"idxs":[6210001]})", 0)(p);
             send("test.addCard", R"({"idxs":[6210001]})", 0)(p);
         }},
        {"获取阵法信息", send("formation.getFormationRoles", "{}", 0)},
        {"获得随机装备", send("test.addRandomEquip", "{}", 2, "------------headers-----------")},
        {"获得|cff0000ff装备消息", equipData},
        {"获得仓库物品", addItem},
        {"启动一个组件", lineUpWidget},
        {"创建国家关卡组件", oldCountryMap},
        {"启动一个ccb", [](Panel&) { say("ui_gm: no screen is named textCountry; nothing opens"); }},
        {"添加钻石", send("test.addCrystal", "{}", 5)},
        {"添加金币", send("test.addGold", "{}", 5)},
        {"添加关卡跳过命令", send("test.skipLevel", R"({"continent":1,"nation":102,"degree":1,"id":11102009})", 5)},
        {"添加邮件自动发送问题", send("test.sendMail", R"({"id":10001})", 0)},
        {"消耗体力", send("test.costTwoEnergy", "{}", 0)},
        {"获取经验卡牌", send("test.addExpCard", "{}", 0)},
        {"升级玩家等级", send("test.lvUp", "{}", 0)},
        {"指定添加4120001", send("test.addCard", R"({"idxs":[4120001]})", 0)},
        {"指定抽奖4120001", send("card.guideLottery", R"({"flag":1})", 0)},
        {"指定经验升级", send("test.addexp", R"({"value":14900})", 0)},
        {"跳过新手机引导", send("test.finishAllGuide", "{}", 0)},
        {cut + "阵型", nullptr},
        {"更改阵法位置", send("formation.changePos", R"({"pos":1,"cid":12})", 0)},
        {"升级阵型等级", send("test.formlvup", R"({"formid":442})", 0)},
        {cut + "好友", nullptr},
        {"|cffffff00添加好友", withFriend(friends::addFriend, 10076)},
        {"|cffff00ff获取好友列表", friendList},
        {"|cff00ff00获取申请好友列表",
         [](Panel&) {
             friends::getRequestList([](const Error& err, const Value& list) {
                 printError(err);
                 if (!err) printTable(list, 1);
             });
         }},
        {"|cff0000ff同意添加好友", withFriend(friends::ensureFriend, 10099)},
        // Refuses, as its label says.
        {"|cff00ffff拒绝添加好友", withFriend(friends::reject, 10086)},
        {"|cffffcdef是否添加好友",
         [](Panel& p) {
             createConfirm::create(
                 p.agent, [] {}, "|cffffcdef确定要删除好友吗？", 1);
         }},
        {"|cffffcdef等级开启", [](Panel& p) { component::createLevelStart(p.agent, "|cffffcdef12级开启！"); }},
        {"|cff0000ff搜索好友", [](Panel& p) { newAddFriend(p.agent)->centre(); }},
        {"|cff0000ff抽奖界面", lottery},
        {"|cff0000ff球队升级", levelUpScreen},
        {"卡牌吞噬", send("cards.eat", R"({"idx1":1,"idx2s":"4,5"})", 0)},
        {"用户信息", send("gameuser.getlvexp", "{}", 1, "-----------gameuser.getInfo--------------")},
        {"小游戏结算配置信息", grade},
        {"阵型信息", formationInfo},
        {"测试引导步骤1", guideStep},
        {"|cff0000ff测试action动画", [](Panel& p) { testAction::run(p.agent); }},
        {"|cffff0000关闭面板", nullptr},
    };
}

Value run(std::span<const Value> args) {
    auto agent = args.empty() ? nullptr : args[0].as<engine::Agent>();
    check(agent != nullptr, "ui.ui_gm needs its agent");
    auto p = std::make_shared<Panel>();
    p->self = p;
    p->agent = agent;
    p->layer = display_ex::newStage2D();
    std::weak_ptr<engine::Stage2D> layer = p->layer;
    agent->destroyed.add([layer] {
        if (auto l = layer.lock()) l->remove();
    });
    state().last = p;
    Value panel = Value::table();
    // Each function captures the shared pointer, so the panel lives at least as long as one of
    // them does.
    panel.set("show", Value::function([p](std::span<const Value>) { return p->show(), Value(); }));
    panel.set("remove", Value::function([p](std::span<const Value>) { return p->remove(), Value(); }));
    panel.set("tryshow", Value::function([p](std::span<const Value>) { return p->tryshow(), Value(); }));
    return panel;
}
engine::modules::Registrar reg(kModule, run);

}  // namespace

const std::vector<Row>& rows() {
    // Built on the first call and never changed, so the Row references taken in show() and tap()
    // stay valid.
    static const std::vector<Row> table = makeRows();
    return table;
}

void fitLabel(Text& label) {
    auto [w, h] = label.getSize();
    if (w <= kButtonW - 2 * kLabelMargin && h <= kButtonH) return;
    // Two lines of the same font, as near in width as the glyphs allow, their height within the button's.
    label.setLineHeight(kLabelLineHeight);
    // Starts at half the one-line width and widens by 1 until the text is low enough. For a label
    // 200 wide the first try is 100; if a glyph across the middle forces a third line, about 3 *
    // 18 = 54 high against the button's 40, 101 comes next. Two lines take about 36 and end the
    // search. If no width passes, the last one tried stays set.
    for (double width = std::ceil(w / 2); width < w; ++width) {
        label.setMaxWidth(width);
        if (label.getSize()[1] <= kButtonH) return;
    }
}

engine::Vec2 gridPosition(int k) {
    // Columns fill from top to bottom, 15 rows each, and k must be at least 1. Row 1 lands at (82,
    // 18), row 15 at (82, 606), and row 16 opens column 2 at (244, 18). The offset of -80 puts the
    // first button's left edge at 82 - 80 = 2.
    int column = (k - 1) / kPerColumn + 1, line = (k - 1) % kPerColumn;
    return {kPitchX * column - 80, kPitchY * line + 18};
}

void Panel::show() {
    // Drops an earlier grid first, so a repeated call replaces the buttons and does not stack a
    // second set.
    remove();
    grid = layer->newNode();
    int k = 0;
    for (const Row& row : rows()) {
        ++k;
        auto button = engine::Node::create();
        grid->addChild(button);
        auto at = gridPosition(k);
        button->setPosition(at.x, at.y);
        button->setPresentation(std::make_shared<engine::DrawFunction>(
            [](engine::Canvas& c) { c.fillRect(-kButtonW / 2, -kButtonH / 2, kButtonW / 2, kButtonH / 2); }));
        button->setMaskColor(engine::Color{kButtonGrey, kButtonGrey, kButtonGrey, 1});
        auto label = newText(grid, sysfonts::sysfont18(), row.label);
        if (auto text = std::dynamic_pointer_cast<Text>(label->presentation())) fitLabel(*text);
        label->setPosition(at.x, at.y);
        auto touch = ui::registerNode(agent, button);
        touch->withShape(ui::Rect::newWithSize(kButtonW, kButtonH));
        touch->catchTap();
        // The panel owns the grid, the grid the button and the button this handler, so a strong
        // capture would close a cycle and the panel would never be freed.
        std::weak_ptr<Panel> weak = self;
        ui::gestureEvents(button).evTapped.add([weak, k](const engine::Node::Ptr&, ui::TouchEvent&) {
            if (auto p = weak.lock()) p->tap(k);
        });
    }
}

void Panel::remove() {
    if (grid) grid->remove();
    grid.reset();
}

void Panel::tryshow() {
    if (!shown) {
        // The flag changes only after show() has returned: if it throws, the next call tries to
        // show again.
        show();
        shown = true;
    } else {
        remove();
        shown = false;
    }
}

void Panel::tap(int k) {
    // k counts from 1. The lookup stands outside the try block, so a k outside the table throws
    // std::out_of_range to the caller.
    const Row& row = rows().at(k - 1);
    // An action that throws is logged under its row's label and the toggle still runs. A reply
    // callback that runs after the action has returned is outside this block.
    try {
        if (row.action) row.action(*this);
    } catch (const std::exception& e) {
        say("ui_gm: " + row.label + ": " + e.what());
    }
    // Reached for headings and the close row too, which have no action and just close the panel.
    tryshow();
}

// The node is a sibling of the grid, so what an action builds on it stays on screen when tryshow()
// removes the grid.
engine::Node::Ptr Panel::newNode() { return layer->newNode(); }

PanelPtr current() {
    // A panel can outlive its agent through the functions run() returned, so a live pointer alone
    // is not enough.
    auto p = state().last.lock();
    return p && !p->agent->removed() ? p : nullptr;
}

}  // namespace velmora::ui_gm

namespace velmora::testAction {

using engine::Value;

namespace {
constexpr double kWidth = 960, kHeight = 640;

// A key listener that lives as long as the agent.
void onKeyR(const engine::Agent::Ptr& agent, std::function<void()> fn) {
    if (!agent) return;
    auto id = engine::input::keys().add([fn](const engine::input::KeyEvent& e) {
        if (e.down && e.name == "R") fn();
    });
    // The key list is not tied to the agent, so the listener has to be taken out by its id or it
    // would fire after the agent has gone.
    agent->destroyed.add([id] { engine::input::keys().remove(id); });
}

struct Preview {
    effects::Layout layout;
    effects::PlayPtr play;
};

}  // namespace

void run(const engine::Agent::Ptr& agent) {
    check(agent != nullptr, "testAction needs an agent");
    auto child = agent->newAgent();
    auto layer = display_ex::newStage2D();
    // The layer's origin in the middle of a 960 × 640 view.
    layer->camera().x = -kWidth / 2;
    layer->camera().y = -kHeight / 2;
    std::weak_ptr<engine::Stage2D> weakLayer = layer;
    child->destroyed.add([weakLayer] {
        if (auto l = weakLayer.lock()) l->remove();
    });
    for (double side : {1.0, -1.0}) {
        auto half = scene::picture(layer, kPitch);
        half->setAnchor(0.5, 0);
        half->setScale(side, 1);
    }
    auto preview = std::make_shared<Preview>();
    preview->layout = effects::buildLayout(child, kLayout, kModule);
    if (preview->layout)
        preview->play = effects::play(child, kTimeline, "win", gameui::symbolNodes(preview->layout.symbols));
    // The handler does nothing; its capture is what counts, keeping the preview alive as long as
    // the child agent holds this handler.
    child->destroyed.add([preview] {});
    // Bound to the director's current agent and not to the child, so the key works until that
    // agent is destroyed.
    onKeyR(director::currentRuntimeAgent(), [] { director::load(Value(scriptsMain::kLogin)); });
}

}  // namespace velmora::testAction
