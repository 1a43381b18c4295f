/*
 * Plays a prize draw whose result is known when the screen opens. onShow stores the reply and
 * buildWheel fills the cells; spin, step, stop and reveal then carry phase from Idle to Revealed.
 * The bulb chase, the spin and the blinking are frame listeners on three child agents, and each
 * listener goes quiet once its agent's member is emptied or replaced. The highlight must start on
 * slot 1, because the number of steps is counted from there.
 */
#include "scripts/ui/lottery.hpp"

#include "engine/DataTables.hpp"
#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "kilnplugins/gameui/trailer.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "scripts/global.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/guide/tutorialContract.hpp"
#include "scripts/ui/shared/tipbox.hpp"
#include "scripts/ui/soundDispose.hpp"

namespace velmora::lottery {

using engine::Value;

namespace {

auto reg = component::registerScreen<LotteryScreen>(kModule);

// Numbers from 1 run along four sides of perSide places, and a corner belongs to the side that
// starts there. With perSide 4 and gap 88, n = 6 gives side 2 and j = 2, hence (352, 88); n = 16
// gives side 4 and j = 4, hence (0, 88), one gap below the start.
std::pair<double, double> onSquare(int n, int perSide, double gap) {
    int side = (n - 1) / perSide + 1, j = (n - 1) % perSide + 1;
    double last = perSide * gap;
    switch (side) {
        case 1: return {(j - 1) * gap, 0};
        case 2: return {last, (j - 1) * gap};
        case 3: return {(perSide + 1 - j) * gap, last};
        default: return {0, (perSide + 1 - j) * gap};
    }
}

// Alpha is set together with visibility, since a fade cut short would otherwise leave the node
// faint.
void setShown(const engine::Node::Ptr& n, bool on, double alpha = 1) {
    if (!n) return;
    on ? n->show() : n->hide();
    n->setAlpha(alpha);
}

}  // namespace

std::pair<double, double> slotPosition(int slot) { return onSquare(slot, 4, 88); }
std::pair<double, double> bulbPosition(int bulb) { return onSquare(bulb, 21, 22); }

std::shared_ptr<LotteryScreen> current() { return component::currentScreen<LotteryScreen>(); }

std::shared_ptr<LotteryScreen> LotteryScreen::make(const engine::Agent::Ptr& agent) {
    auto s = std::make_shared<LotteryScreen>();
    s->self_ = s;
    tipbox::tip(agent);
    s->buildLayout(agent, kLayout, {"frame_framelottery_1", "frame_framelottery_2"});
    s->builtAt_ = agent->time();
    guideManager::registerSymbols(agent, std::string(tutorial::layout::lottery), s->layout.symbols);
    std::weak_ptr<LotteryScreen> weak = s;
    registerSelectors(s->layout.selectors, {{"bt_lottery_bt",
                                             [weak] {
                                                 if (auto p = weak.lock()) p->spin();
                                             }},
                                            {"bt_lottery_close", [weak] {
                                                 if (auto p = weak.lock()) p->close();
                                             }}});
    debugSelectors(s->layout.selectors);
    // A screen destroyed in mid-spin does not reach reveal, which otherwise lifts the touch
    // filter, so it is cancelled here.
    agent->destroyed.add([weak] {
        if (auto p = weak.lock(); p && p->block_) p->block_->cancel(), p->block_.reset();
    });
    return s;
}

// Retires the old agent before making a new one, so a slot has one current agent. Callers keep its
// raw pointer as the tag their listeners compare.
engine::Agent::Ptr LotteryScreen::child(engine::Agent::Ptr& slot) {
    retire(slot);
    slot = agent->newAgent();
    return slot;
}

void LotteryScreen::retire(engine::Agent::Ptr& slot) {
    // Removed at the next frame, never inside a listener of this one; its
    // listeners see that they are no longer current and do nothing meanwhile.
    if (!slot) return;
    auto a = std::exchange(slot, nullptr);
    if (agent->removed()) return;
    agent->nextTick([a] { a->remove(); });
}

// Takes a slot from 1 to 16 and returns null when its cell was not filled, so callers must cope
// with null.
engine::Node::Ptr LotteryScreen::highlight(int slot) const {
    const auto& cell = cells[static_cast<std::size_t>(slot - 1)];
    auto w = cell ? cell->member("s9_framelottery_s") : nullptr;
    return w ? w->getNode() : nullptr;
}

int LotteryScreen::litBulbs() const {
    int n = 0;
    for (const auto& b : chase)
        if (auto l = b->lit(); l && l->visible()) ++n;
    return n;
}

void LotteryScreen::onShow(const engine::Values& args) {
    Value reply = args.empty() ? Value() : args[0];
    Value retval = reply.get("retval");
    index = retval.get("index"), gift = retval.get("gift"), lType = retval.get("lType");
    buildWheel();
    tipbox::removetip();
}

// Draws decoys for the slots, then overwrites one random slot with the won prize. If the file
// cannot be read, the table and the decoys stay nil and only the winning slot can get a cell.
void LotteryScreen::buildWheel() {
    Value table;
    try {
        table = engine::tables::parseJson(kPrizeFile);
    } catch (const std::exception& e) {
        engine::log::print(std::string("lottery: ") + e.what());
    }
    auto& rng = engine::Engine::get().random();
    Value types = table.get("table");
    for (auto& prize : prizes) {
        prize = Value();
        if (!types.isTable() || types.length() == 0) continue;
        // Two draws, first a list's name and then an entry of that list, so an entry of a short
        // list comes up more often than one of a long list.
        Value name = types.get(Value(rng.range(1, static_cast<std::int64_t>(types.length()))));
        Value list = name.isString() ? table.get(name) : Value();
        if (list.isTable() && list.length() > 0)
            prize = list.get(Value(rng.range(1, static_cast<std::int64_t>(list.length()))));
    }
    winning = static_cast<int>(rng.range(1, kSlots));
    // A prize the table does not list is shown as the reply's gift.
    Value list = lType.isString() ? table.get(lType) : Value();
    Value won = list.isTable() && index.isNumber() ? list.get(Value(index.asInt())) : Value();
    if (!won.isTable()) {
        engine::log::print("lottery: the prize " + lType.toString() + " " + index.toString() +
                           " is not in the table; the wheel shows the reply's gift");
        won = gift;
    }
    prizes[static_cast<std::size_t>(winning - 1)] = won;

    auto ring = layout.member("frame_framelottery_2");
    for (int slot = 1; slot <= kSlots; ++slot) {
        auto [x, y] = slotPosition(slot);
        const Value& prize = prizes[static_cast<std::size_t>(slot - 1)];
        // A prize maps kinds to values. With several kinds, each gets a gift at the same place and
        // cells keeps the last.
        if (prize.isTable())
            for (const auto& [kind, value] : prize.asTable()->entries()) {
                auto cell = component::createOneGift(agent, ring, value, x, y, kind);
                cell->initOneMailGift();
                cells[static_cast<std::size_t>(slot - 1)] = cell;
            }
    }
    auto bulbs = layout.member("frame_framelottery_1");
    std::vector<component::LightPtr> byNumber;
    for (int b = 1; b <= kBulbs; ++b) {
        auto [x, y] = bulbPosition(b);
        byNumber.push_back(component::newLight(agent, bulbs, x, y));
    }
    chase.clear();
    // Bulbs are numbered clockwise and chase positions backwards: k = 1 takes index 83, bulb 84,
    // and k = 84 takes index 0, bulb 1. The lights therefore run anticlockwise.
    for (int k = 1; k <= kBulbs; ++k) chase.push_back(byNumber[static_cast<std::size_t>(kBulbs - k)]);
    highlighted = 1;
    setShown(highlight(1), true);
    startChase();
}

void LotteryScreen::startChase() {
    auto a = child(chaseAgent_);
    auto clock = std::make_shared<double>(0);
    std::weak_ptr<LotteryScreen> weak = self_;
    a->enterFrame.add([weak, clock, tag = a.get()](double, double dt) {
        auto p = weak.lock();
        // A retired agent lives until the next tick; the tag keeps it from moving the heads
        // alongside a new chase.
        if (!p || p->chaseAgent_.get() != tag) return;
        *clock += dt;
        if (*clock <= kChaseStep) return;
        *clock = 0;  // one step a frame at most, however long the frame
        auto chaseAgent = p->chaseAgent_;
        for (int& head : p->heads) {
            auto old = p->chase[static_cast<std::size_t>(head - 1)]->lit();
            std::weak_ptr<engine::Node> w = old;
            if (old)
                gameui::trailer::fadeOut(chaseAgent, old, kBulbFade, [w] {
                    if (auto n = w.lock()) n->hide(), n->setAlpha(1);
                });
            // Wraps from 84 to 1. The four heads move together, so the spacing of their start
            // values is kept.
            head = head % kBulbs + 1;
            if (auto lit = p->chase[static_cast<std::size_t>(head - 1)]->lit()) {
                lit->show();
                gameui::trailer::fadeIn(chaseAgent, lit, kBulbFade);
            }
        }
    });
}

void LotteryScreen::stopChase() { retire(chaseAgent_); }

// Starts the one spin a screen gives: spun is set here and not cleared later. The touch filter
// taken here lasts until reveal.
void LotteryScreen::spin() {
    if (spun || phase != Phase::Idle) return;
    spun = true;
    soundDispose::buttomClick();
    block_ = ui::filter({});
    component::setButtonEnabled(layout.member("bt_lottery_bt"), false);
    phase = Phase::Spinning;
    steps = 0, moves = 0;
    interval = kFirstInterval;
    // Counted from the time of building, so the first frame steps at once if that was more than
    // 0.02 s ago.
    lastStep = builtAt_;
    auto a = child(spinAgent_);
    std::weak_ptr<LotteryScreen> weak = self_;
    a->enterFrame.add([weak, tag = a.get()](double, double) {
        auto p = weak.lock();
        if (!p || p->spinAgent_.get() != tag) return;
        double now = p->agent->time();
        if (now - p->lastStep > p->interval) p->step(now);
    });
}

// Makes 63 + winning moves, and the step after them stops. With winning = 5 the total is 69: 68
// moves from slot 1 are four rounds and four slots, which ends on slot 5. Steps 61 to 68 each
// lengthen the interval by 0.1, from 0.02 to 0.82, so the wheel slows before it rests.
void LotteryScreen::step(double now) {
    lastStep = now;
    ++steps;
    int total = 64 + winning;
    if (steps >= total - 8) interval += kSlowdown;
    if (steps >= total) return stop();
    soundDispose::lottery_skip();
    auto a = spinAgent_;
    if (auto old = highlight(highlighted)) {
        std::weak_ptr<engine::Node> w = old;
        gameui::trailer::fadeOut(a, old, kHighlightFade, [w] {
            if (auto n = w.lock()) n->hide();
        });
    }
    highlighted = highlighted % kSlots + 1;
    ++moves;
    if (auto next = highlight(highlighted)) {
        next->show();
        gameui::trailer::fadeIn(a, next, kHighlightFade);
    }
}

// Parity 1 lights the odd chase positions, 0 the even ones and -1 none; index k holds position k +
// 1.
void LotteryScreen::litOnly(int parity) {
    for (std::size_t k = 0; k < chase.size(); ++k)
        if (auto l = chase[k]->lit()) setShown(l, parity >= 0 && static_cast<int>((k + 1) % 2) == parity);
}

void LotteryScreen::stop() {
    retire(spinAgent_);
    stopChase();
    phase = Phase::Blinking;
    // The fades of the last moves end here: only the winning highlight stays.
    for (int slot = 1; slot <= kSlots; ++slot) setShown(highlight(slot), slot == winning);
    revealCounter = 0;
    auto a = child(blinkAgent_);
    auto bulbClock = std::make_shared<double>(0), blinkClock = std::make_shared<double>(0);
    auto evenLit = std::make_shared<bool>(false), highlightOn = std::make_shared<bool>(true);
    std::weak_ptr<LotteryScreen> weak = self_;
    a->enterFrame.add([weak, bulbClock, evenLit, tag = a.get()](double, double dt) {
        auto p = weak.lock();
        if (!p || p->blinkAgent_.get() != tag) return;
        *bulbClock += dt;
        if (*bulbClock <= kBlinkStep) return;
        *bulbClock = 0;
        *evenLit = !*evenLit;
        p->litOnly(*evenLit ? 0 : 1);
    });
    a->enterFrame.add([weak, blinkClock, highlightOn, tag = a.get()](double, double dt) {
        auto p = weak.lock();
        if (!p || p->blinkAgent_.get() != tag || p->phase != Phase::Blinking) return;
        if (p->revealCounter > 1) return p->reveal();
        *blinkClock += dt;
        if (*blinkClock <= kBlinkStep) return;
        // Grows only on a toggle, by three times that frame's length. With frames of 0.04 s a
        // toggle adds 0.12, so the ninth brings it to 1.08 and the next frame reveals.
        p->revealCounter += 3 * dt;
        *blinkClock = 0;
        // The first toggle shows it.
        *highlightOn = !*highlightOn;
        setShown(p->highlight(p->winning), *highlightOn);
    });
    setShown(highlight(winning), true);
    *highlightOn = false;
}

void LotteryScreen::reveal() {
    phase = Phase::Revealed;
    setShown(highlight(winning), true);
    // The restarted chase hides only bulbs its heads leave, so the blink pattern is cleared first.
    litOnly(-1);
    retire(blinkAgent_);
    startChase();
    // Touches are allowed again before the award appears, because closing the award is what hides
    // the wheel.
    if (block_) block_->cancel(), block_.reset();
    std::weak_ptr<LotteryScreen> weak = self_;
    component::showAward(agent, gift, [weak] {
        if (auto p = weak.lock()) p->hide();
    });
}

void LotteryScreen::close() {
    stopChase();
    component::setButtonEnabled(layout.member("bt_lottery_bt"), true);
    hide();
}

// Repeats the work of close, because the award's callback calls hide directly. A second stopChase
// finds its slot empty and returns.
void LotteryScreen::onClose() {
    stopChase();
    component::setButtonEnabled(layout.member("bt_lottery_bt"), true);
    guideManager::guideTrigger(1, 0);
}

}  // namespace velmora::lottery
