/*
 * Fills a two-sided comparison panel from a pair of footballer cards and plays a short badge
 * animation for a change of power. In the panel `data` is the left card and `rData` the right one;
 * the setters, the tap listeners and the swap share them, and a right card is accepted only while
 * a left one is held. A swap passes local checks, then goes out as an asynchronous position change
 * whose answer clears the panel. The badge is driven by a small phase player on an agent's frames.
 * Both widgets must be owned by a shared_ptr before listeners or effects are attached.
 */
#include "scripts/ui/managecenter/lineup.hpp"

#include <cmath>
#include <numbers>

#include "engine/Log.hpp"
#include "engine/NumberText.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/logic/formation.hpp"
#include "scripts/ui/shared/createConfirm.hpp"

namespace velmora {

namespace lineupPanel {
// Swings between 1.0 and 1.2: at t = 0.125, a quarter of the period, the sine is 1 and the scale
// 1.2.
double breath(double t) { return 1.1 + 0.1 * std::sin(2 * std::numbers::pi * t / kBreathPeriod); }
// Judged from the right card: 70 on the left against 75 on the right gives "up".
std::string markOf(double left, double right) { return right > left ? "up" : right < left ? "down" : "equal"; }
}  // namespace lineupPanel

namespace {

using namespace lineupPanel;

constexpr std::array<const char*, 2> kSide{"l", "r"};
constexpr std::array<const char*, 3> kMarks{"up", "down", "equal"};
constexpr std::array<const char*, 3> kBreathing{"bg_lineup_twinkle_1", "bg_lineup_twinkle", "bg_lineup_takeoff"};
constexpr engine::Color kLeftTint{204 / 255.0f, 183 / 255.0f, 252 / 255.0f, 1};
constexpr engine::Color kRightTint{145 / 255.0f, 195 / 255.0f, 246 / 255.0f, 1};

// Rounds down, so 74.9 is shown as 74.
std::string shownNumber(double v) { return engine::numberText(std::floor(v)); }

engine::Node::Ptr nodeOf(const gameui::WidgetPtr& w) { return w ? w->getNode() : nullptr; }

gameui::WidgetPtr build(const engine::Agent::Ptr& agent, const engine::Node::Ptr& host, const char* uri,
                        gameui::Symbols& symbols, gameui::Selectors& selectors) {
    auto father = std::make_shared<gameui::FatherRecord>();
    father->node = host;
    return gameui::newCCB(agent, father, uri, &symbols, &selectors).root;
}

}  // namespace

void lineup::init(const engine::Agent::Ptr& agent, const engine::Node::Ptr& host, cards::CardPtr card) {
    check(agent && host, "lineup needs an agent and a host node");
    // remove() takes this agent down, so it has to be the panel's own and not the caller's.
    agent_ = agent->newAgent();
    ccb = build(agent_, host, kLayout, symbols, selectors);
    ccb->getNode()->setPosition(0, 0);
    auto f14 = sysfonts::sysfont14();
    for (std::size_t k = 0; k < kLabels.size(); ++k)
        for (const char* side : kSide)
            component::setSysText(member(std::string("font_lineup_name_") + side + "_" + std::to_string(k + 1)), f14,
                                  kLabels[k]);
    // The right side starts empty in either case, because showLValue fills the left side alone.
    clearRValue();
    if (card) {
        data = std::move(card);
        showLValue();
    } else {
        clearLValue();
    }
    // Held weakly, so the frame listener does not keep nodes of a removed layout alive.
    std::vector<engine::Node::Weak> breathing;
    for (const char* name : kBreathing)
        if (auto n = nodeOf(member(name))) breathing.push_back(n);
    agent_->enterFrame.add([breathing](double t, double) {
        for (const auto& w : breathing)
            if (auto n = w.lock()) n->setScale(breath(t));
    });
    if (auto n = nodeOf(member("bg_lineup_card_l"))) n->setMaskColor(kLeftTint);
    if (auto n = nodeOf(member("bg_lineup_card_r"))) n->setMaskColor(kRightTint);
    hideClickDown();
}

// Side 0 is the left and 1 the right; the index picks both the "l" or "r" in the member names and
// the entry in cards_.
void lineup::showSide(int side, const cards::CardPtr& card) {
    auto f14 = sysfonts::sysfont14();
    const std::string s = kSide[std::size_t(side)];
    for (std::size_t k = 0; k < kAttributes.size(); ++k)
        component::setSysText(member("font_lineup_" + s + "_" + std::to_string(k + 1)), f14,
                              shownNumber(card->number(kAttributes[k])));
    component::setSysText(member("font_lineup_leader_" + s), f14, shownNumber(card->number("leadernum")));
    component::setSysText(member("font_lineup_att_" + s), f14, shownNumber(card->att()));
    auto& tile = cards_[std::size_t(side)];
    // The tile is created with the first card of a side and updated after that; clearSide resets
    // it, so the next card creates a new one.
    if (tile) {
        tile->updataFootballCards(card);
    } else if (auto frame = nodeOf(member(side == 0 ? "frame_lineup_card_l" : "frame_lineup_card_r"))) {
        tile = component::createFootballerCard(agent_, frame, card, 0, 0);
    }
}

void lineup::clearSide(int side) {
    auto f14 = sysfonts::sysfont14();
    const std::string s = kSide[std::size_t(side)];
    for (std::size_t k = 0; k < kAttributes.size(); ++k)
        component::setSysText(member("font_lineup_" + s + "_" + std::to_string(k + 1)), f14, kCleared);
    component::setSysText(member("font_lineup_leader_" + s), f14, kCleared);
    component::setSysText(member("font_lineup_att_" + s), f14, kCleared);
    auto& tile = cards_[std::size_t(side)];
    if (tile) tile->remove();
    tile = nullptr;
}

void lineup::showLValue() {
    if (!data) return;
    showSide(0, data);
    showMember("frame_lineup_hide_1", false);
}

void lineup::showRValue(const cards::CardPtr& candidate, const std::function<void()>& missingLeft) {
    // The marks need a left card to compare with, so nothing is drawn without one.
    if (!data) {
        if (missingLeft) missingLeft();
        return;
    }
    if (!candidate) return;
    showMember("frame_lineup_hide", false);
    // The three group frames are shown and their 27 row marks hidden, so that marks of an earlier
    // candidate are gone before one per row is turned on below.
    for (const char* group : kMarks) {
        showMember(std::string("frame_lineup_") + group, true);
        for (int k = 1; k <= 9; ++k) showMember(std::string("frame_lineup_") + group + "_" + std::to_string(k), false);
    }
    showSide(1, candidate);
    // With "spe" at 70 on the left and 75 on the right, the first row shows frame_lineup_up_1.
    for (std::size_t k = 0; k < kAttributes.size(); ++k)
        showMember("frame_lineup_" + markOf(data->number(kAttributes[k]), candidate->number(kAttributes[k])) + "_" +
                       std::to_string(k + 1),
                   true);
}

void lineup::updataLValue(cards::CardPtr card) {
    data = std::move(card);
    if (data) showLValue();
}

void lineup::updataRValue(cards::CardPtr candidate, const std::function<void()>& missingLeft) {
    if (!data) {
        // Dropping the candidate keeps replace() from running later with a card that was never
        // compared.
        rData = nullptr;
        if (missingLeft) missingLeft();
        return;
    }
    rData = std::move(candidate);
    showRValue(rData, missingLeft);
}

// Takes the right side down as well, since a candidate has no meaning without the footballer it
// would replace.
void lineup::clearLValue() {
    data = nullptr;
    clearSide(0);
    clearRValue();
    showMember("frame_lineup_hide_1", true);
}

void lineup::clearRValue() {
    rData = nullptr;
    clearSide(1);
    showMember("frame_lineup_hide", true);
    // Hiding the group frames is enough to make mark() return "", as it wants both the group and
    // the row shown.
    for (const char* group : kMarks) showMember(std::string("frame_lineup_") + group, false);
}

// A tap on an empty side does nothing. Otherwise the owner's callback runs first and the panel
// clears afterwards, so the callback can still read the panel as it was.
void lineup::addListener(CardFn rightCard, CardFn leftCard) {
    std::weak_ptr<lineup> weak = std::static_pointer_cast<lineup>(shared_from_this());
    onTap("bt_lineup_rightcard", agent_, [weak, rightCard] {
        auto self = weak.lock();
        if (!self || !self->rData) return;
        // A copy, because clearRValue sets rData to null and the callback may already cause that.
        auto candidate = self->rData;
        if (rightCard) rightCard(candidate);
        self->clearRValue();
    });
    onTap("bt_lineup_leftcard", agent_, [weak, leftCard] {
        auto self = weak.lock();
        if (!self || !self->data) return;
        auto footballer = self->data;
        if (leftCard) leftCard(footballer);
        self->clearLValue();
        self->hideClickDown();
    });
}

void lineup::addReplaceListener(ReplaceFn callback) {
    // Kept as a member and called from the answer in replace(), so it runs after a successful
    // change and not on the tap itself.
    replaced_ = std::move(callback);
    std::weak_ptr<lineup> weak = std::static_pointer_cast<lineup>(shared_from_this());
    onTap("bt_lineup_replace", agent_, [weak] {
        if (auto self = weak.lock()) self->replace();
    });
}

void lineup::replace() {
    // sending_ blocks a second request while the first still waits for its answer.
    if (!data || !rData || sending_) return;
    auto out = data, in = rData;
    // Only the difference counts: 30 coming in for 25 going out needs 5 free points, and exactly 5
    // is enough.
    double change = in->number("leadernum") - out->number("leadernum");
    if (formation::diffLeader() < change) {
        createConfirm::create(agent_, nullptr, kOverLeadership, 6);
        return;
    }
    std::string name = component::cardName(*in);
    // Compared by name and not by uuid, so another card of the same footballer also counts as
    // being on the pitch.
    for (const auto& onPitch : formation::getFormationData())
        if (onPitch && component::cardName(*onPitch) == name) {
            createConfirm::create(agent_, nullptr, kOnThePitch, 6);
            return;
        }
    // Looked up before sending_ is set, so leaving here does not block later attempts.
    auto slot = formation::getFormationPos(out->uuid());
    if (!slot) {
        warning("lineup: the footballer " + std::to_string(out->uuid()) + " is not in the line-up");
        return;
    }
    sending_ = true;
    std::weak_ptr<lineup> weak = std::static_pointer_cast<lineup>(shared_from_this());
    // The cards and the slot are captured by value: the panel may show other footballers by the
    // time the answer comes.
    formation::changePos(
        [weak, out, in, slot = *slot](const Error& err) {
            auto self = weak.lock();
            if (!self) return;
            // Reset ahead of the error test, so that a refused swap can be tried again.
            self->sending_ = false;
            if (err) return;  // nothing changes; the panel keeps both footballers
            // The owner updates its pitch and strip first; the panel is emptied afterwards.
            if (self->replaced_) self->replaced_(slot, out, in);
            self->clearLValue();
            self->hideClickDown();
        },
        in->uuid(), *slot);
}

void lineup::showClickDown() { showMember("bg_lineup_takeoff", true); }
void lineup::hideClickDown() { showMember("bg_lineup_takeoff", false); }

std::string lineup::mark(int row) const {
    for (const char* group : kMarks)
        if (shown(std::string("frame_lineup_") + group) &&
            shown(std::string("frame_lineup_") + group + "_" + std::to_string(row)))
            return group;
    return "";
}

void lineup::remove() {
    hideClickDown();
    if (agent_) agent_->remove();
    if (ccb) ccb->remove();
}

LineupPtr createLineup(const engine::Agent::Ptr& agent, const engine::Node::Ptr& host, cards::CardPtr card) {
    auto p = std::make_shared<lineup>();
    p->init(agent, host, std::move(card));
    return p;
}

// ---- the power badge ----

namespace fightChange {
// Keeps its progress in a shared Run owned by the frame listener, which removes itself at the end.
// With no phases, `done` runs on the next frame and not inside this call.
void play(const engine::Agent::Ptr& agent, std::vector<Phase> phases, std::function<void()> done) {
    struct Run {
        std::vector<Phase> phases;
        std::size_t at = 0;
        double t = 0;
        std::function<void()> done;
        engine::ListenerId id = 0;
    };
    auto run = std::make_shared<Run>();
    run->phases = std::move(phases);
    run->done = std::move(done);
    std::weak_ptr<engine::Agent> weakAgent = agent;
    // Puts the first phase at progress 0 at once, so that a fade-in does not show one frame at
    // full strength.
    if (!run->phases.empty() && run->phases[0].step) run->phases[0].step(0);
    run->id = agent->enterFrame.add([run, weakAgent](double, double dt) {
        run->t += dt;
        // Time left over passes on to the next phase: with two phases of 0.5, a first frame of 0.7
        // ends the first with step(1) and gives the second 0.2 / 0.5 = 0.4.
        while (run->at < run->phases.size()) {
            Phase& p = run->phases[run->at];
            if (run->t <= p.seconds) {
                // A phase of length zero reports 1 instead of dividing by zero.
                if (p.step) p.step(p.seconds > 0 ? run->t / p.seconds : 1);
                return;
            }
            if (p.step) p.step(1);
            run->t -= p.seconds;
            ++run->at;
        }
        if (auto a = weakAgent.lock()) a->enterFrame.remove(run->id);
        // Moved out before the call, so `done` can run once at most.
        auto done = std::move(run->done);
        run->done = nullptr;
        if (done) done();
    });
}
}  // namespace fightChange

void CreateFightChangeShow::init(const engine::Agent::Ptr& agent, const engine::Node::Ptr& host, long long number,
                                 bool rise, std::function<void()> onEnd) {
    check(agent && host, "CreateFightChangeShow needs an agent and a host node");
    agent_ = agent->newAgent();
    ccb = build(agent_, host, fightChange::kLayout, symbols, selectors);
    showMember("bg_fightchange_green", rise);
    showMember("bg_fightchange_red", !rise);
    component::setSysText(member("font_fightchange"), sysfonts::sysfont20(), engine::numberText(double(number)));
    std::weak_ptr<engine::Node> node = ccb->getNode();
    // The height is read once, and each frame sets the position from it; adding to the current
    // height would pile up from frame to frame.
    double y0 = ccb->getNode()->position().y;
    auto alpha = [node](double a) {
        if (auto n = node.lock()) n->setAlpha(a);
    };
    std::weak_ptr<CreateFightChangeShow> weak = std::static_pointer_cast<CreateFightChangeShow>(shared_from_this());
    using fightChange::Phase;
    // The hold phase has no step, so the alpha of 1 left by the fade-in stands. In the last phase
    // both effects run together: at f = 0.5 the badge is at y0 - 100 with alpha 0.5.
    fightChange::play(agent_,
                      {Phase{fightChange::kFadeIn, alpha}, Phase{fightChange::kHold, {}},
                       Phase{fightChange::kOut,
                             [node, y0, alpha](double f) {
                                 if (auto n = node.lock()) n->setPosition(n->position().x, y0 - fightChange::kRise * f);
                                 alpha(1 - f);
                             }}},
                      [weak, node, onEnd] {
                          // onEnd comes last, so its receiver finds the node hidden and finished()
                          // true.
                          if (auto n = node.lock()) n->hide();
                          if (auto self = weak.lock()) self->finished_ = true;
                          if (onEnd) onEnd();
                      });
}

// Removing the agent stops the frames, so a badge removed midway does not call onEnd.
void CreateFightChangeShow::remove() {
    if (agent_) agent_->remove();
    if (ccb) ccb->remove();
}

FightChangePtr createFightChangeShow(const engine::Agent::Ptr& agent, const engine::Node::Ptr& host, long long number,
                                     bool rise, std::function<void()> onEnd) {
    // init calls shared_from_this, so the shared_ptr must exist before it.
    auto p = std::make_shared<CreateFightChangeShow>();
    p->init(agent, host, number, rise, std::move(onEnd));
    return p;
}

}  // namespace velmora
