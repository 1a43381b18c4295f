/*
 * Runs the four capsule machines from which cards are drawn. make builds the stage, the four tiles
 * and the guide hooks. tap locks the UI and decides whether to ask the player first; draw then
 * plays the crank and calls the tile's callback, which leads to singleDraw or, for machine 4,
 * tenDraw. A granted draw books its cost, loads the card pictures and hands the cards to the
 * presenter. The lock taken in tap is held across these steps, so a new way out of them has to
 * release it. A screen serves one opening, since hiding it removes its agent.
 */
#include "scripts/ui/dealcenter.hpp"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <numbers>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/NumberText.hpp"
#include "kilnplugins/animation.hpp"
#include "kilnplugins/gameui/Button3State.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/lang_ex.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/global.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/guide/tutorialContract.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/logic/item.hpp"
#include "scripts/logic/netHelper.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/support/functions.hpp"
#include "scripts/ui/component/cardPictures.hpp"
#include "scripts/ui/component/smallPopups.hpp"
#include "scripts/ui/shared/createConfirm.hpp"
#include "scripts/ui/shared/eventCollection.hpp"
#include "scripts/ui/shared/tipbox.hpp"
#include "scripts/ui/socialCommon.hpp"
#include "scripts/ui/soundDispose.hpp"

namespace velmora::uiDealcenter {

using engine::Value;

namespace {

// Each row gives the tint, the price in crystals, its label, the seconds between free draws and
// the contract question. Machine 2 costs 30 and is free every 43200 seconds, which is 12 hours;
// machine 3 waits 24 hours. A period of 0 means no free draw, and a price of 0 means crystals are
// not offered.
const Machine kMachines[4] = {
    {"#34D609", 0, "", 0, "确定要花费一个绿色扭蛋币抽奖吗？"},
    {"#0DA9FF", 30, "X 30", 43200, "确定要花费一个蓝色色扭蛋币抽奖吗？"},
    {"#FFA70D", 60, "X 60", 86400, "确定要花费一个金色扭蛋币抽奖吗？"},
    {"#FF3B0D", 600, "X 600", 0, "确定要花费一个红色扭蛋币抽奖吗？"},
};

struct State {
    std::function<double()> clock;
    // Weak, so that remembering the open screen does not keep a closed one alive.
    std::weak_ptr<DealCenterScreen> screen;
};
State& state() { return engine::moduleState<State>(); }

ClassModule tileClass(kTileClass, "", [] {
    // The registered initialiser does nothing. createDealSelector calls the typed init after
    // construction, so a tile made any other way is still empty.
    return ClassSpec{.make = makeObject<CreateDealSelector>,
                     .initialisers = {{"", [](KilnObject&, std::span<const Value>) { return Value(); }}}};
});

uiManager::ScreenRegistrar reg(kModule, [](const engine::Agent::Ptr& agent, const Value&, const engine::Values&) {
    return std::static_pointer_cast<uiManager::Screen>(DealCenterScreen::make(agent));
});

std::string text(double n) { return engine::numberText(n); }

// The draw reply's cards as owned cards, in reply order; none (logged) when
// the reply has no card list or names a card the cache lacks.
std::optional<std::vector<cards::CardPtr>> drawnCards(const Value& retval, std::size_t want) {
    Value list = retval.isTable() ? retval.get("cards") : Value();
    if (!list.isTable() || list.length() == 0) {
        engine::log::print("dealcenter: a draw reply without its cards");
        return std::nullopt;
    }
    std::vector<cards::CardPtr> out;
    for (std::size_t i = 1; i <= list.length(); ++i) {
        Value uuid = list.get(Value(static_cast<double>(i))).get("uuid");
        // One entry without a usable id or a cached card refuses the whole reply, so a draw is
        // never presented with cards missing.
        auto id = engine::record::wholeOf(uuid);
        auto card = id ? cards::getCards(*id) : nullptr;
        if (!card) {
            engine::log::print("dealcenter: drawn card " + uuid.toString() + " is not in the card cache");
            return std::nullopt;
        }
        out.push_back(card);
    }
    // Fewer cards than wanted are refused, while extra ones are kept. With a want of 1 this cannot
    // trigger, since an empty list was refused above.
    if (out.size() < want) {
        engine::log::print("dealcenter: a ten-card draw reply with " + std::to_string(out.size()) + " cards");
        return std::nullopt;
    }
    return out;
}

}  // namespace

// Numbers outside 1 to 4 are clamped, so 0 reads machine 1 and 9 reads machine 4.
const Machine& machine(int k) { return kMachines[std::clamp(k, 1, 4) - 1]; }

std::string crystalQuestion(long long price) { return "确定要花费" + std::to_string(price) + "钻石抽奖吗？"; }

double remaining(int k, const Value& times, double now) {
    double period = machine(k).period;
    if (period <= 0) return 0;
    // The times are keyed from 0, so machine 2 reads key 1. With a last free draw at 1000000 and
    // now at 1010000, machine 2 has 33200 seconds left. A missing time counts as 0, which makes
    // the draw free on any present-day clock.
    Value last = times.isTable() ? times.get(Value(static_cast<double>(k - 1))) : Value();
    return std::max(0.0, std::floor(last.asNumber(0) + period - now));
}

double deviceClock() {
    auto& c = state().clock;
    // The clock set by setDeviceClock wins over the system time; setting an empty function brings
    // the system time back.
    return c ? c() : static_cast<double>(std::time(nullptr));
}
void setDeviceClock(std::function<double()> clock) { state().clock = std::move(clock); }

std::shared_ptr<DealCenterScreen> current() { return state().screen.lock(); }

// ---- the machine tile ----

DealSelectorPtr createDealSelector(const engine::Agent::Ptr& agent, int k, const engine::Node::Ptr& parent,
                                   const Value& times, std::function<void(int)> draw) {
    auto tile = construct<CreateDealSelector>(requireClass(kTileClass), "new");
    tile->init(agent, k, parent, times, std::move(draw));
    return tile;
}

void CreateDealSelector::init(const engine::Agent::Ptr& agent, int machineNo, const engine::Node::Ptr& parent,
                              const Value& list, std::function<void(int)> draw) {
    rtAgent = agent;
    // Clamped before use, because k picks the member names, the tile's position and the machine's
    // row.
    k = std::clamp(machineNo, 1, 4);
    times = list;
    drawCallback = std::move(draw);
    auto father = std::make_shared<gameui::FatherRecord>();
    father->node = parent;
    root = gameui::newCCB(rtAgent, father, kTileLayout, &symbols, &selectors).root;
    root->getNode()->setPosition(kTileSpacing * (k - 1), 0);
    const Machine& m = machine(k);
    if (auto tint = member("frame_dealcenter_color"); tint && tint->getNode()) {
        // The colour parts are read from index 1 to 3, not from 0, and the tint is fully opaque.
        auto c = parseColor(m.colour);
        tint->getNode()->setMaskColor(engine::Color{float(c[1]), float(c[2]), float(c[3]), 1});
    }
    // The layout carries the art and start button of all four machines; the tile shows its own and
    // hides the other three.
    for (int i = 1; i <= 4; ++i) {
        showMember("frame_dealcenter_" + std::to_string(i), i == k);
        showMember("bt_dealcenter_start_" + std::to_string(i), i == k);
    }
    auto font = sysfonts::sysfont16();
    // Every text starts empty, so one that this machine does not fill, such as the countdown on a
    // machine without free draws, shows nothing.
    for (const char* f : {"font_dealcenter_times", "font_dealcenter_need", "font_dealcenter_countdown",
                          "font_dealcenter_free", "font_dealcenter_need_green", "font_dealcenter_times_green",
                          "font_dealcenter_or", "font_dealcenter_diamonds"})
        component::setSysText(member(f), font, "");
    // Machine 1 has its own set of members and no crystal price, so the "or" text and the diamonds
    // are hidden on it.
    bool green = k == 1;
    for (const char* f : {"font_dealcenter_need_green", "font_dealcenter_times_green", "frame_dealcenter_icon_green"})
        showMember(f, green);
    for (const char* f : {"font_dealcenter_need", "font_dealcenter_times", "frame_dealcenter_icon",
                          "font_dealcenter_or", "font_dealcenter_diamonds"})
        showMember(f, !green);
    if (green) {
        component::setSysText(member("font_dealcenter_times_green"), font, "X 1");
        component::setSysText(member("font_dealcenter_need_green"), font, "需要:");
    } else {
        component::setSysText(member("font_dealcenter_times"), font, "X 1");
        component::setSysText(member("font_dealcenter_need"), font, "需要:");
        component::setSysText(member("font_dealcenter_or"), font, "或");
        component::setSysText(member("font_dealcenter_diamonds"), font, m.priceText);
    }
    showMember("frame_dealcenter_green", k == 1);
    // This holds for machines without a period; on machines 2 and 3 startCountdown sets these
    // members again just below.
    showMember("frame_dealcenter_twinkle_0", k == 4);
    showMember("frame_dealcenter_twinkle_1", false);
    showMember("frame_dealcenter_freenow", false);
    if (m.period > 0) {
        component::setSysText(member("font_dealcenter_free"), font, "后免费");
        startCountdown();
    }
    // The capsule in the globe: a still frame while the machine stands, the
    // turning animation while it is cranked.
    ballAgent_ = rtAgent->newAgent();
    if (auto holder = member("frame_dealcenter_ball"); holder && holder->getNode()) {
        // A sheet that fails to load is logged and the tile goes on without it. ball_ or still_
        // may then be null, which spin tests for.
        try {
            ball_ = Animation::newWithPlist(Value(kBallSheet), Value(8.0), 1);
            still_ = animation::newImageRectWithAni(holder->getNode(), ball_, "ball_01.png");
        } catch (const std::exception& e) {
            engine::log::print(std::string("dealcenter: ") + kBallSheet + ": " + e.what());
        }
    }
    if (auto holder = member(green ? "frame_dealcenter_icon_green" : "frame_dealcenter_icon");
        holder && holder->getNode()) {
        char frame[32];
        // Machine 2 takes icon_dealcenter_bg_002.png, 26 characters, which fits the buffer with
        // its end mark.
        std::snprintf(frame, sizeof frame, "icon_dealcenter_bg_%03d.png", k);
        try {
            animation::newImageRectWithAni(holder->getNode(), Animation::newWithPlist(Value(kIconSheet), {}, 0), frame);
        } catch (const std::exception& e) {
            engine::log::print(std::string("dealcenter: ") + kIconSheet + ": " + e.what());
        }
    }
}

void CreateDealSelector::setTimes(const Value& list, int) {
    times = list;
    // Restarts the countdown from the new times; machines without a period have none to restart.
    if (machine(k).period > 0) startCountdown();
}

void CreateDealSelector::startCountdown() {
    // The old timer goes first, or two would run and take two seconds off for each one that
    // passes.
    if (timer_) rtAgent->cancel(timer_);
    // The clock is read here and not again while the countdown runs: each tick just subtracts one.
    // left_ is thus as exact as the agent's interval until the next restart.
    left_ = remaining(k, times, deviceClock());
    bool free = left_ <= 0;
    showMember("frame_dealcenter_freenow", free);
    showMember("frame_dealcenter_twinkle_0", !free);
    showMember("frame_dealcenter_twinkle_1", !free);
    showLeft();
    std::weak_ptr<CreateDealSelector> weak = std::static_pointer_cast<CreateDealSelector>(shared_from_this());
    timer_ = rtAgent->interval(1, [weak] {
        if (auto t = weak.lock()) t->tick();
    });
}

void CreateDealSelector::tick() {
    // The free sign comes one tick after zero. With left_ at 1, one tick brings it to 0 and still
    // shows the twinkle, and the next stops the timer and shows the sign. The cleared id tells
    // startCountdown that there is nothing to cancel.
    if (left_ <= 0) {
        rtAgent->cancel(timer_);
        timer_ = 0;
        showMember("frame_dealcenter_twinkle_0", false);
        showMember("frame_dealcenter_twinkle_1", false);
        showMember("frame_dealcenter_freenow", true);
    } else {
        left_ -= 1;
        showMember("frame_dealcenter_freenow", false);
        showMember("frame_dealcenter_twinkle_0", true);
        showMember("frame_dealcenter_twinkle_1", true);
    }
    showLeft();
}

void CreateDealSelector::showLeft() {
    component::setSysText(member("font_dealcenter_countdown"), sysfonts::sysfont16(), funcs::formatTime(left_));
}

void CreateDealSelector::spin() {
    auto knob = member("frame_dealcenter_start_" + std::to_string(k));
    // Without its knob the tile does not animate at all, and spinning_ stays as it was.
    if (!knob || !knob->getNode()) return;
    spinning_ = true;
    // The turning sprite takes the still frame's place for the length of the spin. Without the
    // ball sheet the knob turns alone.
    if (auto holder = member("frame_dealcenter_ball"); ball_ && holder && holder->getNode()) {
        if (still_) still_->setVisible(false);
        turning_ = animation::newSpriteWith(holder->getNode(), ballAgent_, ball_, SpriteAction{std::string("ball")});
    }
    std::weak_ptr<engine::Node> node = knob->getNode();
    std::weak_ptr<CreateDealSelector> weak = std::static_pointer_cast<CreateDealSelector>(shared_from_this());
    social::animate(rtAgent, kSpinSeconds, [node, weak](double f) {
        auto n = node.lock();
        if (!n) return;
        // 4π times f makes two full turns: a quarter of the way through, the knob stands at π,
        // half a turn. The end sets exactly 0, the same angle, so no rotation builds up over many
        // draws.
        n->setRotation(f < 1 ? 4 * std::numbers::pi * f : 0);
        if (f < 1) return;
        // The end of the animation undoes the swap: the turning sprite is removed and the still
        // frame shown again.
        if (auto t = weak.lock()) {
            t->spinning_ = false;
            if (t->turning_) t->turning_->remove();
            t->turning_ = nullptr;
            if (t->still_) t->still_->setVisible(true);
        }
    });
}

// ---- the screen ----

std::shared_ptr<DealCenterScreen> DealCenterScreen::make(const engine::Agent::Ptr& opener) {
    auto s = std::make_shared<DealCenterScreen>();
    // A new agent under the opener's, so that closing can remove everything tied to this screen
    // and leave the opener alone.
    s->agent = opener->newAgent();
    s->layout = component::buildOnOwnStage(s->agent, kLayout, {"frame_dealcenter_content"});
    s->rootNode = s->layout.root;
    // Built hidden; show reveals it.
    s->layout.root->hide();
    state().screen = s;
    std::weak_ptr<DealCenterScreen> weak = s;
    auto a = s->agent;
    // The layout stands on a stage of its own, so it is removed here, however the agent comes to
    // its end.
    s->agent->destroyed.add([weak] {
        if (auto p = weak.lock()) p->layout.remove();
    });
    s->presenter = dealcenteraction::create(a);

    guideManager::registerSymbols(a, std::string(tutorial::layout::dealcenter), s->layout.symbols);
    guideManager::resume(a);
    for (int k = 1; k <= 4; ++k)
        item::getContractNum(k, [weak, k](double n) {
            if (auto p = weak.lock()) p->showContract(k, n);
        });
    Value times = userInfo::getDealCenterTimes();
    auto content = s->layout.node("frame_dealcenter_content");
    for (int k = 1; k <= 4; ++k) {
        // The tile knows only its number; this callback turns machine 4 into a ten-card draw and
        // the others into a single one.
        auto tile = createDealSelector(a, k, content, times, [weak](int m) {
            if (auto p = weak.lock()) m == 4 ? p->tenDraw() : p->singleDraw(m);
        });
        s->tiles[k - 1] = tile;
        // The button leads to tap and not to the tile's callback, so that the questions come
        // before the draw.
        if (auto bt = tile->drawButton())
            registerSelectors(tile->selectors, {{"bt_dealcenter_start_" + std::to_string(k), [weak, k] {
                                                     if (auto p = weak.lock()) p->tap(k);
                                                 }}});
    }
    // The guides' hooks take the machine as their argument (3 and 4 in the scripts).
    auto kindOf = [](const guideManager::Args& args) { return args.empty() ? 0 : static_cast<int>(args[0].asInt(0)); };
    guideManager::registerHook(
        a, std::string(tutorial::hook::deal),
        guideManager::Hook([weak, kindOf](const guideManager::Next& next, const guideManager::Args& args) {
            auto p = weak.lock();
            if (!p) return next.fail("the card draw has closed");
            // If the guide stops while it waits for the tap, the filter has to go too, or it would
            // outlast the guide.
            next.onStop([weak] {
                if (auto q = weak.lock()) q->liftGuideFilter();
            });
            // Without an argument kindOf gives 0, for which guideDeal finds no tile and stops the
            // guide.
            p->guideDeal([next] { next(); }, kindOf(args), [next] { next.fail("asked again while it waits"); });
        }));
    guideManager::registerHook(
        a, std::string(tutorial::hook::unlockDeal),
        guideManager::Hook([weak, kindOf](const guideManager::Next& next, const guideManager::Args& args) {
            if (auto p = weak.lock()) p->guideUnLockButton([next] { next(); }, kindOf(args));
        }));
    s->showCrystal();
    auto crystals = userInfo::evChangeCrystal().add([weak] {
        if (auto p = weak.lock()) p->showCrystal();
    });
    // The crystal event outlives the screen, so its listener is taken off with the agent.
    a->destroyed.add([crystals] { userInfo::evChangeCrystal().remove(crystals); });
    registerSelectors(s->layout.selectors, {{"bt_dealcenter_close",
                                             [weak] {
                                                 if (auto p = weak.lock()) p->hide();
                                             }},
                                            {"bt_dealcenter_adddiamond", [] {}},
                                            {"bt_dealcenter_q", [] {}}});
    return s;
}

void DealCenterScreen::show(const engine::Values& args) {
    // A function as first argument is kept and called once when the screen closes.
    if (!args.empty() && args[0].isFunction()) callback_ = args[0];
    shown_ = true;
    layout.root->show();
}

void DealCenterScreen::tryShow() {
    if (shown_)
        hide();
    else
        show({});
}

void DealCenterScreen::onHide(const engine::Values&) {
    // Hiding runs once. The flag is set before anything else, so a hide coming from the callback
    // below returns here.
    if (hidden_) return;
    hidden_ = true;
    shown_ = false;
    layout.root->hide();
    if (guideFilter_) guideFilter_->cancel();
    guideFilter_.reset();
    // Also runs the destroyed handlers set up in make, which remove the layout and the crystal
    // listener.
    agent->remove();
    if (callback_) {
        Value cb = *callback_;
        // Cleared before the call, so the callback cannot be run a second time from within itself.
        callback_.reset();
        cb.call();
    }
    // The daily quest screen may be waiting for this event after its go button led here; it then
    // reloads its progress.
    eventCollection::evRefreshDailyQuest().fire();
}

bool DealCenterScreen::press(const std::string& selector) const {
    // The screen's own selectors are tried first, then the tiles in order; the result tells
    // whether one of them took the tap.
    if (component::fireTap(layout.selectors, selector)) return true;
    for (const auto& t : tiles)
        if (t && component::fireTap(t->selectors, selector)) return true;
    return false;
}

std::string DealCenterScreen::textOf(const std::string& name) const {
    if (auto t = component::textOf(layout.member(name))) return t->text();
    return {};
}

void DealCenterScreen::showContract(int k, double count) {
    component::setSysText(layout.member("font_dealcenter_contract_" + std::to_string(k)), sysfonts::sysfont16(),
                          text(count));
}

void DealCenterScreen::showCrystal() {
    component::setSysText(layout.member("font_dealcenter_diamond"), sysfonts::sysfont16(),
                          text(static_cast<double>(userInfo::getCrystal())));
}

void DealCenterScreen::tap(int k) {
    tipbox::lockUI();
    std::weak_ptr<DealCenterScreen> weak = shared_from_this();
    // A free draw needs no question. The period is tested as well because remaining also gives 0
    // for machines 1 and 4, which have no free draw.
    if (remaining(k, userInfo::getDealCenterTimes(), deviceClock()) <= 0 && machine(k).period > 0) return draw(k);
    Value marks = userInfo::getGuideIndex();
    // Until the guide mark kAskAfterGuide is present, the draw goes ahead without a question.
    if (!marks.isTable() || marks.get(std::to_string(kAskAfterGuide)).isNil()) return draw(k);
    item::getContractNum(k, [weak, k](double count) {
        auto p = weak.lock();
        // The count may arrive after the screen has closed; the lock taken above must still be
        // released.
        if (!p || p->hidden_) return tipbox::unlockUI();
        p->showContract(k, count);
        // The lock is released while the question is open, so a yes has to take it again before
        // drawing.
        auto yes = [weak, k] {
            tipbox::lockUI();
            if (auto q = weak.lock(); q && !q->hidden_)
                q->draw(k);
            else
                tipbox::unlockUI();
        };
        const Machine& m = machine(k);
        // A contract is offered before crystals. With no contract and 25 crystals, machine 2 at a
        // price of 30 matches neither branch, so the draw is sent unasked and the reply decides.
        // Machine 1 without contracts goes the same way, as its price is 0.
        if (count > 0) {
            tipbox::unlockUI();
            createConfirm::create(p->agent, yes, m.contractQuestion, 1);
        } else if (m.price > 0 && m.price <= userInfo::getCrystal()) {
            tipbox::unlockUI();
            createConfirm::create(p->agent, yes, crystalQuestion(m.price), 1);
        } else {
            p->draw(k);
        }
    });
}

void DealCenterScreen::draw(int k) {
    soundDispose::award_001();
    auto& tile = tiles[static_cast<std::size_t>(std::clamp(k, 1, 4) - 1)];
    if (tile) {
        // The request goes out first and the crank starts at once, without waiting for the reply.
        if (tile->drawCallback) tile->drawCallback(k);
        tile->spin();
    }
}

void DealCenterScreen::afterCost(int k, const Value& retval) {
    // Expects retval to be readable as a table and k to be 1 to 4, since k indexes the tiles
    // without a clamp. A reply without a cost table changes neither the crystals nor the free
    // times.
    Value cost = retval.get("cost");
    if (cost.isTable()) {
        if (cost.get("crystal").isNumber()) userInfo::setCrystal(-cost.get("crystal").asNumber(), k);
        if (!cost.get("time").isNil()) {
            // The new time is stored before the tile is told, because setTimes is given the stored
            // list and restarts the countdown from it.
            userInfo::setDealCenterTimes(k, cost.get("time"));
            if (auto& tile = tiles[static_cast<std::size_t>(k - 1)]) tile->setTimes(userInfo::getDealCenterTimes(), k);
        }
    }
    item::consumeContractNum(k, 1);
    std::weak_ptr<DealCenterScreen> weak = shared_from_this();
    // Read again after the contract has been used, so the label shows the new count.
    item::getContractNum(k, [weak, k](double n) {
        if (auto p = weak.lock(); p && !p->hidden_) p->showContract(k, n);
    });
}

namespace {
// The draw's refusal: the bag-full dialog for its code; every refusal unlocks.
bool refused(const Error& err, const engine::Agent::Ptr& agent) {
    // True means the refusal is dealt with, unlock included, so the caller just returns. An error
    // other than the bag-full code shows no dialog here.
    if (!err) return false;
    tipbox::unlockUI();
    if (err.isNumber() && static_cast<long long>(err.number()) == kBagFullCode)
        createConfirm::create(agent, nullptr, kBagFullText, 7);
    return true;
}
}  // namespace

void DealCenterScreen::singleDraw(int k) {
    std::weak_ptr<DealCenterScreen> weak = shared_from_this();
    cards::lottery(
        [weak, k](const Error& err, const Value& retval) {
            auto p = weak.lock();
            if (!p || p->hidden_) return tipbox::unlockUI();
            if (refused(err, p->agent)) return;
            // The cost is booked before the cards are checked, so crystals and countdown follow
            // the reply even when its cards cannot be shown.
            p->afterCost(k, retval);
            auto drawn = drawnCards(retval, 1);
            if (!drawn) return tipbox::unlockUI();
            cards::CardPtr card = drawn->front();
            // The presenter is called from this callback, so that the card's picture resources are
            // there when the result is shown.
            cards::addCardsRes(cards::lookOf(*card), [weak, k, card] {
                auto q = weak.lock();
                if (!q || q->hidden_) return tipbox::unlockUI();
                soundDispose::award_002();
                auto a = q->agent;
                // When the result is done, the card's resources are released and the guide goes
                // on. The agent is captured instead of the screen, so neither step needs the
                // screen to be alive.
                q->presenter->LotterResult(card->uuid(), k, [a, card] {
                    cards::removeCardsRes(cards::lookOf(*card));
                    guideManager::resume(a);
                });
                // Unlocked after the result has been handed over, so no tap reaches the machines
                // in between.
                tipbox::unlockUI();
            });
        },
        k);
}

void DealCenterScreen::tenDraw() {
    // Below kTenDrawLevel nothing is sent. tap has already locked the UI, so this early way out
    // unlocks it before the notice.
    if (userInfo::getLV() < kTenDrawLevel) {
        tipbox::unlockUI();
        component::createLevelStart(agent, kTenLevelText);
        return;
    }
    std::weak_ptr<DealCenterScreen> weak = shared_from_this();
    cards::batchLottery([weak](const Error& err, const Value& retval) {
        auto p = weak.lock();
        if (!p || p->hidden_) return tipbox::unlockUI();
        if (refused(err, p->agent)) return;
        p->afterCost(4, retval);
        auto drawn = drawnCards(retval, 10);
        if (!drawn) return tipbox::unlockUI();
        // Counts the picture loads still out. With ten cards it starts at 10, nine callbacks
        // return early and the tenth goes on; the count is shared because each callback is a
        // separate copy.
        auto left = std::make_shared<std::size_t>(drawn->size());
        auto all = *drawn;
        Value records = retval.get("cards");
        for (const auto& card : all)
            cards::addCardsRes(cards::lookOf(*card), [weak, left, all, records] {
                if (--*left) return;
                auto q = weak.lock();
                if (!q || q->hidden_) return tipbox::unlockUI();
                soundDispose::award_003();
                q->presenter->tendealLightResult();
                // The presenter gets the reply's own records, while the owned cards are kept to
                // release their resources once it has finished.
                q->presenter->tendealcardResult(records, [all] {
                    for (const auto& c : all) cards::removeCardsRes(cards::lookOf(*c));
                });
                tipbox::unlockUI();
            });
    });
}

void DealCenterScreen::guideDeal(std::function<void()> next, int k, std::function<void()> stop) {
    // A machine number outside 1 to 4 gives no tile and so no button, and is turned away by the
    // test below.
    auto tile = k >= 1 && k <= 4 ? tiles[static_cast<std::size_t>(k - 1)] : nullptr;
    auto button = std::dynamic_pointer_cast<gameui::Button3State>(tile ? tile->drawButton() : nullptr);
    // One guided draw runs at a time: waiting until the tap, then cooling for kGuideRearmSeconds.
    // A request in either phase, or for a machine without a usable button, stops the guide instead
    // of queueing.
    if (guideWaiting_ || guideCooling_ || !button || !button->uiNode) {
        engine::log::print("dealcenter: guideDeal asked again while it waits; the guide stops");
        if (stop) stop();
        return;
    }
    guideWaiting_ = true;
    // Made for this one button's node, to hold the player to the guided draw until the tap below
    // cancels it.
    guideFilter_ = ui::filter({button->uiNode.get()});
    std::weak_ptr<DealCenterScreen> weak = shared_from_this();
    std::weak_ptr<gameui::Button3State> weakButton = button;
    button->evTapped->addOnce(
        [weak, weakButton, next](const engine::Node::Ptr&, ui::TouchEvent*, const gameui::WidgetPtr&) {
            auto p = weak.lock();
            if (!p) return;
            if (p->guideFilter_) p->guideFilter_->cancel();
            p->guideFilter_.reset();
            // The button stays disabled after the guided tap until guideUnLockButton enables it,
            // which keeps a second tap from drawing again.
            if (auto b = weakButton.lock()) b->setEnabled(false);
            p->guideWaiting_ = false;
            p->guideCooling_ = true;
            p->agent->timeout(kGuideRearmSeconds, [weak] {
                if (auto q = weak.lock()) q->guideCooling_ = false;
            });
            if (next) next();
        });
}

void DealCenterScreen::liftGuideFilter() {
    if (guideFilter_) guideFilter_->cancel();
    guideFilter_.reset();
    // Lets the hook be asked again after a stopped guide; a cooling period already running is left
    // to end by itself.
    guideWaiting_ = false;
}

void DealCenterScreen::guideUnLockButton(std::function<void()> next, int k) {
    auto& tile = tiles[static_cast<std::size_t>(std::clamp(k, 1, 4) - 1)];
    if (auto b = std::dynamic_pointer_cast<gameui::Button3State>(tile ? tile->drawButton() : nullptr))
        b->setEnabled(true);
    // The guide moves on even when the tile has no button to enable, so a missing button cannot
    // hold it up.
    if (next) next();
}

}  // namespace velmora::uiDealcenter
