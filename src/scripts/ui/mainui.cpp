/*
 * Builds the hub screen and keeps it current until its agent is destroyed. run() creates the Hub,
 * builds the two layouts, and then attaches the entry check, scenery, badges, routes, account
 * display and input, which look their widgets up in the finished layout. Button taps go through
 * the route table to openScreen(), while account and badge events redraw single widgets through
 * subscriptions that the destructor undoes. A frame listener steps the day and night cycle, and a
 * one second timer counts down to the next energy point. Callbacks take weak references, and those
 * answering requests or events also check that the agent is still there.
 */
#include "scripts/ui/mainui.hpp"

#include <cmath>
#include <numbers>

#include "engine/Engine.hpp"
#include "engine/Input.hpp"
#include "engine/Log.hpp"
#include "engine/Modules.hpp"
#include "engine/NumberText.hpp"
#include "engine/Record.hpp"
#include "engine/Sprite.hpp"
#include "engine/Texture.hpp"
#include "kilnplugins/animation.hpp"
#include "kilnplugins/audioManager.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/gameui/ButtonSwitch.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/presentations.hpp"
#include "kilnplugins/ttffont.hpp"
#include "kilnplugins/ui/gestures.hpp"
#include "kilnplugins/ui/ui.hpp"
#include "scripts/actions/hubActions.hpp"
#include "scripts/aniCacher.hpp"
#include "scripts/global.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/guide/guideTriggerColl.hpp"
#include "scripts/logic/formation.hpp"
#include "scripts/logic/getNewApplyMsg.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/support/functions.hpp"
#include "scripts/ui/component/notices.hpp"
#include "scripts/ui/component/teamLogo.hpp"
#include "scripts/ui/shared/eventCollection.hpp"
#include "scripts/ui/shared/tipbox.hpp"
#include "scripts/ui/soundDispose.hpp"
#include "scripts/uiEffect/UIEffect.hpp"
#include "scripts/uiManager.hpp"

namespace velmora::mainui {

using engine::Value;

namespace {

constexpr double kQuarterTurn = std::numbers::pi / 2;
constexpr double kTurnSeconds = 0.3;
constexpr const char* kSwitch = "bt_switch_mainui_ball";
// The rest time shown at full energy and when a point has just come.
constexpr const char* kNoRest = "0:00:00";

// Shared by successive hubs. The hub is held weakly, so current() gives null once the screen is
// gone, while the textures are held strongly and outlast it.
struct State {
    std::weak_ptr<Hub> hub;
    // The pictures of the hub's layouts, kept for the run: the hub is
    // entered again after every match and screen module, and would otherwise
    // decode its town afresh each time.
    std::vector<engine::Texture::Ptr> pictures;
};

// Walks the tree depth first and collects the texture of each image it meets. A texture used by
// several nodes is listed several times, which only adds references to the same object.
void keepPictures(const engine::Node::Ptr& node, std::vector<engine::Texture::Ptr>& out) {
    if (!node) return;
    if (auto image = std::dynamic_pointer_cast<engine::ImageRect>(node->presentation()); image && image->texture())
        out.push_back(image->texture());
    for (const auto& child : node->children()) keepPictures(child, out);
}
State& state() { return engine::moduleState<State>(); }

void clearChildren(const engine::Node::Ptr& n) {
    // Works on a copy of the child list, because removeChild changes the list that the loop would
    // otherwise be walking.
    auto kids = n->children();
    for (auto& k : kids) n->removeChild(k);
}

void log(const std::string& line) { engine::log::print("ui.mainui: " + line); }

std::string whole(long long n) { return engine::numberText(static_cast<std::int64_t>(n)); }
// Account fields can be text or numbers; a value of another kind, nil included, gives an empty
// string, so an absent field leaves its label blank.
std::string textOf(const Value& v) { return v.isString() ? v.asString() : v.isNumber() ? engine::numberText(v) : ""; }

// The first argument must be the agent. The second, the loader's callback, may be left out, and
// run() calls it only if it is a function.
engine::modules::Registrar reg(kModule, [](std::span<const Value> args) {
    auto agent = args.empty() ? nullptr : args[0].as<engine::Agent>();
    check(agent != nullptr, "ui.mainui needs its agent");
    run(agent, args.size() > 1 ? args[1] : Value());
    return Value();
});

// Screens that the route table opens without an argument, flashing or not.
const std::vector<Route> kRoutes = {
    {"bt_mainui_task", "choice", false},
    {"bt_mainui_team", "managecenter", true},
    {"bt_mainui_lottery", "dealcenter", true},
    {"bt_mainui_players", "traincenter", true},
    {"bt_mainui_stadium", "stadium", true},
    {"bt_mainui_honor", "", true},
    {"bt_mainui_master", "", true},
    {"bt_mainui_train", "", true},
    {"bt_mainui_activity", "activity", false},
    {"bt_mainui_gift", "activity", false},
    {"bt_mainui_mail", "mail", false},
    {"bt_mainui_roster", "books", false},
    {"bt_mainui_friend", "friends", false},
    {"bt_mainui_calendar", "dailyQuest", false},
    {"bt_mainui_sign", "dailySign", false},
    {"bt_mainui_set", "setting", false},
};

// The order matters: entryCheck() fires the first pair on its own and the remaining ones only when
// guide 2 is among the finished guides. A pair placed at the front would therefore skip that
// condition.
const std::vector<std::pair<long long, long long>> kTriggers = {
    {1, 0},     {3, 2},     {4, 3},     {5, 4},       {202, 201},   {203, 202},   {302, 301},
    {402, 401}, {502, 501}, {503, 502}, {1002, 1001}, {1004, 1003}, {1302, 1301}, {16, 15},
};

// The town's name plates, drawn on their buttons.
const std::pair<const char*, const char*> kPlates[] = {
    {"font_mainui_lottery", "球员招募"}, {"font_mainui_honor", "荣誉殿堂"}, {"font_mainui_master", "名宿馆"},
    {"font_mainui_stadium", "主场"},     {"font_mainui_team", "球队管理"},  {"font_mainui_players", "训练中心"},
    {"font_mainui_train", "训练场"},     {"font_mainui_task", "比赛"},
};

}  // namespace

const std::vector<Route>& routes() { return kRoutes; }
const std::vector<std::pair<long long, long long>>& entryTriggers() { return kTriggers; }

HubPtr current() { return state().hub.lock(); }

// The event dispatchers and the key listeners live outside the hub, so their entries must be taken
// out here; otherwise they would pile up each time the hub is entered. A zero keys_ means that
// wireInput() did not get to register the key handler.
Hub::~Hub() {
    for (auto& u : subscriptions) u();
    if (keys_) engine::input::keys().remove(keys_);
}

// Tries an ordinary tap handler first and flips the member if it is a switch instead. False means
// that the selector matched neither.
bool Hub::press(const std::string& selector) {
    if (component::fireTap(layout.selectors, selector)) return true;
    if (auto sw = std::dynamic_pointer_cast<gameui::ButtonSwitch>(layout.member(selector))) {
        sw->changeState();
        return true;
    }
    return false;
}

std::string Hub::text(const std::string& member) const {
    auto t = component::textOf(layout.member(member));
    return t ? t->text() : std::string();
}

bool Hub::shown(const std::string& member) const {
    auto n = layout.node(member);
    return n && n->visible();
}

// The switch's off state is the open menu: switched(false) shows the mask and switched(true) hides
// it. Without a switch in the layout the menu counts as closed.
bool Hub::menuOpen() const {
    auto sw = std::dynamic_pointer_cast<gameui::ButtonSwitch>(layout.member(kSwitch));
    return sw && !sw->getState();
}

void Hub::closeMenu() {
    auto sw = std::dynamic_pointer_cast<gameui::ButtonSwitch>(layout.member(kSwitch));
    // Passes the wanted state instead of toggling, and only while the menu is open, so closing a
    // closed menu does not start the animation again.
    if (sw && !sw->getState()) sw->changeState(true);
}

void Hub::openScreen(const std::string& name, const engine::Values& args) {
    uiManager::showUI(agent, Value::table(), Value(name), args);
    closeMenu();
}

// Turns the ball over kTurnSeconds with a frame listener that removes itself. The button is
// disabled meanwhile, so a second tap cannot start an opposite turn that fights over the rotation.
// From 0 to a quarter turn, 0.15 seconds in gives t = 0.5 and an eighth of a turn.
void Hub::turnSwitch(double from, double to) {
    auto sw = layout.member(kSwitch);
    if (!sw) return;
    auto button = std::dynamic_pointer_cast<gameui::ButtonSwitch>(sw);
    if (button) button->setEnabled(false);
    sw->setRotation(from);
    auto elapsed = std::make_shared<double>(0);
    // The listener needs its own id to remove itself, but add() returns it only after the lambda
    // is made, so both share this cell.
    auto id = std::make_shared<engine::ListenerId>(0);
    std::weak_ptr<gameui::UIBase> weak = sw;
    std::weak_ptr<engine::Agent> a = agent;
    *id = agent->enterFrame.add([weak, a, elapsed, id, from, to](double, double dt) {
        auto w = weak.lock();
        *elapsed += dt;
        // Clamping to 1 makes the last frame land exactly on the target angle, however long that
        // frame took.
        double t = std::min(1.0, *elapsed / kTurnSeconds);
        if (w) w->setRotation(from + (to - from) * t);
        if (t < 1) return;
        if (auto b = std::dynamic_pointer_cast<gameui::ButtonSwitch>(w)) b->setEnabled(true);
        if (auto ag = a.lock()) ag->enterFrame.remove(*id);
    });
}

// Called for both directions of the menu switch. The two turns must stay opposite, as each starts
// at the angle where the other ends; a changed angle in one would make the ball jump.
void Hub::switched(bool on) {
    auto symbols = gameui::symbolNodes(layout.symbols);
    auto mask = layout.member("bg_mainui_btmask");
    if (on) {
        soundDispose::mainui_bt1_s();
        mainUiButtomAction::buttomAction(agent, 2, symbols);
        turnSwitch(0, kQuarterTurn);
        if (mask) mask->hide();
    } else {
        soundDispose::mainui_bt1_n();
        mainUiButtomAction::buttomAction(agent, 1, symbols);
        turnSwitch(kQuarterTurn, 0);
        if (mask) mask->show();
    }
}

void Hub::removeNightPlays() {
    effects::removeIn(nightReplay);
    effects::removeIn(night);
    effects::removeIn(streetLight);
}

// Moves the cycle by one fixed step per call, not scaled by elapsed time, so its length follows
// the frame rate. The phases run ToDay, HoldingDay, ToNight, HoldingNight and back to ToDay. Both
// alphas are written after the switch, in the holding phases too.
void Hub::stepDayNight() {
    auto symbols = [this] { return gameui::symbolNodes(layout.symbols); };
    switch (phase) {
        case Phase::ToDay:
            darkness -= kDarkStep;
            nightLight -= kNightStep;
            if (darkness <= 0) {
                darkness = 0;
                // The night plays are removed only once the darkness has reached 0, so they remain
                // on screen during the whole fade to day.
                removeNightPlays();
                nightAllowed = true;
                phase = Phase::HoldingDay;
            }
            break;
        case Phase::ToNight:
            // nightAllowed lets the plays be created on the first step of a night only. Without it
            // each frame of the fade would create three more and overwrite the handles that
            // removeNightPlays() needs. It is set again when day is reached.
            if (nightAllowed) {
                auto s = symbols();
                streetLight = mainUiActions::createMainUiAction(agent, s, "streetLight");
                nightReplay = mainUiActions::createMainUiAction(agent, s, "nightReplay");
                night = mainUiActions::createMainUiAction(agent, s, "night");
                nightAllowed = false;
            }
            darkness += kDarkStep;
            nightLight += kNightStep;
            if (darkness > kDarkMax) {
                darkness = kDarkMax;
                phase = Phase::HoldingNight;
            }
            break;
        case Phase::HoldingDay:
        case Phase::HoldingNight:
            holdTimer += kHoldStep;
            if (holdTimer > kHoldSeconds) {
                phase = phase == Phase::HoldingDay ? Phase::ToNight : Phase::ToDay;
                // The timer serves both holds, so it has to start the next one from zero.
                holdTimer = 0;
            }
            break;
    }
    // The night light's alpha is kept as it runs; drawn within 0 and 1.
    if (auto n = layout.node("bg_mainui_black")) n->setAlpha(std::clamp(darkness, 0.0, 1.0));
    if (auto n = layout.node("frame_mainui_action_night")) n->setAlpha(std::clamp(nightLight, 0.0, 1.0));
}

void Hub::writeTopBar() {
    component::setSysText(layout.member("font_mainui_lv"), sysfonts::sysfont18(), whole(userInfo::getLV()));
    double need = static_cast<double>(userInfo::getMaxexp());
    // A maximum of zero, as with no account data, gives an empty bar instead of a division by
    // zero.
    double ratio = need > 0 ? static_cast<double>(userInfo::getExp()) / need : 0;
    if (auto n = layout.node("bar_mainui_exp")) {
        auto bar = std::dynamic_pointer_cast<presentations::ProgressBar>(n->presentation());
        // The bar is made on the first call and reused later, so experience events only change its
        // value.
        if (!bar) {
            bar = std::make_shared<presentations::ProgressBar>(0, 1, 206, 12, engine::textures::loadNow(kExpBar));
            n->setPresentation(bar);
            funcs::SamplerEffectPng(n);
        }
        bar->setValue(std::clamp(ratio, 0.0, 1.0));
    }
    // Rounds down, so 100% does not appear early: 199 of 200 points gives 99.5 and shows as 99%.
    // Only the bar is clamped to the range 0 to 1, not this text.
    component::setSysText(layout.member("font_mainui_exp"), sysfonts::sysfont14(),
                          whole(static_cast<long long>(std::floor(ratio * 100))) + "%");
    component::setSysText(layout.member("font_mainui_frame_2_lv"), sysfonts::sysfont18(), whole(userInfo::getLV()));
    component::setSysText(layout.member("font_mainui_frame_2_exp"), sysfonts::sysfont18(),
                          whole(userInfo::getExp()) + "/" + whole(userInfo::getMaxexp()));
}

void Hub::writeEnergy() {
    component::setSysText(layout.member("font_mainui_physical"), sysfonts::sysfont18(),
                          whole(userInfo::getEnergyCount()) + "/" + textOf(userInfo::getEnergyMax()));
}

void Hub::writeEnergyPurchases() {
    component::setSysText(
        layout.member("font_mainui_frame_1_1"), sysfonts::sysfont20(),
        "已购买体力次数:" + whole(userInfo::getBugEnergyTime()) + "/" + whole(userInfo::getTotalEnergyBuyTime()));
}

// A negative number stands for no running countdown and shows the fixed zero time; the callers
// pass -1 for that.
void Hub::writeRest(long long seconds) {
    component::setSysText(layout.member("font_mainui_frame_1_2"), sysfonts::sysfont20(),
                          "剩余时间:" + (seconds < 0 ? std::string(kNoRest) : funcs::formatTime(double(seconds))));
}

// Fills in the whole account display at once. Later changes arrive through the handlers of
// followAccount(), which rewrite only their own fields.
void Hub::fillAccount() {
    auto font18 = sysfonts::sysfont18();
    component::setSysText(layout.member("font_mainui_name"), sysfonts::sysfont20(), textOf(userInfo::getName()));
    writeTopBar();
    writeEnergy();
    component::setSysText(layout.member("font_mainui_gold"), font18, whole(userInfo::getGold()));
    component::setSysText(layout.member("font_mainui_diamond"), font18, whole(userInfo::getCrystal()));
    component::setSysText(layout.member("font_mainui_news"), sysfonts::sysfont20(),
                          textOf(userInfo::getName()) + kNewsTail);
    if (auto logoNode = layout.node("icon_mainui_logo")) {
        // The logo is added as a child, so the old one must go first or a second fill would stack
        // them. The VIP node below is cleared for the same reason.
        clearChildren(logoNode);
        component::addTeamLogo(logoNode, userInfo::getResId(), 0.5);
    }
    if (auto vipNode = layout.node("frame_mainui_vip")) {
        clearChildren(vipNode);
        auto vip = engine::record::wholeOf(userInfo::getVip()).value_or(0);
        char frame[24];
        // Frame names start at 001 while the VIP level starts at 0: level 0 takes frame 001 and
        // level 4 takes 005. A level that is not a whole number is treated as 0.
        std::snprintf(frame, sizeof frame, "%03lld", static_cast<long long>(vip + 1));
        // A sheet that cannot be loaded or lacks the frame costs only the VIP badge; the problem
        // is logged and the remaining fields are still written.
        try {
            auto ani = aniCacher::getAni(kVipSheet, 12, 0);
            if (ani && ani->frameMap().count(frame))
                animation::newSpriteWith(vipNode, agent, ani, SpriteAction{frame});
            else
                log(std::string("no VIP frame ") + frame + " in " + kVipSheet);
        } catch (const std::exception& e) {
            log(std::string(kVipSheet) + ": " + e.what());
        }
    }
    writeEnergyPurchases();
    // Puts up the zero time first; startEnergyCountdown() runs after this and replaces it if
    // energy is still refilling.
    writeRest(-1);
    const std::pair<const char*, const char*> captions[] = {{"font_mainui_frame_2_lv_text", "玩家等级:"},
                                                            {"font_mainui_frame_2_exp_text", "玩家经验:"},
                                                            {"font_mainui_frame_2_ability_text", "球队战力:"},
                                                            {"font_mainui_frame_2_id_text", "玩家ID:"}};
    for (auto [member, caption] : captions) component::setSysText(layout.member(member), font18, caption);
    component::setSysText(layout.member("font_mainui_frame_2_ability"), font18,
                          engine::numberText(static_cast<std::int64_t>(formation::getFightAndLeader().power)));
    component::setSysText(layout.member("font_mainui_frame_2_id"), font18, textOf(userInfo::getUserId()));
}

// Starts the timer only for an account below its maximum energy. It runs after fillAccount(), so
// each early return leaves the zero time on display.
void Hub::startEnergyCountdown() {
    if (userInfo::record().isNil()) return;  // no account: no countdown
    Value rest = userInfo::getEnergyRest();
    auto max = engine::record::wholeOf(userInfo::getEnergyMax());
    // The finite test has to come before the cast below, because converting NaN or infinity to an
    // integer is undefined in C++.
    if (!rest.isNumber() || !std::isfinite(rest.asNumber()) || !max) {
        log("no energy countdown: the rest time or the maximum is not a number: " + engine::record::describe(rest));
        return;
    }
    long long seconds = static_cast<long long>(std::floor(rest.asNumber()));
    if (userInfo::getEnergyCount() >= *max) return writeRest(-1);
    energySeconds = seconds;
    writeRest(seconds);
    std::weak_ptr<Hub> weak = self;
    energyTimer = agent->interval(1, [weak] {
        if (auto h = weak.lock()) h->energyTick();
    });
}

// Runs once a second. Starting from 2 it shows 1, then 0, and the third tick goes below zero and
// grants the point, so the zero stays visible for a second. The energy label is not written here;
// followAccount() redraws it on the energy event.
void Hub::energyTick() {
    if (!energySeconds) return;
    *energySeconds -= 1;
    if (*energySeconds >= 0) return writeRest(*energySeconds);
    writeRest(-1);
    auto max = engine::record::wholeOf(userInfo::getEnergyMax()).value_or(0);
    // Energy may have reached the maximum by another route, such as a purchase, while the seconds
    // ran. The timer then ends without adding a point. An unreadable maximum counts as 0 and ends
    // it as well.
    if (userInfo::getEnergyCount() >= max) {
        agent->cancel(energyTimer);
        energyTimer = 0;
        return;
    }
    userInfo::setEnergyRest();
    userInfo::addEnergyCount(1);
    // Read again after the point was added: below the maximum a new period of kEnergyRest seconds
    // begins, and at the maximum the timer stops.
    if (userInfo::getEnergyCount() < max) {
        energySeconds = kEnergyRest;
    } else {
        agent->cancel(energyTimer);
        energyTimer = 0;
    }
}

// Draws the badges from the counts held now and then subscribes to changes, so a badge is right
// before its first event. A count that is not known yet is taken as 0.
void Hub::showBadges() {
    namespace msg = getNewApplyMsg;
    auto nodeOf = [this](const char* name) { return layout.node(name); };
    msg::isShowSign(agent, nodeOf("frame_mainui_newmail"), msg::getNewMailCount().value_or(0), 1);
    msg::isShowSign(agent, nodeOf("frame_mainui_newbook"), msg::getNewCardCount(), 2);
    msg::isShowSign(agent, nodeOf("frame_mainui_newtask"), msg::getNewQuestAwardCount().value_or(0), 3);
    msg::isShowFriendSign(agent, nodeOf("frame_mainui_newfriend"), msg::getNewFriendCount().value_or(0),
                          msg::getNewEnergyCount().value_or(0), 4);
    std::weak_ptr<Hub> weak = self;
    // The daily sign state comes through a callback, so the hub and its agent are checked again
    // before the badge is touched.
    userInfo::isDailySign([weak](bool open) {
        if (auto h = weak.lock(); h && !h->agent->removed())
            msg::isShowDailySign(h->agent, h->layout.node("frame_mainui_newsign"), 5, open);
    });
    // Wraps a badge handler so that it runs only while the hub exists and its agent has not been
    // removed; the handlers below can then use the hub directly.
    auto on = [weak](auto fn) {
        return [weak, fn](auto value) {
            if (auto h = weak.lock(); h && !h->agent->removed()) fn(*h, value);
        };
    };
    // Registers a handler and stores its undo step for the destructor. The dispatcher is captured
    // by reference, so it must outlive the hub; a short-lived dispatcher must not be passed here.
    auto bind = [this](auto& dispatcher, auto fn) {
        auto id = dispatcher.add(fn);
        subscriptions.push_back([&dispatcher, id] { dispatcher.remove(id); });
    };
    using H = Hub;
    bind(eventCollection::evUpdataMail(),
         on([](H& h, int n) { msg::isShowSign(h.agent, h.layout.node("frame_mainui_newmail"), n, 1); }));
    bind(eventCollection::evUpdateBook(),
         on([](H& h, int n) { msg::isShowSign(h.agent, h.layout.node("frame_mainui_newbook"), n, 2); }));
    bind(eventCollection::evdailyQuestAward(),
         on([](H& h, int n) { msg::isShowSign(h.agent, h.layout.node("frame_mainui_newtask"), n, 3); }));
    // The friend badge depends on two counts, but each event carries one. This handler and the
    // next take theirs from the event and read the other afresh.
    bind(eventCollection::evUpdateFriend(), on([](H& h, int n) {
             msg::isShowFriendSign(h.agent, h.layout.node("frame_mainui_newfriend"), n,
                                   msg::getNewEnergyCount().value_or(0), 4);
         }));
    bind(eventCollection::evUpdateGiveEnergy(), on([](H& h, int n) {
             msg::isShowFriendSign(h.agent, h.layout.node("frame_mainui_newfriend"),
                                   msg::getNewFriendCount().value_or(0), n, 4);
         }));
    bind(eventCollection::evDailySign(),
         on([](H& h, bool open) { msg::isShowDailySign(h.agent, h.layout.node("frame_mainui_newsign"), 5, open); }));
}

// Run from the tutorial hook. It opens the lottery when the reply's flag is 1 and otherwise does
// nothing, whereas entryCheck() goes on to the guides.
void Hub::lotteryCheck() {
    std::weak_ptr<Hub> weak = self;
    userInfo::startDailyLottery([weak](const Error& err, const Value& reply) {
        auto h = weak.lock();
        if (!h || h->agent->removed() || err) return;
        if (reply.get("retval").get("flag") == Value(1)) h->openScreen("lottery", {reply});
    });
}

// Chains two requests so that the lottery and the tutorial do not open together: the guides are
// asked for only when the lottery flag is not 1. Each reply checks the hub again, as the player
// may have left in between.
void Hub::entryCheck() {
    std::weak_ptr<Hub> weak = self;
    userInfo::startDailyLottery([weak](const Error& err, const Value& reply) {
        auto h = weak.lock();
        if (!h || h->agent->removed() || err) return;  // a failed query opens nothing and starts nothing
        if (reply.get("retval").get("flag") == Value(1)) return h->openScreen("lottery", {reply});
        userInfo::getGuideInfo([weak](const Error& e, const Value& map) {
            auto hub = weak.lock();
            if (!hub || hub->agent->removed() || e) return;
            guideManager::guideTrigger(kTriggers[0].first, kTriggers[0].second);
            // Until guide 2 is finished only the first trigger fires, so the later guides cannot
            // start during the opening one.
            if (!guideTriggerColl::doneGuides(map).count(2)) return;
            for (std::size_t i = 1; i < kTriggers.size(); ++i)
                guideManager::guideTrigger(kTriggers[i].first, kTriggers[i].second);
        });
    });
}

// The panel is built on the first press of G, and each press then calls its tryshow function if it
// has one.
void Hub::onKey(const std::string& name) {
    if (name != "G") return;
    if (!developerBuilt) {
        // Set before the attempt, so a missing or failing module is reported once and not built
        // again on later presses.
        developerBuilt = true;
        if (!engine::modules::has(kDeveloperPanel)) return log(std::string(kDeveloperPanel) + " is not built yet");
        try {
            Value scene = Value::table();
            developerPanel = engine::modules::run(kDeveloperPanel, std::vector<Value>{Value(agent), scene});
        } catch (const std::exception& e) {
            return log(std::string(kDeveloperPanel) + ": " + e.what());
        }
    }
    Value show = developerPanel.get("tryshow");
    if (show.isFunction()) show.call();
}

// Shows the panel while a finger rests on the area and hides it on release. The rectangle is
// relative to the area's node: x -60 with width 120 reaches from -60 to 60, centred on the node.
// If either widget is absent the area is only logged.
void Hub::makeHoldArea(const char* area, const char* panel, double x, double y, double w, double h) {
    auto node = layout.node(area);
    auto p = layout.member(panel);
    if (!node || !p) return log(std::string("no hold area ") + area);
    auto touch = ui::getOrRegisterNode(agent, node);
    touch->withShape(std::make_shared<ui::Rect>(x, y, w, h));
    std::weak_ptr<gameui::UIBase> weak = p;
    auto& ev = touch->catchTouch()->events();
    ev.evTouchDown.add([weak](const engine::Node::Ptr&, ui::TouchEvent&) {
        if (auto w = weak.lock()) w->show();
    });
    ev.evTouchUp.add([weak](const engine::Node::Ptr&, ui::TouchEvent*) {
        if (auto w = weak.lock()) w->hide();
    });
}

namespace {

// The colour stage, both layouts, the music, the tutorial's symbols, the overlay.
void buildScreen(const HubPtr& hub) {
    const auto& agent = hub->agent;
    auto colour = display_ex::newBgColorStage(0.36, 0.62, 0.3);
    display_ex::addStage(colour);
    hub->colourStage = colour;
    // The colour stage does not belong to a layout, so removing the layouts would leave it up; it
    // gets its own cleanup on the agent.
    agent->destroyed.add([colour] { display_ex::removeStage(colour); });
    try {
        hub->background = component::buildOnOwnStage(agent, kBackground, {});
        hub->layout = component::buildOnOwnStage(agent, kLayout, {});
    } catch (const std::exception& e) {
        // What was built stays up; the player is told what could not be.
        showError(std::string("ui.mainui: ") + e.what());
    }
    // Collected into a new list and swapped in at the end, so the previous hub's textures stay
    // loaded while the new layouts are built and can be shared with them. A layout that failed to
    // build has no root and is skipped.
    std::vector<engine::Texture::Ptr> pictures;
    for (const auto* l : {&hub->background, &hub->layout})
        if (l->root) keepPictures(l->root->getNode(), pictures);
    state().pictures = std::move(pictures);
    audioManager::setMusic(kMusic);
    guideManager::registerSymbols(agent, std::string(kGuideKey), hub->layout.symbols);
    // Puts up the waiting overlay; run() takes it down as its last step before the closing log
    // line.
    tipbox::tip(agent);
}

// The lottery hook and the entry check.
void checkEntry(const HubPtr& hub) {
    const auto& agent = hub->agent;
    std::weak_ptr<Hub> weak = hub;
    guideManager::registerHook(agent, std::string(kHookLottery), [weak] {
        if (auto h = weak.lock()) h->lotteryCheck();
    });
    hub->entryCheck();
}

// The scenery's six plays, night faded out, then day and night once a frame.
void startScenery(const HubPtr& hub) {
    const auto& agent = hub->agent;
    std::weak_ptr<Hub> weak = hub;
    if (auto n = hub->layout.node("frame_mainui_action_night")) n->setAlpha(0);
    // The cycle starts by fading to day from the darkness the layout gives.
    if (auto w = hub->layout.member("bg_mainui_black"); w && w->getNode()) {
        // Takes the alpha given in the layout when there is one and the node's present alpha
        // otherwise, so the first fade starts from what is drawn and does not jump.
        hub->darkness = w->alpha.value_or(w->getNode()->alpha());
        w->getNode()->setAlpha(hub->darkness);
    }
    auto symbols = gameui::symbolNodes(hub->layout.symbols);
    for (const char* name : {"mainUi", "dayReplay", "day", "icon", "rechargeBt", "activityBt"})
        hub->scenery.push_back(mainUiActions::createMainUiAction(agent, symbols, name));
    // Registered on the agent's own frame event, with a weak pointer, so the listener does not
    // keep the hub alive.
    agent->enterFrame.add([weak](double, double) {
        if (auto h = weak.lock()) h->stepDayNight();
    });
}

// The routes, the online gift, the menu hook: the handlers for the gate.
SelectorHandlers routeHandlers(const HubPtr& hub) {
    const auto& agent = hub->agent;
    std::weak_ptr<Hub> weak = hub;
    SelectorHandlers handlers;
    for (const Route& r : kRoutes) {
        std::string screen = r.screen, sel = r.selector;
        bool flash = r.flash;
        std::vector<Value> args;
        // The gift and activity buttons open the same screen; this argument is what sets the gift
        // button's call apart.
        if (sel == "bt_mainui_gift") args.push_back(Value(3));
        // The values are captured by copy, because the handler outlives this loop pass. The hub is
        // looked up at the tap and again in go, which a flashing button runs only as the effect's
        // callback, when the hub may be gone.
        handlers.push_back({sel, [weak, screen, sel, flash, args] {
                                auto h = weak.lock();
                                if (!h) return;
                                auto go = [weak, screen, args] {
                                    auto hub = weak.lock();
                                    // A route with an empty screen name still plays its flash, but
                                    // opens nothing.
                                    if (hub && !screen.empty()) hub->openScreen(screen, args);
                                };
                                if (flash)
                                    UIEffect::UIBtEffect(h->agent, h->layout.node(sel), go);
                                else
                                    go();
                            }});
    }
    handlers.push_back({"bt_mainui_physical", [] { userInfo::buyEnergy(); }});
    // The gold and diamond buttons get empty handlers, so their taps are taken and do nothing.
    handlers.push_back({"bt_mainui_gold", [] {}});
    handlers.push_back({"bt_mainui_diamond", [] {}});
    hub->gift = mainui_onlineReward::run(agent, hub->layout);
    // Looks the gift up at the tap instead of capturing it, so the handler does nothing while the
    // hub has none.
    handlers.push_back({"bt_mainui_olgift", [weak] {
                            if (auto h = weak.lock(); h && h->gift) h->gift->claim();
                        }});
    handlers.push_back({std::string(kSwitch) + "_evOn", [weak] {
                            if (auto h = weak.lock()) h->switched(true);
                        }});
    handlers.push_back({std::string(kSwitch) + "_evOff", [weak] {
                            if (auto h = weak.lock()) h->switched(false);
                        }});
    guideManager::registerHook(agent, std::string(kHookMenu), [weak] {
        auto h = weak.lock();
        if (!h) return;
        soundDispose::mainui_bt1_n();
        auto sw = std::dynamic_pointer_cast<gameui::ButtonSwitch>(h->layout.member(kSwitch));
        // The tutorial opens the menu by turning the switch off, and only if it is on, so a menu
        // that is already open is not closed by the hook.
        if (sw && sw->getState()) sw->changeState(false);
    });
    return handlers;
}

// The account events redraw what they change while the hub is up.
void followAccount(const HubPtr& hub) {
    std::weak_ptr<Hub> weak = hub;
    auto bind = [&hub](auto& dispatcher, auto fn) {
        auto id = dispatcher.add(fn);
        hub->subscriptions.push_back([&dispatcher, id] { dispatcher.remove(id); });
    };
    auto font18 = [] { return sysfonts::sysfont18(); };
    // Gives the hub only while its agent has not been removed, and null otherwise. Each handler
    // below goes through it, so an event that arrives during teardown draws nothing.
    auto alive = [weak] {
        auto h = weak.lock();
        return h && !h->agent->removed() ? h : nullptr;
    };
    bind(formation::evChangFormation(), [alive, font18](int) {
        if (auto h = alive())
            component::setSysText(h->layout.member("font_mainui_frame_2_ability"), font18(),
                                  engine::numberText(static_cast<std::int64_t>(formation::getFightAndLeader().power)));
    });
    bind(userInfo::evChangeEnergy(), [alive](long long) {
        if (auto h = alive()) h->writeEnergy();
    });
    bind(userInfo::evChangeGold(), [alive, font18] {
        if (auto h = alive())
            component::setSysText(h->layout.member("font_mainui_gold"), font18(), whole(userInfo::getGold()));
    });
    bind(userInfo::evChangeCrystal(), [alive, font18] {
        if (auto h = alive())
            component::setSysText(h->layout.member("font_mainui_diamond"), font18(), whole(userInfo::getCrystal()));
    });
    // The top bar follows the level and the experience as the player panel does.
    for (auto* ev : {&userInfo::evChangeExp(), &userInfo::evChangeLV(), &userInfo::evChangeMExp()})
        bind(*ev, [alive] {
            if (auto h = alive()) h->writeTopBar();
        });
    bind(userInfo::evChangeBuyEnergyTime(), [alive] {
        if (auto h = alive()) h->writeEnergyPurchases();
    });
    bind(eventCollection::evBigEventShow(), [alive](std::vector<std::string>& list) {
        if (auto h = alive())
            bigEventShow::noticeEffect(h->agent, h->layout.member("font_mainui_news"),
                                       h->layout.member("frame_mainui_news"), list);
    });
}

// The hold areas, the news strip's clip, the town's name plates.
void placePanels(const HubPtr& hub) {
    const auto& agent = hub->agent;
    hub->makeHoldArea("frame_mainui_btframe_2", "frame_mainui_frame_1", -60, -20, 120, 40);
    hub->makeHoldArea("frame_mainui_btframe_1", "frame_mainui_frame_2", -50, -40, 100, 80);
    if (auto clip = hub->layout.member("frame_mainui_news_child"); clip && clip->getNode()) {
        // Registers the node with the touch layer before it is cut to 550 by 36, the strip in
        // which the news text shows.
        ui::getOrRegisterNode(agent, clip->getNode());
        funcs::createCut(clip->getNode(), {0, 0, 550, 36});
    }
    for (auto [member, caption] : kPlates)
        component::setSysText(hub->layout.member(member), sysfonts::sysfont18(), caption);
}

// The account display once the record is held, then the energy countdown.
void showAccountWhenHeld(const HubPtr& hub) {
    std::weak_ptr<Hub> weak = hub;
    userInfo::updateUserInfo([weak](const Error& err) {
        auto h = weak.lock();
        if (!h || h->agent->removed()) return;
        // A failed fetch does not stop here: the display is still filled from whatever the account
        // module holds, and startEnergyCountdown() gives up by itself when there is no record.
        if (err) log("the account could not be fetched; the display shows nothing");
        h->fillAccount();
        h->startEnergyCountdown();
    });
}

// The buttons through the gate, the developer's prints, the key "G".
void wireInput(const HubPtr& hub, const SelectorHandlers& handlers) {
    std::weak_ptr<Hub> weak = hub;
    registerSelectors(hub->layout.selectors, handlers);
    debugSelectors(hub->layout.selectors);
    // The id is kept for the destructor, since key listeners belong to the input module and not to
    // the agent. Only presses count, so releasing G does not trigger the panel a second time.
    hub->keys_ = engine::input::keys().add([weak](const engine::input::KeyEvent& e) {
        auto h = weak.lock();
        if (e.down && h && !h->agent->removed()) h->onKey(e.name);
    });
}

}  // namespace

// The order of the steps is part of the contract: the layouts come first because what follows
// looks nodes up in them, and the handlers are collected before wireInput() registers them. The
// loader's callback runs while the overlay is still up, so what it does stays covered.
void run(const engine::Agent::Ptr& agent, const Value& callback) {
    auto hub = std::make_shared<Hub>();
    hub->self = hub;
    hub->agent = agent;
    state().hub = hub;
    // This listener holds the strong reference that keeps the hub alive after run() returns. The
    // hub holds the agent too, so the reset is needed to break that cycle. The layouts are removed
    // first, while the hub that owns them still exists.
    agent->destroyed.add([hub]() mutable {
        hub->background.remove();
        hub->layout.remove();
        hub.reset();
    });
    buildScreen(hub);
    checkEntry(hub);
    startScenery(hub);
    hub->showBadges();
    SelectorHandlers handlers = routeHandlers(hub);
    followAccount(hub);
    placePanels(hub);
    showAccountWhenHeld(hub);
    wireInput(hub, handlers);
    // The loader's callback, the overlay off.
    if (callback.isFunction()) callback.call({Value(agent)});
    tipbox::removetip();
    log("the main screen is up");
}

// Loads the hub through the director. A given function is wrapped as a script value and receives
// the agent that run() passes to its callback; with no function the module loads without a
// callback.
void load(std::function<void(const engine::Agent::Ptr&)> then) {
    if (!then) return void(director::load(Value(kModule)));
    director::load(Value(kModule), Value::function([then](std::span<const Value> args) {
                       then(args.empty() ? nullptr : args[0].as<engine::Agent>());
                       return Value();
                   }));
}

}  // namespace velmora::mainui
