/*
 * Holds what the two upgrade tabs have in common: a queue that spreads their drawing over frames,
 * a scroll view with rows kept by id, and the labels for price and description. A derived tab
 * calls attach first, then makeView, and adds its rows through later(). Each queued step runs
 * once, either on a frame of the agent or all together in drawNow. Widgets are found by names
 * containing the tab number, so one code serves both layouts.
 */
#include "scripts/ui/stadiumcenter/stadiumTabs.hpp"

#include <utility>

#include "engine/NumberText.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/createShowShare.hpp"
#include "scripts/global.hpp"
#include "scripts/logic/formation.hpp"
#include "scripts/support/functions.hpp"

namespace velmora::stadium {

// A level without an entry in the price list gives an empty label instead of a zero price.
std::string priceText(std::int64_t lv) {
    auto gold = formation::upgradeGold(lv);
    return gold ? engine::numberText(*gold) : std::string();
}

// The frame listener captures the bare this, so it has to be off the agent before the object is
// gone.
UpgradeTab::~UpgradeTab() {
    if (stepper_ && agent) agent->enterFrame.remove(stepper_);
}

void UpgradeTab::later(std::function<void()> step) {
    steps_.push_back(std::move(step));
    // One listener serves the whole queue, and a nonzero stepper_ means it is already running.
    // Without an agent the step simply waits for drawNow.
    if (stepper_ || !agent) return;
    stepper_ = agent->enterFrame.add([this](double, double) {
        // Reached when a step run by drawNow calls later(): that adds a listener, the loop there
        // drains the queue, and the listener finds nothing left on its next frame.
        if (steps_.empty()) return void(agent->enterFrame.remove(std::exchange(stepper_, 0)));
        // The step leaves the queue, and the listener goes if it was the last, before the step
        // runs. A step may then call later() and start a new listener. Three queued steps take
        // three frames.
        auto step = std::move(steps_.front());
        steps_.pop_front();
        if (steps_.empty()) agent->enterFrame.remove(std::exchange(stepper_, 0));
        step();
    });
}

void UpgradeTab::drawNow() {
    if (stepper_) agent->enterFrame.remove(std::exchange(stepper_, 0));
    // Tests the queue anew each round, so steps added by a running step are drawn in the same
    // call.
    while (!steps_.empty()) {
        auto step = std::move(steps_.front());
        steps_.pop_front();
        step();
    }
}

component::StadiumRowPtr UpgradeTab::row(int id) const {
    auto it = rows.find(id);
    return it == rows.end() ? nullptr : it->second;
}

std::string UpgradeTab::price() const {
    return component::textIn(layout, "font_stadium_" + std::to_string(tab) + "_money");
}

std::string UpgradeTab::introduction() const {
    return component::textIn(layout, "font_stadium_" + std::to_string(tab) + "_introduction");
}

bool UpgradeTab::pressStart() const {
    return component::fireTap(layout.selectors, "bt_stadium_" + std::to_string(tab) + "_start");
}

// Static and given the shared pointer, because the base class cannot make a weak one from this.
void UpgradeTab::attach(const std::shared_ptr<UpgradeTab>& self, const engine::Agent::Ptr& agent,
                        const component::PopupLayout& layout, int tab, int selected) {
    self->agent = agent;
    self->layout = layout;
    self->tab = tab;
    self->selected = selected;
    std::weak_ptr<UpgradeTab> weak = self;
    registerSelectors(layout.selectors, {{"bt_stadium_" + std::to_string(tab) + "_start", [weak] {
                                              if (auto p = weak.lock()) p->upgrade();
                                          }}});
}

void UpgradeTab::makeView(int rowCount) {
    auto holder = layout.member("frame_stadium_" + std::to_string(tab) + "_content");
    if (!holder) return;
    view = funcs::createScrollView(agent, holder, kListW, kListH);
    // The height is fixed for the full count in advance, since the rows arrive later and one by
    // one: eight rows give 8 × kStadiumRowHeight.
    view->setContentSize(kListW, rowCount * component::kStadiumRowHeight);
    view->setScroll();
    view->setScissor();
}

component::StadiumRowPtr UpgradeTab::addRow(int id, const component::StadiumRowRecord& record, int index) {
    if (!view) return nullptr;
    // The index counts from 1: row 1 stands at 0, row 3 at 2 × kStadiumRowHeight. No view means no
    // row, and callers test for null.
    auto r = component::createStadiumSelection(agent, view->container, record, 0,
                                               (index - 1) * component::kStadiumRowHeight, index, tab);
    rows[id] = r;
    return r;
}

engine::Node::Ptr UpgradeTab::freshTileHolder() {
    // The old holder goes even when the frame is missing, so no earlier tile remains under it.
    if (tileHolder) tileHolder->remove();
    tileHolder = nullptr;
    auto frame = layout.node("frame_stadium_" + std::to_string(tab));
    if (!frame) return nullptr;
    tileHolder = engine::Node::create();
    frame->addChild(tileHolder);
    return tileHolder;
}

void UpgradeTab::showIntro(const std::string& text) {
    auto label = layout.member("font_stadium_" + std::to_string(tab) + "_introduction");
    component::setSysText(label, sysfonts::sysfont16(), text);
    if (auto t = component::textOf(label)) t->setMaxWidth(kIntroWidth);
}

void UpgradeTab::showLevel(int id, std::int64_t lv) {
    // The row may still be waiting in the queue; the price is written all the same.
    if (auto r = row(id)) r->updateGrade(lv);
    component::setSysText(layout.member("font_stadium_" + std::to_string(tab) + "_money"), sysfonts::sysfont16(),
                          priceText(lv));
}

void UpgradeTab::upgraded(int id, std::int64_t lv, const char* shareKind) {
    createShowShare::shareBt(agent, layout.node("frame_stadium_share"), shareKind, lv);
    // The new level is on the row before its upgrade animation starts.
    showLevel(id, lv);
    if (auto r = row(id)) r->FormUpGradeAction();
}

}  // namespace velmora::stadium
