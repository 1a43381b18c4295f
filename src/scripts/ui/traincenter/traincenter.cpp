/*
 * Builds the training hub on its opener's agent, fills the account summary once and places five
 * tiles away from their row. A timer then starts the entrance, unless closing has begun. A tapped
 * tile plays its flash, checks the account level and opens either its screen or a notice. Closing
 * stops the entrance, plays the leaving moves, drops the tiles and hides the root after a delay.
 * Callbacks hold the screen and tiles weakly, so one that fires late finds nothing and returns.
 */
#include "scripts/ui/traincenter/traincenter.hpp"

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/NumberText.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/buttonOnSelector.hpp"
#include "scripts/global.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/logic/formation.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/support/functions.hpp"
#include "scripts/ui/component/smallPopups.hpp"
#include "scripts/ui/socialCommon.hpp"
#include "scripts/uiEffect/UIEffect.hpp"
#include "scripts/uiEffect/tweenTables.hpp"

namespace velmora::traincenter {

using engine::Value;

namespace {

// The weak pointer keeps the module from prolonging the screen's life; current() gives null once
// its last owner lets go.
struct State {
    std::weak_ptr<TrainCenterScreen> screen;
};
State& state() { return engine::moduleState<State>(); }

// Registers the factory under the module name during static initialisation. The two unnamed
// arguments are ignored: this screen needs just the opener's agent.
uiManager::ScreenRegistrar reg(kModule, [](const engine::Agent::Ptr& agent, const Value&, const engine::Values&) {
    return std::static_pointer_cast<uiManager::Screen>(TrainCenterScreen::make(agent));
});
// TrainCenterScreen::make asks for its rows by this same class name, so the two uses must stay in
// step.
ClassModule tileClass(kTileClass, "", [] { return component::rowSpec<CreateTrainSelector>(); });

constexpr engine::Color rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1}; }

// The account name arrives as a generic value: text passes through, a number is formatted, and
// anything else, nil included, becomes an empty string.
std::string plain(const Value& v) {
    if (v.isString()) return v.asString();
    if (v.isNumber()) return engine::numberText(v.asNumber());
    return {};
}

}  // namespace

// Position matters: tile i takes row i - 1, the guide addresses tiles by that number, and
// openWithPicker accepts numbers 1 and 2. In the first four rows the notice spells out the level,
// so change the number and the text together.
const std::array<TileRow, 5>& tiles() {
    static const std::array<TileRow, 5> rows{{
        {"frame_frametrain_yellow", "teamertrain", 1, "等级1级开启", rgb(0xFF, 0xCC, 0x0B)},
        {"frame_frametrain_red", "teamerbreak", 10, "等级10级开启", rgb(0xFF, 0x4C, 0x01)},
        {"frame_frametrain_blue", "teamerscoop", 5, "等级5级开启", rgb(0x04, 0xBE, 0xFF)},
        {"frame_frametrain_green", "teamerawake", 35, "等级35级开启", rgb(0x5B, 0xD7, 0x00)},
        {"frame_frametrain_purple", "teamerequipment", 1, "通关1个国家队后开启", rgb(0xF7, 0x3D, 0xFF)},
    }};
    return rows;
}

// ---- the tile ----

void CreateTrainSelector::init(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, int i,
                               const std::array<TileRow, 5>& table) {
    build(agent, parent, kTileLayout);
    hubAgent = agent;
    index = i;
    // Tile numbers start at 1 and table rows at 0. `at` throws for a number outside 1 to 5 instead
    // of reading past the table.
    row = table.at(static_cast<std::size_t>(i - 1));
    // Odd and even tiles start on opposite sides: tile 1 at (0, 640), tile 2 at (130, -640), tile
    // 3 at (260, 640). The entrance effect moves them from there.
    setPos((i - 1) * kSelectorStep, i % 2 == 1 ? kSelectorOff : -kSelectorOff);
    if (auto b = node("bt_frametrain_button")) b->setMaskColor(row.tint);
    if (auto label = member(row.label); label && label->getNode()) {
        label->show();
        label->getNode()->setMaskColor(engine::Color{1, 1, 1, 1});
    }
    // Held weakly so that the tap handler does not keep the tile alive after closing empties the
    // screen's list.
    std::weak_ptr<CreateTrainSelector> weak = std::static_pointer_cast<CreateTrainSelector>(shared_from_this());
    onTap("bt_frametrain_button", agent, [weak] {
        if (auto p = weak.lock()) p->open();
    });
}

void CreateTrainSelector::open() {
    std::weak_ptr<CreateTrainSelector> weak = std::static_pointer_cast<CreateTrainSelector>(shared_from_this());
    UIEffect::UIBtEffect(rtAgent, rootNode ? rootNode->getNode() : nullptr, [weak] {
        auto p = weak.lock();
        // The hub may close while the flash plays, so both the tile and its agent are checked
        // again before a screen is opened on that agent.
        if (!p || p->hubAgent->removed()) return;
        // The level is read after the flash, and the bound is inclusive: tile 2 shows its notice
        // at level 9 and opens at 10.
        if (userInfo::getLV() >= p->row.level) {
            if (auto s = uiManager::newUI(p->hubAgent, Value::table(), p->row.screen)) s->show({});
        } else {
            component::createLevelStart(p->hubAgent, p->row.refused);
        }
    });
}

// The callback copies the agent and the screen name rather than holding the tile, since the pick
// can come after the hub has dropped its tiles. A picker that returns no argument passes nil on to
// the screen.
void CreateTrainSelector::openWithPicker() {
    if (index != 1 && index != 2) return;
    engine::Agent::Ptr agent = hubAgent;
    std::string screen = row.screen;
    auto picker = uiManager::newUI(agent, Value::table(), "selectmember");
    if (!picker) return;
    picker->show({Value::function([agent, screen](std::span<const Value> a) {
        if (auto s = uiManager::newUI(agent, Value::table(), screen)) s->show({a.empty() ? Value() : a[0]});
        return Value();
    })});
}

// ---- the hub ----

std::shared_ptr<TrainCenterScreen> current() { return state().screen.lock(); }

// The tiles must exist before the timer fires, because enter() animates whatever is in the list.
// The layout comes first of all, as the summary, the tile holder and the button selectors are
// taken from it.
std::shared_ptr<TrainCenterScreen> TrainCenterScreen::make(const engine::Agent::Ptr& opener) {
    auto s = std::make_shared<TrainCenterScreen>();
    s->agent = opener;
    s->layout = component::buildOnOwnStage(
        opener, kLayout,
        {"frame_train_L", "frame_train_content", "frame_train_content_father", "bt_train_q", "bt_train_close"});
    component::goWithScreen(opener, s->layout);
    s->rootNode = s->layout.root;
    state().screen = s;
    guideManager::registerSymbols(opener, "train", s->layout.symbols);
    auto father = s->layout.node("frame_train_content_father");
    ui::getOrRegisterNode(opener, father);
    funcs::createCut(father, funcs::CutRect{0, 0, 960, 640});
    s->fillLeft();
    auto holder = s->layout.member("frame_train_content");
    for (int i = 1; i <= 5; ++i) {
        auto tile = component::makeRow<CreateTrainSelector>(kTileClass);
        tile->init(opener, holder, i, traincenter::tiles());
        s->tiles.push_back(tile);
    }
    std::weak_ptr<TrainCenterScreen> weak = s;
    guideManager::registerHook(opener, "guidTrainCenter",
                               [weak](const guideManager::Next& next, const guideManager::Args& args) {
                                   auto p = weak.lock();
                                   long long tab = args.empty() ? 0 : args[0].asInt(0);
                                   // A missing argument reads as 0 and fails here. After closing
                                   // the list is empty, so every tab number fails too, and the
                                   // guide is told so instead of waiting for a tap that cannot
                                   // come.
                                   if (!p || tab < 1 || tab > static_cast<long long>(p->tiles.size()))
                                       return next.fail("guidTrainCenter: no tile " + std::to_string(tab));
                                   guideManager::waitForTap(next, p->tiles[static_cast<std::size_t>(tab - 1)]->button(),
                                                            p->agent, "guidTrainCenter");
                               });
    opener->timeout(kEnterAfter, [weak] {
        // Closing within the first half second must not let the entrance start over the leaving
        // moves, as enter() would replace the effect that onHide stored.
        if (auto p = weak.lock(); p && !p->closing_) p->enter();
    });
    // The help button opens its text through the gate; its own action is empty.
    buttonOnSelector::btOnSelector(s->layout.selectors, "bt_train_q", [] {});
    registerSelectors(s->layout.selectors, {{"bt_train_close", [weak] {
                                                 if (auto p = weak.lock()) p->hide();
                                             }}});
    debugSelectors(s->layout.selectors);
    return s;
}

// Called once from make(), with no listener behind it, so later changes to the account do not
// reach these labels. A missing resId is passed to the logo as 0.
void TrainCenterScreen::fillLeft() {
    auto f18 = sysfonts::sysfont18();
    auto put = [&](const char* member, const std::string& text) {
        component::setSysText(layout.member(member), f18, text);
    };
    social::addLogo(layout.node("icon_train_logo"), userInfo::getResId().value_or(0), 1);
    auto fight = formation::getFightAndLeader();
    put("font_train_lv", engine::numberText(static_cast<double>(userInfo::getLV())));
    put("font_train_leadership", engine::numberText(fight.lead) + "/" + engine::numberText(userInfo::getLeaderShip()));
    put("font_train_fight", engine::numberText(static_cast<double>(fight.power)));
    put("font_train_name", plain(userInfo::getName()));
}

// Keeps tile order, which the one-by-one entrance relies on, and leaves out tiles without a root.
std::vector<engine::Node::Ptr> TrainCenterScreen::tileNodes() const {
    std::vector<engine::Node::Ptr> out;
    for (const auto& t : tiles)
        if (t->rootNode) out.push_back(t->rootNode->getNode());
    return out;
}

void TrainCenterScreen::enter() {
    // Stored in the member so that onHide can stop an entrance that is still running.
    effect = newUIChangeEffect(agent);
    effect->cardsEffect({layout.node("frame_train_L")},
                        tweenTables::lists(tweenTables::kTrainSelector, "LeftEnterArgs"), 0);
    effect->cardsEffOneByOne(tileNodes(), tweenTables::lists(tweenTables::kTrainSelector, "EnterArgs"), kTileDelay);
}

void TrainCenterScreen::show(const engine::Values&) {
    layout.root->show();
    // The guide is resumed after the root is visible, and again once closing has hidden it.
    guideManager::resume(agent);
}

void TrainCenterScreen::onHide(const engine::Values&) {
    // A second hide during the closing moves would restart them and arm another timer, so it ends
    // here.
    if (closing_) return;
    closing_ = true;
    component::setButtonEnabled(layout.member("bt_train_close"), false);
    // The entrance may still be moving these nodes. It is removed first so that two effects do not
    // drive the same positions.
    if (effect) effect->remove();
    effect = newUIChangeEffect(agent);
    effect->cardsEffectTwoSize({layout.node("frame_train_L")},
                               tweenTables::lists(tweenTables::kTrainSelector, "LeftCloseArgs"));
    effect->cardsEffectTwoSize(tileNodes(), tweenTables::lists(tweenTables::kTrainSelector, "CloseArgs"));
    // Must follow the call above, which reads the nodes from this list. Clearing it also makes the
    // guide hook refuse tabs from now on.
    tiles.clear();
    std::weak_ptr<TrainCenterScreen> weak = shared_from_this();
    // The root stays visible for half a second so that the leaving moves can be seen. It is hidden
    // here, not destroyed.
    agent->timeout(kHideAfter, [weak] {
        auto p = weak.lock();
        if (!p) return;
        p->layout.root->hide();
        if (p->effect) p->effect->remove();
        guideManager::resume(p->agent);
    });
}

// A member that is absent or holds no text gives an empty string, so a caller cannot tell it from
// an empty label.
std::string TrainCenterScreen::textOf(const std::string& member) const {
    auto t = component::textOf(layout.member(member));
    return t ? t->text() : std::string();
}

}  // namespace velmora::traincenter
