/*
 * Builds and drives two kinds of activity rows. Notice rows share a list, through which opening
 * one first closes another that is open and then slides the rows below it; the moves run as chains
 * of timed legs, with touches locked from the tap until the last chain ends. Level rows read their
 * level and gifts from a record and pass a claim on to the callback given to addLevelListener,
 * which has to be called before a tap does anything.
 */
#include "scripts/ui/component/activityRows.hpp"

#include "engine/Log.hpp"
#include "kilnplugins/Font.hpp"
#include "kilnplugins/gameui/ButtonSwitch.hpp"
#include "kilnplugins/gameui/trailer.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/ui/shared/tipbox.hpp"

namespace velmora::component {

using engine::Value;

namespace {
ClassModule noticeClass(kNoticeRowClass, "", [] { return rowSpec<CreateSelection>(); });
ClassModule levelClass(kLevelRowClass, "", [] { return rowSpec<CreateOneActSelector>(); });

// Runs every leg list at once, each leg relative to where its node stands
// when it starts; `done` once all have ended.
struct Leg {
    double seconds, dy;
};
using Legs = std::vector<Leg>;
// Starts leg i and lets its end callback start leg i + 1, so the legs of one node follow each
// other; past the last leg it calls onDone. Each transition is recorded in the owner's `tweens` so
// that stopTweens can reach it. The owner is held weakly, and the chain goes on unrecorded if it
// is gone.
void runChain(const engine::Agent::Ptr& agent, const engine::Node::Ptr& node, std::shared_ptr<const Legs> legs,
              std::size_t i, std::weak_ptr<CreateSelection> owner, std::function<void()> onDone) {
    if (i == legs->size()) return onDone();
    const Leg& leg = (*legs)[i];
    auto t = gameui::trailer::moveDistance(
        agent, node, leg.seconds, 0.0, leg.dy,
        [agent, node, legs, i, owner, onDone] { runChain(agent, node, legs, i + 1, owner, onDone); });
    if (auto p = owner.lock()) p->tweens.push_back(t);
}
void runLegs(CreateSelection& owner, const std::vector<std::pair<engine::Node::Ptr, Legs>>& moves,
             std::function<void()> done) {
    // One counter is shared by all the chains, and the chain that brings it to 0 calls `done`.
    // With no moves nothing would count it down, so `done` is called at once.
    auto left = std::make_shared<int>(static_cast<int>(moves.size()));
    if (*left == 0) return done();
    std::weak_ptr<CreateSelection> weak = std::static_pointer_cast<CreateSelection>(owner.shared_from_this());
    for (const auto& [node, legs] : moves)
        runChain(owner.rtAgent, node, std::make_shared<const Legs>(legs), 0, weak, [left, done] {
            if (--*left == 0) done();
        });
}
}  // namespace

// ---- notice rows ----

void CreateSelection::init(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& p, int pos) {
    build(agent, p, kNoticeRowLayout);
    position = pos;
}

void CreateSelection::setPos(double nx, double ny) {
    x = nx, y = ny;
    LayoutRow::setPos(nx, ny);
}

void CreateSelection::SetInfo(const std::string& t) {
    text = t;
    // The frame is picked by position: row 2 shows "frame_activitybeta_2".
    showMember("frame_activitybeta_" + std::to_string(position), true);
    auto label = member("font_activitybeta");
    setSysText(label, sysfonts::sysfont16(), t);
    if (auto font = component::textOf(label)) {
        font->setMaxWidth(600);
        font->setLineHeight(25);
        font->setAnchor(-0.5, -0.5);
    }
}

void CreateSelection::addBtListener(std::shared_ptr<std::vector<std::shared_ptr<CreateSelection>>> all) {
    // Kept as a weak pointer: the list owns the rows, so a strong one here would form a cycle that
    // never frees them.
    rows = std::move(all);
    std::weak_ptr<CreateSelection> weak = std::static_pointer_cast<CreateSelection>(shared_from_this());
    onTap("bt_activitybeta_evOn", rtAgent, [weak] {
        if (auto p = weak.lock()) p->switchOn();
    });
    onTap("bt_activitybeta_evOff", rtAgent, [weak] {
        if (auto p = weak.lock()) p->switchOff();
    });
}

// Flips the state first, then fires the event that matches the new state, so a switch that was off
// fires evOn.
void CreateSelection::tapSwitch() {
    auto sw = std::dynamic_pointer_cast<gameui::ButtonSwitch>(member("bt_activitybeta"));
    if (!sw) return;
    sw->setState(!sw->state);
    auto ev = sw->state ? sw->evOn : sw->evOff;
    ev->fire(nullptr, nullptr, sw);
}

// Closing and opening run one after the other. With row 2 open and row 4 tapped, rows 3 and up
// first move by -165, then the rows from 5 on move by +165, so row 5 ends where it began.
void CreateSelection::switchOn() {
    tipbox::lockUI();
    std::weak_ptr<CreateSelection> weak = std::static_pointer_cast<CreateSelection>(shared_from_this());
    std::shared_ptr<CreateSelection> open;
    if (auto all = rows.lock())
        for (const auto& r : *all)
            if (r.get() != this && r->isOn) {
                open = r;
                break;
            }
    if (open) {
        // The flags change at once, here and at the end, not when the movement ends, so the list
        // already names the new open row while the legs run.
        open->isOn = false;
        if (auto sw = std::dynamic_pointer_cast<gameui::ButtonSwitch>(open->member("bt_activitybeta"))) {
            sw->setState(false);
            sw->setNormal();
        }
        open->selectionsMoveUp(
            [weak] {
                // The closing row keeps the lock, and this second move releases it at its end.
                if (auto p = weak.lock()) p->selectionsMoveDown();
            },
            true);
    } else {
        selectionsMoveDown();
    }
    isOn = true;
}

void CreateSelection::switchOff() {
    tipbox::lockUI();
    isOn = false;
    selectionsMoveUp();
}

// Takes no lock itself but releases one at the end, so the caller must have locked the UI first,
// as switchOn does.
void CreateSelection::selectionsMoveDown(std::function<void()> callback) {
    if (!callback) callback = [] {};
    showMember("frame_activitybeta_drawer", true);
    std::vector<std::pair<engine::Node::Ptr, Legs>> moves;
    if (auto all = rows.lock())
        for (const auto& r : *all)
            if (r->position > position && r->rootNode)
                moves.push_back({r->rootNode->getNode(), {{0.15, 195}, {0.1, -30}}});
    if (auto d = node("frame_activitybeta_drawer")) moves.push_back({d, {{0.15, 130}, {0.1, -30}}});
    runLegs(*this, moves, [this, callback] {
        tweens.clear();
        tipbox::unlockUI();
        callback();
    });
}

void CreateSelection::selectionsMoveUp(std::function<void()> callback, bool keepLocked) {
    if (!callback) callback = [] {};
    std::vector<std::pair<engine::Node::Ptr, Legs>> moves;
    if (auto all = rows.lock())
        for (const auto& r : *all)
            if (r->position > position && r->rootNode)
                moves.push_back({r->rootNode->getNode(), {{0.1, 30}, {0.15, -195}}});
    if (auto d = node("frame_activitybeta_drawer")) moves.push_back({d, {{0.1, 30}, {0.15, -130}}});
    runLegs(*this, moves, [this, callback, keepLocked] {
        tweens.clear();
        // The drawer is hidden only now, so it stays in sight while it slides back.
        showMember("frame_activitybeta_drawer", false);
        if (!keepLocked) tipbox::unlockUI();
        callback();
    });
}

// `tweens` also holds legs that have already ended, since it is emptied only here and when a whole
// move is done.
void CreateSelection::stopTweens() {
    for (auto& t : tweens)
        if (t) transition::cancelTransition(t);
    tweens.clear();
}

NoticeRowPtr newNoticeRow(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, int position) {
    auto row = makeRow<CreateSelection>(kNoticeRowClass);
    row->init(agent, parent, position);
    return row;
}

// ---- level gift rows ----

void CreateOneActSelector::init(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& p, int pos, Value rec,
                                int flag) {
    build(agent, p, kLevelRowLayout);
    position = pos;
    record = std::move(rec);
    // Only a flag of exactly 1 counts as claimed; any other number gives 0.
    claimed = flag == 1 ? 1 : 0;
    // A missing or non-numeric level becomes 0, which no player level from 0 up falls short of.
    level = record.get("level").isNumber() ? record.get("level").asInt() : 0;
    // Positions count from 1, so row 1 sits at 0 and row 3 at 190.
    setPos(0, (pos - 1) * kLevelRowGap);
    setSysText(member("font_activityselect"), sysfonts::sysfont18(), "等级达到" + std::to_string(level) + "级：");
    showMember("frame_giftlevel_" + std::to_string(claimed), true);
}

void CreateOneActSelector::createLevelGift() {
    auto holder = member("frame_activityselect_gift");
    if (!holder || !record.isTable()) return;
    double at = 0;
    for (const auto& [kind, value] : record.asTable()->entries()) {
        // The record mixes its level with the gifts, so this key is passed over. It takes up no
        // space either, as `at` grows only after an icon: 0, 90, 180.
        if (kind.isString() && kind.asString() == "level") continue;
        auto icon = createOneGift(rtAgent, holder, value, at, 0, kind);
        icon->initLevelGift();
        icons.push_back(icon);
        at += 90;
    }
}

void CreateOneActSelector::addLevelListener(long long playerLevel, std::function<void(long long)> callback) {
    // An equal level is enough: a level 10 gift is disabled at player level 9 and can be claimed
    // at 10. In the disabled case onClaim_ stays unset, which tapClaim checks.
    if (level > playerLevel) {
        setButtonEnabled(claimButton(), false);
        return;
    }
    onClaim_ = std::move(callback);
    std::weak_ptr<CreateOneActSelector> weak = std::static_pointer_cast<CreateOneActSelector>(shared_from_this());
    onTap("bt_activityselect_get", rtAgent, [weak] {
        if (auto p = weak.lock()) p->tapClaim();
    });
}

void CreateOneActSelector::tapClaim() {
    if (!onClaim_) return;  // above the player's level when built
    // The claimed look first: a claim that fails at once turns it back.
    showClaimed(true);
    // Calls a copy, so the running function stays alive even if the callback replaces onClaim_.
    auto cb = onClaim_;
    cb(level);
}

// Swaps the two frames only; the `claimed` field keeps the value init gave it.
void CreateOneActSelector::showClaimed(bool on) {
    showMember("frame_giftlevel_0", !on);
    showMember("frame_giftlevel_1", on);
}

LevelRowPtr newLevelRow(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, int position, Value record,
                        int claimed) {
    auto row = makeRow<CreateOneActSelector>(kLevelRowClass);
    row->init(agent, parent, position, std::move(record), claimed);
    return row;
}

}  // namespace velmora::component
